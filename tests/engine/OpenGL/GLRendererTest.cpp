#include <GL/glew.h>

#include <cstdlib>
#include <string>

#include "Engine/FileIO.h"
#include "Engine/OpenGL/GLShader.h"
#include "Engine/OpenGL/GLSprite.h"
#include "Engine/OpenGL/GLSpriteRenderer.h"
#include "Engine/OpenGL/GLTexture.h"
#include "GLTestHarness.h"

namespace kivotest {
namespace {

using KIVO::Renderer;

class GLRendererTest : public GLRenderTest {};

TEST_F(GLRendererTest, ProjectionPutsEachLogicalPixelAtItsWindowPixel) {
  auto dot = spriteOf("dot.png", Picture::filled(1, 1, WHITE));
  const int points[][2] = {
      {0, 0}, {WIDTH - 1, 0}, {0, HEIGHT - 1}, {WIDTH - 1, HEIGHT - 1}, {37, 81}};
  for (const auto& p : points) {
    renderer->preRender();
    dot->xPos(static_cast<float>(p[0]));
    dot->yPos(static_cast<float>(p[1]));
    renderer->renderSprite(*dot);
    renderer->postRender();
    const Frame frame = Frame::grab();
    const Frame::Box box = frame.litBox(BLACK);
    EXPECT_EQ(box.left, p[0]);
    EXPECT_EQ(box.right, p[0]);
    EXPECT_EQ(box.top, p[1]) << "y grows downward from the top-left corner";
    EXPECT_EQ(box.bottom, p[1]);
    EXPECT_TRUE(near(frame.at(p[0], p[1]), WHITE)) << str(frame.at(p[0], p[1]));
  }
}

TEST_F(GLRendererTest, ProjectionMatrixIsTheTopLeftOrthographicOne) {
  const glm::mat4& m = renderer->getProjectionMatrix();
  const glm::vec4 top_left = m * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  const glm::vec4 bottom_right = m * glm::vec4(WIDTH, HEIGHT, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(top_left.x, -1.0f);
  EXPECT_FLOAT_EQ(top_left.y, 1.0f);
  EXPECT_FLOAT_EQ(bottom_right.x, 1.0f);
  EXPECT_FLOAT_EQ(bottom_right.y, -1.0f);
}

TEST(GLRendererInitTest, FailsWhenTheShaderProgramsDoNotBuild) {
  // A driver whose GLSL is older than the programs' 4.10 builds neither.
  const std::string saved = std::getenv("MESA_GLSL_VERSION_OVERRIDE") != nullptr
                                ? std::getenv("MESA_GLSL_VERSION_OVERRIDE")
                                : "";
  setenv("MESA_GLSL_VERSION_OVERRIDE", "330", 1);
  std::string out;
  bool ready = true;
  {
    KIVO::GLRenderer renderer;
    testing::internal::CaptureStdout();
    ready = renderer.init(200, 100, Renderer::WINDOWED);
    out = testing::internal::GetCapturedStdout();
  }
  if (saved.empty()) {
    unsetenv("MESA_GLSL_VERSION_OVERRIDE");
  } else {
    setenv("MESA_GLSL_VERSION_OVERRIDE", saved.c_str(), 1);
  }
  EXPECT_FALSE(ready);
  EXPECT_NE(out.find("| ERROR::GLShader: Link-time error"), std::string::npos) << out;
  EXPECT_NE(out.find("KIVO RENDERER error: init: the text shader program did not build\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("KIVO RENDERER error: init: the sprite shader program did not build\n"),
            std::string::npos)
      << out;
  // The usual driver builds them again.
  KIVO::GLRenderer renderer;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(renderer.init(200, 100, Renderer::WINDOWED));
  testing::internal::GetCapturedStdout();
}

TEST_F(GLRendererTest, ClearsToTheClearColour) {
  renderer->setClearColour(KIVO::Colour(KIVO::COLOURS::STEELBLUE));
  renderer->preRender();
  renderer->postRender();
  EXPECT_TRUE(near(Frame::grab().at(5, 5), Rgba{70, 130, 180, 255}, 2));
}

TEST_F(GLRendererTest, CreatesSpritesOfTheGLKind) {
  std::unique_ptr<KIVO::Sprite> unique = renderer->createUniqueSprite();
  std::unique_ptr<KIVO::Sprite> raw(renderer->createRawSprite());
  EXPECT_NE(dynamic_cast<KIVO::GLSprite*>(unique.get()), nullptr);
  EXPECT_NE(dynamic_cast<KIVO::GLSprite*>(raw.get()), nullptr);
  EXPECT_EQ(unique->getTexture(), nullptr);
}

// A pixel shader that paints every sprite pixel green.
constexpr const char* GREEN_SHADER = R"(
#version 330 core
in VertexData { vec2 uvs; vec4 rgba; } fs_in;
uniform sampler2D image;
out vec4 color;
void main() { color = vec4(0.0, 1.0, 0.0, 1.0) + 0.0 * texture(image, fs_in.uvs); }
)";

TEST_F(GLRendererTest, PixelShaderIsFoundByItsIdAndDrawsTheSprites) {
  EXPECT_EQ(renderer->initPixelShader(""), -1);
  const int id = renderer->initPixelShader(GREEN_SHADER);
  ASSERT_GT(id, 0);
  KIVO::SHADER_LIB::Shader* shader = renderer->findShader(id);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(dynamic_cast<KIVO::SHADER_LIB::GLShader*>(shader)->getShaderID(), id);
  EXPECT_EQ(renderer->findShader(id + 1000), nullptr);
  EXPECT_EQ(renderer->findShader(-1), nullptr);

  auto sprite = spriteOf("red.png", Picture::filled(4, 4, RED));
  renderer->preRender();
  renderer->setActiveShader(nullptr); // ignored
  renderer->renderSprite(*sprite);
  renderer->setActiveShader(shader);
  sprite->xPos(10.0f);
  renderer->renderSprite(*sprite);
  renderer->postRender();
  const Frame frame = Frame::grab();
  EXPECT_TRUE(near(frame.at(1, 1), RED)) << str(frame.at(1, 1));
  EXPECT_TRUE(near(frame.at(11, 1), GREEN)) << str(frame.at(11, 1));
}

TEST_F(GLRendererTest, BrokenPixelShaderGivesMinusOne) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(renderer->initPixelShader("#version 330 core\nvoid main() { oops }\n"), -1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR::SHADER: compile-time error: Type: FRAGMENT"), std::string::npos);
}

TEST_F(GLRendererTest, PixelShaderFromFileReadsThroughTheFileSystem) {
  ASSERT_TRUE(data->writeFile("Shaders/green.frag", GREEN_SHADER));
  ASSERT_TRUE(data->writeFile("Shaders/empty.frag", ""));
  EXPECT_EQ(renderer->initPixelShaderFromFile("/data/Shaders/missing.frag"), -1);
  EXPECT_EQ(renderer->initPixelShaderFromFile("/data/Shaders/empty.frag"), -1);
  const int id = renderer->initPixelShaderFromFile("data/Shaders/green.frag");
  EXPECT_GT(id, 0);
  EXPECT_NE(renderer->findShader(id), nullptr);
}

TEST_F(GLRendererTest, ShaderListRefusesToGrowPastItsFixedSize) {
  std::vector<KIVO::SHADER_LIB::Shader*> found;
  int built = 0;
  testing::internal::CaptureStdout();
  for (size_t i = 0; i < KIVO::GLRenderer::MAX_SHADERS + 3; ++i) {
    const int id = renderer->initPixelShader(GREEN_SHADER);
    if (id > 0) {
      ++built;
      found.push_back(renderer->findShader(id));
    }
  }
  const std::string out = testing::internal::GetCapturedStdout();
  // The sprite renderer's own program takes one place.
  EXPECT_EQ(built, static_cast<int>(KIVO::GLRenderer::MAX_SHADERS) - 1);
  EXPECT_NE(out.find("shader list full"), std::string::npos);
  EXPECT_EQ(found.front(), &renderer->shaderList()[1]) << "pointers stay valid";
}

TEST_F(GLRendererTest, DefaultTextColourAndShortOverloadsDraw) {
  renderer->preRender();
  renderer->renderText("M", 10, 40);
  renderer->postRender();
  const Frame frame = Frame::grab();
  // Yellow-green (154, 205, 50) at full coverage somewhere in the glyph.
  EXPECT_GT(frame.countColour(Rgba{154, 205, 50, 255}, 6), 0);
  renderer->setDefaultTextColour(KIVO::Colour(0.0f, 0.0f, 1.0f));
  renderer->preRender();
  renderer->renderText("M", 10, 40);
  renderer->postRender();
  EXPECT_GT(Frame::grab().countColour(BLUE, 6), 0);
}

TEST_F(GLRendererTest, DebugOverlayShowsBelowTheFpsFigureInPink) {
  auto sprite = spriteOf("white.png", Picture::filled(4, 4, WHITE));
  sprite->xPos(100.0f);
  renderer->preRender();
  renderer->renderSprite(*sprite);
  renderer->renderDebug();
  EXPECT_GE(renderer->getBatch().drawCount(), 1u) << "flushed before counting";
  renderer->postRender();
  const Frame frame = Frame::grab();
  const Rgba pink{255, 192, 203, 255};
  EXPECT_GT(frame.countColour(pink, 6), 20);
  // Two lines: the first baseline at y = 50, the second one line below.
  int lowest = -1;
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < 90; ++x) {
      if (near(frame.at(x, y), pink, 6)) {
        lowest = y;
      }
    }
  }
  const int line = renderer->getActiveFont().line_height;
  EXPECT_GT(lowest, 50);
  EXPECT_LE(lowest, 50 + line + 6);
}

TEST_F(GLRendererTest, FpsFigureIsDrawnAtItsLineHeight) {
  renderer->setFont(0);
  const int line = renderer->getActiveFont().line_height;
  renderer->preRender();
  renderer->renderText("60", 0, line, 1.0f, KIVO::Colour(1.0f, 0.2f, 0.5f), 5.0f);
  renderer->postRender();
  const Frame::Box box = Frame::grab().litBox(BLACK);
  ASSERT_FALSE(box.empty());
  EXPECT_LT(box.bottom, line);
  EXPECT_GE(box.top, 0);
  EXPECT_LT(box.left, 4);
}

// What a game reads through the public interface: draws issued so far this
// frame, per sort mode, starting again at zero after the frame ends.
TEST_F(GLRendererTest, DrawCountThroughTheInterfaceFollowsTheSortMode) {
  auto red = spriteOf("count-red.png", Picture::filled(4, 4, RED));
  auto blue = spriteOf("count-blue.png", Picture::filled(4, 4, BLUE));
  KIVO::Renderer& base = *renderer;
  struct Case {
    KIVO::SpriteSortMode mode;
    unsigned int draws; // for red, blue, red, blue at depths 0, 1, 0, 1
  };
  for (const Case& c :
       {Case{KIVO::IMMEDIATE, 4u}, Case{KIVO::DEFERRED, 4u}, Case{KIVO::TEXTURE, 2u},
        Case{KIVO::BACK_TO_FRONT, 2u}, Case{KIVO::FRONT_TO_BACK, 2u}}) {
    base.preRender();
    // The frame's first sprite is drawn at once in every mode (it makes the
    // sprite program current): one draw before the counted ones.
    base.renderSprite(*red);
    base.setSpriteMode(c.mode);
    EXPECT_EQ(base.drawCount(), 1u);
    for (int i = 0; i < 4; ++i) {
      base.renderSprite(i % 2 == 0 ? *red : *blue, static_cast<float>(i % 2));
    }
    if (c.mode >= KIVO::TEXTURE) {
      EXPECT_EQ(base.drawCount(), 1u) << "held until the next flush, mode " << c.mode;
    }
    base.setSpriteMode(KIVO::DEFERRED);
    EXPECT_EQ(base.drawCount(), 1u + c.draws) << "mode " << c.mode;
    base.postRender();
    EXPECT_EQ(base.drawCount(), 0u);
  }
}

// A game switches the filter through the public interface: textures loaded
// before and after follow it, and LINEAR comes back the same way.
TEST_F(GLRendererTest, TextureFilterThroughTheInterfaceReachesEveryTexture) {
  auto magnification = [](const KIVO::Sprite& sprite) {
    const auto* texture = dynamic_cast<const KIVO::GLTexture*>(sprite.getTexture());
    if (texture == nullptr) {
      return GLint{-1};
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture->id);
    GLint mag = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return mag;
  };
  KIVO::Renderer& base = *renderer;
  auto before = spriteOf("filter-before.png", Picture::filled(2, 2, RED));
  EXPECT_EQ(base.textureFilter(), KIVO::TextureFilter::LINEAR);
  EXPECT_EQ(magnification(*before), GL_LINEAR);

  base.textureFilter(KIVO::TextureFilter::NEAREST);
  auto after = spriteOf("filter-after.png", Picture::filled(2, 2, BLUE));
  EXPECT_EQ(base.textureFilter(), KIVO::TextureFilter::NEAREST);
  EXPECT_EQ(magnification(*before), GL_NEAREST);
  EXPECT_EQ(magnification(*after), GL_NEAREST);

  base.textureFilter(KIVO::TextureFilter::LINEAR);
  EXPECT_EQ(magnification(*before), GL_LINEAR);
  EXPECT_EQ(magnification(*after), GL_LINEAR);
}
} // namespace
} // namespace kivotest
