#include "Engine/OpenGL/GlyphPageSet.h"

#include <algorithm>

#include "Engine/Text/FontFace.h"

namespace KIVO {

namespace {

constexpr int MIN_PAGE_SIDE = 256;  // texels
constexpr int MAX_PAGE_SIDE = 2048; // texels

// Room for about two hundred glyphs of that size a page.
int pageSideFor(int pixels) {
  int side = MIN_PAGE_SIDE;
  while (side < MAX_PAGE_SIDE && side < pixels * 16) {
    side *= 2;
  }
  return side;
}

} // namespace

GlyphPageSet::GlyphPageSet(FontFace& face_, int pixels)
    : face(face_), pixel_size(pixels), page_side(pageSideFor(pixels)),
      // Room for any usual glyph of the size; a larger one grows it.
      bitmap(static_cast<size_t>(2 * pixels + 8) * static_cast<size_t>(2 * pixels + 8)) {}

const GlyphSlot& GlyphPageSet::glyph(unsigned int glyph_index) {
  const auto found = slots.find(glyph_index);
  if (found != slots.end()) {
    return found->second;
  }
  return slots.emplace(glyph_index, rasterise(glyph_index)).first->second;
}

GlyphSlot GlyphPageSet::rasterise(unsigned int glyph_index) {
  GlyphSlot slot;
  if (face.pixelSize() != pixel_size && !face.setPixelSize(pixel_size)) {
    return slot;
  }
  GlyphMetrics metrics;
  if (!face.rasteriseGlyph(glyph_index, metrics, bitmap.data(), bitmap.size())) {
    // Told the size it needs, unless it cannot be rendered at all.
    const size_t needed = static_cast<size_t>(metrics.width) * static_cast<size_t>(metrics.rows);
    if (needed <= bitmap.size()) {
      return slot;
    }
    bitmap.resize(needed);
    if (!face.rasteriseGlyph(glyph_index, metrics, bitmap.data(), bitmap.size())) {
      return slot;
    }
  }
  slot.width = metrics.width;
  slot.rows = metrics.rows;
  slot.left = metrics.left;
  slot.top = metrics.top;
  if (glyph_index == 0 && (slot.width == 0 || slot.rows == 0)) {
    // A .notdef with nothing to show: a hollow box, so a missing character
    // is seen as missing.
    slot.width = std::max(3, pixel_size / 2 - 2);
    slot.rows = std::max(3, face.ascent() * 3 / 4);
    slot.left = 1;
    slot.top = slot.rows;
    bitmap.assign(static_cast<size_t>(slot.width) * static_cast<size_t>(slot.rows), 0);
    for (int y = 0; y < slot.rows; ++y) {
      for (int x = 0; x < slot.width; ++x) {
        if (x == 0 || y == 0 || x == slot.width - 1 || y == slot.rows - 1) {
          bitmap[static_cast<size_t>(y * slot.width + x)] = 255;
        }
      }
    }
  }
  if (slot.width > 0 && slot.rows > 0 && !place(slot, bitmap.data())) {
    slot.width = 0;
    slot.rows = 0;
  }
  return slot;
}

bool GlyphPageSet::place(GlyphSlot& slot, const unsigned char* pixels) {
  int x = 0;
  int y = 0;
  if (pages.empty() || !pages.back()->add(slot.width, slot.rows, pixels, x, y)) {
    if (slot.width + 1 > page_side || slot.rows + 1 > page_side) {
      return false; // larger than any page: drawn as nothing
    }
    pages.push_back(std::make_unique<GlyphPage>(page_side));
    if (!pages.back()->valid() || !pages.back()->add(slot.width, slot.rows, pixels, x, y)) {
      return false;
    }
  }
  const float side = static_cast<float>(page_side);
  slot.texture = pages.back()->textureId();
  slot.uv[0] = static_cast<float>(x) / side;
  slot.uv[1] = static_cast<float>(y) / side;
  slot.uv[2] = static_cast<float>(x + slot.width) / side;
  slot.uv[3] = static_cast<float>(y + slot.rows) / side;
  return true;
}

} // namespace KIVO
