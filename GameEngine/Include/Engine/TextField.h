#pragma once

/// @file
/// TextField: a line of text the player types, with its caret.

#include <cstddef>
#include <string>
#include <vector>

namespace KIVO {

class Fonts;
struct TextEvent;

/// A line of typed text (a name, a console command) and its caret. The text
/// is UTF-8; the caret is a byte offset into it that always sits between two
/// user-perceived characters (Unicode's extended grapheme clusters): "e"
/// followed by a combining accent, a flag made of two regional indicators, an
/// emoji sequence joined by U+200D, a Hangul syllable spelled in jamo, each
/// moves and deletes as one. Lengths count those characters. A value type:
/// copy it to keep a draft, compare its text to see a change. Editing costs
/// time in the length of the text; drawing it allocates nothing.
class TextField {
public:
  /// An empty field with no length limit.
  TextField() = default;
  /// An empty field that holds at most `limit` characters (0: no limit).
  explicit TextField(std::size_t limit);

  /// Inserts `utf8` at the caret and moves the caret past it. Control
  /// characters (line feeds, tabs, U+0000 .. U+001F, U+007F .. U+009F) are
  /// left out; a field at its length limit takes the characters that fit.
  /// False when nothing changed; for text that is not valid UTF-8 also one
  /// log line, and nothing of it goes in.
  bool insert(const std::string& utf8);
  /// Inserts the character an E_TEXT event typed (its utf8).
  bool insert(const TextEvent& event);

  /// The text.
  const std::string& text() const { return content; }
  /// Replaces the text (cut to the length limit, control characters left
  /// out) and puts the caret at its end. False, with one log line, for text
  /// that is not valid UTF-8; the field stays as it was.
  bool text(const std::string& utf8);
  /// Empties the field.
  void clear();

  /// The caret: the byte offset in text() where typing goes in.
  std::size_t caret() const { return caret_offset; }
  /// The number of characters (grapheme clusters) in the text.
  std::size_t length() const { return cluster_count; }
  /// The length limit in characters; 0 when there is none.
  std::size_t maxLength() const { return max_length; }
  /// Sets the length limit (0: none); a longer text is cut to it.
  void maxLength(std::size_t characters);

  /// Moves the caret one character to the left; false at the start.
  bool moveLeft();
  /// Moves the caret one character to the right; false at the end.
  bool moveRight();
  /// Moves the caret to the start; false when it was there.
  bool moveHome();
  /// Moves the caret to the end; false when it was there.
  bool moveEnd();
  /// Deletes the character before the caret; false at the start.
  bool backspace();
  /// Deletes the character after the caret; false at the end.
  bool deleteForward();

  /// How far right of the text's x the caret is drawn, in game pixels: the
  /// width `fonts` measures for the text before the caret in the font loaded
  /// under `font`, at `scale` (0 when measuring fails, which logs its line).
  float caretX(const Fonts& fonts, const std::string& font, float scale) const;
  /// The same in the active font.
  float caretX(const Fonts& fonts, float scale) const;

private:
  // Keeps the caret on a boundary after the text changed around it.
  void settleCaret(bool forward);
  // Puts `candidate` in as the text, boundaries and all.
  void adopt(std::string&& candidate, std::size_t caret_at, bool forward);
  // The longest start of `addition` that, put at the caret, keeps the text
  // within the limit; its length in bytes.
  std::size_t fittingPrefix(const std::string& addition) const;

  std::string content;
  std::size_t caret_offset = 0;  // bytes
  std::size_t max_length = 0;    // characters; 0: no limit
  std::size_t cluster_count = 0; // characters
  std::vector<char> starts;      // per byte of content: 1 where a character begins
  // The text before the caret for measuring; kept so that caretX, called
  // every frame, allocates only when the text grew.
  mutable std::string before_caret;
};

} // namespace KIVO
