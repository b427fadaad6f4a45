#include "Engine/OpenGL/GlyphPageText.h"

#include <algorithm>
#include <cmath>

#include "Engine/Text/FontFace.h"
#include "Engine/TextLayout.h"

namespace KIVO {

TEXT::ShapedText* GlyphPageText::shaped(const std::string& text, int font, int pixels,
                                        FontFace* const* faces, size_t face_count, bool place_it,
                                        int max_quads) {
  TEXT::ShapedText* found = cache.find(text, font, pixels, language_tag);
  if (found == nullptr) {
    TEXT::ShapedText& fresh = cache.store(text, font, pixels, language_tag);
    if (!shaper.shape(text, faces, face_count, pixels, language_tag, fresh)) {
      return nullptr;
    }
    cache.settle();
    found = &fresh;
  }
  if (place_it && !found->is_placed) {
    place(*found, pixels, faces, max_quads);
  }
  return found;
}

TextSize GlyphPageText::measure(const std::string& text, int font, int pixels, int largest,
                                FontFace* const* faces, size_t face_count, float scale,
                                int max_quads) {
  if (text.empty() || pixels < 1) {
    return {};
  }
  const int raster = std::min(pixels, largest);
  const TEXT::ShapedText* shaped_text =
      shaped(text, font, raster, faces, face_count, false, max_quads);
  if (shaped_text == nullptr) {
    return {};
  }
  // A size past the largest is drawn scaled from it.
  return TEXT_LAYOUT::shapedBox(*shaped_text, static_cast<double>(scale) * pixels / raster, scale);
}

GlyphPageSet& GlyphPageText::pagesFor(FontFace& face, int pixels) {
  std::unique_ptr<GlyphPageSet>& set = page_sets[{&face, pixels}];
  if (!set) {
    set = std::make_unique<GlyphPageSet>(face, pixels);
  }
  return *set;
}

size_t GlyphPageText::pageTexels() const {
  size_t texels = 0;
  for (const auto& set : page_sets) {
    const size_t side = static_cast<size_t>(set.second->pageSide());
    texels += set.second->pageCount() * side * side;
  }
  return texels;
}

bool GlyphPageText::trim(size_t max_texels) {
  if (pageTexels() <= max_texels) {
    return false;
  }
  // The cache's placed quads name the pages: they go too.
  cache.clear();
  page_sets.clear();
  return true;
}

size_t GlyphPageText::pageCount(const FontFace* face, int pixels) const {
  const auto found = page_sets.find({face, pixels});
  return found == page_sets.end() ? 0 : found->second->pageCount();
}

void GlyphPageText::place(TEXT::ShapedText& text, int pixels, FontFace* const* faces,
                          int max_quads) {
  quads.clear();
  for (const TEXT::ShapedGlyph& glyph : text.glyphs) {
    if (static_cast<int>(quads.size()) >= max_quads) {
      break;
    }
    const GlyphSlot& slot = pagesFor(*faces[glyph.face], pixels).glyph(glyph.glyph);
    if (slot.texture == 0) {
      continue; // a space, or a glyph that cannot be shown
    }
    // Whole pixels, as the glyph was rasterised.
    const float left = std::round(glyph.x / 64.0f) + static_cast<float>(slot.left);
    const float top = static_cast<float>(glyph.line * text.line_height) -
                      std::round(glyph.y / 64.0f) - static_cast<float>(slot.top);
    quads.push_back(
        Quad{slot.texture,
             {left, top, left + static_cast<float>(slot.width), top + static_cast<float>(slot.rows),
              slot.uv[0], slot.uv[1], slot.uv[2], slot.uv[3]}});
  }
  // One run a page, pages in the order they are first met.
  text.placed.clear();
  text.placed_runs.clear();
  text.placed.reserve(quads.size() * TEXT::ShapedText::PLACED_FLOATS);
  for (size_t i = 0; i < quads.size(); ++i) {
    const unsigned int texture = quads[i].texture;
    const bool seen =
        std::any_of(text.placed_runs.begin(), text.placed_runs.end(),
                    [texture](const TEXT::PlacedRun& run) { return run.texture == texture; });
    if (seen) {
      continue;
    }
    TEXT::PlacedRun run{texture,
                        static_cast<int>(text.placed.size()) / TEXT::ShapedText::PLACED_FLOATS, 0};
    for (size_t j = i; j < quads.size(); ++j) {
      if (quads[j].texture == texture) {
        text.placed.insert(text.placed.end(), std::begin(quads[j].values),
                           std::end(quads[j].values));
        ++run.count;
      }
    }
    text.placed_runs.push_back(run);
  }
  text.is_placed = true;
}

} // namespace KIVO
