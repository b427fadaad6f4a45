#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Engine/OGLGame.h"
#include "Engine/OpenGL/GLRenderer.h"

namespace kivotest {
namespace {

const char* const REPORT_LINES[] = {"***MAPPING SHADER UNIFORMS***",
                                    "Processing Shader #",
                                    "Active Uniforms: ",
                                    "Uniform #0 Type: ",
                                    "Finished Mappping Program ID: ",
                                    "texture atlas."};

// Everything a renderer writes while it starts, loads a font and builds a
// pixel shader.
std::string startUp(bool verbose, int* ready = nullptr) {
  auto renderer = std::make_unique<KIVO::GLRenderer>();
  if (!verbose) {
    renderer->verboseStartup(false);
  }
  testing::internal::CaptureStdout();
  const bool started = renderer->init(64, 48, KIVO::Renderer::WINDOWED);
  const int font = renderer->loadFontFromMem("big", nullptr, 0, 30); // fails: logged either way
  const int shader = renderer->initPixelShader(
      "#version 410 core\nuniform sampler2D image;\nin vec2 TexCoords;\nout vec4 color;\n"
      "void main() { color = texture(image, TexCoords); }\n");
  const std::string out = testing::internal::GetCapturedStdout();
  if (ready != nullptr) {
    *ready = started && font == -1 && shader > 0 ? 1 : 0;
  }
  return out;
}

TEST(GLRendererStartupReportTest, TheReportIsWrittenUnlessQuieted) {
  int ready = 0;
  const std::string quiet = startUp(false, &ready);
  ASSERT_EQ(ready, 1) << quiet;
  const std::string loud = startUp(true, &ready); // after a quiet one: the switch came back
  ASSERT_EQ(ready, 1) << loud;
  for (const char* line : REPORT_LINES) {
    EXPECT_NE(loud.find(line), std::string::npos) << line << " missing from\n" << loud;
    EXPECT_EQ(quiet.find(line), std::string::npos) << line << " not quieted:\n" << quiet;
  }
  // Errors are never quieted.
  for (const std::string* out : {&quiet, &loud}) {
    EXPECT_NE(out->find("ERROR::FREETYPE: Failed to load font"), std::string::npos) << *out;
  }
  EXPECT_TRUE(KIVO::GLRenderer().verboseStartup()) << "the default";
}

TEST(GLRendererStartupReportTest, AQuietedRendererStillReportsABrokenProgram) {
  auto renderer = std::make_unique<KIVO::GLRenderer>();
  renderer->verboseStartup(false);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(renderer->init(64, 48, KIVO::Renderer::WINDOWED));
  EXPECT_EQ(renderer->initPixelShader("#version 410 core\nvoid main() { not glsl }\n"), -1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("| ERROR::SHADER: compile-time error: Type: FRAGMENT"), std::string::npos)
      << out;
  EXPECT_EQ(out.find("***MAPPING SHADER UNIFORMS***"), std::string::npos) << out;
}

// A game that opens its window in init, quieted or not.
class StartingGame : public KIVO::OGLGame {
public:
  explicit StartingGame(bool verbose) : verbose(verbose) {}
  bool init() override {
    game_width = 64;
    game_height = 48;
    if (!verbose) {
      verboseStartup(false);
    }
    return initAPI(KIVO::Renderer::WINDOWED);
  }
  void update(const KIVO::GameTime&) override {}
  void render(const KIVO::GameTime&) override {}

private:
  bool verbose;
};

TEST(GLRendererStartupReportTest, AGameQuietsItsRendererBeforeInitAPI) {
  for (const bool verbose : {false, true}) {
    StartingGame game(verbose);
    testing::internal::CaptureStdout();
    const bool started = game.init();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started) << out;
    EXPECT_EQ(out.find("***MAPPING SHADER UNIFORMS***") != std::string::npos, verbose) << out;
    EXPECT_EQ(out.find("texture atlas.") != std::string::npos, verbose) << out;
  }
}

// A game that asks for a quiet start (or not) only when it is constructed.
class ConstructedGame : public KIVO::OGLGame {
public:
  explicit ConstructedGame(StartupLog startup_log) : KIVO::OGLGame(startup_log) {}
  bool init() override {
    game_width = 64;
    game_height = 48;
    return initAPI(KIVO::Renderer::WINDOWED);
  }
  void update(const KIVO::GameTime&) override {}
  void render(const KIVO::GameTime&) override {}
};

TEST(GLRendererStartupReportTest, AQuietStartQuietsTheListingAndTheReport) {
  for (const auto startup_log : {KIVO::Game::QUIET_STARTUP, KIVO::Game::VERBOSE_STARTUP}) {
    const bool verbose = startup_log == KIVO::Game::VERBOSE_STARTUP;
    testing::internal::CaptureStdout();
    bool started = false;
    {
      ConstructedGame game(startup_log);
      started = game.init();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started) << out;
    EXPECT_EQ(out.rfind("Initialising File IO\n", 0), 0u) << out;
    EXPECT_NE(out.find("\ndone\n"), std::string::npos) << out;
    // The data beside the tests holds its audio folder.
    EXPECT_EQ(out.find("\n/data/Audio\n") != std::string::npos, verbose) << out;
    EXPECT_EQ(out.find("***MAPPING SHADER UNIFORMS***") != std::string::npos, verbose) << out;
    EXPECT_EQ(out.find("texture atlas.") != std::string::npos, verbose) << out;
  }
}

} // namespace
} // namespace kivotest
