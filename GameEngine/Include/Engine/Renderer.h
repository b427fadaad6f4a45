#pragma once

/// @file
/// The renderer: the window, drawing, textures, fonts and shaders in one object.

#include <memory>
#include <string>

#include "Engine/Colours.h"
#include "Engine/Drawing.h"
#include "Engine/Font.h"
#include "Engine/Fonts.h"
#include "Engine/Shaders.h"
#include "Engine/Sprite.h"
#include "Engine/Texture.h"
#include "Engine/Textures.h"
#include "Engine/Window.h"

namespace KIVO {

/// The engine's renderer: one object made of the five parts a game draws
/// with. Window owns the window and its input; Drawing the frame and all
/// that is drawn into it; Textures the textures made from pixels; Fonts
/// loading, choosing and measuring fonts; Shaders the pixel shaders. Every
/// call lives in its part; a Renderer reaches them all, and a `Renderer&`
/// converts to any part's reference. Coordinates are logical pixels of the
/// game area: origin top-left, x right, y down.
///
/// Derived classes that override renderSprite or renderText should add
/// `using Renderer::renderSprite; using Renderer::renderText;` so that the
/// shorter overloads stay visible through the derived type (likewise for
/// the shape calls, createTexture, loadFont, measureText and findShader).
class Renderer : public Window, public Drawing, public Textures, public Fonts, public Shaders {
public:
  /// A renderer for `library`; no window until init.
  explicit Renderer(RenderLib library) : Window(library) {}
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  ~Renderer() override = default;

  /// Draws sprites through the shader built under `name` (see Drawing).
  bool useShader(const std::string& name) override;
};

} // namespace KIVO
