#include "Engine/OpenGL/GLTexture.h"

#include <utility>

#include <GL/glew.h>

#include "Engine/OpenGL/GLCheck.h"
#include "Engine/OpenGL/ScopedTextureBinding.h"

namespace KIVO {

unsigned int GLFormat(Texture2D::Format format) {
  switch (format) {
  case Texture2D::MONOCHROME:
    return GL_RED;
  case Texture2D::MONOCHROME_ALPHA:
    return GL_RG;
  case Texture2D::RGB:
    return GL_RGB;
  case Texture2D::RGBA:
  default:
    return GL_RGBA;
  }
}

GLTexture::GLTexture(int width, int height) : Texture2D(width, height) {}

GLTexture::~GLTexture() {
  unload();
}

GLTexture::GLTexture(GLTexture&& rhs) noexcept
    : Texture2D(static_cast<int>(rhs.getWidth()), static_cast<int>(rhs.getHeight())),
      id(std::exchange(rhs.id, 0u)), sampling(rhs.sampling),
      linear_uses_mipmaps(rhs.linear_uses_mipmaps) {
  format = rhs.format;
}

GLTexture& GLTexture::operator=(GLTexture&& rhs) noexcept {
  if (this != &rhs) {
    unload();
    format = rhs.format;
    dims[0] = rhs.dims[0];
    dims[1] = rhs.dims[1];
    id = std::exchange(rhs.id, 0u);
    sampling = rhs.sampling;
    linear_uses_mipmaps = rhs.linear_uses_mipmaps;
  }
  return *this;
}

void GLTexture::setData(void* data) {
  format = RGBA;
  ScopedTextureBinding keep_binding;
  if (id == 0) {
    KIVO_GL(glGenTextures(1, &id));
  }
  KIVO_GL(glBindTexture(GL_TEXTURE_2D, id));
  KIVO_GL(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
  KIVO_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(dims[0]),
                       static_cast<GLsizei>(dims[1]), 0, GL_RGBA, GL_UNSIGNED_BYTE, data));
  KIVO_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
  KIVO_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
  linear_uses_mipmaps = true;
  applyFilter();
  KIVO_GL(glGenerateMipmap(GL_TEXTURE_2D));
}

void GLTexture::filter(TextureFilter f) {
  sampling = f;
  if (id == 0) {
    return;
  }
  ScopedTextureBinding keep_binding;
  KIVO_GL(glBindTexture(GL_TEXTURE_2D, id));
  applyFilter();
}

void GLTexture::applyFilter() const {
  const bool nearest = sampling == TextureFilter::NEAREST;
  const GLint linear_min = linear_uses_mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
  KIVO_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : linear_min));
  KIVO_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR));
}

void* GLTexture::getData() {
  return nullptr;
}

bool GLTexture::unload() {
  if (id != 0) {
    KIVO_GL(glDeleteTextures(1, &id));
    id = 0;
  }
  return false;
}

unsigned int GLTexture::release() {
  return std::exchange(id, 0u);
}

} // namespace KIVO
