#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "Engine/OpenGL/GLShader.h"
#include "Engine/OpenGL/GLShaderList.h"
#include "Engine/OpenGL/GLSpriteBatch.h"
#include "Engine/OpenGL/GameArea.h"
#include "Engine/Renderer.h"

struct GLFWwindow;

namespace KIVO {

class GLSpriteRenderer;
class GLTextRenderer;
class GLTexture;

// The OpenGL 4.1 core renderer: one GLFW window, the orthographic projection
// shared through a uniform buffer, and the batch with its two drawers.
class GLRenderer : public Renderer {
public:
  // Programs the list can hold; pointers into it stay valid up to this size.
  static constexpr size_t MAX_SHADERS = GLShaderList::MAX_SHADERS;

  GLRenderer();
  ~GLRenderer() override;

  using Renderer::beginRenderTarget;
  using Renderer::createTexture;
  using Renderer::renderCircle;
  using Renderer::renderLine;
  using Renderer::renderRectangle;
  using Renderer::renderRectangleOutline;
  using Renderer::renderSprite;
  using Renderer::renderText;
  using Renderer::resizable;
  using Renderer::scaleMode;

  void setClearColour(Colour rgb) override;
  int loadFont(const char* font, int pt) override;
  int loadFontFromMem(const char* name, const unsigned char* data, unsigned int size,
                      int pt) override;
  bool init(int width, int height, WindowMode mode) override;
  bool exit() override;
  void preRender() override;
  void postRender() override;
  void renderText(std::string str, int x, int y, float scale, const Colour& rgb,
                  float z_order) override;
  void setDefaultTextColour(const Colour& rgb) override;
  SHADER_LIB::Shader* findShader(int shader_handle) override;
  const Font& getActiveFont() const override;
  void setFont(int id) override;
  void renderSprite(const Sprite& sprite, float z_order) override;
  void setSpriteMode(SpriteSortMode mode) override;
  unsigned int drawCount() const override { return batch.current_draw_count; }
  void textureFilter(TextureFilter filter) override;
  TextureFilter textureFilter() const override;
  void setWindowedMode(WindowMode mode) override;
  void setWindowTitle(const char* title) override;
  void swapBuffers() override;
  std::unique_ptr<Input> inputPtr() override;
  std::unique_ptr<Sprite> createUniqueSprite() override;
  Sprite* createRawSprite() override;
  int initPixelShader(std::string shader_source) override;
  void setActiveShader(SHADER_LIB::Shader* shader) override;
  TextSize measureText(const std::string& str, float scale) const override;
  TextSize measureText(const std::string& str, float scale, int font_id) const override;
  void renderText(std::string str, int x, int y, float scale, const Colour& rgb, float z_order,
                  float opacity) override;
  bool saveScreenshot() override;

  // Shapes and textures from pixels (through the batch and the texture cache).
  void renderRectangle(float x, float y, float width, float height, const Colour& rgb,
                       float opacity, float z_order) override;
  void renderRectangleOutline(float x, float y, float width, float height, float thickness,
                              const Colour& rgb, float opacity, float z_order) override;
  void renderLine(float x1, float y1, float x2, float y2, float width, const Colour& rgb,
                  float opacity, float z_order) override;
  void renderCircle(float centre_x, float centre_y, float radius, const Colour& rgb, float opacity,
                    float z_order) override;
  bool createTexture(const std::string& name, const unsigned char* rgba, long long byte_count,
                     int width, int height) override;
  bool updateTexture(const std::string& name, int x, int y, int width, int height,
                     const unsigned char* rgba) override;

  // Render targets and the camera (see Renderer).
  bool createRenderTarget(const std::string& name, int width, int height) override;
  bool beginRenderTarget(const std::string& name, const Colour& clear_colour,
                         float clear_opacity) override;
  bool endRenderTarget() override;
  bool beginCamera(const Camera2D& camera) override;
  bool endCamera() override;
  // The render target being drawn into, or null.
  const GLTexture* drawingTarget() const { return drawing_target; }

  // Queues the sort mode and the draw count so far, in pink, below the FPS figure.
  void renderDebug();

  // Buffer swaps wait for this many screen refreshes; 0 (the default set by
  // init) leaves the frame rate uncapped.
  void setSwapInterval(int frames);
  int swapInterval() const { return swap_interval; }

  GLFWwindow* getWindow() const { return window; }

  void resizable(bool on) override;
  void scaleMode(ScaleMode mode) override;
  // Where the game is drawn on the framebuffer and how the cursor maps back.
  const GameArea& gameArea() const { return game_area; }
  // Fits the game area to a window and framebuffer of these sizes: the
  // viewport, and the mapping the input uses. The window's size callbacks
  // call it with the real sizes; false, changing nothing, for sizes <= 0.
  bool fitGameArea(int window_w, int window_h, int framebuffer_w, int framebuffer_h);
  // Fits the game area to the window's current sizes.
  void fitGameArea();
  const glm::mat4& getProjectionMatrix() const { return projection_matrix; }

  GLSpriteBatch& getBatch() { return batch; }
  GLSpriteRenderer* getSpriteRenderer() { return sprite_renderer.get(); }
  GLTextRenderer* getTextRenderer() { return text_renderer.get(); }

  // Every sprite program built so far (the instancing one and custom pixel shaders).
  GLShaderList& shaderList() { return shader_list; }
  const GLShaderList& shaderList() const { return shader_list; }

private:
  struct ShaderData {
    glm::mat4 projection{1.0f};
  };

  void createProjection();
  // Writes the projection of what is drawn into now (the game area or the
  // open render target, times the camera's view when one is on) to the
  // uniform buffer.
  void applyProjection();
  // Keeps the batch's shapes to a few views around what the projection in
  // the uniform buffer shows.
  void updateShapeReach();
  // Clears the bars around a letterboxed game area and clips drawing to it.
  void clearBars();

  unsigned int target_width = 640;  // logical pixels
  unsigned int target_height = 480; // logical pixels
  unsigned int desktop_res[2] = {0, 0};
  unsigned int desktop_refresh = 60; // Hz
  GLShaderList shader_list;          // outlives the sprite renderer, which builds into it
  std::unique_ptr<GLSpriteRenderer> sprite_renderer;
  std::unique_ptr<GLTextRenderer> text_renderer;
  GLFWwindow* window = nullptr;
  unsigned int active_texture = 0; // last texture bound, shared with the drawers
  unsigned int active_shader = 0;  // last program made current, shared likewise
  GLSpriteBatch batch;
  glm::mat4 projection_matrix{1.0f};
  unsigned int projection_ubo = ~0u; // no buffer yet
  bool glfw_started = false;
  int swap_interval = 0; // screen refreshes per buffer swap
  GameArea game_area;
  GLTexture* drawing_target = nullptr; // the open render target, owned by the texture cache
  std::string drawing_target_name;
  glm::mat4 camera_view{1.0f};
  bool camera_on = false;
  glm::mat4 frame_camera_view{1.0f}; // the frame's camera, kept while a target is open
  bool frame_camera_on = false;

  ShaderData shader_data; // what the uniform buffer holds

  // GLFW's size callbacks carry only the window, and its user pointer belongs
  // to the input: the renderers with a window are listed here to be found.
  static std::vector<GLRenderer*> sized_renderers;
  static void windowSizeCallback(GLFWwindow* window, int width, int height);
};

} // namespace KIVO
