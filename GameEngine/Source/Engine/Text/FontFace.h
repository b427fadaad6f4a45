#pragma once

#include <cstddef>
#include <string>

#include "Engine/FileIO.h"

struct FT_FaceRec_;
struct hb_font_t;

namespace KIVO {

class FontLibrary;

// One glyph as a face renders it at its pixel size, in whole pixels.
struct GlyphMetrics {
  int width = 0;     // bitmap columns
  int rows = 0;      // bitmap rows
  int left = 0;      // the bitmap's left edge, right of the pen
  int top = 0;       // the bitmap's top row, above the baseline
  int advance_x = 0; // pen advance
  int advance_y = 0;
};

// Names a failed open in the log: the engine call the face is opened for
// (null: openMemory or openFile) and, for a call whose log starts with a
// line of its own, that line, written just before (null: none).
struct FaceOpenLog {
  const char* call = nullptr;
  const char* earlier_line = nullptr;
};

// One loaded font face: opens it, sizes it, measures and rasterises its
// glyphs. With FontLibrary the only code that calls FreeType, so that the
// atlas and the text measure see the same numbers. Failures return false
// (or 0) and log one line, except a glyph the face cannot render: that is
// for the caller to report, as one font's missing glyph is another's
// fallback.
class FontFace {
public:
  FontFace() = default;
  ~FontFace();
  FontFace(FontFace&& other) noexcept;
  FontFace& operator=(FontFace&& other) noexcept;
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Opens face 0 of the font file held in `data`. FreeType reads from the
  // bytes while the face is open: they must outlive it. `name` is for log
  // lines. Closes any face open before.
  bool openMemory(FontLibrary& library, const unsigned char* data, size_t size,
                  const std::string& name, const FaceOpenLog& log = {});
  // The same from a copy of the bytes, kept while the face is open, so the
  // caller's may go away.
  bool openMemoryCopy(FontLibrary& library, const unsigned char* data, size_t size,
                      const std::string& name, const FaceOpenLog& log = {});
  // Opens face 0 of the font at `path`: from the engine's file system when a
  // file of that path is there, otherwise from the OS file system. Keeps
  // the bytes it reads for as long as the face is open.
  bool openFile(FontLibrary& library, const std::string& path, const FaceOpenLog& log = {});
  // Releases the face and any bytes it kept; nothing happens without one.
  void close();
  bool isOpen() const { return face != nullptr; }
  // The name or path given when the face was opened.
  const std::string& name() const { return font_name; }

  // Sizes the face `px` pixels high for every glyph and metric below; false
  // for 0 or less (the size before stays), without a face, or when the face
  // has no such size (it then has none until one is set).
  bool setPixelSize(int px);
  // 0 until a size was set.
  int pixelSize() const { return pixel_size; }
  // Pixels from one baseline to the next; 0 until a size was set.
  int lineHeight() const;
  // Pixels from the top of a line down to its baseline; 0 until a size was set.
  int ascent() const;

  // Renders glyph `code` and gives its metrics only; false when the face
  // cannot render it.
  bool glyphMetrics(char32_t code, GlyphMetrics& glyph);
  // Renders glyph `code` into `pixels` as coverage (0 none to 255 full),
  // glyph.rows rows of glyph.width bytes, top row first. `capacity` is the
  // bytes `pixels` holds; fewer than the glyph needs is refused (logged),
  // with `glyph` then telling how many it needs.
  bool rasterise(char32_t code, GlyphMetrics& glyph, unsigned char* pixels, size_t capacity);
  // The same for glyph index `glyph_index` of the face (as shaping gives them).
  bool rasteriseGlyph(unsigned int glyph_index, GlyphMetrics& glyph, unsigned char* pixels,
                      size_t capacity);
  // The face's glyph index for `code`; 0 (its .notdef) when it has none.
  unsigned int glyphIndex(char32_t code) const;

  // The face as the shaper sees it, following every setPixelSize; made on
  // first use, released with the face. Null without a face.
  hb_font_t* shapingFont();

private:
  bool opened(int error, const char* call, const FaceOpenLog& log);
  // Whether the face is open and sized; logs, naming `call`, when not.
  bool ready(const char* call) const;
  bool renderGlyph(const char* call, char32_t code, GlyphMetrics& glyph);
  bool loadedGlyph(GlyphMetrics& glyph) const;
  // Copies the glyph just rendered; `code` is a glyph index when `glyph_index`.
  bool copyRendered(const char* call, unsigned int code, bool glyph_index, unsigned char* pixels,
                    size_t capacity);

  FT_FaceRec_* face = nullptr;
  hb_font_t* shaping_font = nullptr; // made by shapingFont()
  FILEIO::IOBuffer bytes; // the font file, when the face was opened from the engine's file system
  std::string font_name;
  int pixel_size = 0; // pixels; 0 until set
};

} // namespace KIVO
