#pragma once

#include <memory>
#include <string>

#include <glm/mat4x4.hpp>

#include "Engine/GameArea.h"
#include "Engine/OpenGL/GLScreenshot.h"
#include "Engine/OpenGL/GLShader.h"
#include "Engine/OpenGL/GLShaderList.h"
#include "Engine/OpenGL/GLSpriteBatch.h"
#include "Engine/OpenGL/GLView.h"
#include "Engine/OpenGL/GLWindow.h"
#include "Engine/Renderer.h"

struct GLFWwindow;

namespace KIVO {

class GLSpriteRenderer;
class GLTextRenderer;
class GLTexture;
class GLVertexBatch;

// The OpenGL 4.1 core renderer: the batch with its two drawers and the
// fonts and shaders they use; the window, the view and the screenshot
// readback each have a class of their own, which it forwards to.
class GLRenderer : public Renderer {
public:
  // Programs the list can hold; pointers into it stay valid up to this size.
  static constexpr size_t MAX_SHADERS = GLShaderList::MAX_SHADERS;

  GLRenderer();
  ~GLRenderer() override;

  using Renderer::beginRenderTarget;
  using Renderer::createTexture;
  using Renderer::drawText;
  using Renderer::findShader;
  using Renderer::loadFont;
  using Renderer::measureText;
  using Renderer::renderCircle;
  using Renderer::renderLine;
  using Renderer::renderMesh;
  using Renderer::renderPolygon;
  using Renderer::renderPolygonOutline;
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
  void flush() override;
  bool useShader(const std::string& name) override;
  unsigned int drawCount() const override { return batch.drawCount(); }
  void textureFilter(TextureFilter filter) override;
  TextureFilter textureFilter() const override;
  bool textureFilter(const std::string& name, TextureFilter filter) override;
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
  // Shaped, at pixel size round(font size x scale), from glyph pages.
  void drawText(const std::string& str, float x, float y, float scale, const Colour& rgb,
                float opacity, float z_order) override;

  // Shapes and textures from pixels (through the batch and the texture cache).
  void renderRectangle(float x, float y, float width, float height, const Colour& rgb,
                       float opacity, float z_order) override;
  void renderRectangleOutline(float x, float y, float width, float height, float thickness,
                              const Colour& rgb, float opacity, float z_order) override;
  void renderLine(float x1, float y1, float x2, float y2, float width, const Colour& rgb,
                  float opacity, float z_order) override;
  void renderCircle(float centre_x, float centre_y, float radius, const Colour& rgb, float opacity,
                    float z_order) override;
  // Meshes and convex polygons, through the batch's vertex drawer.
  bool renderPolygon(const std::vector<Point2D>& points, const Colour& rgb, float opacity,
                     float z_order) override;
  bool renderPolygonOutline(const std::vector<Point2D>& points, float thickness, const Colour& rgb,
                            float opacity, float z_order) override;
  bool renderMesh(const Mesh& mesh, float z_order) override;
  bool drawsMeshes() const override { return vertex_batch != nullptr; }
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
  const GLTexture* drawingTarget() const { return view.drawingTarget(); }

  // The debug overlay (see DebugOverlay.h), which any renderer can show.
  void renderDebug();

  // Buffer swaps wait for this many screen refreshes; 0 (the default set by
  // init) leaves the frame rate uncapped.
  void setSwapInterval(int frames);
  int swapInterval() const { return gl_window.swapInterval(); }

  GLFWwindow* getWindow() const { return gl_window.handle(); }

  void resizable(bool on) override;
  void scaleMode(ScaleMode mode) override;
  // Where the game is drawn on the framebuffer and how the cursor maps back.
  const GameArea& gameArea() const { return view.gameArea(); }
  // Fits the game area to a window and framebuffer of these sizes: the
  // viewport, and the mapping the input uses. The window's size callbacks
  // call it with the real sizes; false, changing nothing, for sizes <= 0.
  bool fitGameArea(int window_w, int window_h, int framebuffer_w, int framebuffer_h);
  // Fits the game area to the window's current sizes.
  void fitGameArea();
  const glm::mat4& getProjectionMatrix() const { return view.projection(); }

  GLSpriteBatch& getBatch() { return batch; }
  GLSpriteRenderer* getSpriteRenderer() { return sprite_renderer.get(); }
  GLTextRenderer* getTextRenderer() { return text_renderer.get(); }
  GLVertexBatch* getVertexBatch() { return vertex_batch.get(); }

  // Every sprite program built so far (the instancing one and custom pixel shaders).
  GLShaderList& shaderList() { return shader_list; }
  const GLShaderList& shaderList() const { return shader_list; }

protected:
  int rebuildPixelShader(int id, const std::string& source, std::string* report) override;
  TextSize measureDrawnText(const std::string& str, float scale, int font_id) const override;
  void textSettingsChanged() override;

private:
  // Builds the drawer of meshes; without it (logged) they are refused.
  void initVertexBatch();

  GLWindow gl_window;               // declared first: the window system goes last
  unsigned int target_width = 640;  // logical pixels
  unsigned int target_height = 480; // logical pixels
  GLShaderList shader_list;         // outlives the sprite renderer, which builds into it
  std::unique_ptr<GLSpriteRenderer> sprite_renderer;
  std::unique_ptr<GLTextRenderer> text_renderer;
  std::unique_ptr<GLVertexBatch> vertex_batch; // null when its program does not build
  GLBindings bindings;                         // what is bound, for the drawers and the batch
  GLSpriteBatch batch{bindings};
  GLView view{batch};
  GLScreenshot screenshot;
};

} // namespace KIVO
