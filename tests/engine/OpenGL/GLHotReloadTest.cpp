#include <GL/glew.h>

#include <any>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "Engine/FileIO.h"
#include "Engine/HotReload.h"
#include "Engine/HotReloadWatch.h"
#include "Engine/OpenGL/GLShaderList.h"
#include "Engine/OpenGL/GLTexture.h"
#include "Engine/OpenGL/GLTextureCache.h"
#include "Engine/Shader.h"
#include "GLTestHarness.h"
#include "support/AllocationCounter.h"
#include "support/BuiltInFont.h"
#include "support/ZipWriter.h"

namespace kivotest {
namespace {

namespace HOTRELOAD = KIVO::HOTRELOAD;

constexpr const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Generous: the kernel queues the event before the writer's close returns,
// so the first poll normally sees it.
constexpr auto GIVE_UP = std::chrono::seconds(10);

// A pixel shader drawing one colour over the sprite (of a white picture).
std::string flatShader(const char* rgb) {
  return std::string("#version 330 core\n"
                     "in VertexData { vec2 uvs; vec4 rgba; } fs_in;\n"
                     "uniform sampler2D image;\n"
                     "out vec4 color;\n"
                     "void main() { color = vec4(") +
         rgb + ", 1.0) * texture(image, fs_in.uvs); }\n";
}

// The sprite in the colour of its `tint` uniform, read in the order given
// ("tint.rgb", "tint.bgr"): a rebuild with another order shows whether the
// value set before it reached the new program.
std::string tintShader(const char* swizzle) {
  return std::string("#version 330 core\n"
                     "in VertexData { vec2 uvs; vec4 rgba; } fs_in;\n"
                     "uniform sampler2D image;\n"
                     "uniform vec3 tint;\n"
                     "out vec4 color;\n"
                     "void main() { color = vec4(") +
         swizzle + ", 1.0) * texture(image, fs_in.uvs); }\n";
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int lineCount(const std::string& text) {
  int lines = 0;
  for (const char c : text) {
    lines += c == '\n' ? 1 : 0;
  }
  return lines;
}

class GLHotReloadTest : public GLRenderTest {
protected:
  void SetUp() override {
    GLRenderTest::SetUp();
    testing::internal::CaptureStdout();
    const bool on = HOTRELOAD::enable(true);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(on);
  }
  void TearDown() override {
    HOTRELOAD::enable(false);
    GLRenderTest::TearDown();
  }

  Frame drawn(const std::function<void()>& draw) {
    renderer->preRender();
    draw();
    renderer->postRender();
    return Frame::grab();
  }

  // What frames of polling brought: the files reloaded and the log.
  struct Polled {
    int reloaded = 0;
    std::string log;
  };
  // Polls at the start of each frame, as the loop does, until a poll reloads
  // something or writes a line, or GIVE_UP passes.
  Polled framesUntilReloaded(const std::function<void()>& draw) {
    Polled polled;
    const auto give_up = std::chrono::steady_clock::now() + GIVE_UP;
    while (polled.reloaded == 0 && polled.log.empty() &&
           std::chrono::steady_clock::now() < give_up) {
      testing::internal::CaptureStdout();
      polled.reloaded += HOTRELOAD::poll();
      polled.log += testing::internal::GetCapturedStdout();
      drawn(draw);
    }
    return polled;
  }
  // A few frames, each polled; for what must not reload.
  Polled framesPolled(int count) {
    Polled polled;
    for (int i = 0; i < count; ++i) {
      testing::internal::CaptureStdout();
      polled.reloaded += HOTRELOAD::poll();
      polled.log += testing::internal::GetCapturedStdout();
      drawn([] {});
    }
    return polled;
  }

  KIVO::GLTexture* texture(const std::string& path) {
    return KIVO::GLTextureCache::getInstance().find(path);
  }
};

TEST_F(GLHotReloadTest, ChangedPictureShowsOnItsSpritesWithTheSameTexture) {
  auto sprite = spriteOf("hot.png", Picture::filled(4, 4, RED));
  auto other = spriteOf("hot.png", Picture::filled(4, 4, RED));
  other->xPos(20.0f);
  const auto draw = [&] {
    renderer->renderSprite(*sprite);
    renderer->renderSprite(*other);
  };
  ASSERT_TRUE(near(drawn(draw).at(1, 1), RED));
  KIVO::GLTexture* before = texture("/data/hot.png");
  ASSERT_NE(before, nullptr);
  const unsigned int name = before->id;

  addPicture("hot.png", Picture::filled(8, 2, GREEN));
  const Polled polled = framesUntilReloaded(draw);
  EXPECT_EQ(polled.reloaded, 1);
  EXPECT_EQ(polled.log, "KIVO HOTRELOAD info: poll: reloaded /data/hot.png\n");
  const Frame frame = drawn(draw);
  EXPECT_TRUE(near(frame.at(1, 1), GREEN)) << str(frame.at(1, 1));
  EXPECT_TRUE(near(frame.at(21, 1), GREEN)) << str(frame.at(21, 1));
  EXPECT_EQ(texture("/data/hot.png"), before) << "the same texture object";
  EXPECT_EQ(before->id, name) << "the same GL texture";
  EXPECT_EQ(before->getWidth(), 8u);
  EXPECT_EQ(before->getHeight(), 2u);
}

// Broken pictures: the old pixels stay, and one line names the file.
TEST_F(GLHotReloadTest, BrokenPictureKeepsTheOldPixels) {
  const std::string good = Picture::filled(4, 4, GREEN).png();
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"cut short", good.substr(0, good.size() / 2)},
               {"not a picture", "this is no picture"},
               {"empty", ""}};
  auto sprite = spriteOf("hot.png", Picture::filled(4, 4, RED));
  const auto draw = [&] { renderer->renderSprite(*sprite); };
  for (const auto& c : cases) {
    ASSERT_TRUE(data->writeFile("hot.png", c.bytes));
    const Polled polled = framesUntilReloaded(draw);
    EXPECT_EQ(polled.reloaded, 0) << c.what;
    EXPECT_EQ(lineCount(polled.log), 1) << c.what << ": " << polled.log;
    EXPECT_EQ(polled.log.rfind("KIVO TEXTURES error: reload: cannot decode /data/hot.png", 0), 0u)
        << c.what << ": " << polled.log;
    EXPECT_NE(polled.log.find("the old picture stays"), std::string::npos) << polled.log;
    EXPECT_TRUE(near(drawn(draw).at(1, 1), RED)) << c.what;
    EXPECT_EQ(texture("/data/hot.png")->getWidth(), 4u) << c.what;
  }
}

// Editors write a new file and rename it over the old one; a file written
// in pieces is taken once it is closed, never half-written.
TEST_F(GLHotReloadTest, RenamedOverAndPieceByPieceFilesAreTakenWhole) {
  auto sprite = spriteOf("hot.png", Picture::filled(4, 4, RED));
  const auto draw = [&] { renderer->renderSprite(*sprite); };
  const std::string real = data->path() + "/hot.png";

  ASSERT_TRUE(data->writeFile("hot.png~new", Picture::filled(4, 4, GREEN).png()));
  EXPECT_EQ(framesPolled(3).reloaded, 0) << "a file beside it is not watched";
  std::filesystem::rename(real + "~new", real);
  Polled polled = framesUntilReloaded(draw);
  EXPECT_EQ(polled.reloaded, 1) << polled.log;
  EXPECT_TRUE(near(drawn(draw).at(1, 1), GREEN));

  const std::string blue = Picture::filled(4, 4, BLUE).png();
  {
    std::ofstream out(real, std::ios::binary | std::ios::trunc);
    out.write(blue.data(), static_cast<std::streamsize>(blue.size() / 2));
    out.flush();
    polled = framesPolled(3);
    EXPECT_EQ(polled.reloaded, 0) << "still being written";
    EXPECT_EQ(polled.log, "");
    out.write(blue.data() + blue.size() / 2,
              static_cast<std::streamsize>(blue.size() - blue.size() / 2));
  }
  polled = framesUntilReloaded(draw);
  EXPECT_EQ(polled.reloaded, 1) << polled.log;
  EXPECT_TRUE(near(drawn(draw).at(1, 1), BLUE));
}

TEST_F(GLHotReloadTest, PicturesInAnArchiveAreNotWatched) {
  ZipWriter zip;
  zip.add("packed.png", Picture::filled(4, 4, RED).png());
  ASSERT_TRUE(data->writeFile("pack.zip", zip.bytes()));
  ASSERT_TRUE(KIVO::FILEIO::mount(data->path() + "/pack.zip", "pack"));
  auto packed = renderer->createUniqueSprite();
  ASSERT_TRUE(packed->loadTexture("/data/pack/packed.png"));
  auto loose = spriteOf("loose.png", Picture::filled(4, 4, RED));

  EXPECT_FALSE(HOTRELOAD::watching(texture("/data/pack/packed.png")));
  EXPECT_TRUE(HOTRELOAD::watching(texture("/data/loose.png")));
  EXPECT_EQ(HOTRELOAD::watchedFiles(), 1u);
  EXPECT_EQ(KIVO::FILEIO::realPath("/data/pack/packed.png"), "");
  EXPECT_EQ(KIVO::FILEIO::realPath("data//loose.png"),
            std::filesystem::path(data->path() + "/loose.png").lexically_normal().string());
}

// On, a frame with no change asks the system once and allocates nothing.
TEST_F(GLHotReloadTest, AFrameWithoutChangesCostsOneReadAndNoAllocation) {
  auto sprite = spriteOf("hot.png", Picture::filled(4, 4, RED));
  ASSERT_TRUE(HOTRELOAD::watching(texture("/data/hot.png")));
  framesPolled(1); // whatever the write left queued
  const size_t calls = HOTRELOAD::systemCalls();
  const long allocations = allocationCount();
  int reloaded = 0;
  for (int frame = 0; frame < 100; ++frame) {
    reloaded += HOTRELOAD::poll();
  }
  EXPECT_EQ(allocationCount(), allocations);
  EXPECT_EQ(HOTRELOAD::systemCalls(), calls + 100);
  EXPECT_EQ(reloaded, 0);
}

TEST_F(GLHotReloadTest, OffWatchesNothingAndMakesNoSystemCall) {
  HOTRELOAD::enable(false);
  const size_t calls = HOTRELOAD::systemCalls();
  auto sprite = spriteOf("hot.png", Picture::filled(4, 4, RED));
  const auto draw = [&] { renderer->renderSprite(*sprite); };
  addPicture("hot.png", Picture::filled(4, 4, GREEN));
  const Polled polled = framesPolled(5);
  EXPECT_EQ(polled.reloaded, 0);
  EXPECT_EQ(HOTRELOAD::systemCalls(), calls);
  EXPECT_EQ(HOTRELOAD::watchedFolders(), 0u);
  EXPECT_FALSE(HOTRELOAD::watching(texture("/data/hot.png")));
  EXPECT_TRUE(near(drawn(draw).at(1, 1), RED));
}

TEST_F(GLHotReloadTest, ChangedShaderShowsAndABrokenOneKeepsTheOldLook) {
  ASSERT_TRUE(data->writeFile("Shaders/look.frag", flatShader("0.0, 1.0, 0.0")));
  ASSERT_TRUE(renderer->loadShader("look", "/data/Shaders/look.frag"));
  KIVO::SHADER_LIB::Shader* shader = renderer->findShader("look");
  auto sprite = spriteOf("white.png", Picture::filled(4, 4, WHITE));
  const auto draw = [&] {
    renderer->useShader("look");
    renderer->renderSprite(*sprite);
    renderer->useShader("default");
  };
  ASSERT_TRUE(near(drawn(draw).at(1, 1), GREEN));
  const int old_program = renderer->shaderId("look");

  ASSERT_TRUE(data->writeFile("Shaders/look.frag", flatShader("0.0, 0.0, 1.0")));
  Polled polled = framesUntilReloaded(draw);
  EXPECT_EQ(polled.reloaded, 1) << polled.log;
  EXPECT_EQ(polled.log, "KIVO HOTRELOAD info: poll: reloaded /data/Shaders/look.frag\n");
  EXPECT_TRUE(near(drawn(draw).at(1, 1), BLUE));
  EXPECT_EQ(renderer->findShader("look"), shader) << "the same shader object";
  EXPECT_EQ(glIsProgram(static_cast<GLuint>(old_program)), GL_FALSE) << "the old program is freed";

  ASSERT_TRUE(data->writeFile("Shaders/look.frag", "#version 330 core\nvoid main() { oops }\n"));
  polled = framesUntilReloaded(draw);
  EXPECT_EQ(polled.reloaded, 0);
  EXPECT_EQ(lineCount(polled.log), 1) << polled.log;
  const std::string prefix = "KIVO SHADER error: reload: /data/Shaders/look.frag does not build; "
                             "the old program stays: FRAGMENT stage: ";
  EXPECT_EQ(polled.log.rfind(prefix, 0), 0u) << polled.log;
  EXPECT_GT(polled.log.size(), prefix.size() + 1) << "the compiler's own words: " << polled.log;
  EXPECT_TRUE(near(drawn(draw).at(1, 1), BLUE));
}

// A uniform slot the game holds feeds the rebuilt program, with its value.
TEST_F(GLHotReloadTest, UniformsKeepTheirSlotsAndValuesAcrossAReload) {
  ASSERT_TRUE(data->writeFile("Shaders/tint.frag", tintShader("tint.rgb")));
  ASSERT_TRUE(renderer->loadShader("tint", "/data/Shaders/tint.frag"));
  KIVO::ValueBase* tint = renderer->findShader("tint")->getUniform("tint");
  ASSERT_NE(tint, nullptr);
  tint->set(std::any(KIVO::SHADER_LIB::Uniformv3f{1.0f, 0.0f, 0.0f}));
  auto sprite = spriteOf("white.png", Picture::filled(4, 4, WHITE));
  const auto draw = [&] {
    renderer->useShader("tint");
    renderer->renderSprite(*sprite);
  };
  ASSERT_TRUE(near(drawn(draw).at(1, 1), RED));

  ASSERT_TRUE(data->writeFile("Shaders/tint.frag", tintShader("tint.bgr")));
  const Polled polled = framesUntilReloaded(draw);
  ASSERT_EQ(polled.reloaded, 1) << polled.log;
  const Rgba reloaded = drawn(draw).at(1, 1);
  EXPECT_TRUE(near(reloaded, BLUE)) << "the red set before, read as bgr: " << str(reloaded);
  EXPECT_EQ(renderer->findShader("tint")->getUniform("tint"), tint) << "the same slot";
  tint->set(std::any(KIVO::SHADER_LIB::Uniformv3f{0.0f, 1.0f, 0.0f}));
  EXPECT_TRUE(near(drawn(draw).at(1, 1), GREEN)) << "the slot feeds the new program";
}

// Building a name again frees the program it replaces, in its own slot: a
// name can be rebuilt any number of times.
TEST_F(GLHotReloadTest, AShaderBuiltAgainByNameFreesTheOldProgram) {
  HOTRELOAD::enable(false);
  ASSERT_TRUE(renderer->compileShader("again", flatShader("0.0, 1.0, 0.0")));
  KIVO::SHADER_LIB::Shader* shader = renderer->findShader("again");
  const size_t programs = renderer->shaderList().size();
  auto sprite = spriteOf("white.png", Picture::filled(4, 4, WHITE));
  for (size_t i = 0; i < 3 * KIVO::GLShaderList::MAX_SHADERS; ++i) {
    const int before = renderer->shaderId("again");
    ASSERT_TRUE(renderer->compileShader("again",
                                        flatShader(i % 2 == 0 ? "0.0, 0.0, 1.0" : "0.0, 1.0, 0.0")))
        << "build " << i;
    EXPECT_EQ(glIsProgram(static_cast<GLuint>(before)), GL_FALSE) << "build " << i;
  }
  EXPECT_EQ(renderer->shaderList().size(), programs);
  EXPECT_EQ(renderer->findShader("again"), shader);
  const Frame frame = drawn([&] {
    renderer->useShader("again");
    renderer->renderSprite(*sprite);
  });
  EXPECT_TRUE(near(frame.at(1, 1), GREEN)) << "the last build draws";
}

TEST_F(GLHotReloadTest, ChangedFontIsMeasuredAndDrawnAnew) {
  const std::string hermit(reinterpret_cast<const char*>(KIVO::Hermit_medium_otf),
                           KIVO::Hermit_medium_otf_len);
  const std::string dejavu = fileBytes(DEJAVU);
  ASSERT_FALSE(dejavu.empty()) << "fonts-dejavu-core is a test dependency";
  ASSERT_TRUE(data->writeFile("hot.ttf", hermit));
  ASSERT_TRUE(renderer->loadFont("hot", "/data/hot.ttf", 18));
  ASSERT_TRUE(renderer->loadFont("hot-big", "/data/hot.ttf", 30));
  ASSERT_TRUE(renderer->loadFont("reference-big", DEJAVU, 30));
  ASSERT_TRUE(renderer->loadFont("reference", DEJAVU, 18));
  const std::string text = "Wide iii";
  const std::string shaped = "caf\xc3\xa9 na\xc3\xafve";
  const auto draw = [&] {
    renderer->useFont("hot");
    renderer->drawText(text, 2, 20);
    renderer->drawText(shaped, 2, 50);
    renderer->useFont("default");
  };
  drawn(draw);
  const float before = renderer->measureText(text, 1.0f, "hot").width;
  const float expected = renderer->measureText(text, 1.0f, "reference").width;
  const float shaped_expected = renderer->measureText(shaped, 1.0f, "reference").width;
  // Shaped and kept, never drawn: no glyph page holds it.
  const std::string measured_only = "\xc3\xa9t\xc3\xa9 Wow";
  const float measured_before = renderer->measureText(measured_only, 1.0f, "hot").width;
  const float measured_expected = renderer->measureText(measured_only, 1.0f, "reference").width;
  ASSERT_NE(measured_before, measured_expected);
  ASSERT_NE(before, expected) << "the two fonts must differ for the test to tell";

  ASSERT_TRUE(data->writeFile("hot.ttf", dejavu));
  Polled polled = framesUntilReloaded(draw);
  EXPECT_EQ(polled.reloaded, 2) << "each size: " << polled.log;
  EXPECT_EQ(renderer->measureText(text, 1.0f, "hot").width, expected);
  EXPECT_EQ(renderer->measureText(text, 1.0f, "hot-big").width,
            renderer->measureText(text, 1.0f, "reference-big").width);
  EXPECT_EQ(renderer->measureText(shaped, 1.0f, "hot").width, shaped_expected);
  EXPECT_EQ(renderer->measureText(measured_only, 1.0f, "hot").width, measured_expected);
  const Frame frame = drawn(draw);
  EXPECT_FALSE(frame.litBox(BLACK).empty()) << "text is drawn from the new face";

  ASSERT_TRUE(data->writeFile("hot.ttf", "no font"));
  polled = framesUntilReloaded(draw);
  EXPECT_EQ(polled.reloaded, 0);
  EXPECT_EQ(lineCount(polled.log), 2) << "one line for each size: " << polled.log;
  EXPECT_EQ(polled.log.rfind("KIVO TEXT error: reload: cannot read /data/hot.ttf", 0), 0u)
      << polled.log;
  EXPECT_EQ(renderer->measureText(text, 1.0f, "hot").width, expected) << "the old font stays";
}

} // namespace
} // namespace kivotest
