// The renderer's five parts as a game uses them: each reached through its own
// reference, resources known by name, and every refusal a false (or -1, or an
// empty size) with one log line.
#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include "Engine/Drawing.h"
#include "Engine/Fonts.h"
#include "Engine/Shaders.h"
#include "Engine/Textures.h"
#include "Engine/Window.h"
#include "GLTestHarness.h"
#include "support/BuiltInFont.h"

namespace kivotest {
namespace {

constexpr const char* GREEN_SHADER = R"(
#version 330 core
in VertexData { vec2 uvs; vec4 rgba; } fs_in;
uniform sampler2D image;
out vec4 color;
void main() { color = vec4(0.0, 1.0, 0.0, 1.0) + 0.0 * texture(image, fs_in.uvs); }
)";

int lineCount(const std::string& text) {
  int lines = 0;
  for (const char c : text) {
    lines += c == '\n' ? 1 : 0;
  }
  return lines;
}

class GLRendererPartsTest : public GLRenderTest {
protected:
  std::string writeFontFile() {
    const std::string path = data->path() + "/hermit.otf";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(KIVO::Hermit_medium_otf), KIVO::Hermit_medium_otf_len);
    return path;
  }

  Frame drawn(const std::function<void()>& draw) {
    renderer->setClearColour(KIVO::Colour(0.0f, 0.0f, 0.0f));
    renderer->preRender();
    draw();
    renderer->postRender();
    return Frame::grab();
  }
};

// Functions written against one part each, as a game's own helpers would be.
void drawBox(KIVO::Drawing& drawing) {
  drawing.renderRectangle(4.0f, 4.0f, 10.0f, 6.0f, KIVO::Colour(1.0f, 0.0f, 0.0f));
}
float widthOf(const KIVO::Fonts& fonts, const std::string& text) {
  return fonts.measureText(text, 1.0f).width;
}
bool makeTexture(KIVO::Textures& textures) {
  const unsigned char blue[4] = {0, 0, 255, 255};
  return textures.createTexture("one-blue", blue, 1, 1);
}

TEST_F(GLRendererPartsTest, EachPartReachesTheSameRenderer) {
  KIVO::Window& window = *renderer;
  EXPECT_EQ(window.getRenderLibrary(), KIVO::Renderer::GLEW);
  EXPECT_EQ(widthOf(*renderer, "abc"), renderer->measureText("abc", 1.0f).width);
  EXPECT_GT(widthOf(*renderer, "abc"), 0.0f);
  EXPECT_TRUE(makeTexture(*renderer));
  const Frame frame = drawn([&] { drawBox(*renderer); });
  EXPECT_TRUE(near(frame.at(8, 6), RED)) << str(frame.at(8, 6));
  EXPECT_TRUE(near(frame.at(20, 20), BLACK)) << str(frame.at(20, 20));
}

TEST_F(GLRendererPartsTest, DrawTextIsRenderTextAtTheNearestWholePixel) {
  const KIVO::Colour white(1.0f, 1.0f, 1.0f);
  const Frame old_call =
      drawn([&] { renderer->renderText("Mg", 10, 40, 1.0f, white, 0.0f, 0.5f); });
  const Frame new_call = drawn([&] { renderer->drawText("Mg", 9.6f, 40.4f, 1.0f, white, 0.5f); });
  ASSERT_FALSE(old_call.litBox(BLACK).empty());
  EXPECT_EQ(new_call.rgba, old_call.rgba);
  // The shortest form: scale 1 in the default text colour.
  const Frame plain = drawn([&] { renderer->drawText("Mg", 10.0f, 40.0f); });
  const Frame plain_old = drawn([&] { renderer->renderText("Mg", 10, 40); });
  EXPECT_EQ(plain.rgba, plain_old.rgba);
}

TEST_F(GLRendererPartsTest, DrawTextRefusesWhatCannotBePlaced) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float x, y, scale, z_order;
  } cases[] = {{nan, 10.0f, 1.0f, 0.0f},   {10.0f, inf, 1.0f, 0.0f},  {3e9f, 10.0f, 1.0f, 0.0f},
               {10.0f, -3e9f, 1.0f, 0.0f}, {10.0f, 10.0f, nan, 0.0f}, {10.0f, 10.0f, 1.0f, inf}};
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    const Frame frame = drawn([&] {
      renderer->drawText("M", c.x, c.y, c.scale, KIVO::Colour(1.0f, 1.0f, 1.0f), 1.0f, c.z_order);
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(frame.litBox(BLACK).empty()) << c.x << ", " << c.y;
    EXPECT_EQ(lineCount(out), 1) << out;
    EXPECT_NE(out.find("KIVO TEXT error: drawText: "), std::string::npos) << out;
  }
}

TEST_F(GLRendererPartsTest, FontsAreKnownByTheNameTheyWereLoadedUnder) {
  const std::string file = writeFontFile();
  EXPECT_EQ(renderer->fontId("default"), 0);
  ASSERT_TRUE(renderer->loadFont("big", file, 30));
  const int big = renderer->fontId("big");
  EXPECT_GT(big, 0);
  EXPECT_EQ(renderer->activeFontId(), 0) << "loading does not choose";

  ASSERT_TRUE(renderer->useFont("big"));
  EXPECT_EQ(renderer->activeFontId(), big);
  EXPECT_EQ(renderer->getActiveFont().font_size, 30);
  // By name, text is laid out as drawText draws it: at 2 x 30 pixels, the
  // same as the font loaded at 60 measured at scale 1.
  const KIVO::TextSize by_name = renderer->measureText("Hello", 2.0f, "big");
  ASSERT_TRUE(renderer->loadFont("big at 60", file, 60));
  const KIVO::TextSize at_60 = renderer->measureText("Hello", 1.0f, renderer->fontId("big at 60"));
  EXPECT_EQ(by_name.width, at_60.width);
  EXPECT_EQ(by_name.height, at_60.height);
  EXPECT_EQ(by_name.baseline, at_60.baseline);
  EXPECT_GT(by_name.width, renderer->measureText("Hello", 2.0f, "default").width);

  ASSERT_TRUE(renderer->useFont("default"));
  EXPECT_EQ(renderer->activeFontId(), 0);
  EXPECT_EQ(renderer->getActiveFont().font_size, 18);
}

TEST_F(GLRendererPartsTest, FontCallsRefuseWithOneLineEach) {
  const std::string file = writeFontFile();
  ASSERT_TRUE(renderer->loadFont("big", file, 30));
  ASSERT_TRUE(renderer->useFont("big"));
  const int big = renderer->activeFontId();
  struct Case {
    const char* what;
    std::function<bool()> refused;
    const char* line;
  };
  const Case cases[] = {
      {"use unknown", [&] { return !renderer->useFont("nope"); },
       "KIVO TEXT error: useFont: no font is loaded under nope"},
      {"id of unknown", [&] { return renderer->fontId("nope") == -1; },
       "KIVO TEXT error: fontId: no font is loaded under nope"},
      {"measure unknown",
       [&] { return renderer->measureText("Hi", 1.0f, std::string("nope")).width == 0.0f; },
       "KIVO TEXT error: measureText: no font is loaded under nope"},
      {"no name", [&] { return !renderer->loadFont("", file, 20); },
       "KIVO TEXT error: loadFont: refusing"},
      {"unknown id",
       [&] {
         renderer->setFont(77);
         return true;
       },
       "KIVO TEXT error: setFont: no font has id 77"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(c.refused()) << c.what;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lineCount(out), 1) << c.what << ": " << out;
    EXPECT_NE(out.find(c.line), std::string::npos) << c.what << ": " << out;
    EXPECT_EQ(renderer->activeFontId(), big) << c.what << ": the active font stays";
  }
  // A file that cannot be read names nothing, and the loader says why.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(renderer->loadFont("missing", "/no/such/font.otf", 20));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("/no/such/font.otf"), std::string::npos) << out;
  testing::internal::CaptureStdout();
  EXPECT_EQ(renderer->fontId("missing"), -1);
  testing::internal::GetCapturedStdout();
}

TEST_F(GLRendererPartsTest, ShadersAreKnownByName) {
  ASSERT_TRUE(data->writeFile("Shaders/green.frag", GREEN_SHADER));
  ASSERT_TRUE(renderer->compileShader("green", GREEN_SHADER));
  ASSERT_TRUE(renderer->loadShader("green-file", "/data/Shaders/green.frag"));
  KIVO::SHADER_LIB::Shader* green = renderer->findShader("green");
  ASSERT_NE(green, nullptr);
  EXPECT_EQ(green, renderer->findShader(renderer->shaderId("green")));
  EXPECT_NE(renderer->findShader("green-file"), nullptr);
  EXPECT_NE(renderer->findShader("default"), nullptr) << "the engine's own program";

  auto sprite = spriteOf("red.png", Picture::filled(4, 4, RED));
  const Frame frame = drawn([&] {
    EXPECT_TRUE(renderer->useShader("green"));
    renderer->renderSprite(*sprite);
    EXPECT_TRUE(renderer->useShader("default"));
    sprite->xPos(10.0f);
    renderer->renderSprite(*sprite);
  });
  EXPECT_TRUE(near(frame.at(1, 1), GREEN)) << str(frame.at(1, 1));
  EXPECT_TRUE(near(frame.at(11, 1), RED)) << str(frame.at(11, 1));
}

TEST_F(GLRendererPartsTest, ShaderCallsRefuseWithOneLineEach) {
  ASSERT_TRUE(data->writeFile("Shaders/empty.frag", ""));
  struct Case {
    const char* what;
    std::function<bool()> refused;
    const char* line;
  };
  const Case cases[] = {
      {"no name", [&] { return !renderer->compileShader("", GREEN_SHADER); },
       "KIVO SHADER error: compileShader: refusing a shader without a name"},
      {"no source", [&] { return !renderer->compileShader("empty", ""); },
       "KIVO SHADER error: compileShader: refusing an empty source for empty"},
      {"missing file", [&] { return !renderer->loadShader("m", "/data/Shaders/missing.frag"); },
       "KIVO SHADER error: loadShader: cannot open /data/Shaders/missing.frag"},
      {"empty file", [&] { return !renderer->loadShader("e", "/data/Shaders/empty.frag"); },
       "KIVO SHADER error: loadShader: /data/Shaders/empty.frag is empty"},
      {"use unknown", [&] { return !renderer->useShader("nope"); },
       "KIVO SHADER error: useShader: no shader is built under nope"},
      {"find unknown", [&] { return renderer->findShader("nope") == nullptr; },
       "KIVO SHADER error: findShader: no shader is built under nope"},
      {"id of unknown", [&] { return renderer->shaderId("nope") == -1; },
       "KIVO SHADER error: shaderId: no shader is built under nope"},
      {"older call, missing file",
       [&] { return renderer->initPixelShaderFromFile("/data/Shaders/missing.frag") == -1; },
       "KIVO SHADER error: initPixelShaderFromFile: cannot open /data/Shaders/missing.frag"},
      {"older call, empty file",
       [&] { return renderer->initPixelShaderFromFile("/data/Shaders/empty.frag") == -1; },
       "KIVO SHADER error: initPixelShaderFromFile: /data/Shaders/empty.frag is empty"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(c.refused()) << c.what;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lineCount(out), 1) << c.what << ": " << out;
    EXPECT_NE(out.find(c.line), std::string::npos) << c.what << ": " << out;
  }
  // A source that does not build: the compiler's report, then the name.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(renderer->compileShader("broken", "#version 330 core\nvoid main() { oops }\n"));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("KIVO SHADER error: compileShader: broken does not build"), std::string::npos)
      << out;
  testing::internal::CaptureStdout();
  EXPECT_EQ(renderer->shaderId("broken"), -1);
  testing::internal::GetCapturedStdout();
}

// A 2 x 1 picture (red, blue) shown 16 x 8: sampled NEAREST the left half is
// pure red; LINEAR blends towards blue from its middle on.
TEST_F(GLRendererPartsTest, OneTextureCanBeFilteredOnItsOwn) {
  const Picture red_blue = Picture::bands(1, 1, {RED, BLUE});
  auto sharp = spriteOf("sharp.png", red_blue);
  auto smooth = spriteOf("smooth.png", red_blue);
  for (auto* sprite : {sharp.get(), smooth.get()}) {
    sprite->width(16.0f);
    sprite->height(8.0f);
  }
  smooth->yPos(20.0f);
  const auto draw = [&] {
    renderer->renderSprite(*sharp);
    renderer->renderSprite(*smooth);
  };
  // x = 6 lies inside the red texel, past the middle of its half.
  ASSERT_TRUE(renderer->textureFilter("/data/sharp.png", KIVO::TextureFilter::NEAREST));
  Frame frame = drawn(draw);
  EXPECT_TRUE(near(frame.at(6, 4), RED)) << str(frame.at(6, 4));
  EXPECT_FALSE(near(frame.at(6, 24), RED, 20))
      << "the other stays smooth: " << str(frame.at(6, 24));

  renderer->textureFilter(KIVO::TextureFilter::LINEAR); // switches every texture again
  frame = drawn(draw);
  EXPECT_FALSE(near(frame.at(6, 4), RED, 20)) << str(frame.at(6, 4));

  testing::internal::CaptureStdout();
  EXPECT_FALSE(renderer->textureFilter("/data/none.png", KIVO::TextureFilter::NEAREST));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(lineCount(out), 1) << out;
  EXPECT_NE(
      out.find("KIVO TEXTURES error: textureFilter: no texture is loaded under /data/none.png"),
      std::string::npos)
      << out;
}

TEST_F(GLRendererPartsTest, SortModeAndFlushThroughTheInterface) {
  EXPECT_EQ(renderer->spriteMode(), KIVO::DEFERRED);
  auto sprite = spriteOf("white.png", Picture::filled(4, 4, WHITE));
  renderer->preRender();
  renderer->setSpriteMode(KIVO::TEXTURE);
  EXPECT_EQ(renderer->spriteMode(), KIVO::TEXTURE);
  renderer->renderSprite(*sprite);
  renderer->renderSprite(*sprite);
  EXPECT_EQ(renderer->drawCount(), 0u) << "held until a flush";
  renderer->flush();
  EXPECT_EQ(renderer->drawCount(), 1u);
  renderer->postRender();
  renderer->setSpriteMode(KIVO::DEFERRED);
  EXPECT_EQ(renderer->spriteMode(), KIVO::DEFERRED);
}

TEST_F(GLRendererPartsTest, TheOverlayKeepsTheGamesFont) {
  ASSERT_TRUE(renderer->loadFont("big", writeFontFile(), 30));
  ASSERT_TRUE(renderer->useFont("big"));
  const int big = renderer->activeFontId();
  renderer->preRender();
  renderer->renderDebug();
  EXPECT_EQ(renderer->activeFontId(), big);
  EXPECT_EQ(renderer->getActiveFont().font_size, 30);
  renderer->postRender();
  // Drawn in the built-in font all the same: its two lines end within one
  // built-in line below the first baseline at y = 50.
  const Frame frame = Frame::grab();
  const Rgba pink{255, 192, 203, 255};
  int lowest = -1;
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      lowest = near(frame.at(x, y), pink, 6) ? y : lowest;
    }
  }
  renderer->setFont(0);
  EXPECT_GT(lowest, 50);
  EXPECT_LE(lowest, 50 + renderer->getActiveFont().line_height + 6);
}

} // namespace
} // namespace kivotest
