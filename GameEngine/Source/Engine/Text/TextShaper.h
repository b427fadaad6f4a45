#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Text/ShapedText.h"

struct hb_buffer_t;

namespace KIVO {
class FontFace;
}

namespace KIVO::TEXT {

// One run of a line as it was shaped: code points of one direction, one
// script and one face, in logical order.
struct TextRun {
  size_t start = 0;      // first code point of the string
  size_t length = 0;     // code points
  int level = 0;         // bidi embedding level: odd runs right to left
  uint32_t script = 0;   // ISO 15924 tag, e.g. 'Arab'
  unsigned int face = 0; // index into the faces given
  int line = 0;
};

// Turns UTF-8 into positioned glyphs: lines at line feeds, each ordered by
// the bidirectional algorithm (its direction from its first strong
// character), cut into runs of one level, script and face, each run shaped
// with the face that has its characters, the runs then placed in visual
// order. Control codes draw nothing. Not thread-safe; the faces' sizes are
// changed.
class TextShaper {
public:
  // Longer strings are cut here, with one log line: shaping time and memory
  // stay bounded whatever a string holds.
  static constexpr size_t MAX_CODE_POINTS = 16000;

  TextShaper();
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  // Shapes `text` at `pixels` with faces[0] and, for the characters it
  // lacks, the first of the others that has them; a character none has
  // shows faces[0]'s .notdef. `language`: a BCP 47 tag, or empty for none.
  // False (logged) when faces[0] cannot be sized; `out` is then empty.
  bool shape(const std::string& text, FontFace* const* faces, size_t face_count, int pixels,
             const std::string& language, ShapedText& out);
  // The runs of the last shape() call, in logical order per line.
  const std::vector<TextRun>& runs() const { return last_runs; }

private:
  struct LineRun {
    size_t start; // in the line
    size_t length;
    int level;
    uint32_t script;
    unsigned int face;
  };

  void decode(const std::string& text);
  void shapeLine(size_t line_start, size_t line_end, int line, FontFace* const* faces,
                 size_t face_count, ShapedText& out);
  void itemise(FontFace* const* faces, size_t face_count);
  void placeRuns(FontFace* const* faces, int line, ShapedText& out);

  hb_buffer_t* buffer = nullptr;
  std::string language_tag;
  // Scratch, kept between calls so that shaping settles into no allocation.
  std::vector<char32_t> code_points; // the whole string
  std::vector<uint32_t> line_text;   // one line, control codes left out
  std::vector<size_t> line_source;   // each line_text entry's index in code_points
  std::vector<uint32_t> bidi_types;
  std::vector<uint32_t> bracket_types;
  std::vector<signed char> levels;
  std::vector<uint32_t> scripts;
  std::vector<unsigned int> faces_of;
  std::vector<LineRun> line_runs;
  std::vector<size_t> visual; // line_runs indices in visual order
  std::vector<TextRun> last_runs;
};

} // namespace KIVO::TEXT
