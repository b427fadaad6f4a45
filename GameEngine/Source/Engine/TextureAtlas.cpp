#include "Engine/TextureAtlas.h"

#include <algorithm>
#include <utility>

#include "Engine/AtlasLayout.h"
#include "Engine/DebugPrinter.h"
#include "Engine/FileIO.h"
#include "Engine/ImageDecoder.h"
#include "Engine/OpenGL/GLContextCheck.h"
#include "Engine/OpenGL/GLTextureCache.h"
#include "Engine/Picture.h"
#include "Engine/Sprite.h"
#include "Engine/SpriteRegion.h"
#include "Engine/Textures.h"

namespace KIVO {

namespace {

bool refuse(const std::string& name, const std::string& reason) {
  DebugPrinter() << "KIVO TEXTURES error: packTextures: refused for " << printable(name) << ": "
                 << reason << std::endl;
  return false;
}

bool decode(const std::string& picture, int max_side, DecodedImage& image) {
  FILEIO::File file;
  if (!file.open(picture, FILEIO::File::READ)) {
    return false;
  }
  FILEIO::IOBuffer bytes = file.read();
  return image.decode(bytes.as_unsigned_char(), bytes.length, max_side);
}

// One decoded texel as RGBA: grey and grey with alpha are sampled as grey.
void toRgba(const unsigned char* texel, int channels, unsigned char* rgba) {
  switch (channels) {
  case 1:
    rgba[0] = rgba[1] = rgba[2] = texel[0];
    rgba[3] = 255;
    break;
  case 2:
    rgba[0] = rgba[1] = rgba[2] = texel[0];
    rgba[3] = texel[1];
    break;
  case 3:
    std::copy(texel, texel + 3, rgba);
    rgba[3] = 255;
    break;
  default:
    std::copy(texel, texel + 4, rgba);
  }
}

} // namespace

bool TextureAtlas::pack(Textures& textures, const std::string& name,
                        const std::vector<std::string>& pictures, int padding) {
  if (GLTextureCache::normalisedPath(name).empty()) {
    return refuse(name, "no name");
  }
  if (pictures.empty()) {
    return refuse(name, "no pictures");
  }
  if (pictures.size() > MAX_PICTURES) {
    return refuse(name, std::to_string(pictures.size()) + " pictures, more than the " +
                            std::to_string(MAX_PICTURES) + " allowed");
  }
  if (padding < 0 || padding > MAX_PADDING) {
    return refuse(name, "padding " + std::to_string(padding) + " outside 0.." +
                            std::to_string(MAX_PADDING));
  }
  // The GPU's limit is asked of the context.
  if (!onGraphicsThread("packTextures", name)) {
    return false;
  }
  const int max_side = GLTextureCache::maxSide();

  std::vector<AtlasRegion> regions;
  std::map<std::string, size_t> index;
  std::vector<std::pair<int, int>> sizes;
  for (const std::string& picture : pictures) {
    const std::string key = GLTextureCache::normalisedPath(picture);
    if (!index.emplace(key, regions.size()).second) {
      continue;
    }
    const PictureInfo info = probePicture(picture);
    if (!info.readable || !info.intact || info.width <= 0 || info.height <= 0) {
      return refuse(name, "the picture " + printable(picture) + " cannot be read");
    }
    regions.push_back(AtlasRegion{key, key, 0, 0, info.width, info.height});
    sizes.emplace_back(info.width, info.height);
  }

  const AtlasLayout layout = layoutAtlas(sizes, padding, std::min(MAX_PAGE_SIDE, max_side));
  std::vector<unsigned char> page(static_cast<size_t>(layout.width) * layout.height * 4, 0);
  std::vector<unsigned char> rgba;
  for (size_t i = 0; i < regions.size(); ++i) {
    // Every picture is decoded, placed or not: one the renderer cannot load
    // refuses the atlas now rather than draw nothing later.
    DecodedImage image;
    if (!decode(regions[i].picture, max_side, image) || image.width() != sizes[i].first ||
        image.height() != sizes[i].second) {
      return refuse(name, "the picture " + printable(regions[i].picture) + " cannot be decoded");
    }
    const AtlasLayout::Place place = layout.places[i];
    if (!place.packed()) {
      continue;
    }
    const int channels = image.channels();
    rgba.resize(static_cast<size_t>(image.width()) * image.height() * 4);
    for (size_t texel = 0; texel < rgba.size() / 4; ++texel) {
      toRgba(image.pixels() + texel * channels, channels, rgba.data() + texel * 4);
    }
    copyPadded(page.data(), layout.width, rgba.data(), image.width(), image.height(), place.x,
               place.y, padding);
    regions[i].texture = GLTextureCache::normalisedPath(name);
    regions[i].x = place.x;
    regions[i].y = place.y;
  }
  if (layout.width > 0 &&
      !textures.createTexture(name, page.data(), static_cast<long long>(page.size()), layout.width,
                              layout.height)) {
    return false; // createTexture has said why, in its one line
  }
  atlas_name = GLTextureCache::normalisedPath(name);
  page_size[0] = layout.width;
  page_size[1] = layout.height;
  packed = std::move(regions);
  by_picture = std::move(index);
  return true;
}

const AtlasRegion* TextureAtlas::region(const std::string& picture) const {
  const auto found = by_picture.find(GLTextureCache::normalisedPath(picture));
  return found != by_picture.end() ? &packed[found->second] : nullptr;
}

bool TextureAtlas::show(Sprite& sprite, const std::string& picture) const {
  const AtlasRegion* shown = region(picture);
  if (shown == nullptr) {
    DebugPrinter() << "KIVO TEXTURES error: show: no picture " << printable(picture) << " in "
                   << (atlas_name.empty() ? "an empty atlas" : printable(atlas_name)) << std::endl;
    return false;
  }
  if (!sprite.loadTexture(shown->texture)) {
    DebugPrinter() << "KIVO TEXTURES error: show: the texture " << printable(shown->texture)
                   << " cannot be loaded" << std::endl;
    return false;
  }
  showRegion(sprite, shown->x, shown->y, shown->width, shown->height);
  return true;
}

} // namespace KIVO
