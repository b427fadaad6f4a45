#include "Engine/OpenGL/GLTextureCache.h"

#include <algorithm>
#include <fstream>

#include <GL/glew.h>

#include "Engine/DebugPrinter.h"
#include "Engine/FileIO.h"
#include "Engine/ImageDecoder.h"
#include "Engine/OpenGL/GLCheck.h"
#include "Engine/OpenGL/ScopedTextureBinding.h"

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
    DebugPrinter() << "TEXTURECACHE: refusing " << printable(file) << ": " << size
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

// The largest side this GPU takes, capped by the decoder's own limit.
int maxTextureSide() {
  GLint gpu_limit = 0;
  KIVO_GL(glGetIntegerv(GL_MAX_TEXTURE_SIZE, &gpu_limit));
  return gpu_limit > 0 ? std::min<int>(gpu_limit, DecodedImage::MAX_SIDE) : DecodedImage::MAX_SIDE;
}

// One- and two-channel images are sampled as grey (and grey with alpha):
// the swizzle spreads the red channel over RGB and takes alpha from green.
void expandGreyByTheSampler(int channels) {
  if (channels == 1) {
    const GLint swizzle[] = {GL_RED, GL_RED, GL_RED, GL_ONE};
    KIVO_GL(glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle));
  } else if (channels == 2) {
    const GLint swizzle[] = {GL_RED, GL_RED, GL_RED, GL_GREEN};
    KIVO_GL(glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle));
  }
}

} // namespace

GLTextureCache& GLTextureCache::getInstance() {
  static GLTextureCache instance;
  return instance;
}

GLTextureCache::~GLTextureCache() {
  // At program exit the GL context is long gone: drop the names unreleased.
  for (auto& entry : cache) {
    if (entry.second) {
      entry.second->release();
    }
  }
  cache.clear();
}

GLTexture* GLTextureCache::load(const std::string& file, bool use_file_io) {
  std::unique_ptr<GLTexture>& entry = cache[file];
  if (entry) {
    return entry.get();
  }

  DecodedImage image;
  const int max_side = maxTextureSide();
  const bool decoded = use_file_io ? decodeFromFileSystem(file, max_side, image)
                                   : decodeFromPath(file, max_side, image);
  if (!decoded) {
    if (image.tooLarge()) {
      DebugPrinter() << "TEXTURECACHE: refusing " << printable(file) << ": " << image.error()
                     << std::endl;
    }
    DebugPrinter() << "ERROR::TEXTURECACHE:Failed to load " << printable(file) << std::endl;
    return nullptr;
  }

  auto texture = std::make_unique<GLTexture>(image.width(), image.height());
  texture->setFormat(static_cast<Texture2D::Format>(image.channels()));

  ScopedTextureBinding keep_binding;
  KIVO_GL(glGenTextures(1, &texture->id));
  KIVO_GL(glBindTexture(GL_TEXTURE_2D, texture->id));
  // Decoded rows are tightly packed whatever their width.
  KIVO_GL(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
  KIVO_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0,
                       GLFormat(texture->getFormat()), GL_UNSIGNED_BYTE, image.pixels()));
  expandGreyByTheSampler(image.channels());
  KIVO_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
  KIVO_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
  texture->filter(loading_filter);
  KIVO_GL(glGenerateMipmap(GL_TEXTURE_2D));

  entry = std::move(texture);
  return entry.get();
}

void GLTextureCache::reset() {
  cache.clear();
  loading_filter = TextureFilter::LINEAR;
}

void GLTextureCache::filter(TextureFilter f) {
  loading_filter = f;
  for (auto& entry : cache) {
    if (entry.second) {
      entry.second->filter(f);
    }
  }
}

size_t GLTextureCache::size() const {
  size_t loaded = 0;
  for (const auto& entry : cache) {
    loaded += entry.second ? 1 : 0;
  }
  return loaded;
}

} // namespace KIVO
