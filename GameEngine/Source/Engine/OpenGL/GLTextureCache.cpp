#include "Engine/OpenGL/GLTextureCache.h"

#include <algorithm>
#include <fstream>

#include "Engine/OpenGL/GLApi.h"

#include "Engine/DebugPrinter.h"
#include "Engine/FileIO.h"
#include "Engine/HotReloadWatch.h"
#include "Engine/ImageDecoder.h"
#include "Engine/OpenGL/GLCheck.h"
#include "Engine/OpenGL/GLContextCheck.h"

namespace KIVO {

namespace {

// The file's bytes, or empty. A file over the read limit is refused (logged)
// before anything is read.
std::string readFromPath(const std::string& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size <= 0) {
    return {};
  }
  if (static_cast<unsigned long long>(size) > FILEIO::File::READ_LIMIT) {
    DebugPrinter() << "KIVO TEXTURES error: load: refusing " << printable(file) << ": " << size
                   << " bytes, more than the " << FILEIO::File::READ_LIMIT << " allowed"
                   << std::endl;
    return {};
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) {
    return {};
  }
  return bytes;
}

bool decodeFromFileSystem(const std::string& file, int max_side, DecodedImage& image) {
  FILEIO::File handle;
  if (!handle.open(file, FILEIO::File::READ)) {
    return false;
  }
  FILEIO::IOBuffer buffer = handle.read();
  return image.decode(buffer.as_unsigned_char(), buffer.length, max_side);
}

bool decodeFromPath(const std::string& file, int max_side, DecodedImage& image) {
  const std::string bytes = readFromPath(file);
  return image.decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), max_side);
}

} // namespace

// The largest side this GPU takes, capped by the decoder's own limit.
int GLTextureCache::maxSide() {
  GLint gpu_limit = 0;
  KIVO_GL(glGetIntegerv(GL_MAX_TEXTURE_SIZE, &gpu_limit));
  return gpu_limit > 0 ? std::min<int>(gpu_limit, DecodedImage::MAX_SIDE) : DecodedImage::MAX_SIDE;
}

std::string GLTextureCache::normalisedPath(const std::string& file, bool virtual_path) {
  std::string key;
  key.reserve(file.size());
  if (!virtual_path && !file.empty() && file[0] == '/') {
    key = "/";
  }
  size_t start = 0;
  while (start <= file.size()) {
    size_t end = file.find('/', start);
    if (end == std::string::npos) {
      end = file.size();
    }
    const size_t length = end - start;
    const bool skip = length == 0 || (length == 1 && file[start] == '.');
    if (!skip) {
      if (!key.empty() && key.back() != '/') {
        key += '/';
      }
      key.append(file, start, length);
    }
    start = end + 1;
  }
  return key;
}

GLTextureCache& GLTextureCache::getInstance() {
  static GLTextureCache instance;
  return instance;
}

GLTextureCache::~GLTextureCache() {
  // At program exit the GL context is long gone: drop the names unreleased.
  for (auto& entry : cache) {
    if (entry.second) {
      HOTRELOAD::unwatch(entry.second.get());
      entry.second->release();
    }
  }
  cache.clear();
}

GLTexture* GLTextureCache::load(const std::string& file, bool use_file_io) {
  // Off the GL thread the upload would "succeed" as a black texture and stay
  // cached: refuse before the cache is touched.
  if (!onGraphicsThread("loadTexture", file)) {
    return nullptr;
  }
  const std::string key = normalisedPath(file, use_file_io);
  auto found = cache.find(key);
  if (found != cache.end() && found->second) {
    return found->second.get();
  }

  DecodedImage image;
  const int max_side = maxSide();
  const bool decoded = use_file_io ? decodeFromFileSystem(file, max_side, image)
                                   : decodeFromPath(file, max_side, image);
  if (!decoded) {
    if (image.tooLarge()) {
      DebugPrinter() << "KIVO TEXTURES error: load: refusing " << printable(file) << ": "
                     << image.error() << std::endl;
    }
    DebugPrinter() << "ERROR::TEXTURECACHE:Failed to load " << printable(file) << std::endl;
    return nullptr;
  }

  auto texture = std::make_unique<GLTexture>(image.width(), image.height());
  texture->filter(loading_filter);
  // No mipmaps: sprites are drawn near their own size, and the linear filter
  // would never read them.
  texture->upload(image.width(), image.height(), static_cast<Texture2D::Format>(image.channels()),
                  image.pixels());

  GLTexture* loaded = texture.get();
  cache[key] = std::move(texture);
  HOTRELOAD::watch(loaded, file,
                   use_file_io ? HOTRELOAD::PathKind::VIRTUAL : HOTRELOAD::PathKind::DISK,
                   [this, loaded, use_file_io](const std::string& path) {
                     return reload(*loaded, path, use_file_io);
                   });
  return loaded;
}

bool GLTextureCache::reload(GLTexture& texture, const std::string& file, bool use_file_io) {
  DecodedImage image;
  const int max_side = maxSide();
  const bool decoded = use_file_io ? decodeFromFileSystem(file, max_side, image)
                                   : decodeFromPath(file, max_side, image);
  if (!decoded) {
    DebugPrinter() << "KIVO TEXTURES error: reload: cannot decode " << printable(file) << ": "
                   << (image.error().empty() ? std::string("unreadable file") : image.error())
                   << "; the old picture stays" << std::endl;
    return false;
  }
  // The same GL name takes the new pixels and size, so every sprite drawing
  // it shows them.
  texture.upload(image.width(), image.height(), static_cast<Texture2D::Format>(image.channels()),
                 image.pixels());
  return true;
}

namespace {
// The one line a refused createTexture or updateTexture writes; returns false.
bool refuse(const char* call, const std::string& name, const std::string& reason) {
  DebugPrinter() << "KIVO TEXTURES error: " << call << ": refused for " << printable(name) << ": "
                 << reason << std::endl;
  return false;
}
} // namespace

GLTexture* GLTextureCache::create(const std::string& name, const unsigned char* rgba,
                                  long long byte_count, int width, int height) {
  if (!onGraphicsThread("createTexture", name)) {
    return nullptr;
  }
  const std::string key = normalisedPath(name);
  const int max_side = maxSide();
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (key.empty()) {
    refuse("createTexture", name, "no name");
    return nullptr;
  }
  if (rgba == nullptr) {
    refuse("createTexture", name, "no pixels");
    return nullptr;
  }
  if (width <= 0 || height <= 0 || width > max_side || height > max_side) {
    refuse("createTexture", name,
           "size " + size + " outside 1.." + std::to_string(max_side) + " a side");
    return nullptr;
  }
  const long long needed = static_cast<long long>(width) * height * 4;
  if (byte_count < needed) {
    refuse("createTexture", name,
           std::to_string(byte_count) + " bytes, " + size + " RGBA needs " +
               std::to_string(needed));
    return nullptr;
  }
  std::unique_ptr<GLTexture>& entry = cache[key];
  if (!entry) {
    entry = std::make_unique<GLTexture>(width, height);
    entry->filter(loading_filter);
  }
  // Re-filled in place: sprites already pointing at it keep a valid texture.
  entry->upload(width, height, Texture2D::RGBA, rgba);
  return entry.get();
}

GLTexture* GLTextureCache::createTarget(const std::string& name, int width, int height) {
  if (!onGraphicsThread("createRenderTarget", name)) {
    return nullptr;
  }
  const std::string key = normalisedPath(name);
  if (key.empty()) {
    refuse("createRenderTarget", name, "no name");
    return nullptr;
  }
  GLint viewport_limit[2] = {0, 0};
  KIVO_GL(glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport_limit));
  int max_side = maxSide();
  max_side = std::min(max_side, viewport_limit[0] > 0 ? viewport_limit[0] : max_side);
  max_side = std::min(max_side, viewport_limit[1] > 0 ? viewport_limit[1] : max_side);
  if (width <= 0 || height <= 0 || width > max_side || height > max_side) {
    refuse("createRenderTarget", name,
           "size " + std::to_string(width) + " x " + std::to_string(height) + " outside 1.." +
               std::to_string(max_side) + " a side");
    return nullptr;
  }
  std::unique_ptr<GLTexture>& entry = cache[key];
  const bool made_here = !entry;
  if (made_here) {
    entry = std::make_unique<GLTexture>(width, height);
    entry->filter(loading_filter);
  }
  entry->upload(width, height, Texture2D::RGBA, nullptr);
  if (!entry->attachFramebuffer()) {
    refuse("createRenderTarget", name, "the driver cannot draw into the texture");
    if (made_here) {
      cache.erase(key);
    }
    return nullptr;
  }
  return entry.get();
}

GLTexture* GLTextureCache::find(const std::string& name) const {
  auto found = cache.find(normalisedPath(name));
  return found != cache.end() ? found->second.get() : nullptr;
}

bool GLTextureCache::update(const std::string& name, int x, int y, int width, int height,
                            const unsigned char* rgba) {
  if (!onGraphicsThread("updateTexture", name)) {
    return false;
  }
  auto found = cache.find(normalisedPath(name));
  GLTexture* texture = found != cache.end() ? found->second.get() : nullptr;
  if (texture == nullptr) {
    return refuse("updateTexture", name, "no such texture");
  }
  if (texture->getFormat() != Texture2D::RGBA) {
    return refuse("updateTexture", name, "not an RGBA texture");
  }
  if (rgba == nullptr) {
    return refuse("updateTexture", name, "no pixels");
  }
  if (!texture->update(x, y, width, height, rgba)) {
    return refuse("updateTexture", name,
                  "region (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                      std::to_string(width) + " x " + std::to_string(height) + ") outside the " +
                      std::to_string(texture->getWidth()) + " x " +
                      std::to_string(texture->getHeight()) + " texture");
  }
  return true;
}

void GLTextureCache::reset() {
  for (const auto& entry : cache) {
    HOTRELOAD::unwatch(entry.second.get());
  }
  cache.clear();
  // 0 stays the mark of a sprite without a texture.
  current_generation = current_generation + 1 == 0 ? 1 : current_generation + 1;
  loading_filter = TextureFilter::LINEAR;
}

void GLTextureCache::filter(TextureFilter f) {
  if (!onGraphicsThread("textureFilter")) {
    return;
  }
  loading_filter = f;
  for (auto& entry : cache) {
    if (entry.second) {
      entry.second->filter(f);
    }
  }
}

bool GLTextureCache::filter(const std::string& name, TextureFilter f) {
  if (!onGraphicsThread("textureFilter", name)) {
    return false;
  }
  GLTexture* texture = find(name);
  if (texture == nullptr) {
    DebugPrinter() << "KIVO TEXTURES error: textureFilter: no texture is loaded under "
                   << printable(name) << std::endl;
    return false;
  }
  texture->filter(f);
  return true;
}

size_t GLTextureCache::size() const {
  size_t loaded = 0;
  for (const auto& entry : cache) {
    loaded += entry.second ? 1 : 0;
  }
  return loaded;
}

} // namespace KIVO
