#pragma once

/// @file
/// Textures made from pixels and how every texture is sampled.

#include <string>

#include "Engine/Texture.h"

namespace KIVO {

/// The textures sprites are drawn with. A picture file becomes a texture
/// when a sprite loads it (Sprite::loadTexture); this part owns the ones a
/// game makes from its own pixels, updating them, and the filter every
/// texture is sampled with. A texture is known by its name: the picture's
/// path or the name it was made under. A Renderer is a Textures; a function
/// that only makes textures can take a `Textures&`.
class Textures {
public:
  Textures() = default;
  Textures(const Textures&) = delete;
  Textures& operator=(const Textures&) = delete;
  /// Releases the textures' state.
  virtual ~Textures() = default;

  /// Textures from pixels: width x height RGBA bytes, rows top first, tightly
  /// packed, registered under `name` so that Sprite::loadTexture(name) uses it
  /// like a picture file. Creating a name again re-fills the texture in place.
  /// `byte_count` is the buffer's length: a shorter buffer is refused. False
  /// (one log line, nothing allocated) for an empty name or buffer, a side
  /// outside 1..the largest picture side, or a call off the main thread.
  virtual bool createTexture(const std::string& name, const unsigned char* rgba,
                             long long byte_count, int width, int height) = 0;
  /// The buffer must hold width x height x 4 bytes; pass its length to the
  /// overload above to have a shorter one refused.
  bool createTexture(const std::string& name, const unsigned char* rgba, int width, int height) {
    const long long bytes = width > 0 && height > 0 ? 4LL * width * height : 0;
    return createTexture(name, rgba, bytes, width, height);
  }
  /// Re-uploads the rectangle (x, y, width, height) of the RGBA texture under
  /// `name` (made by createTexture or loaded from an RGBA picture) from
  /// width x height RGBA bytes. False (logged) for an unknown name or a
  /// rectangle that is empty or leaves the texture.
  virtual bool updateTexture(const std::string& name, int x, int y, int width, int height,
                             const unsigned char* rgba) = 0;

  ///@{
  /// How textures are sampled when drawn scaled: LINEAR (the default) or
  /// NEAREST. Switches every texture already loaded and the ones loaded later.
  virtual void textureFilter(TextureFilter filter) = 0;
  virtual TextureFilter textureFilter() const = 0;
  ///@}
  /// The filter of the one texture under `name` (a picture's path as a
  /// sprite loaded it, or the name it was made under): pixel art drawn sharp
  /// beside smooth pictures. The call above switches it with the others
  /// again. False, with one log line, for a name no texture is loaded under.
  virtual bool textureFilter(const std::string& name, TextureFilter filter);
};

} // namespace KIVO
