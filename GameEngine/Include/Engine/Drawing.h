#pragma once

/// @file
/// Drawing a frame: sprites, text, shapes, the batch's mode, the camera,
/// render targets and the pixel shader in use.

#include <memory>
#include <string>

#include "Engine/Colours.h"
#include "Engine/Mesh.h"
#include "Engine/Point2D.h"
#include "Engine/Sprite.h"

namespace KIVO {

class Camera2D;
namespace SHADER_LIB {
class Shader;
}

/// How the sprite batch groups and orders what it is given. Its type is fixed
/// so that a value from outside (a file, a cast) can be checked and refused.
enum SpriteSortMode : int {
  IMMEDIATE = 0,     ///< every request is drawn at once
  DEFERRED = 1,      ///< batched in call order (the start-up mode)
  TEXTURE = 2,       ///< held until the next flush, ordered by texture
  BACK_TO_FRONT = 3, ///< held, ordered by descending z_order
  FRONT_TO_BACK = 4, ///< held, ordered by ascending z_order
};

/// Everything drawn into a frame. It owns the frame (preRender ..
/// postRender), the batch every draw goes through and its sort mode, the
/// sprites, text and shapes drawn, the camera they are seen through, the
/// render target they land in and the pixel shader sprites are drawn with.
/// Positions are game pixels (origin top-left, x right, y down) given as
/// floats; every draw call takes its arguments in one order: what is drawn,
/// position, size, colour, opacity (0..1), then depth (z_order, used by the
/// sorting modes). A Renderer is a Drawing; a function that only draws can
/// take a `Drawing&`.
///
/// Derived classes that override renderSprite or renderText should add
/// `using Drawing::renderSprite; using Drawing::renderText;` so that the
/// shorter overloads below stay visible through the derived type (likewise
/// for the shape calls).
class Drawing {
public:
  Drawing() = default;
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;
  /// Releases the drawing state.
  virtual ~Drawing() = default;

  /// The colour each frame starts from (steel blue by default).
  virtual void setClearColour(Colour rgb) = 0;
  /// Starts a frame: clears it and opens the sprite batch.
  virtual void preRender() = 0;
  /// Ends a frame: draws what the batch holds.
  virtual void postRender() = 0;

  /// Draws the sprite as it is now; z_order orders it in the sorting modes.
  virtual void renderSprite(const Sprite& sprite, float z_order) = 0;
  /// renderSprite at z_order 0.
  void renderSprite(const Sprite& sprite) { renderSprite(sprite, 0.0f); }
  /// A new sprite of this renderer's kind, owned by the caller.
  virtual std::unique_ptr<Sprite> createUniqueSprite() = 0;
  /// NOTE: the caller owns the sprite and must delete it.
  virtual Sprite* createRawSprite() = 0;

  ///@{
  /// Text in the active font (see Fonts), its first baseline at (x, y), drawn
  /// `scale` times its pixel size in `rgb` at `opacity`; without a colour in
  /// the default text colour, without `scale` at 1. Glyphs sit on whole game
  /// pixels, so x and y are rounded to the nearest one. A non-finite or
  /// out-of-range position or scale draws nothing, with one log line. Any
  /// UTF-8 string: shaped, in its own direction, its glyphs rasterised at
  /// pixel size round(font size x scale) where the renderer can (the OpenGL
  /// one does); by default it hands the rounded position to renderText.
  virtual void drawText(const std::string& str, float x, float y, float scale, const Colour& rgb,
                        float opacity, float z_order);
  void drawText(const std::string& str, float x, float y, float scale, const Colour& rgb,
                float opacity) {
    drawText(str, x, y, scale, rgb, opacity, 0.0f);
  }
  void drawText(const std::string& str, float x, float y, float scale, const Colour& rgb) {
    drawText(str, x, y, scale, rgb, 1.0f, 0.0f);
  }
  void drawText(const std::string& str, float x, float y) {
    drawText(str, x, y, 1.0f, default_text_colour, 1.0f, 0.0f);
  }
  ///@}
  /// Text at whole pixels with the depth before the opacity: the older form
  /// of drawText. (x, y) is the baseline of the first line.
  virtual void renderText(std::string str, int x, int y, float scale, const Colour& rgb,
                          float z_order) = 0;
  /// renderText at `opacity`: 0 invisible .. 1 opaque (clamped); the other
  /// overloads draw at 1.
  virtual void renderText(std::string str, int x, int y, float scale, const Colour& rgb,
                          float z_order, float opacity) = 0;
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
  /// The colour of text drawn without one (yellow-green by default).
  virtual void setDefaultTextColour(const Colour& rgb) = 0;

  ///@{
  /// Shapes: solid colour at `opacity` (0..1), drawn through the same batch,
  /// sort modes and z_order as sprites. Sizes are game pixels; a negative or
  /// non-finite value draws nothing (logged once), a zero size draws nothing.
  /// (x, y) is the top-left corner; an outline lies inside the rectangle.
  /// These refuse (logged) off the main thread.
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

  ///@{
  /// Convex polygons and meshes: through the same batch, sort modes and
  /// z_order as sprites and shapes, in submission order. Points are game
  /// pixels, in either turning order. A polygon needs at least three
  /// finite points, a non-zero area and no corner turning against the
  /// others (points in a line along an edge are allowed); anything else is
  /// refused: false and one log line. The outline lies inside the polygon,
  /// `thickness` wide; an outline too thick to leave a hole draws the
  /// polygon filled. The base class draws none of them (false, one line).
  virtual bool renderPolygon(const std::vector<Point2D>& points, const Colour& rgb, float opacity,
                             float z_order);
  virtual bool renderPolygonOutline(const std::vector<Point2D>& points, float thickness,
                                    const Colour& rgb, float opacity, float z_order);
  bool renderPolygon(const std::vector<Point2D>& points, const Colour& rgb, float opacity) {
    return renderPolygon(points, rgb, opacity, 0.0f);
  }
  bool renderPolygon(const std::vector<Point2D>& points, const Colour& rgb) {
    return renderPolygon(points, rgb, 1.0f, 0.0f);
  }
  bool renderPolygonOutline(const std::vector<Point2D>& points, float thickness, const Colour& rgb,
                            float opacity) {
    return renderPolygonOutline(points, thickness, rgb, opacity, 0.0f);
  }
  bool renderPolygonOutline(const std::vector<Point2D>& points, float thickness,
                            const Colour& rgb) {
    return renderPolygonOutline(points, thickness, rgb, 1.0f, 0.0f);
  }
  /// The mesh's triangles, its picture tinted by each corner's colour and
  /// opacity (blended across the triangle), or solid without a picture.
  /// Refused (false, one log line): no triangles, a vertex or index count
  /// that is not a whole number of triangles, an index past the vertices, a
  /// value that is not finite (or whose sum with the others leaves the float
  /// range), more than MAX_MESH_VERTICES corners, or a picture that cannot
  /// be loaded (the one line is then the texture cache's, naming the file).
  /// A mesh is drawn with the picture's own filter; pixel shaders set with
  /// useShader apply to sprites only.
  virtual bool renderMesh(const Mesh& mesh, float z_order);
  bool renderMesh(const Mesh& mesh) { return renderMesh(mesh, 0.0f); }
  /// Whether renderMesh draws here (the OpenGL renderer's does); particle
  /// emitters use it to draw through one mesh instead of a call per particle.
  virtual bool drawsMeshes() const { return false; }
  /// The most corners (vertices, or indices when given) one mesh may have.
  static constexpr unsigned int MAX_MESH_VERTICES = 1u << 22;
  ///@}

  /// How the batch groups and orders what follows (see SpriteSortMode); what
  /// the old mode holds is drawn first.
  virtual void setSpriteMode(SpriteSortMode mode) = 0;
  /// The mode setSpriteMode set last (DEFERRED at start-up).
  SpriteSortMode spriteMode() const { return sprite_mode; }
  /// Draws what the batch holds now, so that drawCount covers it. The
  /// sorting modes order only what is held together, so flushing in the
  /// middle of a frame splits their order in two.
  virtual void flush() {}
  /// Draw calls issued so far this frame, sprites and text alike. Requests a
  /// sorting mode still holds are not drawn yet, so not counted yet.
  virtual unsigned int drawCount() const = 0;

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

  /// Sprites drawn after this call use the pixel shader loaded under `name`
  /// (see Shaders); "default" is the engine's own sprite program. False, with
  /// one log line, for a name no shader was loaded under.
  virtual bool useShader(const std::string& name);
  /// Sprites drawn after this call use `shader` (one findShader returned);
  /// null changes nothing.
  virtual void setActiveShader(SHADER_LIB::Shader* shader) = 0;

protected:
  /// The whole-pixel position drawText draws `str` at; false, with its one
  /// log line, for a position, scale or depth it refuses.
  static bool textPosition(const std::string& str, float x, float y, float scale, float z_order,
                           int& pixel_x, int& pixel_y);

  Colour cls = Colour(COLOURS::STEELBLUE);                   ///< the clear colour
  Colour default_text_colour = Colour(COLOURS::YELLOWGREEN); ///< for text drawn without a colour
  SpriteSortMode sprite_mode = DEFERRED; ///< what spriteMode() reports; set by setSpriteMode
};

} // namespace KIVO
