#pragma once

#include "Colour.h"

#include <string>
#include <vector>

// An RGBA picture with the drawing operations the generator needs. Pictures
// are drawn at low resolution and enlarged by a whole factor at the end, so
// every operation works on whole pixels.
class Image {
public:
  Image() = default;
  Image(int width, int height, Rgba fill = {});

  int width() const { return w; }
  int height() const { return h; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }

  Rgba get(int x, int y) const;
  // Writes a pixel; points outside the picture are ignored.
  void set(int x, int y, Rgba colour);
  // Draws a colour over a pixel with its alpha.
  void blend(int x, int y, Rgba colour);

  void fillRect(int x, int y, int width, int height, Rgba colour);
  // Makes a rectangle fully transparent.
  void eraseRect(int x, int y, int width, int height);
  void frameRect(int x, int y, int width, int height, Rgba colour);
  void line(int x0, int y0, int x1, int y1, Rgba colour);
  // A filled ellipse inside the box (x, y, width, height).
  void fillEllipse(int x, int y, int width, int height, Rgba colour);
  void fillCircle(int cx, int cy, int radius, Rgba colour);
  // Draws the opaque pixels of another picture at (x, y), blended.
  void draw(const Image& other, int x, int y);
  // Replaces every pixel of one colour by another.
  void recolour(Rgba from, Rgba to);
  // Surrounds every opaque shape with a one-pixel ring of the given colour.
  void outline(Rgba colour);
  // Mirrors the left half onto the right half (symmetric sprites).
  void mirrorLeftToRight();

  // Every pixel becomes a factor x factor block.
  Image enlarged(int factor) const;
  Image cropped(int x, int y, int width, int height) const;
  // The smallest part that holds every visible pixel.
  Image trimmed() const;

  const std::vector<Rgba>& pixels() const { return data; }
  bool writePng(const std::string& path) const;

private:
  int w = 0;
  int h = 0;
  std::vector<Rgba> data;
};
