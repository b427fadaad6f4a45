#include "AssetReader.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "support/TestFileSystem.h"

namespace kivotest {
bool mountData() {
  return kivotest::mountGameData();
}

void unmountData() {
  kivotest::unmountAll();
}

KIVO::FILEIO::IOBuffer readFile(const std::string& path) {
  KIVO::FILEIO::File file;
  if (!file.open(path, KIVO::FILEIO::File::READ)) {
    return {};
  }
  return file.read();
}

Colour Picture::pixel(int x, int y) const {
  const size_t at = (static_cast<size_t>(y) * width + x) * 4;
  return {static_cast<double>(rgba[at]), static_cast<double>(rgba[at + 1]),
          static_cast<double>(rgba[at + 2]), static_cast<double>(rgba[at + 3])};
}

Colour Picture::mean(int x, int y, int w, int h) const {
  Colour sum;
  double count = 0;
  for (int yy = y; yy < y + h; ++yy) {
    for (int xx = x; xx < x + w; ++xx) {
      const Colour c = pixel(xx, yy);
      if (c.a == 0) {
        continue;
      }
      sum.r += c.r;
      sum.g += c.g;
      sum.b += c.b;
      sum.a += c.a;
      count += 1;
    }
  }
  if (count == 0) {
    return {};
  }
  return {sum.r / count, sum.g / count, sum.b / count, sum.a / count};
}

Picture loadPicture(const std::string& path) {
  KIVO::FILEIO::IOBuffer bytes = readFile(path);
  Picture picture;
  if (bytes.length == 0) {
    return picture;
  }
  int channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.as_unsigned_char(), static_cast<int>(bytes.length),
                                          &picture.width, &picture.height, &channels, 4);
  if (pixels == nullptr) {
    return picture;
  }
  picture.rgba.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 4);
  stbi_image_free(pixels);
  return picture;
}

Picture loadPictureFile(const std::string& file) {
  Picture picture;
  int channels = 0;
  stbi_uc* pixels = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 4);
  if (pixels == nullptr) {
    return picture;
  }
  picture.rgba.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 4);
  stbi_image_free(pixels);
  return picture;
}

double distance(const Colour& a, const Colour& b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                   (a.b - b.b) * (a.b - b.b));
}

double luminance(const Colour& c) {
  auto linear = [](double channel) {
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(const Colour& a, const Colour& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace kivotest
