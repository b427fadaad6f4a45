#include "Engine/Text/FontFace.h"

#include <cstring>
#include <iomanip>
#include <ostream>
#include <utility>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>

#include "Engine/DebugPrinter.h"
#include "Engine/Text/FontLibrary.h"

namespace KIVO {

namespace {

// FreeType's own words for an error code.
const char* freeTypeReason(FT_Error error) {
#undef FTERRORS_H_
#define FT_ERROR_START_LIST switch (FT_ERROR_BASE(error)) {
#define FT_ERRORDEF(e, v, s)                                                                       \
  case v:                                                                                          \
    return s;
#define FT_ERROR_END_LIST                                                                          \
  default:                                                                                         \
    return "unknown error";                                                                        \
    }
#include FT_ERRORS_H
}

// A character code as the log shows it: U+0041.
struct CodePoint {
  char32_t code;
};

std::ostream& operator<<(std::ostream& out, CodePoint point) {
  const std::ios_base::fmtflags flags = out.flags();
  const char fill = out.fill();
  out << "U+" << std::uppercase << std::hex << std::setw(4) << std::setfill('0')
      << static_cast<unsigned long>(point.code);
  out.flags(flags);
  out.fill(fill);
  return out;
}

// Bitmaps whose coverage copyCoverage turns into one byte per pixel. Colour
// glyphs give their alpha.
bool readableMode(const FT_Bitmap& bitmap) {
  if (bitmap.width == 0 || bitmap.rows == 0) {
    return true;
  }
  if (bitmap.buffer == nullptr) {
    return false;
  }
  switch (bitmap.pixel_mode) {
  case FT_PIXEL_MODE_GRAY:
  case FT_PIXEL_MODE_MONO:
  case FT_PIXEL_MODE_GRAY2:
  case FT_PIXEL_MODE_GRAY4:
  case FT_PIXEL_MODE_BGRA:
    return true;
  default:
    return false;
  }
}

unsigned char coverageAt(const FT_Bitmap& bitmap, const unsigned char* row, unsigned int x) {
  switch (bitmap.pixel_mode) {
  case FT_PIXEL_MODE_MONO:
    return (row[x >> 3] & (0x80u >> (x & 7u))) != 0 ? 255 : 0;
  case FT_PIXEL_MODE_GRAY2:
    return static_cast<unsigned char>(((row[x >> 2] >> (6u - 2u * (x & 3u))) & 3u) * 85u);
  case FT_PIXEL_MODE_GRAY4:
    return static_cast<unsigned char>(((row[x >> 1] >> (4u - 4u * (x & 1u))) & 15u) * 17u);
  case FT_PIXEL_MODE_BGRA:
    return row[4u * x + 3u];
  default:
    return row[x];
  }
}

// Writes the bitmap as width bytes a row, top row first, whatever its pixel
// mode, row padding and flow. Bitmaps of a bit or two a pixel have fewer
// bytes a row than pixels: copied as they lie they would be read past.
void copyCoverage(const FT_Bitmap& bitmap, unsigned char* out) {
  if (bitmap.width == 0 || bitmap.rows == 0) {
    return;
  }
  const ptrdiff_t pitch = bitmap.pitch;
  const unsigned char* row = bitmap.buffer;
  if (pitch < 0) {
    // Up flow: the top row comes last in memory.
    row -= pitch * static_cast<ptrdiff_t>(bitmap.rows - 1);
  }
  for (unsigned int r = 0; r < bitmap.rows; ++r, row += pitch, out += bitmap.width) {
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      std::memcpy(out, row, bitmap.width);
      continue;
    }
    for (unsigned int x = 0; x < bitmap.width; ++x) {
      out[x] = coverageAt(bitmap, row, x);
    }
  }
}

} // namespace

FontFace::~FontFace() {
  close();
}

FontFace::FontFace(FontFace&& other) noexcept
    : face(std::exchange(other.face, nullptr)),
      shaping_font(std::exchange(other.shaping_font, nullptr)), bytes(std::move(other.bytes)),
      font_name(std::move(other.font_name)), pixel_size(std::exchange(other.pixel_size, 0)) {}

FontFace& FontFace::operator=(FontFace&& other) noexcept {
  if (this != &other) {
    close();
    face = std::exchange(other.face, nullptr);
    shaping_font = std::exchange(other.shaping_font, nullptr);
    bytes = std::move(other.bytes);
    font_name = std::move(other.font_name);
    pixel_size = std::exchange(other.pixel_size, 0);
  }
  return *this;
}

void FontFace::close() {
  // The shaper's font refers to the face: it goes first.
  if (shaping_font != nullptr) {
    hb_font_destroy(shaping_font);
    shaping_font = nullptr;
  }
  if (face != nullptr) {
    FT_Done_Face(face);
    face = nullptr;
  }
  bytes.clear();
  pixel_size = 0;
}

bool FontFace::openMemory(FontLibrary& library, const unsigned char* data, size_t size,
                          const std::string& name, const FaceOpenLog& log) {
  close();
  font_name = name;
  FT_Library ft = library.handle();
  if (ft == nullptr) {
    return false;
  }
  const FT_Error error = data == nullptr
                             ? FT_Err_Invalid_Argument
                             : FT_New_Memory_Face(ft, data, static_cast<FT_Long>(size), 0, &face);
  return opened(error, log.call != nullptr ? log.call : "openMemory", log);
}

bool FontFace::openMemoryCopy(FontLibrary& library, const unsigned char* data, size_t size,
                              const std::string& name, const FaceOpenLog& log) {
  close();
  FILEIO::IOBuffer copy;
  if (data != nullptr && size > 0) {
    copy.append(reinterpret_cast<const char*>(data), size);
  }
  // Opened from the copy, which then stays with the face.
  const unsigned char* kept = copy.as_unsigned_char();
  const size_t kept_size = copy.length;
  if (!openMemory(library, kept != nullptr ? kept : data, kept != nullptr ? kept_size : size, name,
                  log)) {
    return false;
  }
  bytes = std::move(copy);
  return true;
}

bool FontFace::openFile(FontLibrary& library, const std::string& path, const FaceOpenLog& log) {
  close();
  font_name = path;
  // The engine's file system first, where a picture of the same path is
  // found; then the disk.
  FILEIO::File file;
  const bool virtual_file = file.open(path, FILEIO::File::READ);
  if (virtual_file) {
    bytes = file.read();
  }
  FT_Library ft = library.handle();
  if (ft == nullptr) {
    bytes.clear();
    return false;
  }
  const FT_Error error = virtual_file
                             ? FT_New_Memory_Face(ft, bytes.as_unsigned_char(),
                                                  static_cast<FT_Long>(bytes.length), 0, &face)
                             : FT_New_Face(ft, path.c_str(), 0, &face);
  return opened(error, log.call != nullptr ? log.call : "openFile", log);
}

bool FontFace::opened(int error, const char* call, const FaceOpenLog& log) {
  if (error == 0) {
    return true;
  }
  face = nullptr;
  bytes.clear();
  DebugPrinter printer;
  if (log.earlier_line != nullptr) {
    printer << log.earlier_line << '\n';
  }
  printer << "KIVO TEXT error: " << call << ": cannot read " << printable(font_name) << ": "
          << freeTypeReason(error) << " (error " << FT_ERROR_BASE(error) << ")" << std::endl;
  return false;
}

bool FontFace::setPixelSize(int px) {
  if (face == nullptr) {
    DebugPrinter() << "KIVO TEXT error: setPixelSize: refused: no font is open" << std::endl;
    return false;
  }
  if (px <= 0) {
    DebugPrinter() << "KIVO TEXT error: setPixelSize: refused for " << printable(font_name) << ": "
                   << px << " pixels is no size" << std::endl;
    return false;
  }
  const FT_Error error = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
  if (error != 0) {
    pixel_size = 0;
    DebugPrinter() << "KIVO TEXT error: setPixelSize: cannot size " << printable(font_name)
                   << " at " << px << " pixels: " << freeTypeReason(error) << " (error "
                   << FT_ERROR_BASE(error) << ")" << std::endl;
    return false;
  }
  pixel_size = px;
  if (shaping_font != nullptr) {
    hb_ft_font_changed(shaping_font);
  }
  return true;
}

// 26.6 fixed point to whole pixels, truncated toward zero.
int FontFace::lineHeight() const {
  return pixel_size > 0 ? static_cast<int>(face->size->metrics.height / 64) : 0;
}

int FontFace::ascent() const {
  return pixel_size > 0 ? static_cast<int>(face->size->metrics.ascender / 64) : 0;
}

bool FontFace::ready(const char* call) const {
  if (face == nullptr) {
    DebugPrinter() << "KIVO TEXT error: " << call << ": refused: no font is open" << std::endl;
    return false;
  }
  if (pixel_size <= 0) {
    DebugPrinter printer;
    printer << "KIVO TEXT error: " << call << ": refused for " << printable(font_name)
            << ": no pixel size is set" << std::endl;
    return false;
  }
  return true;
}

bool FontFace::renderGlyph(const char* call, char32_t code, GlyphMetrics& glyph) {
  if (!ready(call)) {
    return false;
  }
  if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) {
    return false;
  }
  return loadedGlyph(glyph);
}

bool FontFace::loadedGlyph(GlyphMetrics& glyph) const {
  const FT_GlyphSlot slot = face->glyph;
  if (!readableMode(slot->bitmap)) {
    return false;
  }
  glyph.width = static_cast<int>(slot->bitmap.width);
  glyph.rows = static_cast<int>(slot->bitmap.rows);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  // 26.6 fixed point to whole pixels.
  glyph.advance_x = static_cast<int>(slot->advance.x >> 6);
  glyph.advance_y = static_cast<int>(slot->advance.y >> 6);
  return true;
}

bool FontFace::glyphMetrics(char32_t code, GlyphMetrics& glyph) {
  return renderGlyph("glyphMetrics", code, glyph);
}

bool FontFace::rasterise(char32_t code, GlyphMetrics& glyph, unsigned char* pixels,
                         size_t capacity) {
  if (!renderGlyph("rasterise", code, glyph)) {
    return false;
  }
  return copyRendered("rasterise", static_cast<unsigned int>(code), false, pixels, capacity);
}

bool FontFace::rasteriseGlyph(unsigned int glyph_index, GlyphMetrics& glyph, unsigned char* pixels,
                              size_t capacity) {
  if (!ready("rasteriseGlyph")) {
    return false;
  }
  if (FT_Load_Glyph(face, glyph_index, FT_LOAD_RENDER) != 0 || !loadedGlyph(glyph)) {
    return false;
  }
  return copyRendered("rasteriseGlyph", glyph_index, true, pixels, capacity);
}

unsigned int FontFace::glyphIndex(char32_t code) const {
  return face != nullptr ? FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) : 0u;
}

hb_font_t* FontFace::shapingFont() {
  if (shaping_font == nullptr && face != nullptr) {
    shaping_font = hb_ft_font_create_referenced(face);
    // Hinted advances, as the glyphs are rendered: whole pixels that match
    // the printable ASCII atlas.
    hb_ft_font_set_load_flags(shaping_font, FT_LOAD_DEFAULT);
  }
  return shaping_font;
}

bool FontFace::copyRendered(const char* call, unsigned int code, bool glyph_index,
                            unsigned char* pixels, size_t capacity) {
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  const size_t needed = static_cast<size_t>(bitmap.width) * bitmap.rows;
  if (needed > capacity || (needed > 0 && pixels == nullptr)) {
    DebugPrinter printer;
    printer << "KIVO TEXT error: " << call << ": refused for " << printable(font_name)
            << ": glyph ";
    if (glyph_index) {
      printer << "#" << code;
    } else {
      printer << CodePoint{code};
    }
    printer << " is " << bitmap.width << "x" << bitmap.rows << " pixels, more than the "
            << (pixels == nullptr ? 0 : capacity) << " bytes given" << std::endl;
    return false;
  }
  copyCoverage(bitmap, pixels);
  return true;
}

} // namespace KIVO
