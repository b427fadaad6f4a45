#pragma once

#include <string>

#include <glm/mat4x4.hpp>

#include "Engine/Colours.h"
#include "Engine/GameArea.h"
#include "Engine/Renderer.h"

namespace KIVO {

class Camera2D;
class GLSpriteBatch;
class GLTexture;

// Where and how the frame is drawn: the projection in its uniform buffer, the
// game area on the window's framebuffer (viewport, letterbox bars, scissor),
// the open render target's framebuffer and the camera.
class GLView {
public:
  // The batch is flushed before the view changes and told the shapes' reach.
  explicit GLView(GLSpriteBatch& batch) : batch(batch) {}
  GLView(const GLView&) = delete;
  GLView& operator=(const GLView&) = delete;

  // Builds the uniform buffer with the projection of a width x height game.
  void create(unsigned int width, unsigned int height);
  // Deletes the uniform buffer; the context must be current.
  void release();

  // See GLRenderer::fitGameArea; the viewport is set only on a window.
  bool fit(int window_w, int window_h, int framebuffer_w, int framebuffer_h,
           Renderer::ScaleMode mode, bool on_window);
  // Clears the bars around a letterboxed game area and clips drawing to it;
  // `clear` is the frame's own clear colour, restored afterwards.
  void clearBars(const Colour& clear);

  // The render target calls of Renderer; `clear` as for clearBars.
  bool createTarget(const std::string& name, int width, int height, const Colour& clear);
  bool beginTarget(const std::string& name, const Colour& clear_colour, float clear_opacity,
                   const Colour& clear);
  bool endTarget(bool on_window);
  void beginCamera(const Camera2D& camera);
  bool endCamera();
  // Ends what the frame left on: a render target (with a warning) and the camera.
  void endFrame(bool on_window);

  const GameArea& gameArea() const { return game_area; }
  const glm::mat4& projection() const { return projection_matrix; }
  const GLTexture* drawingTarget() const { return drawing_target; }
  const std::string& drawingTargetName() const { return drawing_target_name; }

private:
  struct ShaderData {
    glm::mat4 projection{1.0f};
  };

  // Writes the projection of what is drawn into now (the game area or the
  // open render target, times the camera's view when one is on) to the
  // uniform buffer.
  void apply();
  // Keeps the batch's shapes to a few views around what the projection in
  // the uniform buffer shows.
  void updateShapeReach();

  GLSpriteBatch& batch;
  unsigned int target_width = 640;  // logical pixels
  unsigned int target_height = 480; // logical pixels
  ShaderData shader_data;           // what the uniform buffer holds
  glm::mat4 projection_matrix{1.0f};
  unsigned int projection_ubo = ~0u; // no buffer yet
  GameArea game_area;
  GLTexture* drawing_target = nullptr; // the open render target, owned by the texture cache
  std::string drawing_target_name;
  glm::mat4 camera_view{1.0f};
  bool camera_on = false;
  glm::mat4 frame_camera_view{1.0f}; // the frame's camera, kept while a target is open
  bool frame_camera_on = false;
};

} // namespace KIVO
