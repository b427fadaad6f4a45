#include "Engine/ScreenshotWriter.h"

#include <physfs.h>

#include <filesystem>
#include <system_error>

#include "Engine/DebugPrinter.h"
#include "Engine/FileIO.h"
#ifdef __EMSCRIPTEN__
#include "Engine/Web/BrowserDownload.h"
#endif

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace KIVO {
#ifndef __EMSCRIPTEN__
namespace {
// Names tried within one second before giving up.
constexpr int NAME_ATTEMPTS = 100;

std::string physfsError() {
  const char* reason = PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
  return reason != nullptr ? reason : "unknown error";
}

// A name not yet taken in the real write directory (PhysFS only looks along
// the search path, which need not hold the write directory).
std::string freeName(const std::string& write_dir) {
  const std::time_t now = std::time(nullptr);
  for (int attempt = 1; attempt <= NAME_ATTEMPTS; ++attempt) {
    std::string name = screenshotName(now, attempt);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::path(write_dir) / name, error) && !error) {
      return name;
    }
  }
  return {};
}
} // namespace
#endif

std::string screenshotName(std::time_t when, int attempt) {
  std::tm local = {};
  localtime_r(&when, &local);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &local);
  std::string name = std::string("screenshot-") + stamp;
  if (attempt > 1) {
    name += "-" + std::to_string(attempt);
  }
  return name + ".png";
}

namespace {
// Encodes the picture as a PNG into `png`; false when the encoder fails.
bool encodePng(const unsigned char* rgb, int width, int height, FILEIO::IOBuffer& png) {
  const int encoded = stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<FILEIO::IOBuffer*>(context)->append(static_cast<const char*>(data),
                                                        static_cast<size_t>(size));
      },
      &png, width, height, 3, rgb, width * 3);
  return encoded != 0 && png.length != 0;
}
} // namespace

#ifdef __EMSCRIPTEN__
// A page's write directory is memory that goes with the page: the picture
// goes to the player as a download instead, named as it would be on disk.
bool writeScreenshot(const unsigned char* rgb, int width, int height) {
  static std::time_t last_second = 0;
  static int in_second = 0;
  const std::time_t now = std::time(nullptr);
  in_second = now == last_second ? in_second + 1 : 1;
  last_second = now;
  const std::string name = screenshotName(now, in_second);
  FILEIO::IOBuffer png;
  if (!encodePng(rgb, width, height, png)) {
    DebugPrinter() << "KIVO RENDERER error: saveScreenshot: cannot save " << name
                   << ": PNG encoding failed" << std::endl;
    return false;
  }
  std::string why;
  if (!offerDownload(name, "image/png", png.data.get(), png.length, why)) {
    DebugPrinter() << "KIVO RENDERER error: saveScreenshot: cannot hand " << name
                   << " to the browser: " << printable(why) << std::endl;
    return false;
  }
  DebugPrinter() << "KIVO RENDERER info: saveScreenshot: " << name << " (" << width << "x" << height
                 << ") handed to the browser as a download" << std::endl;
  return true;
}
#else
bool writeScreenshot(const unsigned char* rgb, int width, int height) {
  const char* write_dir = !FILEIO::writeDir().empty() ? PHYSFS_getWriteDir() : nullptr;
  if (write_dir == nullptr) {
    DebugPrinter() << "KIVO RENDERER error: saveScreenshot: no write directory" << std::endl;
    return false;
  }
  const std::string name = freeName(write_dir);
  const std::string shown = printable(std::string(write_dir) + "/" + name);
  if (name.empty()) {
    DebugPrinter() << "KIVO RENDERER error: saveScreenshot: cannot save a screenshot in "
                   << printable(write_dir) << ": no free name for this second" << std::endl;
    return false;
  }
  FILEIO::IOBuffer png;
  if (!encodePng(rgb, width, height, png)) {
    DebugPrinter() << "KIVO RENDERER error: saveScreenshot: cannot save " << shown
                   << ": PNG encoding failed" << std::endl;
    return false;
  }
  FILEIO::File file;
  if (!file.open(name, FILEIO::File::WRITE)) {
    DebugPrinter() << "KIVO RENDERER error: saveScreenshot: cannot save " << shown << ": "
                   << physfsError() << std::endl;
    return false;
  }
  const bool written = file.write(png) == png.length;
  const std::string write_error = written ? std::string() : physfsError();
  // Closing flushes, which is where a full disk often shows.
  const bool closed = file.close();
  if (!written || !closed) {
    DebugPrinter() << "KIVO RENDERER error: saveScreenshot: cannot save " << shown << ": "
                   << (written ? physfsError() : write_error) << std::endl;
    FILEIO::deleteFile(name); // a cut-off picture is worse than none
    return false;
  }
  DebugPrinter() << "KIVO RENDERER info: saveScreenshot: saved " << shown << std::endl;
  return true;
}
#endif

std::uint64_t screenshotHash(const unsigned char* bytes, std::size_t size) {
  constexpr std::uint64_t OFFSET_BASIS = 14695981039346656037ull;
  constexpr std::uint64_t PRIME = 1099511628211ull;
  std::uint64_t hash = OFFSET_BASIS;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word = 0;
    for (int b = 7; b >= 0; --b) {
      word = (word << 8) | bytes[i + static_cast<std::size_t>(b)];
    }
    hash = (hash ^ word) * PRIME;
    // The product's top bit depends on the word's top bit alone: folding the
    // high half down keeps two such changes in two words from cancelling.
    hash ^= hash >> 32;
  }
  for (; i < size; ++i) {
    hash = (hash ^ bytes[i]) * PRIME;
  }
  return hash;
}

} // namespace KIVO
