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
  // Off the thread holding the GL context it refuses (logged) and leaves the
  // cache as it is; so do create, update and filter.
  GLTexture* load(const std::string& file, bool use_file_io);

  // Makes (or re-fills in place, so sprites using it stay valid) the texture
  // registered under `name`, from width x height RGBA pixels; load(name)
  // then finds it like a decoded file. Null, with one log line and nothing
  // allocated, for an empty name, no pixels, a byte_count short of
  // width x height x 4, or a side outside 1..the largest picture side.
  GLTexture* create(const std::string& name, const unsigned char* rgba, long long byte_count,
                    int width, int height);
  // Re-uploads the rectangle (x, y, width, height) of the RGBA texture under
  // `name` from tightly packed RGBA pixels. False (logged, nothing uploaded)
  // for an unknown name, a texture that is not RGBA, no pixels, or a
  // rectangle that is empty or leaves the texture.
  bool update(const std::string& name, int x, int y, int width, int height,
              const unsigned char* rgba);

  // Makes (or re-makes in place at the new size) the texture under `name` as
  // a render target: RGBA, contents undefined until cleared, with a
  // framebuffer drawing into it. Null, with one log line, for an empty name,
  // a side outside 1..the largest texture side, or a driver that cannot
  // draw into it.
  GLTexture* createTarget(const std::string& name, int width, int height);
  // The texture registered under `name` (a path or a made name), or null.
  GLTexture* find(const std::string& name) const;

  // The cache key of a path: "data/x.png", "/data/x.png", "data//x.png" and
  // "data/./x.png" are one key. A virtual path drops its leading '/'; an
  // operating-system path keeps it (it names another file).
  static std::string normalisedPath(const std::string& file, bool virtual_path = true);

  // The largest texture side accepted: the GPU's limit, capped by the
  // decoder's. Needs the context.
  static int maxSide();

  // Deletes every texture (and its GL object) and empties the cache; the
  // filter returns to LINEAR. The renderer calls it while its context is
  // still current. Every pointer handed out before is dangling afterwards,
  // so the generation moves on.
  void reset();

  // Names the cache's current set of textures: a sprite keeps the
  // generation its texture came from, and one from an earlier generation
  // (its renderer is gone) must not touch its pointer. Never 0, which sprites
  // without a texture keep.
  static unsigned int generation() { return current_generation; }

  // The filter of the textures loaded from now on. Setting it also switches
  // every texture the cache holds (a texture can then be switched on its own).
  TextureFilter filter() const { return loading_filter; }
  void filter(TextureFilter f);
  // The filter of the one texture under `name`; false, logged, when there is none.
  bool filter(const std::string& name, TextureFilter f);

  // Number of paths that hold a texture.
  size_t size() const;

private:
  GLTextureCache() = default;
  // Decodes `file` again into `texture` (hot reload); false, with one log
  // line and the old pixels kept, when it does not decode.
  bool reload(GLTexture& texture, const std::string& file, bool use_file_io);
  ~GLTextureCache();

  std::map<const std::string, std::unique_ptr<GLTexture>> cache;
  TextureFilter loading_filter = TextureFilter::LINEAR;
  // A plain word, not a member of the instance: the batch reads it for every
  // sprite, on the graphics thread, as reset() writes it.
  static inline unsigned int current_generation = 1;
};

} // namespace KIVO
