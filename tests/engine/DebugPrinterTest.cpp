/*
 * Checks that DebugPrinter writes each message to standard output unchanged, flushed and in one
 * piece, and that printable() makes control characters visible. A message is whatever is streamed
 * into one temporary printer, and it is complete when that temporary is destroyed at the end of
 * the statement. The tests read the output by capturing it or by replacing the buffer of
 * std::cout.
 */
#include "Engine/DebugPrinter.h"

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(DebugPrinter, WritesExactlyWhatWasStreamed) {
  testing::internal::CaptureStdout();
  KIVO::DebugPrinter() << "value" << 42 << std::endl;
  // A printer that receives nothing must add nothing, not even a newline, so the empty line in the
  // expected text comes from the statement after it.
  KIVO::DebugPrinter();
  KIVO::DebugPrinter() << std::endl;
  KIVO::DebugPrinter() << 1.5 << ' ' << "x";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "value42\n\n1.5 x");
}

TEST(DebugPrinter, EachMessageIsFlushed) {
  // Records the text present at each flush.
  struct FlushRecorder : std::stringbuf {
    // A flush of std::cout ends up here. The snapshot holds all text so far, so the second entry
    // repeats the first message.
    int sync() override {
      flushed.push_back(str());
      return 0;
    }
    std::vector<std::string> flushed;
  } recorder;
  std::streambuf* saved = std::cout.rdbuf(&recorder);
  // A '\n' does not flush by itself, unlike std::endl, so the recorded flush has to come from the
  // printer.
  KIVO::DebugPrinter() << "first" << '\n';
  KIVO::DebugPrinter() << "second";
  // The old buffer must be back before `recorder` goes out of scope, or std::cout would keep
  // pointing at a destroyed object.
  std::cout.rdbuf(saved);
  EXPECT_EQ(recorder.flushed, (std::vector<std::string>{"first\n", "first\nsecond"}));
}

TEST(DebugPrinter, TwoThreadsLoggingAtOnceGiveWholeLines) {
  constexpr int LINES = 400;
  const std::string a_body(120, 'a');
  const std::string b_body(120, 'b');
  auto writer = [](const std::string& body, char tag) {
    for (int i = 0; i < LINES; ++i) {
      // Several insertions per message, so a non-atomic log would interleave.
      KIVO::DebugPrinter() << tag << i << ':' << body.substr(0, 60) << body.substr(60) << std::endl;
    }
  };

  testing::internal::CaptureStdout();
  std::thread first(writer, a_body, 'A');
  std::thread second(writer, b_body, 'B');
  // Both threads must finish before the capture is read, or late lines would be missing from it.
  first.join();
  second.join();
  const std::string out = testing::internal::GetCapturedStdout();

  std::istringstream lines(out);
  std::string line;
  std::set<std::string> seen;
  while (std::getline(lines, line)) {
    ASSERT_FALSE(line.empty());
    const char tag = line[0];
    ASSERT_TRUE(tag == 'A' || tag == 'B') << line;
    const size_t colon = line.find(':');
    ASSERT_NE(colon, std::string::npos) << line;
    EXPECT_EQ(line.substr(colon + 1), tag == 'A' ? a_body : b_body) << line;
    // The key is the tag and number, such as "A17". 800 different keys show that no message was
    // lost.
    seen.insert(line.substr(0, colon));
  }
  EXPECT_EQ(seen.size(), 2u * LINES);
}

TEST(DebugPrinter, PrintableEscapesEveryControlCharacterAndNothingElse) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // The text with a zero byte is built with an explicit length of 7, since a plain literal would
  // end after "nul".
  const Case cases[] = {
      {"data/Rooms/NESW.png", "data/Rooms/NESW.png"},
      {"N___\nSETUP COMPLETE.png", "N___\\nSETUP COMPLETE.png"},
      {"a\rb\tc", "a\\rb\\tc"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"\x1b[2Jclear", "\\x1b[2Jclear"},
      {"del\x7f", "del\\x7f"},
      {"\x01\x1f", "\\x01\\x1f"},
      {"caf\xc3\xa9 ~ \\ !", "caf\xc3\xa9 ~ \\ !"}, // UTF-8, tilde and backslash stay
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KIVO::printable(c.text), c.shown);
  }
  for (int byte = 0; byte < 256; ++byte) {
    const std::string shown = KIVO::printable(std::string(1, static_cast<char>(byte)));
    for (const char c : shown) {
      // Where char is signed, bytes from 0x80 up are negative and would fail the comparison with
      // 0x20, so the check is made on the unsigned value.
      const auto out = static_cast<unsigned char>(c);
      EXPECT_TRUE(out >= 0x20 && out != 0x7f) << "byte " << byte;
    }
  }
}

} // namespace
