#include "Engine/Text/TextShaper.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <type_traits>

#include <fribidi.h>
#include <hb.h>

#include "Engine/DebugPrinter.h"
#include "Engine/Text/FontFace.h"
#include "Engine/Text/Utf8.h"

namespace KIVO::TEXT {

static_assert(std::is_same_v<FriBidiChar, uint32_t> && std::is_same_v<FriBidiCharType, uint32_t> &&
                  std::is_same_v<FriBidiBracketType, uint32_t> &&
                  std::is_same_v<FriBidiLevel, signed char>,
              "the scratch arrays are handed to FriBidi as they are");

namespace {

constexpr char32_t LINE_FEED = 10;

// Control codes draw nothing and take no room, as in the printable ASCII path.
bool isControl(char32_t code) {
  return code < 0x20u || (code >= 0x7Fu && code <= 0x9Fu);
}

// Scripts that take the script of the text around them.
bool isSharedScript(hb_script_t script) {
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

int roundedPixels(hb_position_t position) {
  return static_cast<int>(std::lround(position / 64.0));
}

} // namespace

TextShaper::TextShaper() : buffer(hb_buffer_create()) {}

TextShaper::~TextShaper() {
  hb_buffer_destroy(buffer);
}

void TextShaper::decode(const std::string& text) {
  code_points.clear();
  size_t at = 0;
  while (at < text.size() && code_points.size() < MAX_CODE_POINTS) {
    code_points.push_back(decodeUtf8(text.data(), text.size(), at));
  }
  if (at < text.size()) {
    DebugPrinter() << "KIVO TEXT warning: shape: text of " << text.size() << " bytes cut after "
                   << MAX_CODE_POINTS << " characters" << std::endl;
  }
}

bool TextShaper::shape(const std::string& text, FontFace* const* faces, size_t face_count,
                       int pixels, const std::string& language, ShapedText& out) {
  out.clear();
  last_runs.clear();
  if (face_count == 0 || faces[0] == nullptr ||
      (faces[0]->pixelSize() != pixels && !faces[0]->setPixelSize(pixels))) {
    return false;
  }
  out.line_height = faces[0]->lineHeight();
  out.ascent = faces[0]->ascent();
  language_tag = language;
  decode(text);
  size_t line_start = 0;
  int line = 0;
  for (size_t i = 0; i <= code_points.size(); ++i) {
    if (i == code_points.size() || code_points[i] == LINE_FEED) {
      shapeLine(line_start, i, line, faces, face_count, out);
      line_start = i + 1;
      ++line;
    }
  }
  return true;
}

void TextShaper::shapeLine(size_t line_start, size_t line_end, int line, FontFace* const* faces,
                           size_t face_count, ShapedText& out) {
  line_text.clear();
  line_source.clear();
  for (size_t i = line_start; i < line_end; ++i) {
    if (!isControl(code_points[i])) {
      line_text.push_back(static_cast<uint32_t>(code_points[i]));
      line_source.push_back(i);
    }
  }
  const size_t n = line_text.size();
  out.line_widths.push_back(0);
  if (n == 0) {
    return;
  }
  bidi_types.resize(n);
  bracket_types.resize(n);
  levels.resize(n);
  const auto length = static_cast<FriBidiStrIndex>(n);
  fribidi_get_bidi_types(line_text.data(), length, bidi_types.data());
  fribidi_get_bracket_types(line_text.data(), length, bidi_types.data(), bracket_types.data());
  // The direction from the first strong character; FriBidi keeps to its own
  // nesting limit however deep the embeddings go.
  FriBidiParType direction = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(bidi_types.data(), bracket_types.data(), length,
                                          &direction, levels.data()) == 0) {
    std::fill(levels.begin(), levels.end(), static_cast<signed char>(0));
  }
  itemise(faces, face_count);
  placeRuns(faces, line, out);
}

void TextShaper::itemise(FontFace* const* faces, size_t face_count) {
  const size_t n = line_text.size();
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  scripts.resize(n);
  faces_of.resize(n);
  // Common and inherited characters (spaces, digits, marks) join the script
  // before them; those at the start, the first script after them.
  hb_script_t last = HB_SCRIPT_COMMON;
  size_t leading = 0;
  for (size_t i = 0; i < n; ++i) {
    const hb_script_t own = hb_unicode_script(unicode, line_text[i]);
    if (!isSharedScript(own)) {
      if (last == HB_SCRIPT_COMMON) {
        leading = i;
      }
      last = own;
    }
    scripts[i] = static_cast<uint32_t>(last);
    // The face: a shared character stays with the face before it when that
    // face has it, so that a space does not break a run.
    const bool shared = isSharedScript(own);
    unsigned int face = face_count;
    if (shared && i > 0 && faces[faces_of[i - 1]]->glyphIndex(line_text[i]) != 0) {
      face = faces_of[i - 1];
    } else {
      for (unsigned int f = 0; f < face_count; ++f) {
        if (faces[f] != nullptr && faces[f]->glyphIndex(line_text[i]) != 0) {
          face = f;
          break;
        }
      }
    }
    if (face == face_count) {
      face = i > 0 && shared ? faces_of[i - 1] : 0; // none has it: its .notdef box
    }
    faces_of[i] = face;
  }
  for (size_t i = 0; i < leading; ++i) {
    scripts[i] = static_cast<uint32_t>(last);
  }
  line_runs.clear();
  size_t start = 0;
  for (size_t i = 1; i <= n; ++i) {
    if (i == n || levels[i] != levels[start] || scripts[i] != scripts[start] ||
        faces_of[i] != faces_of[start]) {
      line_runs.push_back(
          LineRun{start, i - start, levels[start], scripts[start], faces_of[start]});
      start = i;
    }
  }
}

void TextShaper::placeRuns(FontFace* const* faces, int line, ShapedText& out) {
  // Visual order of the runs (rule L2): from the highest level down to the
  // lowest odd one, every stretch of runs at that level or above reverses.
  visual.resize(line_runs.size());
  int highest = 0;
  int lowest_odd = 127;
  for (size_t r = 0; r < line_runs.size(); ++r) {
    visual[r] = r;
    highest = std::max(highest, line_runs[r].level);
    if (line_runs[r].level % 2 == 1) {
      lowest_odd = std::min(lowest_odd, line_runs[r].level);
    }
  }
  for (int level = highest; level >= lowest_odd && level > 0; --level) {
    for (size_t r = 0; r < visual.size();) {
      if (line_runs[visual[r]].level < level) {
        ++r;
        continue;
      }
      size_t end = r;
      while (end < visual.size() && line_runs[visual[end]].level >= level) {
        ++end;
      }
      std::reverse(visual.begin() + static_cast<std::ptrdiff_t>(r),
                   visual.begin() + static_cast<std::ptrdiff_t>(end));
      r = end;
    }
  }
  hb_language_t language = language_tag.empty() ? hb_language_get_default()
                                                : hb_language_from_string(language_tag.c_str(), -1);
  const int pixels = faces[0]->pixelSize();
  int pen = 0; // 1/64 pixel
  for (const size_t r : visual) {
    const LineRun& run = line_runs[r];
    FontFace& face = *faces[run.face];
    if (face.pixelSize() != pixels && !face.setPixelSize(pixels)) {
      continue;
    }
    last_runs.push_back(
        TextRun{line_source[run.start],
                line_source[run.start + run.length - 1] - line_source[run.start] + 1, run.level,
                run.script, run.face, line});
    hb_buffer_clear_contents(buffer);
    // The whole line as context, so that joining sees across runs.
    hb_buffer_add_utf32(buffer, line_text.data(), static_cast<int>(line_text.size()),
                        static_cast<unsigned int>(run.start), static_cast<int>(run.length));
    hb_buffer_set_direction(buffer, run.level % 2 == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, static_cast<hb_script_t>(run.script));
    hb_buffer_set_language(buffer, language);
    hb_shape(face.shapingFont(), buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, nullptr);
    for (unsigned int g = 0; g < count; ++g) {
      ShapedGlyph glyph;
      glyph.glyph = info[g].codepoint;
      glyph.face = run.face;
      glyph.x = pen + position[g].x_offset;
      glyph.y = position[g].y_offset;
      glyph.cluster = static_cast<unsigned int>(line_source[info[g].cluster]);
      glyph.line = line;
      int advance = position[g].x_advance;
      // A face whose .notdef takes no room still shows its box.
      if (glyph.glyph == 0 && advance == 0) {
        advance = pixels * 32;
      }
      // Whole pixels, as the glyphs are drawn, so measuring adds what is drawn.
      pen += roundedPixels(advance) * 64;
      out.glyphs.push_back(glyph);
    }
  }
  out.line_widths.back() = pen;
}

} // namespace KIVO::TEXT
