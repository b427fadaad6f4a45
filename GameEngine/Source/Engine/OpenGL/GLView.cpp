/*
 * Decides which surface is drawn into and how game coordinates map onto it. The window's
 * projection, an open render target's or either one combined with a camera is built in apply(),
 * which hands it to the batch and uploads it to a uniform buffer for the shaders. Anything that
 * switches target or camera flushes the batch before changing state, so that queued sprites are
 * drawn under the projection they were queued for, and calls apply() afterwards. An open target
 * sets the frame's camera aside and gives it back when it ends.
 */
#include "Engine/OpenGL/GLView.h"

#include <algorithm>
#include <cmath>

#include "Engine/OpenGL/GLApi.h"
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "Engine/Camera2D.h"
#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLCheck.h"
#include "Engine/OpenGL/GLSpriteBatch.h"
#include "Engine/OpenGL/GLTexture.h"
#include "Engine/OpenGL/GLTextureCache.h"

namespace KIVO {

namespace {
constexpr GLuint PROJECTION_BINDING = 0; // uniform-buffer binding point
} // namespace

void GLView::create(unsigned int width, unsigned int height) {
  target_width = width;
  target_height = height;
  // Bottom and top are swapped so that y runs downwards: in an 800 x 600 view, (0, 0) maps to (-1,
  // 1) and (800, 600) to (1, -1).
  projection_matrix = glm::ortho(0.0f, static_cast<float>(target_width),
                                 static_cast<float>(target_height), 0.0f, -1.0f, 1.0f);
  shader_data.projection = projection_matrix;
  KIVO_GL(glGenBuffers(1, &projection_ubo));
  KIVO_GL(glBindBuffer(GL_UNIFORM_BUFFER, projection_ubo));
  KIVO_GL(glBufferData(GL_UNIFORM_BUFFER, sizeof(ShaderData), &shader_data, GL_STATIC_DRAW));
  // The attachment to the binding point outlasts the unbinding below, so shaders keep reading this
  // buffer.
  KIVO_GL(glBindBufferBase(GL_UNIFORM_BUFFER, PROJECTION_BINDING, projection_ubo));
  KIVO_GL(glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(glm::mat4),
                          glm::value_ptr(shader_data.projection)));
  KIVO_GL(glBindBuffer(GL_UNIFORM_BUFFER, 0));
  updateShapeReach();
}

void GLView::release() {
  // ~0u marks that there is no buffer; a repeated release() does nothing, and apply() then skips
  // the upload.
  if (projection_ubo != ~0u) {
    KIVO_GL(glDeleteBuffers(1, &projection_ubo));
    projection_ubo = ~0u;
  }
}

void GLView::updateShapeReach() {
  // The world rectangle the projection maps onto -1..1, from its 2-D part:
  // ndc = A p + t.
  const glm::mat4& p = shader_data.projection;
  // Passed on before the determinant is tested, so meshes follow the new projection even when it
  // cannot be inverted.
  batch.vertexProjection(p, drawing_target != nullptr); // meshes are projected as written
  const double a = p[0][0], b = p[1][0], c = p[0][1], d = p[1][1];
  const double tx = p[3][0], ty = p[3][1];
  const double det = a * d - b * c;
  // A view that flattens everything, such as a camera with zero scale, has no inverse, and
  // dividing by its determinant would give infinities or NaN.
  if (!std::isfinite(det) || det == 0.0 || !std::isfinite(tx) || !std::isfinite(ty)) {
    batch.shapeReach(0.0, 0.0, 0.0, 0.0); // no region: as far as is safe
    return;
  }
  double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
  for (const double nx : {-1.0, 1.0}) {
    for (const double ny : {-1.0, 1.0}) {
      // The 2 x 2 inverse applied to ndc - t. For a plain 800 x 600 view a is 0.0025 and tx is -1,
      // so nx = 1 gives x = 2 / 0.0025 = 800. All four corners are tried because under a rotated
      // camera any of them can be the outermost.
      const double x = (d * (nx - tx) - b * (ny - ty)) / det;
      const double y = (a * (ny - ty) - c * (nx - tx)) / det;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // A view's size to each side: clipped edges that far out are far off screen.
  const double w = right - left;
  const double h = bottom - top;
  // The plain 800 x 600 view reaches from -800 to 1600 across and from -600 to 1200 down.
  batch.shapeReach(left - w, top - h, right + w, bottom + h);
}

bool GLView::fit(int window_w, int window_h, int framebuffer_w, int framebuffer_h,
                 Renderer::ScaleMode mode, bool on_window) {
  if (!game_area.fit(static_cast<int>(target_width), static_cast<int>(target_height), window_w,
                     window_h, framebuffer_w, framebuffer_h, mode)) {
    return false;
  }
  // While a render target is open its viewport stays; ending it sets this one.
  if (on_window && drawing_target == nullptr) {
    KIVO_GL(glViewport(game_area.x, game_area.y, game_area.width, game_area.height));
  }
  return true;
}

void GLView::clearBars(const Colour& clear) {
  if (!game_area.hasBars()) {
    // The scissor may still be on from a time when there were bars, and would cut the picture to
    // the old area.
    KIVO_GL(glDisable(GL_SCISSOR_TEST));
    return;
  }
  // glClear obeys the scissor, so it must be off for the black to reach the bars. The clear colour
  // is then put back for the frame's own clear.
  KIVO_GL(glDisable(GL_SCISSOR_TEST));
  KIVO_GL(glClearColor(0.0f, 0.0f, 0.0f, 1.0f));
  KIVO_GL(glClear(GL_COLOR_BUFFER_BIT));
  KIVO_GL(glClearColor(clear.r, clear.g, clear.b, 1.0f));
  // The frame's own clear and every draw stay inside the game area.
  KIVO_GL(glScissor(game_area.x, game_area.y, game_area.width, game_area.height));
  KIVO_GL(glEnable(GL_SCISSOR_TEST));
}

void GLView::apply() {
  glm::mat4 surface = projection_matrix;
  if (drawing_target != nullptr) {
    // Bottom row first on the y axis: the target's rows come out top first,
    // as a picture's do, so a sprite shows it the right way up.
    surface = glm::ortho(0.0f, static_cast<float>(drawing_target->getWidth()), 0.0f,
                         static_cast<float>(drawing_target->getHeight()), -1.0f, 1.0f);
  }
  // The right-hand matrix acts first: a point goes through the camera, then onto the surface.
  // updateShapeReach() reads this result, so it has to run after the assignment.
  shader_data.projection = camera_on ? surface * camera_view : surface;
  updateShapeReach();
  if (projection_ubo == ~0u) {
    return;
  }
  KIVO_GL(glBindBuffer(GL_UNIFORM_BUFFER, projection_ubo));
  KIVO_GL(glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(glm::mat4),
                          glm::value_ptr(shader_data.projection)));
  KIVO_GL(glBindBuffer(GL_UNIFORM_BUFFER, 0));
}

bool GLView::createTarget(const std::string& name, int width, int height, const Colour& clear) {
  GLTextureCache& cache = GLTextureCache::getInstance();
  // Re-making the open target would change its texture and framebuffer in the middle of drawing.
  if (drawing_target != nullptr && cache.find(name) == drawing_target) {
    DebugPrinter() << "KIVO TEXTURES error: createRenderTarget: refused for " << printable(name)
                   << ": it is being drawn into" << std::endl;
    return false;
  }
  GLTexture* target = cache.createTarget(name, width, height);
  if (target == nullptr) {
    return false;
  }
  // A new texture's contents are undefined: start transparent.
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  KIVO_GL(glDisable(GL_SCISSOR_TEST));
  KIVO_GL(glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer));
  KIVO_GL(glClearColor(0.0f, 0.0f, 0.0f, 0.0f));
  KIVO_GL(glClear(GL_COLOR_BUFFER_BIT));
  KIVO_GL(glClearColor(clear.r, clear.g, clear.b, 1.0f));
  KIVO_GL(glBindFramebuffer(GL_FRAMEBUFFER,
                            drawing_target != nullptr ? drawing_target->framebuffer : 0u));
  if (scissor == GL_TRUE) {
    KIVO_GL(glEnable(GL_SCISSOR_TEST));
  }
  return true;
}

bool GLView::beginTarget(const std::string& name, const Colour& clear_colour, float clear_opacity,
                         const Colour& clear) {
  // Targets do not nest: there is room to set aside just one frame camera.
  if (drawing_target != nullptr) {
    DebugPrinter() << "KIVO RENDERER error: beginRenderTarget: refused for " << printable(name)
                   << ": render target " << printable(drawing_target_name)
                   << " is open; end it first" << std::endl;
    return false;
  }
  GLTexture* target = GLTextureCache::getInstance().find(name);
  // The cache also finds ordinary pictures by name; a framebuffer of 0 tells them from render
  // targets.
  if (target == nullptr || target->framebuffer == 0) {
    DebugPrinter() << "KIVO RENDERER error: beginRenderTarget: refused for " << printable(name)
                   << ": no such render target" << std::endl;
    return false;
  }
  // What the frame queued so far is drawn where it belongs.
  batch.flush();
  drawing_target = target;
  drawing_target_name = name;
  // The target starts without a camera; one begun while it is open does not outlive it, since
  // endTarget() restores these two values.
  frame_camera_view = camera_view;
  frame_camera_on = camera_on;
  camera_on = false;
  KIVO_GL(glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer));
  KIVO_GL(glViewport(0, 0, static_cast<GLsizei>(target->getWidth()),
                     static_cast<GLsizei>(target->getHeight())));
  KIVO_GL(glDisable(GL_SCISSOR_TEST));
  // std::clamp would let NaN through, so any value that is not finite counts as opaque; 1.5
  // becomes 1 and -0.2 becomes 0.
  const float opacity = std::isfinite(clear_opacity) ? std::clamp(clear_opacity, 0.0f, 1.0f) : 1.0f;
  KIVO_GL(glClearColor(clear_colour.r, clear_colour.g, clear_colour.b, opacity));
  KIVO_GL(glClear(GL_COLOR_BUFFER_BIT));
  KIVO_GL(glClearColor(clear.r, clear.g, clear.b, 1.0f));
  // The target's alpha adds up as coverage, so that what is drawn over a
  // transparent clear stays opaque where it is opaque.
  KIVO_GL(
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
  // Runs after drawing_target is set and the camera is off, as both decide the matrix it builds.
  apply();
  return true;
}

bool GLView::endTarget(bool on_window) {
  if (drawing_target == nullptr) {
    DebugPrinter() << "KIVO RENDERER error: endRenderTarget: no render target is open" << std::endl;
    return false;
  }
  // Must come while the target's framebuffer and projection are still in force, or its last
  // sprites would land in the window.
  batch.flush();
  drawing_target = nullptr;
  drawing_target_name.clear();
  camera_view = frame_camera_view;
  camera_on = frame_camera_on;
  KIVO_GL(glBindFramebuffer(GL_FRAMEBUFFER, 0));
  KIVO_GL(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
  // beginTarget() replaced the viewport and switched the scissor off, so both are set again from
  // the current game area, which fit() may have changed meanwhile.
  if (on_window) {
    KIVO_GL(glViewport(game_area.x, game_area.y, game_area.width, game_area.height));
    if (game_area.hasBars()) {
      KIVO_GL(glScissor(game_area.x, game_area.y, game_area.width, game_area.height));
      KIVO_GL(glEnable(GL_SCISSOR_TEST));
    }
  }
  apply();
  return true;
}

void GLView::beginCamera(const Camera2D& camera) {
  // What is queued belongs to the earlier view and is drawn before the matrix changes.
  batch.flush();
  float m[6];
  camera.viewMatrix(m);
  camera_view = glm::mat4(1.0f);
  // The six numbers fill the matrix column by column: x' = m[0] x + m[2] y + m[4] and y' = m[1] x
  // + m[3] y + m[5].
  camera_view[0][0] = m[0];
  camera_view[0][1] = m[1];
  camera_view[1][0] = m[2];
  camera_view[1][1] = m[3];
  camera_view[3][0] = m[4];
  camera_view[3][1] = m[5];
  // Cameras do not stack: a second beginCamera() replaces the first, and a single endCamera()
  // returns to the plain view.
  camera_on = true;
  apply();
}

bool GLView::endCamera() {
  if (!camera_on) {
    DebugPrinter() << "KIVO RENDERER error: endCamera: no camera is on" << std::endl;
    return false;
  }
  batch.flush();
  camera_on = false;
  apply();
  return true;
}

// The target is ended before the camera is looked at, because endTarget() can bring back a camera
// that was on when the target was begun, and that one must be switched off too.
void GLView::endFrame(bool on_window) {
  if (drawing_target != nullptr) {
    DebugPrinter() << "KIVO RENDERER warning: postRender: render target "
                   << printable(drawing_target_name)
                   << " was left open at the end of the frame; ended" << std::endl;
    endTarget(on_window);
  }
  // A camera lasts for the frame it was begun in.
  if (camera_on) {
    batch.flush();
    camera_on = false;
    apply();
  }
}

} // namespace KIVO
