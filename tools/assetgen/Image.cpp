/*
 * Keeps a picture as one array of pixels, row after row, and draws on it. Reads through get
 * outside the picture give a transparent pixel and writes outside are dropped, so shapes may hang
 * over an edge. Filled shapes, lines and draw go through blend and respect alpha, while eraseRect,
 * outline and mirrorLeftToRight overwrite through set. enlarged, cropped and trimmed leave the
 * source alone and return a new image.
 */
#include "Image.h"

#include <algorithm>
#include <cstdlib>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {
constexpr int PNG_COMPRESSION = 3; // zlib level, 0 to 9
// Rows predicted from the pixel to their left suit large flat areas and spare
// the encoder from trying every filter on every row.
constexpr int PNG_FILTER = 1;
} // namespace

Image::Image(int width, int height, Rgba fill)
    : w(width), h(height), data(static_cast<size_t>(width) * height, fill) {}

Rgba Image::get(int x, int y) const {
  if (!contains(x, y)) {
    return {};
  }
  return data[static_cast<size_t>(y) * w + x];
}

void Image::set(int x, int y, Rgba colour) {
  if (contains(x, y)) {
    data[static_cast<size_t>(y) * w + x] = colour;
  }
}

void Image::blend(int x, int y, Rgba colour) {
  if (!contains(x, y) || colour.a == 0) {
    return;
  }
  Rgba& under = data[static_cast<size_t>(y) * w + x];
  // Over an empty pixel the colour is stored with its own alpha, so the hidden colour underneath
  // cannot tint it.
  if (colour.a == 255 || under.a == 0) {
    under = colour;
    return;
  }
  // Straight-alpha "over" in integer arithmetic, so results never vary.
  const int src_a = colour.a;
  // Alpha 36 over alpha 36 gives dst_a = 36 * 219 / 255 = 30 and out_a = 66. The division in mix
  // cannot be by zero, since src_a is at least 1 here.
  const int dst_a = under.a * (255 - src_a) / 255;
  const int out_a = src_a + dst_a;
  auto mix = [&](int src, int dst) { return (src * src_a + dst * dst_a) / out_a; };
  under = Rgba(static_cast<std::uint8_t>(mix(colour.r, under.r)),
               static_cast<std::uint8_t>(mix(colour.g, under.g)),
               static_cast<std::uint8_t>(mix(colour.b, under.b)), static_cast<std::uint8_t>(out_a));
}

void Image::fillRect(int x, int y, int width, int height, Rgba colour) {
  for (int yy = std::max(0, y); yy < std::min(h, y + height); ++yy) {
    for (int xx = std::max(0, x); xx < std::min(w, x + width); ++xx) {
      blend(xx, yy, colour);
    }
  }
}

// Uses set because blend ignores a colour with alpha 0.
void Image::eraseRect(int x, int y, int width, int height) {
  for (int yy = y; yy < y + height; ++yy) {
    for (int xx = x; xx < x + width; ++xx) {
      set(xx, yy, {});
    }
  }
}

void Image::frameRect(int x, int y, int width, int height, Rgba colour) {
  fillRect(x, y, width, 1, colour);
  fillRect(x, y + height - 1, width, 1, colour);
  // The sides leave out the top and bottom rows, so a translucent frame at least 2 by 2 is not
  // blended twice at its corners.
  fillRect(x, y + 1, 1, height - 2, colour);
  fillRect(x + width - 1, y + 1, 1, height - 2, colour);
}

void Image::line(int x0, int y0, int x1, int y1, Rgba colour) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (true) {
    blend(x0, y0, colour);
    if (x0 == x1 && y0 == y1) {
      return;
    }
    // Taken once before both tests, so the x step does not sway the y step; when both pass, the
    // move is diagonal. From (0,0) to (2,1) the pixels are (0,0), (1,1) and (2,1).
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void Image::fillEllipse(int x, int y, int width, int height, Rgba colour) {
  // Pixel centres are tested against the ellipse in doubled coordinates.
  const long rx = width;
  const long ry = height;
  for (int yy = 0; yy < height; ++yy) {
    for (int xx = 0; xx < width; ++xx) {
      // For a 5 by 5 ellipse px runs -4, -2, 0, 2, 4. A corner gives 800 against a limit of 625,
      // so just the four corners stay empty.
      const long px = 2 * xx + 1 - rx;
      const long py = 2 * yy + 1 - ry;
      if (px * px * ry * ry + py * py * rx * rx <= rx * rx * ry * ry) {
        blend(x + xx, y + yy, colour);
      }
    }
  }
}

void Image::fillCircle(int cx, int cy, int radius, Rgba colour) {
  fillEllipse(cx - radius, cy - radius, 2 * radius + 1, 2 * radius + 1, colour);
}

void Image::draw(const Image& other, int x, int y) {
  for (int yy = 0; yy < other.h; ++yy) {
    for (int xx = 0; xx < other.w; ++xx) {
      blend(x + xx, y + yy, other.get(xx, yy));
    }
  }
}

void Image::recolour(Rgba from, Rgba to) {
  // Matches all four channels exactly, so the same colour at another alpha is left as it is.
  std::replace(data.begin(), data.end(), from, to);
}

void Image::outline(Rgba colour) {
  // Neighbours are read from a copy; otherwise fresh outline pixels would count as picture and the
  // line would spread.
  const Image before = *this;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (before.get(x, y).a != 0) {
        continue;
      }
      // Diagonal neighbours are not tested, and faint pixels with alpha up to 128 get no outline.
      const bool touches = before.get(x - 1, y).a > 128 || before.get(x + 1, y).a > 128 ||
                           before.get(x, y - 1).a > 128 || before.get(x, y + 1).a > 128;
      if (touches) {
        set(x, y, colour);
      }
    }
  }
}

void Image::mirrorLeftToRight() {
  for (int y = 0; y < h; ++y) {
    // Overwrites the right half, even with transparent pixels, so one-sided details must be drawn
    // afterwards. At width 17, column 8 stays put.
    for (int x = 0; x < w / 2; ++x) {
      set(w - 1 - x, y, get(x, y));
    }
  }
}

Image Image::enlarged(int factor) const {
  Image big(w * factor, h * factor);
  for (int y = 0; y < big.h; ++y) {
    for (int x = 0; x < big.w; ++x) {
      big.data[static_cast<size_t>(y) * big.w + x] = get(x / factor, y / factor);
    }
  }
  return big;
}

Image Image::cropped(int x, int y, int width, int height) const {
  Image part(width, height);
  for (int yy = 0; yy < height; ++yy) {
    for (int xx = 0; xx < width; ++xx) {
      // An area reaching past the source is filled with transparent pixels.
      part.set(xx, yy, get(x + xx, y + yy));
    }
  }
  return part;
}

Image Image::trimmed() const {
  int left = w;
  int top = h;
  int right = -1;
  int bottom = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (get(x, y).a != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  // right is still -1 when no pixel is visible, and the result is then an empty image.
  if (right < 0) {
    return {};
  }
  return cropped(left, top, right - left + 1, bottom - top + 1);
}

bool Image::writePng(const std::string& path) const {
  // Pixel art compresses well even at a moderate level, which keeps the
  // build quick.
  stbi_write_png_compression_level = PNG_COMPRESSION;
  // Both settings are globals of the library, so they must be set before the write call.
  stbi_write_force_png_filter = PNG_FILTER;
  // The encoder reads the array as raw bytes, so Rgba must stay four bytes in the order r, g, b,
  // a; w * 4 is the length of a row.
  return stbi_write_png(path.c_str(), w, h, 4, data.data(), w * 4) != 0;
}
