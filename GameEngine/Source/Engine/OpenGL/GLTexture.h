#pragma once

#include "Engine/Texture.h"

namespace KIVO {

// An OpenGL texture object. Move-only: exactly one GLTexture owns a GL name.
// Every texture the engine makes (cached pictures, textures from pixels, font
// atlases) is created, uploaded, filtered and deleted here, the same way.
class GLTexture : public Texture2D {
public:
  GLTexture(int width, int height);
  ~GLTexture() override;
  GLTexture(GLTexture&& rhs) noexcept;
  GLTexture& operator=(GLTexture&& rhs) noexcept;
  GLTexture(const GLTexture&) = delete;
  GLTexture& operator=(const GLTexture&) = delete;

  // Uploads width x height RGBA pixels, sampled with the texture's filter. A
  // second call re-uses the same GL name.
  void setData(void* data) override;
  // Always null: the pixels live only on the GPU.
  void* getData() override;

  // Creates the GL texture (or re-specifies the one it has) at width x height
  // texels from `pixels` laid out in `pixel_format`, rows top first and
  // tightly packed; null pixels leave the contents undefined. Edges clamp;
  // one- and two-channel data is sampled as grey and grey with alpha. With
  // `mipmaps` the chain is built and linear minification reads it (only
  // worth it for textures drawn much smaller than they are).
  void upload(int width, int height, Format pixel_format, const void* pixels, bool mipmaps = false);
  // Re-uploads the texel rectangle (x, y, width, height) from `pixels` in the
  // texture's format; false (nothing uploaded) when there is no GL texture
  // or the rectangle leaves it. The caller checks the context.
  bool update(int x, int y, int width, int height, const void* pixels);

  // Deletes the GL texture (when there is one). Returns false, as the
  // texture is no longer usable.
  bool unload();
  // Gives up the GL name without deleting it, for when no context exists any more.
  unsigned int release();

  TextureFilter filter() const { return sampling; }
  // Sets the filter for both minification and magnification; a texture
  // without a GL name yet takes it when its pixels are uploaded.
  void filter(TextureFilter f);

  // Makes a framebuffer object drawing into this texture (once; later calls
  // keep it). False, with nothing kept, when there is no GL texture or the
  // driver cannot draw into it. The caller checks the context.
  bool attachFramebuffer();

  unsigned int id = 0;          // GL texture name; 0 while there is none
  unsigned int framebuffer = 0; // framebuffer drawing into it (render targets); 0 for none

private:
  // Sets the filter parameters of the texture bound to GL_TEXTURE_2D.
  void applyFilter() const;

  TextureFilter sampling = TextureFilter::LINEAR;
  bool linear_uses_mipmaps = false; // setData's linear minification reads the mipmaps
};

// The GL pixel layout of data with `format` channels. Core-profile formats:
// one and two channels travel as red and red-green.
unsigned int GLFormat(Texture2D::Format format);

} // namespace KIVO
