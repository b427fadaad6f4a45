#include "Engine/OpenGL/GLTextureCache.h"

#include <cstdint>

#include <GL/glew.h>

// The one translation unit that holds the image decoder.
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "Engine/DebugPrinter.h"
#include "Engine/FileIO.h"
#include "Engine/OpenGL/GLCheck.h"
#include "Engine/OpenGL/ScopedTextureBinding.h"

namespace KIVO {

namespace {

// Pixels decoded by stb_image, freed on every path.
struct DecodedImage {
  ~DecodedImage() { stbi_image_free(pixels); }
  stbi_uc* pixels = nullptr;
  int width = 0;
  int height = 0;
  int channels = 0;
};

void decodeFromFileSystem(const std::string& file, DecodedImage& image) {
  FILEIO::File handle;
  if (!handle.open(file, FILEIO::File::READ)) {
    return;
  }
  FILEIO::IOBuffer buffer = handle.read();
  // stb_image takes an int length; larger files are not images we can use.
  if (buffer.length == 0 || buffer.length > static_cast<size_t>(INT32_MAX)) {
    return;
  }
  image.pixels = stbi_load_from_memory(buffer.as_unsigned_char(), static_cast<int>(buffer.length),
                                       &image.width, &image.height, &image.channels, 0);
}

void decodeFromPath(const std::string& file, DecodedImage& image) {
  image.pixels = stbi_load(file.c_str(), &image.width, &image.height, &image.channels, 0);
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
  if (use_file_io) {
    decodeFromFileSystem(file, image);
  } else {
    decodeFromPath(file, image);
  }
  if (image.pixels == nullptr || image.channels < 1 || image.channels > 4) {
    DebugPrinter() << "ERROR::TEXTURECACHE:Failed to load " << printable(file) << std::endl;
    return nullptr;
  }

  auto texture = std::make_unique<GLTexture>(image.width, image.height);
  texture->setFormat(static_cast<Texture2D::Format>(image.channels));

  ScopedTextureBinding keep_binding;
  KIVO_GL(glGenTextures(1, &texture->id));
  KIVO_GL(glBindTexture(GL_TEXTURE_2D, texture->id));
  // Decoded rows are tightly packed whatever their width.
  KIVO_GL(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
  KIVO_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0,
                       GLFormat(texture->getFormat()), GL_UNSIGNED_BYTE, image.pixels));
  expandGreyByTheSampler(image.channels);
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
