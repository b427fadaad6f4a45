// Text measured at scales so large that the box is no float: refused with
// one line, like a scale that is no size, by the real renderer and the
// recording one alike.
#include <cfloat>
#include <cmath>
#include <string>

#include "GLTestHarness.h"
#include "support/TestRenderer.h"

namespace kivotest {
namespace {

class GLMeasureTextRangeTest : public GLRenderTest {};

TEST_F(GLMeasureTextRangeTest, ABoxBeyondTheFloatsMeasuresNothingWithOneLine) {
  const struct {
    const char* text;
    float scale;
    const char* logged; // null: measured, no line
  } cases[] = {
      {"A", FLT_MAX,
       "KIVO TEXT error: measureText: at scale 3.40282e+38 the text is too large to measure; "
       "measured as 0 x 0\n"},
      {"\n", FLT_MAX,
       "KIVO TEXT error: measureText: at scale 3.40282e+38 the text is too large to measure; "
       "measured as 0 x 0\n"},
      {"AAAA", 1e37f,
       "KIVO TEXT error: measureText: at scale 1e+37 the text is too large to measure; measured as "
       "0 x 0\n"},
      {"", FLT_MAX, nullptr},
      {"A", 1e30f, nullptr},
      {"AB\nC", 1e-45f, nullptr},
      {"AB\nC", FLT_MIN, nullptr},
  };
  kivotest::TestRenderer recording;
  for (const auto& c : cases) {
    for (KIVO::Renderer* measuring :
         {static_cast<KIVO::Renderer*>(renderer.get()), static_cast<KIVO::Renderer*>(&recording)}) {
      testing::internal::CaptureStdout();
      const KIVO::TextSize size = measuring->measureText(c.text, c.scale);
      const std::string out = testing::internal::GetCapturedStdout();
      EXPECT_TRUE(std::isfinite(size.width) && std::isfinite(size.height) &&
                  std::isfinite(size.baseline))
          << c.text << " at " << c.scale;
      if (c.logged != nullptr) {
        EXPECT_EQ(out, c.logged);
        EXPECT_EQ(size.width, 0.0f);
        EXPECT_EQ(size.height, 0.0f);
        EXPECT_EQ(size.baseline, 0.0f);
      } else {
        EXPECT_EQ(out, "") << c.text << " at " << c.scale;
      }
    }
  }
  // Large but within the floats: the same box as at 1, scaled.
  const KIVO::TextSize one = renderer->measureText("A", 1.0f);
  const KIVO::TextSize large = renderer->measureText("A", 1e30f);
  EXPECT_FLOAT_EQ(large.width, one.width * 1e30f);
  EXPECT_FLOAT_EQ(large.height, one.height * 1e30f);
}

} // namespace
} // namespace kivotest
