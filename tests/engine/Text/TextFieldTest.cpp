// The text field: typing, moving and deleting by whole characters, the
// length limit, refused bytes, and where its caret is drawn.
#include "Engine/TextField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/InputEvents.h"
#include "support/TestRenderer.h"

namespace kivotest {
namespace {

using KIVO::TextField;

// The event the window sends for one typed character.
KIVO::TextEvent typed(const char* utf8) {
  KIVO::TextEvent event;
  std::strncpy(event.utf8, utf8, sizeof(event.utf8) - 1);
  return event;
}

// The caret positions moveRight visits from the start, the start included.
std::vector<std::size_t> caretStops(TextField field) {
  field.moveHome();
  std::vector<std::size_t> stops{field.caret()};
  while (field.moveRight()) {
    stops.push_back(field.caret());
  }
  return stops;
}

const std::string E_ACUTE = "\xc3\xa9";        // precomposed
const std::string ACUTE = "\xcc\x81";          // U+0301, combining
const std::string FLAG_F = "\xf0\x9f\x87\xab"; // regional indicator F
const std::string FLAG_R = "\xf0\x9f\x87\xb7"; // regional indicator R
const std::string ZWJ = "\xe2\x80\x8d";
const std::string MAN = "\xf0\x9f\x91\xa8";
const std::string WOMAN = "\xf0\x9f\x91\xa9";

TEST(TextFieldTest, AnEmptyFieldHasNothingToMoveOrDelete) {
  TextField field;
  EXPECT_EQ(field.text(), "");
  EXPECT_EQ(field.caret(), 0u);
  EXPECT_EQ(field.length(), 0u);
  EXPECT_FALSE(field.moveLeft());
  EXPECT_FALSE(field.moveRight());
  EXPECT_FALSE(field.moveHome());
  EXPECT_FALSE(field.moveEnd());
  EXPECT_FALSE(field.backspace());
  EXPECT_FALSE(field.deleteForward());
  EXPECT_FALSE(field.insert(""));
}

// One edit of a script and what the field holds after it.
enum class Op { TYPE, INSERT, LEFT, RIGHT, HOME, END, BACKSPACE, DELETE };
struct Step {
  Op op;
  std::string arg;  // for TYPE (one event) and INSERT (a string)
  bool changed;     // what the call returned
  std::string text; // after it
  std::size_t caret;
  std::size_t length;
};

bool apply(TextField& field, const Step& step) {
  switch (step.op) {
  case Op::TYPE:
    return field.insert(typed(step.arg.c_str()));
  case Op::INSERT:
    return field.insert(step.arg);
  case Op::LEFT:
    return field.moveLeft();
  case Op::RIGHT:
    return field.moveRight();
  case Op::HOME:
    return field.moveHome();
  case Op::END:
    return field.moveEnd();
  case Op::BACKSPACE:
    return field.backspace();
  case Op::DELETE:
    return field.deleteForward();
  }
  return false;
}

void runScript(const char* name, const std::vector<Step>& steps, TextField field = {}) {
  SCOPED_TRACE(name);
  int index = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE("step " + std::to_string(index++));
    testing::internal::CaptureStdout();
    EXPECT_EQ(apply(field, step), step.changed);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "an edit is no error";
    EXPECT_EQ(field.text(), step.text);
    EXPECT_EQ(field.caret(), step.caret);
    EXPECT_EQ(field.length(), step.length);
  }
}

TEST(TextFieldTest, TypingMovingAndDeletingGoByWholeCharacters) {
  const std::string jose = "Jos" + E_ACUTE;
  runScript("a name typed, corrected in the middle",
            {{Op::TYPE, "J", true, "J", 1, 1},
             {Op::TYPE, "o", true, "Jo", 2, 2},
             {Op::TYPE, "s", true, "Jos", 3, 3},
             {Op::TYPE, E_ACUTE, true, jose, 5, 4},
             {Op::LEFT, "", true, jose, 3, 4},
             {Op::LEFT, "", true, jose, 2, 4},
             {Op::BACKSPACE, "", true, "Js" + E_ACUTE, 1, 3},
             {Op::TYPE, E_ACUTE, true, "J" + E_ACUTE + "s" + E_ACUTE, 3, 4},
             {Op::DELETE, "", true, "J" + E_ACUTE + E_ACUTE, 3, 3},
             {Op::END, "", true, "J" + E_ACUTE + E_ACUTE, 5, 3},
             {Op::RIGHT, "", false, "J" + E_ACUTE + E_ACUTE, 5, 3},
             {Op::DELETE, "", false, "J" + E_ACUTE + E_ACUTE, 5, 3},
             {Op::HOME, "", true, "J" + E_ACUTE + E_ACUTE, 0, 3},
             {Op::LEFT, "", false, "J" + E_ACUTE + E_ACUTE, 0, 3},
             {Op::BACKSPACE, "", false, "J" + E_ACUTE + E_ACUTE, 0, 3},
             {Op::DELETE, "", true, E_ACUTE + E_ACUTE, 0, 2}});
  runScript("an accent typed after its letter joins it",
            {{Op::TYPE, "e", true, "e", 1, 1},
             {Op::TYPE, ACUTE, true, "e" + ACUTE, 3, 1},
             {Op::LEFT, "", true, "e" + ACUTE, 0, 1},
             {Op::RIGHT, "", true, "e" + ACUTE, 3, 1},
             {Op::BACKSPACE, "", true, "", 0, 0}});
  runScript("a letter typed before a lone accent takes it, and the caret goes past both",
            {{Op::TYPE, ACUTE, true, ACUTE, 2, 1},
             {Op::HOME, "", true, ACUTE, 0, 1},
             {Op::TYPE, "e", true, "e" + ACUTE, 3, 1},
             {Op::TYPE, "x", true, "e" + ACUTE + "x", 4, 2}});
  runScript("two regional indicators make one flag",
            {{Op::TYPE, FLAG_F, true, FLAG_F, 4, 1},
             {Op::TYPE, FLAG_R, true, FLAG_F + FLAG_R, 8, 1},
             {Op::LEFT, "", true, FLAG_F + FLAG_R, 0, 1},
             {Op::DELETE, "", true, "", 0, 0}});
  const std::string couple = MAN + ZWJ + WOMAN;
  runScript("an emoji sequence deletes as one",
            {{Op::INSERT, "a" + couple + "b", true, "a" + couple + "b", 13, 3},
             {Op::LEFT, "", true, "a" + couple + "b", 12, 3},
             {Op::LEFT, "", true, "a" + couple + "b", 1, 3},
             {Op::DELETE, "", true, "ab", 1, 2}});
  runScript("control characters are left out",
            {{Op::INSERT,
              "a\nb\tc\x7f\r\xc2\x85"
              "d",
              true, "abcd", 4, 4},
             {Op::INSERT, "\n", false, "abcd", 4, 4},
             {Op::TYPE, "\b", false, "abcd", 4, 4},
             {Op::INSERT, "\xc2\xa0", true, "abcd\xc2\xa0", 6, 5}}); // U+00A0 is no control
}

TEST(TextFieldTest, TheCaretStopsOnlyBetweenCharacters) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::size_t> stops;
  } cases[] = {
      {"ASCII", "abc", {0, 1, 2, 3}},
      {"combining marks", "e" + ACUTE + "a" + ACUTE + ACUTE, {0, 3, 8}},
      {"flags", FLAG_F + FLAG_R + FLAG_R + FLAG_F + FLAG_F, {0, 8, 16, 20}},
      {"emoji sequence", MAN + ZWJ + WOMAN + "!", {0, 11, 12}},
      {"Hangul jamo", "\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8\xe1\x84\x80", {0, 9, 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextField field;
    ASSERT_TRUE(field.text(c.text));
    EXPECT_EQ(field.caret(), c.text.size());
    EXPECT_EQ(field.length(), c.stops.size() - 1);
    EXPECT_EQ(caretStops(field), c.stops);
  }
}

TEST(TextFieldTest, InvalidUtf8IsRefusedWithOneLine) {
  const struct {
    std::string bytes;
    std::size_t bad_offset;
  } cases[] = {{"\xff", 0},
               {"ok\x80", 2},
               {"\xc3", 0},
               {"\xed\xa0\x80", 0},
               {"\xc0\xaf", 0},
               {"\xf4\x90\x80\x80", 0},
               {"a\xe2\x82"
                "b",
                1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    TextField field;
    ASSERT_TRUE(field.insert("name"));
    field.moveLeft();
    const std::string tail =
        " of " + std::to_string(c.bytes.size()) + "); the field stays as it was\n";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(field.insert(c.bytes));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "KIVO TEXT error: TextField::insert: refusing text that is not valid UTF-8 (byte " +
                  std::to_string(c.bad_offset) + tail);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(field.text(c.bytes));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "KIVO TEXT error: TextField::text: refusing text that is not valid UTF-8 (byte " +
                  std::to_string(c.bad_offset) + tail);
    EXPECT_EQ(field.text(), "name");
    EXPECT_EQ(field.caret(), 3u);
    EXPECT_EQ(field.length(), 4u);
  }
  // An event whose bytes fill the record without a NUL carries no character.
  KIVO::TextEvent unterminated;
  std::memset(unterminated.utf8, 'a', sizeof(unterminated.utf8));
  TextField field;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(field.insert(unterminated));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "KIVO TEXT error: TextField::insert: refusing text that is not valid UTF-8 (byte 5 of "
            "5); the field stays as it was\n");
  EXPECT_EQ(field.text(), "");
}

TEST(TextFieldTest, TheLengthLimitCountsCharacters) {
  runScript("typing stops at the limit",
            {{Op::INSERT, "ab", true, "ab", 2, 2},
             {Op::TYPE, E_ACUTE, true, "ab" + E_ACUTE, 4, 3},
             {Op::TYPE, "d", false, "ab" + E_ACUTE, 4, 3},
             // An accent joins the last character: no new one, so it fits.
             {Op::TYPE, ACUTE, true, "ab" + E_ACUTE + ACUTE, 6, 3},
             {Op::HOME, "", true, "ab" + E_ACUTE + ACUTE, 0, 3},
             {Op::TYPE, "x", false, "ab" + E_ACUTE + ACUTE, 0, 3},
             {Op::BACKSPACE, "", false, "ab" + E_ACUTE + ACUTE, 0, 3},
             {Op::DELETE, "", true, "b" + E_ACUTE + ACUTE, 0, 2},
             // A pasted string gives what fits, whole characters only.
             {Op::INSERT, "x" + E_ACUTE + "yz", true, "xb" + E_ACUTE + ACUTE, 1, 3}},
            TextField(3));
  runScript("a paste into room takes what fits",
            {{Op::INSERT, "a", true, "a", 1, 1},
             {Op::HOME, "", true, "a", 0, 1},
             {Op::INSERT, "e" + ACUTE + FLAG_F + FLAG_R + "zz", true,
              "e" + ACUTE + FLAG_F + FLAG_R + "a", 11, 3}},
            TextField(3));
  runScript("the second half of a flag fits a full field",
            {{Op::INSERT, "a" + FLAG_F, true, "a" + FLAG_F, 5, 2},
             {Op::TYPE, FLAG_R, true, "a" + FLAG_F + FLAG_R, 9, 2},
             {Op::TYPE, FLAG_R, false, "a" + FLAG_F + FLAG_R, 9, 2}},
            TextField(2));

  TextField field;
  ASSERT_TRUE(field.text("e" + ACUTE + "bcdef"));
  field.moveEnd();
  field.maxLength(3);
  EXPECT_EQ(field.maxLength(), 3u);
  EXPECT_EQ(field.text(), "e" + ACUTE + "bc");
  EXPECT_EQ(field.caret(), 5u);
  EXPECT_EQ(field.length(), 3u);
  ASSERT_TRUE(field.text("vwxyz"));
  EXPECT_EQ(field.text(), "vwx");
  EXPECT_EQ(field.caret(), 3u);
  field.maxLength(0);
  EXPECT_TRUE(field.insert("yz"));
  EXPECT_EQ(field.text(), "vwxyz");
}

TEST(TextFieldTest, TheCaretIsDrawnAfterTheTextBeforeIt) {
  kivotest::TestRenderer fonts;
  TextField field;
  ASSERT_TRUE(field.insert("Jos" + E_ACUTE));
  const float scale = 2.0f;
  const float end = field.caretX(fonts, "default", scale);
  EXPECT_EQ(end, fonts.measureText("Jos" + E_ACUTE, scale).width);
  EXPECT_GT(end, 0.0f);
  EXPECT_EQ(field.caretX(fonts, scale), end);
  field.moveLeft();
  const float before_last = field.caretX(fonts, "default", scale);
  EXPECT_EQ(before_last, fonts.measureText("Jos", scale).width);
  EXPECT_LT(before_last, end);
  field.moveHome();
  EXPECT_EQ(field.caretX(fonts, "default", scale), 0.0f);

  testing::internal::CaptureStdout();
  field.moveEnd();
  EXPECT_EQ(field.caretX(fonts, "no such font", scale), 0.0f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "KIVO TEXT error: measureText: no font is loaded under no such font; measured as 0 x "
            "0\n");
}

TEST(TextFieldTest, AMillionMarksOnOneLetterAreOneCharacter) {
  std::string marks;
  for (int i = 0; i < 1000000; ++i) {
    marks += ACUTE;
  }
  TextField field;
  ASSERT_TRUE(field.insert("e" + marks + "x"));
  EXPECT_EQ(field.length(), 2u);
  EXPECT_TRUE(field.moveLeft());
  EXPECT_EQ(field.caret(), 1 + marks.size());
  EXPECT_TRUE(field.moveLeft());
  EXPECT_EQ(field.caret(), 0u);
  EXPECT_TRUE(field.deleteForward());
  EXPECT_EQ(field.text(), "x");
  // Pasted into a field with room for two, the marks stay on their letter.
  TextField limited(2);
  ASSERT_TRUE(limited.insert("ab"));
  limited.moveLeft();
  ASSERT_TRUE(limited.insert(marks + "yz"));
  EXPECT_EQ(limited.text(), "a" + marks + "b");
  EXPECT_EQ(limited.caret(), 1 + marks.size());
  EXPECT_EQ(limited.length(), 2u);
}

TEST(TextFieldTest, AFieldIsAValue) {
  TextField field(5);
  ASSERT_TRUE(field.insert("abc"));
  TextField draft = field;
  ASSERT_TRUE(field.backspace());
  EXPECT_EQ(draft.text(), "abc");
  EXPECT_EQ(draft.caret(), 3u);
  EXPECT_EQ(draft.maxLength(), 5u);
  EXPECT_EQ(field.text(), "ab");
  field.clear();
  EXPECT_EQ(field.text(), "");
  EXPECT_EQ(field.caret(), 0u);
  EXPECT_EQ(field.length(), 0u);
  EXPECT_EQ(field.maxLength(), 5u);
}

} // namespace
} // namespace kivotest
