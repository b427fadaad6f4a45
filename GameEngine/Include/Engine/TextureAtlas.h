#pragma once

/// @file
/// Many small pictures packed into one texture, so that sprites showing them draw together.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace KIVO {

class Sprite;
class Textures;

/// Where one picture of an atlas is drawn from.
struct AtlasRegion {
  std::string picture; ///< the picture's path, as the texture cache spells it
  std::string texture; ///< the atlas's name, or the picture's own path when it did not fit
  int x = 0;           ///< left edge in `texture`, texels
  int y = 0;           ///< top edge in `texture`, texels
  int width = 0;       ///< the picture's width, texels
  int height = 0;      ///< the picture's height, texels
};

/// Pictures loaded together and packed at load time into one RGBA texture
/// (one page), each picture a named region of it: sprites showing them share
/// the texture, so a frame of them costs one draw. Each picture is padded
/// with copies of its edge texels, so that a sprite drawn scaled with linear
/// filtering never reads its neighbour. A picture too large for the page (or
/// with no room left on it) keeps its own texture, loaded like any picture.
///
/// The atlas texture lives in the texture cache under the atlas's name, like
/// a texture made from pixels, until the renderer goes away.
class TextureAtlas {
public:
  static constexpr int MAX_PAGE_SIDE = 2048;    ///< texels, or the GPU's limit when smaller
  static constexpr int MAX_PADDING = 16;        ///< texels around each picture
  static constexpr size_t MAX_PICTURES = 65536; ///< pictures one pack may be given

  /// An empty atlas.
  TextureAtlas() = default;

  /// Reads every picture of `pictures` (paths of the file system) and packs
  /// them into the texture `name` of `textures`, each with `padding` texels
  /// of its edge around it, uploaded once. A picture named twice is packed
  /// once. Refused whole, with one log line, nothing made and the atlas as it
  /// was, for an empty name or list, a padding outside 0..MAX_PADDING, more
  /// than MAX_PICTURES, a picture that cannot be read or decoded, or a
  /// texture the renderer does not take (createTexture then writes the line),
  /// or a call off the graphics thread.
  bool pack(Textures& textures, const std::string& name, const std::vector<std::string>& pictures,
            int padding = 2);

  /// Shows `picture` on `sprite`: its texture becomes the one the picture is
  /// packed in, its source rectangle and its size (before scaling) the
  /// picture's. False, with one log line, for a picture not in the atlas
  /// (the sprite unchanged) or a texture that cannot load (the sprite then
  /// has none, as loadTexture leaves it).
  bool show(Sprite& sprite, const std::string& picture) const;

  /// The region of `picture`, or null (not logged: a question) when the
  /// atlas has none of that path.
  const AtlasRegion* region(const std::string& picture) const;
  /// The regions, in the order the pictures were given.
  const std::vector<AtlasRegion>& regions() const { return packed; }
  /// The atlas texture's name; empty before a pack.
  const std::string& name() const { return atlas_name; }
  int pageWidth() const { return page_size[0]; }  ///< texels; 0 when nothing is on the page
  int pageHeight() const { return page_size[1]; } ///< texels

private:
  std::string atlas_name;
  int page_size[2] = {0, 0};
  std::vector<AtlasRegion> packed;
  std::map<std::string, size_t> by_picture; ///< region numbers by picture path
};

} // namespace KIVO
