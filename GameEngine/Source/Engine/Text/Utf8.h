#pragma once

#include <cstddef>

namespace KIVO::TEXT {

// What a string shows for a byte sequence that is not UTF-8.
constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Reads the code point that starts at text[at] and moves `at` past it. A
// sequence that is not well-formed UTF-8 gives one REPLACEMENT_CHARACTER for
// its longest start that could have begun a well-formed one (at least one
// byte), so a bad sequence draws one replacement and the next character is
// read whole. Overlong forms, surrogates and values past U+10FFFF are bad
// sequences. `at` must be below `size`.
char32_t decodeUtf8(const char* text, size_t size, size_t& at);

// The number of code points decodeUtf8 reads from the string.
size_t codePointCount(const char* text, size_t size);

// Writes `code` as UTF-8 into out (up to four bytes) and returns the length;
// a surrogate or a value past U+10FFFF writes the replacement character.
size_t encodeUtf8(char32_t code, char (&out)[4]);

// A typed character as input events carry it: NUL-terminated UTF-8 in out.
// False, with out empty, for a surrogate or a value past U+10FFFF.
bool encodeCharacter(char32_t code, char (&out)[5]);

} // namespace KIVO::TEXT
