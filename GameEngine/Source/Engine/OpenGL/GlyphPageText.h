#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "Engine/Font.h"
#include "Engine/OpenGL/GlyphPageSet.h"
#include "Engine/Text/ShapingCache.h"
#include "Engine/Text/TextShaper.h"

namespace KIVO {

class FontFace;

// Shaped text on glyph pages: shapes each distinct string once (the cache
// keeps it), and the first time it is drawn puts its glyphs on the pages of
// their face and size and groups its quads by page, one draw each.
class GlyphPageText {
public:
  static constexpr size_t CACHE_ENTRIES = 1024;
  static constexpr size_t CACHE_BYTES = 8u << 20;

  GlyphPageText() = default;
  GlyphPageText(const GlyphPageText&) = delete;
  GlyphPageText& operator=(const GlyphPageText&) = delete;

  // `text` shaped at `pixels` with faces[0] (the font `font`) falling back
  // along the rest; placed on pages (which needs the graphics context) when
  // `place`, at most `max_quads` quads. Null when the font cannot be sized.
  // Valid until the next call.
  TEXT::ShapedText* shaped(const std::string& text, int font, int pixels, FontFace* const* faces,
                           size_t face_count, bool place, int max_quads);
  // The box of `text` at `pixels` (shaped at most at `largest` and scaled
  // from there), times `scale`; {0, 0} when it cannot be shaped.
  TextSize measure(const std::string& text, int font, int pixels, int largest,
                   FontFace* const* faces, size_t face_count, float scale, int max_quads);
  // A new fallback chain or language: what was shaped before no longer holds.
  void forget() { cache.clear(); }
  void language(const std::string& bcp47) {
    language_tag = bcp47;
    cache.clear();
  }
  const std::string& language() const { return language_tag; }
  // Drops every page and what was placed on them when the pages hold more
  // than `max_texels`; true when it did.
  bool trim(size_t max_texels);
  // Texels of every page made so far.
  size_t pageTexels() const;
  const TEXT::ShapingCache& shapingCache() const { return cache; }
  // Pages made so far for the face at that size.
  size_t pageCount(const FontFace* face, int pixels) const;

private:
  void place(TEXT::ShapedText& text, int pixels, FontFace* const* faces, int max_quads);
  GlyphPageSet& pagesFor(FontFace& face, int pixels);

  TEXT::TextShaper shaper;
  TEXT::ShapingCache cache{CACHE_ENTRIES, CACHE_BYTES};
  std::string language_tag;
  std::map<std::pair<const FontFace*, int>, std::unique_ptr<GlyphPageSet>> page_sets;
  // Scratch for grouping quads by page.
  struct Quad {
    unsigned int texture;
    float values[TEXT::ShapedText::PLACED_FLOATS];
  };
  std::vector<Quad> quads;
};

} // namespace KIVO
