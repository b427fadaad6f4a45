#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "Engine/Batch/FutureRenderBatch.h"
#include "Engine/Batch/RenderBatch.h"
#include "Engine/OpenGL/GLBindings.h"
#include "Engine/OpenGL/GLFontSet.h"
#include "Engine/OpenGL/GLShader.h"
#include "Engine/OpenGL/GlyphPageText.h"
#include "Engine/Text/FontLibrary.h"

namespace KIVO {

class FontFace;

// Draws strings as textured quads, four vertices per character, from font
// atlases. All text between two empty() calls shares one vertex buffer.
class GLTextRenderer {
public:
  static constexpr int VERTEX_BUFFER_MAX_SIZE = 1024000;   // bytes
  static constexpr int VERTEX_BUFFER_FIELD_LIMIT = 256000; // floats
  static constexpr int VERTEX_FIELD_COUNT = 4;             // x, y, u, v
  static constexpr int VERTEX_SIZE = 16;                   // bytes
  static constexpr int VERTEX_LIMIT = 64000;
  static constexpr int VERTICIES_PER_QUAD = 4;
  static constexpr int QUAD_SIZE = 64; // bytes
  static constexpr int QUAD_LIMIT = 16000;
  static constexpr int INDICIES_PER_QUAD = 6;
  static constexpr int INDICIES_LIMIT = 96000;

  // `bindings` is the renderer's record of what is bound; it must outlive this.
  explicit GLTextRenderer(GLBindings& bindings);
  ~GLTextRenderer();
  GLTextRenderer(const GLTextRenderer&) = delete;
  GLTextRenderer& operator=(const GLTextRenderer&) = delete;

  // Builds the text program, loads the built-in font as id 0, creates the
  // buffers; false when the program does not compile or link.
  bool init();
  // `font` is a virtual file system path or, when it names no file there, a
  // path on the OS file system. Returns the font id, or -1. Both loads refuse
  // (-1, logged) on a thread without the graphics context.
  int loadFont(const char* font, int pt);
  // Returns the font id, or -1. An already loaded name and size returns its id.
  int loadFontFromMem(const char* name, const unsigned char* data, unsigned int size, int pt);
  // Ids that name no loaded font leave the active font unchanged.
  void setFont(int idx);
  // The font `idx`, or an empty font when there is none.
  const GLFontSet& getFont(int idx) const;
  const GLFontSet& getActiveFont() const;
  int activeFontId() const { return font; }
  bool hasFont() const { return !font_sets.empty(); }
  // Texture of the active font's atlas; 0 without a font.
  unsigned int activeAtlasTexture() const;

  // The layout box renderText gives `str` (see Renderer::measureText); {0, 0}
  // with a log line for an unknown font id or a scale that is negative or not
  // finite. Allocates nothing and needs no graphics context.
  TextSize measureText(const std::string& str, float scale) const;
  TextSize measureText(const std::string& str, float scale, int font_id) const;

  // Lays the string out at the end of the shared buffer. Throws
  // std::runtime_error("vertex buffer full") when it cannot fit.
  RenderBatch renderText(std::string text, float x, float y, float scale, glm::vec3 colour);
  // The same, drawn at `opacity` (0..1, clamped).
  RenderBatch renderText(std::string text, float x, float y, float scale, glm::vec3 colour,
                         float opacity);
  // Lays the string out into a request kept for sorting; the buffer is untouched.
  FutureRenderBatch createFutureRenderBatch(std::string text, float x, float y, float scale,
                                            glm::vec3 colour);
  FutureRenderBatch createFutureRenderBatch(std::string text, float x, float y, float scale,
                                            glm::vec3 colour, float opacity);
  // Copies a request's vertices into the shared buffer; throws like renderText.
  RenderBatch createRenderBatch(const FutureRenderBatch& future);
  // Whether that many more character quads would not fit.
  bool isBufferFull(int additional_quad_capacity) const;
  // Draws one batch. Batches must be flushed in the order they were created.
  void flush(const RenderBatch& batch);
  // Forgets all vertices and the drawn-index count.
  void empty();

  // Shaped text: any string, in the active font (or font_id) at `pixels`,
  // its glyphs falling back along fallbackFonts(). Fonts past the largest
  // size are rasterised at it and drawn scaled.
  static constexpr int MAX_PIXEL_SIZE = 256;
  static constexpr size_t MAX_FALLBACK_FONTS = 16;
  // The shaped, placed text of `str` at `pixels` (clamped to
  // MAX_PIXEL_SIZE); null without that font or at a size below 1. Valid
  // until the next call. Places glyphs on pages: needs the graphics context.
  const TEXT::ShapedText* layout(const std::string& str, int font_id, int pixels);
  // The box of that text, times `scale` (see measureText); needs no context.
  TextSize measureShaped(const std::string& str, int font_id, int pixels, float scale) const;
  // The box drawText gives `str` at `scale`: laid out at pixelsFor(); {0, 0},
  // logged, for an unknown font or a scale that is no size.
  TextSize measureDrawn(const std::string& str, float scale, int font_id) const;
  // round(font_size x scale), at most 2^20; 0 for less than one pixel.
  static int pixelsFor(int font_size, float scale);
  // One texture's quads of placed text, its origin (the first baseline) at
  // (x, y), every offset times `scale`; throws like renderText.
  RenderBatch renderPlaced(const TEXT::ShapedText& text, size_t run, float x, float y, float scale,
                           glm::vec3 colour, float opacity);
  FutureRenderBatch createFuturePlaced(const TEXT::ShapedText& text, size_t run, float x, float y,
                                       float scale, glm::vec3 colour, float opacity);
  // The fonts every font falls back along, in order; ids that name no font
  // are left out. Replaces the chain.
  void fallbackFonts(const int* ids, size_t count);
  void textLanguage(const std::string& bcp47) { shaped_text.language(bcp47); }
  // Lets every glyph page go once they hold more than MAX_PAGE_TEXELS, to be
  // made again as text is drawn: a game that draws at ever new sizes keeps
  // its memory bounded. Only while no batch holds text from a page.
  void trimGlyphPages() { shaped_text.trim(MAX_PAGE_TEXELS); }
  static constexpr size_t MAX_PAGE_TEXELS = size_t{64} << 20; // 64 MB of pages
  const GlyphPageText& shapedText() const { return shaped_text; }
  // The face of font `id`, or null.
  const FontFace* face(int id) const;

  int vertexCount() const { return shared_vertex_buffer_count; }
  // Four floats (x, y, u, v) per vertex, vertexCount() of them.
  const float* vertexData() const { return shared_vertex_buffer.get(); }

private:
  struct RenderJob {
    const GLFontSet* font;
    const std::string* string;
    float x;
    float y;
    float scale;
    glm::vec3 colour;
  };

  int searchAtlas(const char* name, int pt) const;
  // Builds the atlas of a face the caller opened, which stays the caller's.
  int addFont(FontFace& face, const char* name, int pt, bool log_atlas_failure);
  // Writes the glyph quads; returns the number of vertices written.
  int populateVertexArray(const RenderJob& job, float* out) const;
  void appendVertices(const float* data, int vertices);
  // The face of `font_id` then the fallback faces, into `faces`; their count.
  size_t facesFor(int font_id, FontFace** faces) const;
  // Writes one run's quads; returns the vertices written.
  static int writePlaced(const TEXT::ShapedText& text, size_t run, float x, float y, float scale,
                         float* out);

  SHADER_LIB::GLShader shader;
  int text_color_location = -1;
  int text_opacity_location = -1;
  unsigned int EBO = 0;
  unsigned int VAO = 0;
  unsigned int VBO = 0;
  int font = 0;
  int shared_vertex_indicies_drawn = 0;
  int shared_vertex_buffer_count = 0;
  std::unique_ptr<float[]> shared_vertex_buffer;
  std::unique_ptr<unsigned int[]> shared_index_buffer;
  GLBindings& bindings; // not owned
  // A deque keeps references to loaded fonts valid as more are added.
  // Every font is opened with it; started by the first load. Declared
  // before the fonts, whose faces must close first.
  FontLibrary font_library;
  std::deque<GLFontSet> font_sets;
  int fallback_ids[MAX_FALLBACK_FONTS] = {};
  size_t fallback_count = 0;
  // Shaping and its cache change when text is measured.
  mutable GlyphPageText shaped_text;
};

} // namespace KIVO
