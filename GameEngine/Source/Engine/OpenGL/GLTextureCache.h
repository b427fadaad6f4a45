#pragma once

#include <map>
#include <memory>
#include <string>

#include "Engine/NonCopyable.h"
#include "Engine/OpenGL/GLTexture.h"

namespace KIVO {

// Turns image paths into textures, decoding each distinct path once. The
// cache owns every texture it hands out; callers keep raw pointers, valid
// until reset().
class GLTextureCache : public NonCopyable {
public:
  static GLTextureCache& getInstance();

  // The cached or newly loaded texture for `file`, or null when it cannot be
  // read or decoded (logged; a later call tries again). With use_file_io the
  // file is read through the virtual file system, else from the OS path.
  // NOTE: needs the renderer's GL context to be current.
  GLTexture* load(const std::string& file, bool use_file_io);

  // Deletes every texture (and its GL object) and empties the cache; the
  // filter returns to LINEAR. The renderer calls it while its context is
  // still current.
  void reset();

  // The filter of the textures loaded from now on. Setting it also switches
  // every texture the cache holds (a texture can then be switched on its own).
  TextureFilter filter() const { return loading_filter; }
  void filter(TextureFilter f);

  // Number of paths that hold a texture.
  size_t size() const;

private:
  GLTextureCache() = default;
  ~GLTextureCache();

  std::map<const std::string, std::unique_ptr<GLTexture>> cache;
  TextureFilter loading_filter = TextureFilter::LINEAR;
};

} // namespace KIVO
