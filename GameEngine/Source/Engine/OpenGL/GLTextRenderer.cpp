#include "Engine/OpenGL/GLTextRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "Engine/OpenGL/GLApi.h"

#include "Engine/DebugPrinter.h"
#include "Engine/HotReloadWatch.h"
#include "Engine/OpenGL/GLCheck.h"
#include "Engine/OpenGL/GLContextCheck.h"
#include "Engine/OpenGL/Shaders/TextShaders.h"
#include "Engine/Text/FontFace.h"
#include "Engine/TextLayout.h"

namespace KIVO {

extern const unsigned char Hermit_medium_otf[];
extern const unsigned int Hermit_medium_otf_len;

namespace {

constexpr int DEFAULT_FONT_SIZE = 18; // pixels
using TEXT_LAYOUT::glyphFor;
using TEXT_LAYOUT::LINE_FEED;

// Logged just before the line that names a font which cannot be opened.
constexpr const char* FONT_LOAD_FAILED = "ERROR::FREETYPE: Failed to load font";

const GLFontSet& emptyFont() {
  static const GLFontSet none;
  return none;
}

// Text opacity as the shader takes it: 0..1, anything else (NaN too) clamped.
float clampedOpacity(float opacity) {
  return opacity > 0.0f ? std::min(opacity, 1.0f) : 0.0f;
}

bool exceedsBuffer(long long vertices) {
  return vertices * GLTextRenderer::VERTEX_SIZE > GLTextRenderer::VERTEX_BUFFER_MAX_SIZE;
}

} // namespace

GLTextRenderer::GLTextRenderer(GLBindings& bindings_)
    : shared_vertex_buffer(std::make_unique<float[]>(VERTEX_BUFFER_FIELD_LIMIT)),
      shared_index_buffer(std::make_unique<unsigned int[]>(INDICIES_LIMIT)), bindings(bindings_) {}

GLTextRenderer::~GLTextRenderer() {
  const GLuint buffers[] = {VBO, EBO};
  if (VBO != 0) {
    KIVO_GL(glDeleteBuffers(2, buffers));
  }
  if (VAO != 0) {
    KIVO_GL(glDeleteVertexArrays(1, &VAO));
  }
}

bool GLTextRenderer::init() {
  // Without its program no text can be drawn; the caller refuses to start.
  const bool program_built = shader.compile(vs_text, fs_text, nullptr);
  if (program_built) {
    text_color_location =
        glGetUniformLocation(static_cast<GLuint>(shader.getShaderID()), "textColor");
    text_opacity_location =
        glGetUniformLocation(static_cast<GLuint>(shader.getShaderID()), "textOpacity");
    // A uniform starts at 0: text would be invisible until the first flush.
    SHADER_LIB::GLShader::setFloat(shader.getShaderID(), text_opacity_location, 1.0f);
  }

  loadFontFromMem("default", Hermit_medium_otf, Hermit_medium_otf_len, DEFAULT_FONT_SIZE);

  for (int quad = 0; quad < INDICIES_LIMIT / INDICIES_PER_QUAD; ++quad) {
    const unsigned int base = static_cast<unsigned int>(quad) * VERTICIES_PER_QUAD;
    unsigned int* out = &shared_index_buffer[quad * INDICIES_PER_QUAD];
    out[0] = base;
    out[1] = base + 1;
    out[2] = base + 3;
    out[3] = base + 1;
    out[4] = base + 2;
    out[5] = base + 3;
  }

  KIVO_GL(glGenVertexArrays(1, &VAO));
  KIVO_GL(glGenBuffers(1, &VBO));
  KIVO_GL(glGenBuffers(1, &EBO));
  KIVO_GL(glBindVertexArray(VAO));
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, VBO));
  KIVO_GL(glBufferData(GL_ARRAY_BUFFER, VERTEX_BUFFER_MAX_SIZE, nullptr, GL_STREAM_DRAW));
  KIVO_GL(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, EBO));
  KIVO_GL(glBufferData(GL_ELEMENT_ARRAY_BUFFER, INDICIES_LIMIT * sizeof(unsigned int),
                       shared_index_buffer.get(), GL_STREAM_DRAW));
  KIVO_GL(glEnableVertexAttribArray(0));
  KIVO_GL(glVertexAttribPointer(0, VERTEX_FIELD_COUNT, GL_FLOAT, GL_FALSE, VERTEX_SIZE, nullptr));
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
  KIVO_GL(glBindVertexArray(0));
  return program_built;
}

int GLTextRenderer::searchAtlas(const char* name, int pt) const {
  for (size_t i = 0; i < font_sets.size(); ++i) {
    const GLFontSet& set = font_sets[i];
    if (set.atlas && set.font_size == pt && std::strcmp(set.font_name, name) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int GLTextRenderer::addFont(FontFace& face, const char* name, int pt, bool log_atlas_failure) {
  GLFontSet set;
  set.face = std::make_unique<FontFace>(std::move(face));
  set.setName(name);
  set.font_size = pt;
  set.atlas = std::make_unique<FontTextureAtlas>();
  if (!set.atlas->init(*set.face, pt)) {
    if (log_atlas_failure) {
      DebugPrinter() << "ERROR::RENDERER: Failed to initialise font atlas" << std::endl;
    }
    return -1;
  }
  set.line_height = set.face->lineHeight();
  set.ascent = set.face->ascent();
  font_sets.push_back(std::move(set));
  return static_cast<int>(font_sets.size()) - 1;
}

int GLTextRenderer::loadFontFromMem(const char* name, const unsigned char* data, unsigned int size,
                                    int pt) {
  if (name == nullptr) {
    name = "";
  }
  // The atlas is a texture: made anywhere else it would be lost unnoticed.
  if (!onGraphicsThread("loadFontFromMem", name)) {
    return -1;
  }
  const int existing = searchAtlas(name, pt);
  if (existing >= 0) {
    return existing;
  }
  FontFace face;
  // A copy: the face reads from its bytes for as long as the font lives.
  if (!face.openMemoryCopy(font_library, data, size, name, {"loadFontFromMem", FONT_LOAD_FAILED})) {
    return -1;
  }
  return addFont(face, name, pt, true);
}

int GLTextRenderer::loadFont(const char* font_path, int pt) {
  if (font_path == nullptr) {
    font_path = "";
  }
  if (!onGraphicsThread("loadFont", font_path)) {
    return -1;
  }
  const int existing = searchAtlas(font_path, pt);
  if (existing >= 0) {
    return existing;
  }
  FontFace face;
  if (!face.openFile(font_library, font_path, {"loadFont", FONT_LOAD_FAILED})) {
    return -1;
  }
  const int id = addFont(face, font_path, pt, false);
  if (id >= 0) {
    GLFontSet* set = &font_sets[static_cast<size_t>(id)];
    HOTRELOAD::watch(set, font_path, HOTRELOAD::PathKind::VIRTUAL_FIRST,
                     [this, set](const std::string&) {
                       if (!set->reload(font_library)) {
                         return false;
                       }
                       // Glyphs placed and text shaped from the old face go.
                       shaped_text.trim(0);
                       shaped_text.forget();
                       return true;
                     });
  }
  return id;
}

void GLTextRenderer::setFont(int idx) {
  if (idx >= 0 && static_cast<size_t>(idx) < font_sets.size()) {
    font = idx;
  }
}

const GLFontSet& GLTextRenderer::getFont(int idx) const {
  if (idx < 0 || static_cast<size_t>(idx) >= font_sets.size()) {
    return emptyFont();
  }
  return font_sets[static_cast<size_t>(idx)];
}

const GLFontSet& GLTextRenderer::getActiveFont() const {
  return getFont(font);
}

unsigned int GLTextRenderer::activeAtlasTexture() const {
  const GLFontSet& active = getActiveFont();
  return active.atlas ? active.atlas->getTextureID() : 0;
}

int GLTextRenderer::populateVertexArray(const RenderJob& job, float* out) const {
  if (job.font == nullptr || !job.font->atlas) {
    return 0;
  }
  const FontTextureAtlas& atlas = *job.font->atlas;
  const float s = job.scale;
  const float line_start = job.x;
  float pen_x = job.x;
  float pen_y = job.y;
  int vertices = 0;
  for (const char c : *job.string) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte == LINE_FEED) {
      pen_x = line_start;
      pen_y += s * static_cast<float>(job.font->line_height);
      continue;
    }
    const Character& ch = atlas.getCharacter(glyphFor(byte));
    const float xpos = pen_x + static_cast<float>(ch.Bearing[0]) * s;
    const float ypos = pen_y + static_cast<float>(ch.Size[1] - ch.Bearing[1]) * s;
    const float w = static_cast<float>(ch.Size[0]) * s;
    const float h = static_cast<float>(ch.Size[1]) * s;
    const float left = static_cast<float>(ch.UV[0]);
    const float top = static_cast<float>(ch.UV[1]);
    const float right = static_cast<float>(ch.UV[2]);
    const float bottom = static_cast<float>(ch.UV[3]);
    const float quad[16] = {xpos,     ypos - h, left,  top,    // top-left
                            xpos,     ypos,     left,  bottom, // bottom-left
                            xpos + w, ypos,     right, bottom, // bottom-right
                            xpos + w, ypos - h, right, top};   // top-right
    std::memcpy(out + static_cast<size_t>(vertices) * VERTEX_FIELD_COUNT, quad, sizeof(quad));
    vertices += VERTICIES_PER_QUAD;
    pen_x += static_cast<float>(ch.Advance[0]) * s;
  }
  return vertices;
}

void GLTextRenderer::appendVertices(const float* data, int vertices) {
  std::copy_n(
      data, static_cast<size_t>(vertices) * VERTEX_FIELD_COUNT,
      &shared_vertex_buffer[static_cast<size_t>(shared_vertex_buffer_count) * VERTEX_FIELD_COUNT]);
  shared_vertex_buffer_count += vertices;
}

TextSize GLTextRenderer::measureText(const std::string& str, float scale) const {
  return measureText(str, scale, font);
}

TextSize GLTextRenderer::measureText(const std::string& str, float scale, int font_id) const {
  if (font_id < 0 || static_cast<size_t>(font_id) >= font_sets.size()) {
    DebugPrinter() << "KIVO TEXT error: measureText: no font " << font_id
                   << " is loaded; measured as 0 x 0" << std::endl;
    return {};
  }
  if (!TEXT_LAYOUT::usableScale("measureText", scale)) {
    return {};
  }
  const GLFontSet& set = font_sets[static_cast<size_t>(font_id)];
  if (!TEXT_LAYOUT::plainAscii(str)) {
    // Shaped at the font's own size, scaled as the atlas would be.
    return measureShaped(str, font_id, set.font_size, scale);
  }
  const FontTextureAtlas& atlas = *set.atlas;
  return TEXT_LAYOUT::measure(str, scale, set.line_height, set.ascent,
                              [&atlas](int code) { return atlas.getCharacter(code).Advance[0]; });
}

RenderBatch GLTextRenderer::renderText(std::string text, float x, float y, float scale,
                                       glm::vec3 colour) {
  return renderText(std::move(text), x, y, scale, colour, 1.0f);
}

RenderBatch GLTextRenderer::renderText(std::string text, float x, float y, float scale,
                                       glm::vec3 colour, float opacity) {
  // Line feeds count as quads here although they make no vertices.
  if (exceedsBuffer(static_cast<long long>(shared_vertex_buffer_count) +
                    static_cast<long long>(text.size()) * VERTICIES_PER_QUAD)) {
    throw std::runtime_error("vertex buffer full");
  }
  RenderBatch batch;
  batch.start_idx = shared_vertex_buffer_count;
  batch.colour = colour;
  batch.opacity = clampedOpacity(opacity);
  batch.render_type = RenderBatch::TEXT;
  if (!hasFont()) {
    return batch;
  }
  const RenderJob job{&getActiveFont(), &text, x, y, scale, colour};
  float* end =
      &shared_vertex_buffer[static_cast<size_t>(shared_vertex_buffer_count) * VERTEX_FIELD_COUNT];
  batch.count = populateVertexArray(job, end);
  batch.texture_id = activeAtlasTexture();
  shared_vertex_buffer_count += batch.count;
  return batch;
}

FutureRenderBatch GLTextRenderer::createFutureRenderBatch(std::string text, float x, float y,
                                                          float scale, glm::vec3 colour) {
  return createFutureRenderBatch(std::move(text), x, y, scale, colour, 1.0f);
}

FutureRenderBatch GLTextRenderer::createFutureRenderBatch(std::string text, float x, float y,
                                                          float scale, glm::vec3 colour,
                                                          float opacity) {
  FutureRenderBatch future(FutureRenderBatch::TEXT);
  future.vertex_data = std::make_unique<float[]>(std::max<size_t>(text.size(), 1) *
                                                 VERTICIES_PER_QUAD * VERTEX_FIELD_COUNT);
  const RenderJob job{hasFont() ? &getActiveFont() : nullptr, &text, x, y, scale, colour};
  future.vertex_data_count = populateVertexArray(job, future.vertex_data.get());
  future.render_colour = glm::vec4(colour, clampedOpacity(opacity));
  future.texture_id = activeAtlasTexture();
  return future;
}

RenderBatch GLTextRenderer::createRenderBatch(const FutureRenderBatch& future) {
  const int vertices = future.vertex_data ? std::max(future.vertex_data_count, 0) : 0;
  if (exceedsBuffer(static_cast<long long>(shared_vertex_buffer_count) + vertices)) {
    throw std::runtime_error("vertex buffer full");
  }
  RenderBatch batch;
  batch.start_idx = shared_vertex_buffer_count;
  batch.count = vertices;
  batch.texture_id = future.texture_id;
  batch.colour = glm::vec3(future.render_colour);
  batch.opacity = future.render_colour.a;
  batch.render_type = RenderBatch::TEXT;
  if (vertices > 0) {
    appendVertices(future.vertex_data.get(), vertices);
  }
  return batch;
}

bool GLTextRenderer::isBufferFull(int additional_quad_capacity) const {
  return exceedsBuffer(static_cast<long long>(shared_vertex_buffer_count) +
                       4LL * additional_quad_capacity);
}

void GLTextRenderer::flush(const RenderBatch& batch) {
  const unsigned int program = static_cast<unsigned int>(shader.getShaderID());
  if (shared_vertex_buffer_count == 0 || program == 0) {
    return;
  }
  KIVO_GL(glBindVertexArray(VAO));
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, VBO));
  KIVO_GL(glBufferData(GL_ARRAY_BUFFER, VERTEX_BUFFER_MAX_SIZE, nullptr, GL_STREAM_DRAW));
  KIVO_GL(glBufferSubData(GL_ARRAY_BUFFER, 0,
                          static_cast<GLsizeiptr>(shared_vertex_buffer_count) * VERTEX_SIZE,
                          shared_vertex_buffer.get()));
  KIVO_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));

  if (bindings.program != program) {
    shader.use();
    bindings.program = program;
  }
  SHADER_LIB::GLShader::setVectorv3(static_cast<SHADER_LIB::Program>(program), text_color_location,
                                    batch.colour);
  SHADER_LIB::GLShader::setFloat(static_cast<SHADER_LIB::Program>(program), text_opacity_location,
                                 batch.opacity);
  if (bindings.texture != batch.texture_id) {
    KIVO_GL(glBindTexture(GL_TEXTURE_2D, batch.texture_id));
    bindings.texture = batch.texture_id;
  }
  const int indices = (batch.count / VERTICIES_PER_QUAD) * INDICIES_PER_QUAD;
  // Never read past the indices of the vertices actually held.
  const int available = (shared_vertex_buffer_count / VERTICIES_PER_QUAD) * INDICIES_PER_QUAD -
                        shared_vertex_indicies_drawn;
  const int drawn = std::clamp(indices, 0, std::max(available, 0));
  if (drawn > 0) {
    KIVO_GL(glDrawElements(
        GL_TRIANGLES, drawn, GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<uintptr_t>(shared_vertex_indicies_drawn) *
                                sizeof(unsigned int))));
  }
  shared_vertex_indicies_drawn += indices;
}

const FontFace* GLTextRenderer::face(int id) const {
  const GLFontSet& set = getFont(id);
  return set.face.get();
}

void GLTextRenderer::fallbackFonts(const int* ids, size_t count) {
  fallback_count = 0;
  for (size_t i = 0; i < count && fallback_count < MAX_FALLBACK_FONTS; ++i) {
    if (face(ids[i]) != nullptr) {
      fallback_ids[fallback_count++] = ids[i];
    }
  }
  shaped_text.forget();
}

size_t GLTextRenderer::facesFor(int font_id, FontFace** faces) const {
  const GLFontSet& primary = getFont(font_id);
  if (!primary.face) {
    return 0;
  }
  size_t count = 0;
  faces[count++] = primary.face.get();
  for (size_t i = 0; i < fallback_count; ++i) {
    FontFace* fallback = font_sets[static_cast<size_t>(fallback_ids[i])].face.get();
    if (fallback != faces[0]) {
      faces[count++] = fallback;
    }
  }
  return count;
}

const TEXT::ShapedText* GLTextRenderer::layout(const std::string& str, int font_id, int pixels) {
  FontFace* faces[MAX_FALLBACK_FONTS + 1];
  const size_t count = facesFor(font_id, faces);
  if (count == 0 || pixels < 1) {
    return nullptr;
  }
  return shaped_text.shaped(str, font_id, std::min(pixels, MAX_PIXEL_SIZE), faces, count, true,
                            QUAD_LIMIT);
}

TextSize GLTextRenderer::measureShaped(const std::string& str, int font_id, int pixels,
                                       float scale) const {
  FontFace* faces[MAX_FALLBACK_FONTS + 1];
  const size_t count = facesFor(font_id, faces);
  return count == 0 ? TextSize{}
                    : shaped_text.measure(str, font_id, pixels, MAX_PIXEL_SIZE, faces, count, scale,
                                          QUAD_LIMIT);
}

TextSize GLTextRenderer::measureDrawn(const std::string& str, float scale, int font_id) const {
  if (font_id < 0 || static_cast<size_t>(font_id) >= font_sets.size()) {
    DebugPrinter() << "KIVO TEXT error: measureText: no font " << font_id
                   << " is loaded; measured as 0 x 0" << std::endl;
    return {};
  }
  if (!TEXT_LAYOUT::usableScale("measureText", scale)) {
    return {};
  }
  return measureShaped(str, font_id, pixelsFor(getFont(font_id).font_size, scale), 1.0f);
}

int GLTextRenderer::pixelsFor(int font_size, float scale) {
  constexpr double LARGEST = 1 << 20; // pixels; far past any screen
  const double wanted = std::round(static_cast<double>(font_size) * static_cast<double>(scale));
  return wanted >= 1.0 ? static_cast<int>(std::min(wanted, LARGEST)) : 0;
}

int GLTextRenderer::writePlaced(const TEXT::ShapedText& text, size_t run, float x, float y,
                                float scale, float* out) {
  const TEXT::PlacedRun& placed = text.placed_runs[run];
  const float* quad =
      text.placed.data() + static_cast<size_t>(placed.first) * TEXT::ShapedText::PLACED_FLOATS;
  for (int q = 0; q < placed.count; ++q, quad += TEXT::ShapedText::PLACED_FLOATS, out += 16) {
    const float left = x + quad[0] * scale;
    const float top = y + quad[1] * scale;
    const float right = x + quad[2] * scale;
    const float bottom = y + quad[3] * scale;
    const float vertices[16] = {left,  top,    quad[4], quad[5],  // top-left
                                left,  bottom, quad[4], quad[7],  // bottom-left
                                right, bottom, quad[6], quad[7],  // bottom-right
                                right, top,    quad[6], quad[5]}; // top-right
    std::memcpy(out, vertices, sizeof(vertices));
  }
  return placed.count * VERTICIES_PER_QUAD;
}

RenderBatch GLTextRenderer::renderPlaced(const TEXT::ShapedText& text, size_t run, float x, float y,
                                         float scale, glm::vec3 colour, float opacity) {
  const int quads = text.placed_runs[run].count;
  if (exceedsBuffer(static_cast<long long>(shared_vertex_buffer_count) +
                    static_cast<long long>(quads) * VERTICIES_PER_QUAD)) {
    throw std::runtime_error("vertex buffer full");
  }
  RenderBatch batch;
  batch.start_idx = shared_vertex_buffer_count;
  batch.colour = colour;
  batch.opacity = clampedOpacity(opacity);
  batch.render_type = RenderBatch::TEXT;
  batch.texture_id = text.placed_runs[run].texture;
  float* end =
      &shared_vertex_buffer[static_cast<size_t>(shared_vertex_buffer_count) * VERTEX_FIELD_COUNT];
  batch.count = writePlaced(text, run, x, y, scale, end);
  shared_vertex_buffer_count += batch.count;
  return batch;
}

FutureRenderBatch GLTextRenderer::createFuturePlaced(const TEXT::ShapedText& text, size_t run,
                                                     float x, float y, float scale,
                                                     glm::vec3 colour, float opacity) {
  FutureRenderBatch future(FutureRenderBatch::TEXT);
  const int quads = std::max(text.placed_runs[run].count, 1);
  future.vertex_data = std::make_unique<float[]>(static_cast<size_t>(quads) * VERTICIES_PER_QUAD *
                                                 VERTEX_FIELD_COUNT);
  future.vertex_data_count = writePlaced(text, run, x, y, scale, future.vertex_data.get());
  future.render_colour = glm::vec4(colour, clampedOpacity(opacity));
  future.texture_id = text.placed_runs[run].texture;
  return future;
}

void GLTextRenderer::empty() {
  shared_vertex_buffer_count = 0;
  shared_vertex_indicies_drawn = 0;
}

} // namespace KIVO
