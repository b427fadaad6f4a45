// Text no game means to draw, measured and drawn through the public calls:
// a million combining marks on one letter, bidirectional controls nested ten
// thousand deep and never closed, every Unicode scalar value in one string,
// and a megabyte of random bytes. Each must come back with a finite box,
// draw (or be refused with one line), leave the renderer working, and stay
// within a memory bound far above what it needs.
#include <sys/resource.h>

#include <cmath>
#include <cstddef>
#include <ostream>
#include <random>
#include <string>

#include "GLTestHarness.h"

namespace kivotest {
namespace {

// Peak memory growth allowed for measuring and drawing one string.
constexpr long MEMORY_BOUND_KIB = 256 * 1024;

// The process's peak resident size so far, in KiB.
long peakKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// `codepoint` as UTF-8 appended to `out` (a scalar value: no surrogates).
void appendUtf8(std::string& out, char32_t codepoint) {
  if (codepoint < 0x80) {
    out += static_cast<char>(codepoint);
  } else if (codepoint < 0x800) {
    out += static_cast<char>(0xC0 | (codepoint >> 6));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  } else if (codepoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codepoint >> 12));
    out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codepoint >> 18));
    out += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  }
}

std::string manyCombiningMarks() {
  std::string text = "e";
  text.reserve(1 + 2 * 1000000);
  for (int i = 0; i < 1000000; ++i) {
    text += "\xcc\x81"; // U+0301
  }
  return text;
}

std::string deepBidiNesting() {
  std::string text;
  for (int i = 0; i < 10000; ++i) {
    text += "\xe2\x81\xa7"; // U+2067 RIGHT-TO-LEFT ISOLATE
    text += "\xe2\x80\xae"; // U+202E RIGHT-TO-LEFT OVERRIDE
  }
  // Latin, then Arabic, then digits, none of them closing anything.
  text += "name \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 42";
  return text;
}

std::string everyScalarValue() {
  std::string text;
  text.reserve(4 * 0x110000);
  for (char32_t codepoint = 0; codepoint <= 0x10FFFF; ++codepoint) {
    if (codepoint < 0xD800 || codepoint > 0xDFFF) {
      appendUtf8(text, codepoint);
    }
  }
  return text;
}

std::string randomBytes() {
  std::mt19937 generator(20270102); // fixed: the same megabyte every run
  std::uniform_int_distribution<int> byte(0, 255);
  std::string text(1 << 20, '\0');
  for (char& c : text) {
    c = static_cast<char>(byte(generator));
  }
  return text;
}

// Line breaks a text renderer may honour: LF, VT, FF, CR, NEL, U+2028, U+2029.
std::size_t possibleLineBreaks(const std::string& text) {
  std::size_t breaks = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    breaks += (c >= 0x0A && c <= 0x0D) ? 1 : 0;
    if (at + 1 < text.size() && c == 0xC2 && static_cast<unsigned char>(text[at + 1]) == 0x85) {
      ++breaks;
    }
    if (at + 2 < text.size() && c == 0xE2 && static_cast<unsigned char>(text[at + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[at + 2]) & 0xFE) == 0xA8) {
      ++breaks;
    }
  }
  return breaks;
}

std::size_t lines(const std::string& out) {
  std::size_t count = 0;
  for (const char c : out) {
    count += c == '\n' ? 1 : 0;
  }
  return count;
}

struct HostileText {
  const char* name;
  std::string (*make)();
};

// Names the case in test lists and failures.
void PrintTo(const HostileText& text, std::ostream* out) {
  *out << text.name;
}

class GLHostileTextTest : public GLRenderTest, public testing::WithParamInterface<HostileText> {};

TEST_P(GLHostileTextTest, IsMeasuredAndDrawnWithinBounds) {
  const long peak_before = peakKib();
  const std::string text = GetParam().make();
  const KIVO::Font& font = renderer->getActiveFont();
  const float scale = 1.0f;

  // Measured: a finite box no larger than every byte as a glyph four ems
  // wide, and no taller than a line for every break it may hold.
  testing::internal::CaptureStdout();
  const KIVO::TextSize active = renderer->measureText(text, scale);
  const KIVO::TextSize named = renderer->measureText(text, scale, "default");
  const std::string measure_log = testing::internal::GetCapturedStdout();
  EXPECT_LE(lines(measure_log), 2u) << measure_log.substr(0, 400);
  for (const KIVO::TextSize& size : {active, named}) {
    EXPECT_TRUE(std::isfinite(size.width) && std::isfinite(size.height) &&
                std::isfinite(size.baseline));
    EXPECT_GE(size.width, 0.0f);
    EXPECT_GE(size.height, 0.0f);
    EXPECT_LE(size.width, static_cast<float>(text.size()) * 4.0f * font.font_size * scale);
    EXPECT_LE(size.height, static_cast<float>(possibleLineBreaks(text) + 1) *
                               static_cast<float>(font.line_height) * scale);
  }
  EXPECT_EQ(active.width, named.width);
  EXPECT_EQ(active.height, named.height);

  // Drawn: something shows, or the call says in one line why not.
  renderer->preRender();
  testing::internal::CaptureStdout();
  EXPECT_NO_THROW(renderer->drawText(text, 4, 40, scale, KIVO::Colour(1, 1, 1)));
  EXPECT_NO_THROW(renderer->postRender());
  const std::string draw_log = testing::internal::GetCapturedStdout();
  EXPECT_LE(lines(draw_log), 1u) << draw_log.substr(0, 400);
  const bool drawn = !Frame::grab().litBox(BLACK, 40).empty();
  // A string cut to length is said so once, when it is first laid out (here
  // by the measuring above); drawing it again reuses that layout.
  const bool cut_before = measure_log.find("KIVO TEXT warning: shape: ") != std::string::npos;
  EXPECT_TRUE(drawn || lines(draw_log) == 1 || cut_before) << "neither drawn nor refused";

  // The renderer still draws the next frame's ordinary text.
  renderer->preRender();
  renderer->drawText("OK", 4, 40, scale, KIVO::Colour(1, 1, 1));
  renderer->postRender();
  EXPECT_FALSE(Frame::grab().litBox(BLACK, 40).empty()) << "ordinary text after the hostile one";

  const long growth = peakKib() - peak_before;
  EXPECT_LT(growth, MEMORY_BOUND_KIB) << "peak memory grew by " << growth << " KiB";
}

INSTANTIATE_TEST_SUITE_P(Texts, GLHostileTextTest,
                         testing::Values(HostileText{"MillionCombiningMarks", manyCombiningMarks},
                                         HostileText{"DeepBidiNesting", deepBidiNesting},
                                         HostileText{"EveryScalarValue", everyScalarValue},
                                         HostileText{"RandomMegabyte", randomBytes}),
                         [](const testing::TestParamInfo<HostileText>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
} // namespace kivotest
