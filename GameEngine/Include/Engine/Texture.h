#pragma once

/// @file
/// Textures and how they are sampled.

namespace KIVO {

/// How a texture is sampled when drawn larger or smaller than its pixels.
/// LINEAR blends the four nearest texels (smooth); NEAREST takes the closest
/// one (sharp pixel art, and less work for a software rasteriser).
enum class TextureFilter {
  LINEAR,  ///< smooth
  NEAREST, ///< sharp
};

/// A two-dimensional image held by the graphics back end.
class Texture2D {
public:
  /// Number of 8-bit channels per pixel.
  enum Format {
    MONOCHROME = 1,       ///< one channel: grey or coverage
    MONOCHROME_ALPHA = 2, ///< grey and opacity
    RGB = 3,              ///< red, green, blue
    RGBA = 4,             ///< red, green, blue, opacity
  };

  /// A texture of width x height texels in RGB; no pixels until setData.
  Texture2D(int width, int height)
      : dims{static_cast<unsigned int>(width), static_cast<unsigned int>(height)} {}
  /// Releases the back end's image.
  virtual ~Texture2D() = default;

  /// Uploads width x height pixels in the texture's pixel layout.
  virtual void setData(void* data) = 0;
  /// CPU-side copy of the pixels, or null when the back end keeps none.
  virtual void* getData() = 0;

  ///@{
  /// The pixel layout setData reads.
  void setFormat(Format f) { format = f; }
  Format getFormat() const { return format; }
  ///@}
  ///@{
  /// The size in texels.
  unsigned int getWidth() const { return dims[0]; }
  unsigned int getHeight() const { return dims[1]; }
  ///@}

protected:
  Format format = RGB;           ///< what getFormat() reports
  unsigned int dims[2] = {0, 0}; ///< texels
};

} // namespace KIVO
