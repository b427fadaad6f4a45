#pragma once

/// @file
/// The engine's drawing interface and the sprite sort modes.

#include <memory>
#include <string>

#include "Engine/Colours.h"
#include "Engine/Font.h"
#include "Engine/Sprite.h"
#include "Engine/Texture.h"

namespace KIVO {

class Camera2D;
class Input;
namespace SHADER_LIB {
class Shader;
}

/// How the sprite batch groups and orders what it is given.
enum SpriteSortMode {
  IMMEDIATE = 0,     ///< every request is drawn at once
  DEFERRED = 1,      ///< batched in call order (the start-up mode)
  TEXTURE = 2,       ///< held until the next flush, ordered by texture
  BACK_TO_FRONT = 3, ///< held, ordered by descending z_order
  FRONT_TO_BACK = 4, ///< held, ordered by ascending z_order
};

/// The engine's drawing interface. Coordinates are logical pixels of the game
/// area: origin top-left, x right, y down.
///
/// Derived classes that override renderSprite or renderText should add
/// `using Renderer::renderSprite; using Renderer::renderText;` so that the
/// shorter overloads below stay visible through the derived type (likewise
/// for the shape calls and createTexture).
class Renderer {
public:
  /// The graphics library a renderer draws with; GLEW for the OpenGL renderer.
  enum RenderLib {
    INVALID = -1,
    PDCURSES = 0,
    PDCURSES_W32 = 1,
    GLEW = 2,
  };

  /// How the window takes the screen.
  enum WindowMode {
    FULLSCREEN = 0, ///< the whole monitor, in its own video mode
    WINDOWED = 1,   ///< a window of the game's size (the default)
    BORDERLESS = 2, ///< a window without decorations covering the monitor
  };

  /// How the game area fills a window whose size differs from the game's.
  enum ScaleMode {
    LETTERBOX = 0, ///< as large as fits with its aspect ratio kept; black bars around
    STRETCH = 1,   ///< the whole window, aspect ratio not kept
  };

  /// A renderer for `library`; no window until init.
  explicit Renderer(RenderLib library) : lib(library) {}
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  virtual ~Renderer() = default;

  /// The colour each frame starts from (steel blue by default).
  virtual void setClearColour(Colour rgb) = 0;
  /// Returns the font id, or -1.
  virtual int loadFont(const char* font, int pt) = 0;
  /// `name` is kept by pointer and must outlive the renderer. Returns the font id, or -1.
  virtual int loadFontFromMem(const char* name, const unsigned char* data, unsigned int size,
                              int pt) = 0;
  /// Opens the window for a game area of width x height pixels; false when it cannot.
  virtual bool init(int width, int height, WindowMode mode) = 0;
  /// True once the window has been asked to close.
  virtual bool exit() = 0;
  /// Starts a frame: clears it and opens the sprite batch.
  virtual void preRender() = 0;
  /// Ends a frame: draws what the batch holds.
  virtual void postRender() = 0;
  /// (x, y) is the baseline of the first line.
  virtual void renderText(std::string str, int x, int y, float scale, const Colour& rgb,
                          float z_order) = 0;
  /// The colour of text drawn without one (yellow-green by default).
  virtual void setDefaultTextColour(const Colour& rgb) = 0;
  /// The custom shader with this id, or null.
  virtual SHADER_LIB::Shader* findShader(int shader_handle) = 0;
  /// The font text is drawn with now.
  virtual const Font& getActiveFont() const = 0;
  /// Draws text with font `id` from now on (an id loadFont returned).
  virtual void setFont(int id) = 0;
  /// Draws the sprite as it is now; z_order orders it in the sorting modes.
  virtual void renderSprite(const Sprite& sprite, float z_order) = 0;
  /// How the batch groups and orders what follows (see SpriteSortMode).
  virtual void setSpriteMode(SpriteSortMode mode) = 0;
  /// Draw calls issued so far this frame, sprites and text alike. Requests a
  /// sorting mode still holds are not drawn yet, so not counted yet.
  virtual unsigned int drawCount() const = 0;
  ///@{
  /// How textures are sampled when drawn scaled: LINEAR (the default) or
  /// NEAREST. Switches every texture already loaded and the ones loaded later.
  virtual void textureFilter(TextureFilter filter) = 0;
  virtual TextureFilter textureFilter() const = 0;
  ///@}
  /// Switches the open window to `mode`.
  virtual void setWindowedMode(WindowMode mode) = 0;
  /// The open window's title (the string is copied); nothing before init.
  virtual void setWindowTitle(const char* title) = 0;
  /// Presents the frame and polls window events (input callbacks fire here).
  virtual void swapBuffers() = 0;
  /// A new input object attached to this renderer's window, or empty.
  virtual std::unique_ptr<Input> inputPtr() = 0;
  /// A new sprite of this renderer's kind, owned by the caller.
  virtual std::unique_ptr<Sprite> createUniqueSprite() = 0;
  /// NOTE: the caller owns the sprite and must delete it.
  virtual Sprite* createRawSprite() = 0;
  /// Compiles a fragment stage for sprites; returns the shader id, or -1.
  virtual int initPixelShader(std::string shader_source) = 0;
  /// Sprites drawn after this call use `shader`; null changes nothing.
  virtual void setActiveShader(SHADER_LIB::Shader* shader) = 0;

  // Text: measuring, opacity and a quieter start-up.

  ///@{
  /// The layout box renderText gives `str` in game pixels, from the same glyph
  /// advances it draws with: width = the pen advance of the widest line,
  /// height = line count x line height, baseline = the first line's baseline
  /// below the top, all times `scale`. Drawn at (x, y) the box spans
  /// x .. x + width and y - baseline .. y - baseline + height; a glyph's ink
  /// may lie a side bearing inside it. Line feeds start lines; a UTF-8
  /// character counts as the one '?' renderText draws for it. An empty string
  /// measures {0, 0}; so do an unknown font id and a negative or non-finite
  /// scale, with one log line. Allocates nothing; call it where you draw.
  /// Without a font id it measures in the active font.
  virtual TextSize measureText(const std::string& str, float scale) const = 0;
  virtual TextSize measureText(const std::string& str, float scale, int font_id) const = 0;
  ///@}
  /// renderText at `opacity`: 0 invisible .. 1 opaque (clamped); the other
  /// overloads draw at 1.
  virtual void renderText(std::string str, int x, int y, float scale, const Colour& rgb,
                          float z_order, float opacity) = 0;
  ///@{
  /// false before init quiets the start-up report: the uniform tables of the
  /// shader programs built and the size of each font atlas. Errors are always
  /// written. Default true.
  void verboseStartup(bool on) { verbose_startup = on; }
  bool verboseStartup() const { return verbose_startup; }
  ///@}
  ///@{
  /// Shapes: solid colour at `opacity` (0..1), drawn through the same batch,
  /// sort modes and z_order as sprites. Sizes are game pixels; a negative or
  /// non-finite value draws nothing (logged once), a zero size draws nothing.
  /// (x, y) is the top-left corner; an outline lies inside the rectangle.
  /// These and the texture calls below refuse (logged) off the main thread.
  virtual void renderRectangle(float x, float y, float width, float height, const Colour& rgb,
                               float opacity, float z_order) = 0;
  virtual void renderRectangleOutline(float x, float y, float width, float height, float thickness,
                                      const Colour& rgb, float opacity, float z_order) = 0;
  ///@}
  /// A band `width` wide centred on the segment, with flat ends at the two points.
  virtual void renderLine(float x1, float y1, float x2, float y2, float width, const Colour& rgb,
                          float opacity, float z_order) = 0;
  /// A filled disc with a smooth (anti-aliased) edge.
  virtual void renderCircle(float centre_x, float centre_y, float radius, const Colour& rgb,
                            float opacity, float z_order) = 0;

  /// Textures from pixels: width x height RGBA bytes, rows top first, tightly
  /// packed, registered under `name` so that Sprite::loadTexture(name) uses it
  /// like a picture file. Creating a name again re-fills the texture in place.
  /// `byte_count` is the buffer's length: a shorter buffer is refused. False
  /// (one log line, nothing allocated) for an empty name or buffer, or a side
  /// outside 1..the largest picture side.
  virtual bool createTexture(const std::string& name, const unsigned char* rgba,
                             long long byte_count, int width, int height) = 0;
  /// Re-uploads the rectangle (x, y, width, height) of the RGBA texture under
  /// `name` (made by createTexture or loaded from an RGBA picture) from
  /// width x height RGBA bytes. False (logged) for an unknown name or a
  /// rectangle that is empty or leaves the texture.
  virtual bool updateTexture(const std::string& name, int x, int y, int width, int height,
                             const unsigned char* rgba) = 0;

  ///@{
  /// Render targets: textures drawn into. createRenderTarget makes a
  /// width x height texture registered under `name`, cleared transparent;
  /// Sprite::loadTexture(name) then draws it like a picture (scaled, tinted,
  /// through a pixel shader), the right way up. Making a name again re-makes
  /// it in place at the new size. False (one log line) for an empty name, a
  /// side outside 1..the largest texture side, or while that target is being
  /// drawn into. The target has colour only: no depth or stencil.
  ///
  /// Between beginRenderTarget and endRenderTarget every sprite, text and
  /// shape is drawn into the target, in its own pixels (origin top-left, y
  /// down), with no camera; begin clears it to `clear_colour` at
  /// `clear_opacity` (the one-argument form: transparent). End restores the
  /// frame's drawing as it was (game area, bars, camera). Each costs one
  /// flush of the batch. Begin refuses (false, logged) an unknown target and
  /// nesting; end refuses when no target is open. postRender ends a target
  /// left open (logged). Do not draw a target's own texture into it.
  virtual bool createRenderTarget(const std::string& name, int width, int height);
  virtual bool beginRenderTarget(const std::string& name, const Colour& clear_colour,
                                 float clear_opacity);
  virtual bool endRenderTarget();
  bool beginRenderTarget(const std::string& name) {
    return beginRenderTarget(name, Colour(0.0f, 0.0f, 0.0f), 0.0f);
  }
  ///@}

  ///@{
  /// A camera: what is drawn between beginCamera and endCamera is given in
  /// world pixels and shown through `camera` (see Camera2D). It costs one
  /// flush each and nothing per sprite. endCamera returns to plain game
  /// pixels, for a HUD. Beginning again replaces the view; false (logged)
  /// for endCamera without a camera. Inside a render target the camera maps
  /// onto the target and ends with it.
  virtual bool beginCamera(const Camera2D& camera);
  virtual bool endCamera();
  ///@}

  /// The buffer must hold width x height x 4 bytes; pass its length to the
  /// overload above to have a shorter one refused.
  bool createTexture(const std::string& name, const unsigned char* rgba, int width, int height) {
    const long long bytes = width > 0 && height > 0 ? 4LL * width * height : 0;
    return createTexture(name, rgba, bytes, width, height);
  }
  ///@{
  /// The shape calls above at z_order 0; without `opacity`, opaque.
  void renderRectangle(float x, float y, float width, float height, const Colour& rgb,
                       float opacity) {
    renderRectangle(x, y, width, height, rgb, opacity, 0.0f);
  }
  void renderRectangle(float x, float y, float width, float height, const Colour& rgb) {
    renderRectangle(x, y, width, height, rgb, 1.0f, 0.0f);
  }
  void renderRectangleOutline(float x, float y, float width, float height, float thickness,
                              const Colour& rgb, float opacity) {
    renderRectangleOutline(x, y, width, height, thickness, rgb, opacity, 0.0f);
  }
  void renderRectangleOutline(float x, float y, float width, float height, float thickness,
                              const Colour& rgb) {
    renderRectangleOutline(x, y, width, height, thickness, rgb, 1.0f, 0.0f);
  }
  void renderLine(float x1, float y1, float x2, float y2, float width, const Colour& rgb,
                  float opacity) {
    renderLine(x1, y1, x2, y2, width, rgb, opacity, 0.0f);
  }
  void renderLine(float x1, float y1, float x2, float y2, float width, const Colour& rgb) {
    renderLine(x1, y1, x2, y2, width, rgb, 1.0f, 0.0f);
  }
  void renderCircle(float centre_x, float centre_y, float radius, const Colour& rgb,
                    float opacity) {
    renderCircle(centre_x, centre_y, radius, rgb, opacity, 0.0f);
  }
  void renderCircle(float centre_x, float centre_y, float radius, const Colour& rgb) {
    renderCircle(centre_x, centre_y, radius, rgb, 1.0f, 0.0f);
  }
  ///@}

  /// The library this renderer draws with.
  RenderLib getRenderLibrary() const { return lib; }
  /// The window mode now.
  WindowMode getWindowMode() const { return window_mode; }

  ///@{
  /// Lets the user resize the window; off by default, so the window keeps the
  /// game's size. Works before init and after (the window changes at once).
  /// Whatever the setting, a window that changes size (full screen, the window
  /// manager) shows the whole game area and the cursor maps to game coordinates.
  virtual void resizable(bool on) { window_resizable = on; }
  bool resizable() const { return window_resizable; }
  ///@}
  ///@{
  /// STRETCH (the default: the game area covers the whole window, as it always
  /// has) or LETTERBOX; any other value is refused with a log line.
  virtual void scaleMode(ScaleMode mode);
  ScaleMode scaleMode() const { return scale_mode; }
  ///@}

  /// renderSprite at z_order 0.
  void renderSprite(const Sprite& sprite) { renderSprite(sprite, 0.0f); }
  ///@{
  /// renderText at z_order 0; without `scale` at 1, without `rgb` in the default text colour.
  void renderText(std::string str, int x, int y, float scale, const Colour& rgb) {
    renderText(std::move(str), x, y, scale, rgb, 0.0f);
  }
  void renderText(std::string str, int x, int y, const Colour& rgb) {
    renderText(std::move(str), x, y, 1.0f, rgb, 0.0f);
  }
  void renderText(std::string str, int x, int y) {
    renderText(std::move(str), x, y, 1.0f, default_text_colour, 0.0f);
  }
  ///@}

  /// Saves the frame drawn so far as a PNG in the file system's write
  /// directory, named by date and time ("screenshot-2026-12-15-21-03-07.png",
  /// "-2"... for more in the same second): call it at the end of `render`,
  /// after the last draw of the frame. False, with one log line, when there
  /// is no window or no write directory, or the file cannot be written.
  virtual bool saveScreenshot();

  /// Reads a fragment shader through the virtual file system and compiles it
  /// like initPixelShader; -1 when the file is missing, empty or does not compile.
  int initPixelShaderFromFile(std::string filename);

protected:
  WindowMode window_mode = WINDOWED;                         ///< as the window is now
  bool window_resizable = false;                             ///< what resizable() reports
  ScaleMode scale_mode = STRETCH;                            ///< what scaleMode() reports
  RenderLib lib = INVALID;                                   ///< what getRenderLibrary() reports
  Colour cls = Colour(COLOURS::STEELBLUE);                   ///< the clear colour
  Colour default_text_colour = Colour(COLOURS::YELLOWGREEN); ///< for text drawn without a colour
  bool verbose_startup = true;                               ///< what verboseStartup() reports
};

} // namespace KIVO
