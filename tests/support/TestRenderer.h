#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Font.h"
#include "Engine/Renderer.h"
#include "support/DrawnShape.h"
#include "support/DrawnSprite.h"
#include "support/DrawnText.h"

namespace KIVO::TEXT {
class TextMeasurer;
}

namespace kivotest {
// A renderer without a window for gameplay tests. Sprites it creates are
// TestSprites: they read the real pictures' sizes through the virtual file
// system (mount the data folder first, see TestFileSystem.h). Every draw
// request is recorded in call order; preRender() starts a new frame and
// clears the records, so after a frame's render calls sprites() and
// texts() hold exactly what that frame drew.
//
//   kivotest::TestRenderer renderer;
//   Player player;
//   player.init(&renderer, "/data/Characters/Orrin.png", 10, 20);
//   renderer.preRender();
//   renderer.renderSprite(*player.spriteComponent()->getSprite());
//   EXPECT_EQ(renderer.countSprites("/data/Characters/Orrin.png"), 1u);
//
// The renderer must outlive the loads of the sprites it created.
class TestRenderer : public KIVO::Renderer {
public:
  TestRenderer();
  // Runs on_destroyed.
  ~TestRenderer() override;

  using KIVO::Renderer::createTexture;
  using KIVO::Renderer::renderCircle;
  using KIVO::Renderer::renderLine;
  using KIVO::Renderer::renderRectangle;
  using KIVO::Renderer::renderRectangleOutline;
  using KIVO::Renderer::renderSprite;
  using KIVO::Renderer::renderText;

  void setClearColour(KIVO::Colour rgb) override;
  // Fonts are only counted: returns 1, 2, ... (0 is the built-in font).
  int loadFont(const char* font, int pt) override;
  int loadFontFromMem(const char* name, const unsigned char* data, unsigned int size,
                      int pt) override;
  // Records the size; always succeeds.
  bool init(int width, int height, WindowMode mode) override;
  // False until requestExit(), or until closeAfter's count of presents.
  bool exit() override;
  // Starts a frame: clears the recorded sprites and texts.
  void preRender() override;
  void postRender() override;
  void renderText(std::string str, int x, int y, float scale, const KIVO::Colour& rgb,
                  float z_order) override;
  void setDefaultTextColour(const KIVO::Colour& rgb) override;
  // There are no shaders: always null.
  KIVO::SHADER_LIB::Shader* findShader(int shader_handle) override;
  const KIVO::Font& getActiveFont() const override;
  void setFont(int id) override;
  void renderSprite(const KIVO::Sprite& sprite, float z_order) override;
  void setSpriteMode(KIVO::SpriteSortMode mode) override;
  // Nothing reaches a GPU here.
  unsigned int drawCount() const override { return 0; }
  // Recorded only: nothing is sampled here.
  void textureFilter(KIVO::TextureFilter filter) override { texture_filter = filter; }
  KIVO::TextureFilter textureFilter() const override { return texture_filter; }
  void setWindowedMode(WindowMode mode) override;
  void setWindowTitle(const char* title) override;
  // Counts presented frames, then runs on_present.
  void swapBuffers() override;
  // There is no window to read input from: always empty.
  std::unique_ptr<KIVO::Input> inputPtr() override;
  std::unique_ptr<KIVO::Sprite> createUniqueSprite() override;
  KIVO::Sprite* createRawSprite() override;
  // There is no shader compiler: always -1.
  int initPixelShader(std::string shader_source) override;
  void setActiveShader(KIVO::SHADER_LIB::Shader* shader) override;
  // Measures with the built-in font's real advances and line spacing, read
  // from the same face at the same size as the OpenGL renderer's (and
  // shaped like it past printable ASCII), so the numbers match what it
  // would draw. Fonts loaded here are only counted:
  // their ids measure like the built-in font; other ids give {0, 0} and a
  // log line, as does a negative or non-finite scale.
  KIVO::TextSize measureText(const std::string& str, float scale) const override;
  KIVO::TextSize measureText(const std::string& str, float scale, int font_id) const override;
  // Recorded like the other overloads, with the opacity.
  void renderText(std::string str, int x, int y, float scale, const KIVO::Colour& rgb,
                  float z_order, float opacity) override;
  // Shapes are recorded in call order (shapes()), sizes as given.
  void renderRectangle(float x, float y, float width, float height, const KIVO::Colour& rgb,
                       float opacity, float z_order) override;
  void renderRectangleOutline(float x, float y, float width, float height, float thickness,
                              const KIVO::Colour& rgb, float opacity, float z_order) override;
  void renderLine(float x1, float y1, float x2, float y2, float width, const KIVO::Colour& rgb,
                  float opacity, float z_order) override;
  void renderCircle(float centre_x, float centre_y, float radius, const KIVO::Colour& rgb,
                    float opacity, float z_order) override;
  // Keeps the name and size, so that this renderer's sprites can load the
  // name; refuses what the engine refuses (no name or pixels, a side outside
  // 1..8192, a short buffer). Pixels are not kept.
  bool createTexture(const std::string& name, const unsigned char* rgba, long long byte_count,
                     int width, int height) override;
  // True for a created name and a rectangle inside it.
  bool updateTexture(const std::string& name, int x, int y, int width, int height,
                     const unsigned char* rgba) override;

  // The shapes the current frame drew, in call order.
  const std::vector<DrawnShape>& shapes() const;
  // The size of the texture created under `name`, or {0, 0}. Asked by TestSprite.
  std::pair<int, int> createdTextureSize(const std::string& name) const;
  // Successful updateTexture calls.
  int textureUpdates() const;

  // What the current frame drew, in call order.
  const std::vector<DrawnSprite>& sprites() const;
  const std::vector<DrawnText>& texts() const;
  // How many recorded sprites were loaded from `texture_path`.
  std::size_t countSprites(const std::string& texture_path) const;
  // The first recorded text equal to `text`, or null.
  const DrawnText* findText(const std::string& text) const;
  // Forgets the current frame's records without starting a frame.
  void clearFrame();

  // Every picture load by this renderer's sprites, in order.
  const std::vector<std::string>& loadedPaths() const;
  // The loads that failed, in order.
  const std::vector<std::string>& failedPaths() const;
  // Called by TestSprite.
  void noteLoad(const std::string& path, bool succeeded);

  int frameCount() const;   // preRender calls
  int presentCount() const; // swapBuffers calls
  int width() const;
  int height() const;
  KIVO::Colour clearColour() const;
  KIVO::Colour defaultTextColour() const;
  KIVO::SpriteSortMode spriteMode() const;
  const std::string& windowTitle() const;
  // The font id last handed to setFont; -1 before any.
  int selectedFont() const;
  void requestExit();
  // The "window" closes once this many frames were presented (-1: never).
  void closeAfter(int presents);

  // Hooks for tests that watch the calls as they come. The frame brackets
  // name themselves ("preRender", "postRender", "swapBuffers") to
  // on_frame_call; on_present runs after each present with the count so
  // far, where a window would deliver its events; on_text sees each text
  // as it is recorded (the records go at the next frame); on_destroyed runs
  // when the renderer goes.
  std::function<void(const char* call)> on_frame_call;
  std::function<void(int presents)> on_present;
  std::function<void(const DrawnText&)> on_text;
  std::function<void()> on_destroyed;

private:
  std::vector<DrawnSprite> drawn_sprites;
  std::vector<DrawnText> drawn_texts;
  std::vector<DrawnShape> drawn_shapes;
  std::map<std::string, std::pair<int, int>> created_textures;
  int texture_updates = 0;
  std::vector<std::string> loaded_paths;
  std::vector<std::string> failed_paths;
  KIVO::Font font;
  std::array<int, 128> advances{}; // the built-in font's, whole pixels, by character code
  // Strings past printable ASCII are shaped, as the real renderer shapes them.
  std::unique_ptr<KIVO::TEXT::TextMeasurer> shaped_measure;
  int font_count = 1;
  int frames = 0;
  int presents = 0;
  int close_after = -1;
  int selected_font = -1;
  KIVO::TextureFilter texture_filter = KIVO::TextureFilter::LINEAR;
  int target_width = 0;
  int target_height = 0;
  KIVO::SpriteSortMode sort_mode = KIVO::DEFERRED;
  std::string title;
  bool exit_requested = false;
};
} // namespace kivotest
