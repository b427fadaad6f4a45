#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "Engine/OpenGL/GlyphPage.h"

namespace KIVO {

class FontFace;

// Where a glyph lies on its page, and how it sits on the pen.
struct GlyphSlot {
  unsigned int texture = 0;               // its page's; 0 for a glyph with no pixels
  int width = 0;                          // bitmap columns
  int rows = 0;                           // bitmap rows
  int left = 0;                           // the bitmap's left edge, right of the pen
  int top = 0;                            // its top row, above the baseline
  float uv[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // left u, top v, right u, bottom v
};

// The glyphs of one face at one pixel size, rasterised on first use into
// pages: a full page opens another, and nothing on a page ever moves.
class GlyphPageSet {
public:
  GlyphPageSet(FontFace& face, int pixels);
  GlyphPageSet(const GlyphPageSet&) = delete;
  GlyphPageSet& operator=(const GlyphPageSet&) = delete;

  // The glyph, rasterised now when it was not yet; the slot stays valid as
  // long as the set. A glyph the face cannot render gets an empty slot; a
  // .notdef without pixels gets a drawn box.
  const GlyphSlot& glyph(unsigned int glyph_index);
  size_t pageCount() const { return pages.size(); }
  int pageSide() const { return page_side; }

private:
  GlyphSlot rasterise(unsigned int glyph_index);
  bool place(GlyphSlot& slot, const unsigned char* pixels);

  FontFace& face; // not owned; outlives the set
  int pixel_size;
  int page_side; // texels
  std::vector<std::unique_ptr<GlyphPage>> pages;
  std::unordered_map<unsigned int, GlyphSlot> slots; // by glyph index; nodes never move
  std::vector<unsigned char> bitmap;                 // one glyph, grown as needed
};

} // namespace KIVO
