#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <physfs.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "Engine/ScreenshotWriter.h"
#include "GLTestHarness.h"
#include "support/TempDir.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace kivotest {
namespace {

namespace fs = std::filesystem;

// Screenshots go to a temporary write directory; the one before is put back.
class GLScreenshotTest : public GLRenderTest {
protected:
  void SetUp() override {
    GLRenderTest::SetUp();
    const char* before = PHYSFS_getWriteDir();
    saved_write_dir = before != nullptr ? before : "";
    ASSERT_NE(PHYSFS_setWriteDir(folder.path().c_str()), 0);
  }
  void TearDown() override {
    PHYSFS_setWriteDir(saved_write_dir.empty() ? nullptr : saved_write_dir.c_str());
    GLRenderTest::TearDown();
  }

  // The screenshots in the write directory, by name.
  std::vector<std::string> shots() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Left half red, right half blue over a green clear colour, with a yellow
  // square in the top-left corner; the frame is left open, as in `render`,
  // with the batch still holding the sprites.
  void draw() {
    renderer->setClearColour(KIVO::Colour(0.0f, 1.0f, 0.0f));
    auto red = spriteOf("red.png", Picture::filled(WIDTH / 2, HEIGHT, RED));
    auto blue = spriteOf("blue.png", Picture::filled(WIDTH / 2, HEIGHT / 2, BLUE));
    auto yellow = spriteOf("yellow.png", Picture::filled(10, 10, YELLOW));
    blue->xPos(WIDTH / 2);
    blue->yPos(HEIGHT / 2);
    renderer->preRender();
    renderer->renderSprite(*red, 2.0f);
    renderer->renderSprite(*blue, 1.0f);
    renderer->renderSprite(*yellow, 0.0f);
  }

  std::string save() {
    testing::internal::CaptureStdout();
    last_result = renderer->saveScreenshot();
    return testing::internal::GetCapturedStdout();
  }

  kivotest::TempDir folder;
  std::string saved_write_dir;
  bool last_result = false;
};

TEST_F(GLScreenshotTest, SavesTheFrameDrawnSoFarAsAPngNamedByTheTime) {
  draw();
  const std::time_t before = std::time(nullptr);
  const std::string log = save();
  const std::time_t after = std::time(nullptr);
  ASSERT_TRUE(last_result) << log;
  const std::vector<std::string> names = shots();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0] == KIVO::screenshotName(before, 1) ||
              names[0] == KIVO::screenshotName(after, 1))
      << names[0];
  EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(screenshot-\d{4}(-\d\d){5}\.png)")))
      << names[0];
  EXPECT_EQ(log, "KIVO RENDERER info: saveScreenshot: saved " + folder.path().string() + "/" +
                     names[0] + "\n");

  int width = 0;
  int height = 0;
  int channels = 0;
  const std::string file = (folder.path() / names[0]).string();
  unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 3);
  ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
  EXPECT_EQ(width, WIDTH);
  EXPECT_EQ(height, HEIGHT);
  EXPECT_EQ(channels, 3);
  auto at = [&](int x, int y) {
    const unsigned char* p = pixels + (y * width + x) * 3;
    return Rgba{p[0], p[1], p[2], 255};
  };
  struct Probe {
    int x, y;
    Rgba colour;
  };
  const Probe probes[] = {
      {2, 2, YELLOW},
      {8, 8, YELLOW},
      {12, 12, RED},
      {WIDTH / 2 - 1, HEIGHT - 1, RED},
      {WIDTH / 2, HEIGHT / 2 - 1, GREEN},
      {WIDTH - 1, 0, GREEN},
      {WIDTH / 2, HEIGHT / 2, BLUE},
      {WIDTH - 1, HEIGHT - 1, BLUE},
  };
  for (const Probe& p : probes) {
    EXPECT_TRUE(near(at(p.x, p.y), p.colour)) << p.x << ", " << p.y << ": " << str(at(p.x, p.y));
  }
  stbi_image_free(pixels);
}

TEST_F(GLScreenshotTest, ASecondShotInTheSameSecondGetsASuffix) {
  draw();
  // The names of the next few seconds are taken already.
  const std::time_t now = std::time(nullptr);
  for (std::time_t t = now; t < now + 5; ++t) {
    std::ofstream(folder.path() / KIVO::screenshotName(t, 1)) << "taken";
  }
  const std::string log = save();
  ASSERT_TRUE(last_result) << log;
  std::vector<std::string> suffixed;
  for (const std::string& name : shots()) {
    if (name.find("-2.png") != std::string::npos) {
      suffixed.push_back(name);
    }
  }
  ASSERT_EQ(suffixed.size(), 1u);
  EXPECT_EQ(fs::file_size(folder.path() / KIVO::screenshotName(now, 1)), 5u); // not overwritten
  EXPECT_EQ(KIVO::screenshotName(now, 3).substr(30), "-3.png");
}

// Makes a folder unwritable even for root (immutable), and writable again
// when it goes.
class ReadOnlyFolder {
public:
  explicit ReadOnlyFolder(const fs::path& folder) : path(folder) {
    if (geteuid() != 0) {
      made = chmod(path.c_str(), 0555) == 0;
      return;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      made = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) {
      close(fd);
    }
  }
  ~ReadOnlyFolder() {
    if (geteuid() != 0) {
      chmod(path.c_str(), 0755);
      return;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) {
      close(fd);
    }
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // The folder really refuses a new file.
  bool holds() const { return made && !std::ofstream(path / "probe").is_open(); }

private:
  fs::path path;
  bool made = false;
};

TEST_F(GLScreenshotTest, AReadOnlyWriteDirectoryFailsWithALine) {
  draw();
  ReadOnlyFolder read_only(folder.path());
  if (!read_only.holds()) {
    GTEST_SKIP() << "this file system cannot make a folder read-only for this user";
  }
  const std::string log = save();
  EXPECT_FALSE(last_result);
  EXPECT_EQ(log.rfind("KIVO RENDERER error: saveScreenshot: cannot save " + folder.path().string() +
                          "/screenshot-",
                      0),
            0u)
      << log;
  EXPECT_NE(log.find(".png: "), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_TRUE(shots().empty());
}

TEST_F(GLScreenshotTest, EveryOtherFailureIsFalseWithOneLine) {
  draw();
  struct Case {
    const char* label;
    std::function<void()> arrange;
    std::string line_start;
  };
  const Case cases[] = {
      {"write directory removed", [&] { fs::remove_all(folder.path()); },
       "KIVO RENDERER error: saveScreenshot: cannot save " + folder.path().string() +
           "/screenshot-"},
      {"no write directory", [] { PHYSFS_setWriteDir(nullptr); },
       "KIVO RENDERER error: saveScreenshot: no write directory\n"},
      {"no window", [&] { renderer = std::make_unique<KIVO::GLRenderer>(); },
       "KIVO RENDERER error: saveScreenshot: no window\n"},
  };
  for (const Case& c : cases) {
    c.arrange();
    const std::string log = save();
    EXPECT_FALSE(last_result) << c.label;
    EXPECT_EQ(log.rfind(c.line_start, 0), 0u) << c.label << ": " << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.label << ": " << log;
  }
  fs::create_directories(folder.path()); // for the folder's own clean-up
}

} // namespace
} // namespace kivotest
