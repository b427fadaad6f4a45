#pragma once

/// @file
/// Checking a picture file without uploading it.

#include <string>

namespace KIVO {

/// What probePicture found out about a picture file without uploading it.
struct PictureInfo {
  bool readable = false; ///< the file was found and held bytes to read
  int width = 0;         ///< pixels, as the header states; 0 without a header
  int height = 0;        ///< pixels, as the header states; 0 without a header
  /// The whole file is a picture the texture loader accepts: for a PNG every
  /// chunk is inside the file with a matching checksum, IHDR first and IEND
  /// last; any other format decodes.
  bool intact = false;
};

/// Reads a picture file of the virtual file system and checks it whole. The
/// size comes from the header even when the rest is damaged, so a caller can
/// tell a damaged file from one of a size it does not want. Logs nothing of
/// the picture: a damaged one is an answer here, and the caller knows what it
/// means. Only a file that cannot be read at all (over File::READ_LIMIT, a read
/// error, no memory) gets File::read's line.
PictureInfo probePicture(const std::string& vfs_path);

} // namespace KIVO
