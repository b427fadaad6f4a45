#include "Engine/OpenGL/GLTexture.h"

#include <algorithm>
#include <utility>

#include "Engine/OpenGL/GLApi.h"

#include "Engine/OpenGL/GLCheck.h"
#include "Engine/OpenGL/ScopedTextureBinding.h"
#ifdef __EMSCRIPTEN__
#include "Engine/Web/GreyPixels.h"
#endif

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
      id(std::exchange(rhs.id, 0u)), framebuffer(std::exchange(rhs.framebuffer, 0u)),
      sampling(rhs.sampling), linear_uses_mipmaps(rhs.linear_uses_mipmaps) {
  format = rhs.format;
}

GLTexture& GLTexture::operator=(GLTexture&& rhs) noexcept {
  if (this != &rhs) {
    unload();
    format = rhs.format;
    dims[0] = rhs.dims[0];
    dims[1] = rhs.dims[1];
    id = std::exchange(rhs.id, 0u);
    framebuffer = std::exchange(rhs.framebuffer, 0u);
    sampling = rhs.sampling;
    linear_uses_mipmaps = rhs.linear_uses_mipmaps;
  }
  return *this;
}

void GLTexture::setData(void* data) {
  upload(static_cast<int>(dims[0]), static_cast<int>(dims[1]), RGBA, data, true);
}

void GLTexture::upload(int width, int height, Format pixel_format, const void* pixels,
                       bool mipmaps) {
  dims[0] = static_cast<unsigned int>(std::max(width, 0));
  dims[1] = static_cast<unsigned int>(std::max(height, 0));
  format = pixel_format;
  ScopedTextureBinding keep_binding;
  if (id == 0) {
    KIVO_GL(glGenTextures(1, &id));
  }
  KIVO_GL(glBindTexture(GL_TEXTURE_2D, id));
  // Rows are tightly packed whatever their width.
  KIVO_GL(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
#ifdef __EMSCRIPTEN__
  // WebGL 2 has no swizzles: grey pixels are spread over RGBA here, as the
  // desktop's sampler spreads them, and stored as RGBA.
  const GLint sized[] = {GL_RGBA8, GL_RGBA8, GL_RGB8, GL_RGBA8};
  const GLint internal_format = sized[static_cast<int>(pixel_format) - 1];
  const bool spread = pixel_format == MONOCHROME || pixel_format == MONOCHROME_ALPHA;
  const void* texels = spread && pixels != nullptr
                           ? spreadGrey(static_cast<const unsigned char*>(pixels), width, height,
                                        static_cast<int>(pixel_format))
                           : pixels;
  KIVO_GL(glTexImage2D(GL_TEXTURE_2D, 0, internal_format, width, height, 0,
                       spread ? GL_RGBA : GLFormat(pixel_format), GL_UNSIGNED_BYTE, texels));
#else
  const GLint internal_format = pixel_format == MONOCHROME ? GL_RED : GL_RGBA;
  KIVO_GL(glTexImage2D(GL_TEXTURE_2D, 0, internal_format, width, height, 0, GLFormat(pixel_format),
                       GL_UNSIGNED_BYTE, pixels));
#endif
  // One- and two-channel data is spread over RGB by the sampler; alpha comes
  // from the second channel, or is opaque. Set every time: a re-specified
  // texture may have held another layout.
  const bool grey = pixel_format == MONOCHROME || pixel_format == MONOCHROME_ALPHA;
  const GLint alpha = pixel_format == MONOCHROME ? GL_ONE : GL_GREEN;
  const GLint grey_swizzle[] = {GL_RED, GL_RED, GL_RED, alpha};
  const GLint colour_swizzle[] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
#ifdef __EMSCRIPTEN__
  // Spread on upload instead (above).
  (void)grey_swizzle;
  (void)colour_swizzle;
  (void)grey;
#else
  KIVO_GL(glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA,
                           grey ? grey_swizzle : colour_swizzle));
#endif
  KIVO_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
  KIVO_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
  linear_uses_mipmaps = mipmaps;
  applyFilter();
  if (mipmaps) {
    KIVO_GL(glGenerateMipmap(GL_TEXTURE_2D));
  }
}

bool GLTexture::update(int x, int y, int width, int height, const void* pixels) {
  const long long right = static_cast<long long>(x) + width;
  const long long bottom = static_cast<long long>(y) + height;
  if (id == 0 || pixels == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 ||
      right > dims[0] || bottom > dims[1]) {
    return false;
  }
  ScopedTextureBinding keep_binding;
  KIVO_GL(glBindTexture(GL_TEXTURE_2D, id));
  KIVO_GL(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
#ifdef __EMSCRIPTEN__
  if (format == MONOCHROME || format == MONOCHROME_ALPHA) {
    KIVO_GL(glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                            spreadGrey(static_cast<const unsigned char*>(pixels), width, height,
                                       static_cast<int>(format))));
  } else {
    KIVO_GL(glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GLFormat(format),
                            GL_UNSIGNED_BYTE, pixels));
  }
#else
  KIVO_GL(glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GLFormat(format), GL_UNSIGNED_BYTE,
                          pixels));
#endif
  if (linear_uses_mipmaps) {
    KIVO_GL(glGenerateMipmap(GL_TEXTURE_2D));
  }
  return true;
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

bool GLTexture::attachFramebuffer() {
  if (id == 0) {
    return false;
  }
  if (framebuffer != 0) {
    return true;
  }
  GLint bound = 0;
  KIVO_GL(glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound));
  KIVO_GL(glGenFramebuffers(1, &framebuffer));
  KIVO_GL(glBindFramebuffer(GL_FRAMEBUFFER, framebuffer));
  KIVO_GL(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0));
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  KIVO_GL(glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound)));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    KIVO_GL(glDeleteFramebuffers(1, &framebuffer));
    framebuffer = 0;
    return false;
  }
  return true;
}

bool GLTexture::unload() {
  if (framebuffer != 0) {
    KIVO_GL(glDeleteFramebuffers(1, &framebuffer));
    framebuffer = 0;
  }
  if (id != 0) {
    KIVO_GL(glDeleteTextures(1, &id));
    id = 0;
  }
  return false;
}

unsigned int GLTexture::release() {
  framebuffer = 0;
  return std::exchange(id, 0u);
}

} // namespace KIVO
