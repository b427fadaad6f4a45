#pragma once

/// @file
/// A picture cut into frames, each a named rectangle, with the tags that group them.

#include <cstddef>
#include <string>
#include <vector>

#include "Engine/Animation.h"

namespace KIVO {

class Sprite;

/// One frame of a sheet: a rectangle of its picture, in texels.
struct SheetRegion {
  std::string name;     ///< unique in the sheet; a grid's frames are named "0", "1", ...
  int x = 0;            ///< left edge, texels
  int y = 0;            ///< top edge, texels
  int width = 0;        ///< texels
  int height = 0;       ///< texels
  double seconds = 0.0; ///< how long the frame shows in an animation
};

/// A named run of frames from a sheet file, as a clip's source.
struct SheetTag {
  /// The order the frames play in.
  enum Direction {
    FORWARD = 0,          ///< from `from` to `to`, then again
    REVERSE = 1,          ///< from `to` to `from`, then again
    PING_PONG = 2,        ///< from `from` to `to` and back
    PING_PONG_REVERSE = 3 ///< from `to` to `from` and back
  };
  std::string name;              ///< as the file gives it
  int from = 0;                  ///< first frame number
  int to = 0;                    ///< last frame number, at least `from`
  Direction direction = FORWARD; ///< FORWARD when the file gives none
};

/// How a picture is cut into a grid of equal frames, in texels.
struct SheetGrid {
  int frame_width = 0;  ///< positive
  int frame_height = 0; ///< positive
  int margin = 0;       ///< around the grid, at its left and top
  int spacing = 0;      ///< between neighbouring frames
};

/// A picture known by its path, cut into frames: a grid of equal frames, or
/// the named rectangles of a sheet file (the JSON a sprite editor exports,
/// with its frames as an object keyed by name or as an array of frames with
/// a "filename"; the frame tags become clips). Frames are numbered from 0 in
/// the grid's row-major order or the file's order, and known by name too.
///
/// Loading reads no pixels and needs no window: the picture becomes a
/// texture when a sprite first shows it. A call that cannot cut or read the
/// sheet logs one line (`KIVO SHEET error: <call>: ...`), returns false and
/// leaves the sheet as it was.
class SpriteSheet {
public:
  static constexpr size_t MAX_REGIONS = 65536;               ///< frames a sheet may hold
  static constexpr size_t MAX_FILE_BYTES = size_t{16} << 20; ///< largest sheet file read
  static constexpr int MAX_PICTURE_SIDE = 65536;             ///< texels
  static constexpr double DEFAULT_FRAME_SECONDS = 0.1;       ///< a frame given no duration

  /// An empty sheet: no picture, no frames.
  SpriteSheet() = default;

  /// Cuts the picture at `picture` (a path of the file system, or a texture's
  /// name), `picture_width` x `picture_height` texels, into the frames of
  /// `grid`, row by row; a partial frame at the right or bottom edge is left
  /// out. Each frame lasts DEFAULT_FRAME_SECONDS. Refused when a size is not
  /// positive, the margin or spacing is negative, no frame fits, or more than
  /// MAX_REGIONS would.
  bool cutGrid(const std::string& picture, int picture_width, int picture_height,
               const SheetGrid& grid);
  /// The same, with the picture's size read from its file's header.
  bool cutGrid(const std::string& picture, const SheetGrid& grid);

  /// Reads a sheet file (JSON, at most MAX_FILE_BYTES) through the file
  /// system. Its "meta" names the picture ("image", relative to the file's
  /// folder) and its "size" {"w", "h"}; each frame has a "frame" {"x", "y",
  /// "w", "h"} inside the picture and may have a "duration" in milliseconds
  /// (positive; DEFAULT_FRAME_SECONDS without one). "meta"."frameTags" is
  /// optional; each tag has a "name", "from" and "to" frame numbers and a
  /// "direction" ("forward", the default, "reverse", "pingpong",
  /// "pingpong_reverse"). Frames stored rotated are refused; a trimmed
  /// frame shows its rectangle as packed. Anything else wrong (not JSON, a
  /// field missing or of another type, an empty or repeated name, a rectangle
  /// outside the picture, more than MAX_REGIONS frames, a tag's frames not in
  /// the sheet) refuses the whole file.
  bool load(const std::string& sheet_file);
  /// The same from the file's text already in memory; `folder` is where the
  /// picture's name is looked up from, as the file's folder would be.
  bool loadText(const std::string& text, const std::string& folder);

  /// The picture's path; empty before a sheet is cut or loaded.
  const std::string& picture() const { return picture_path; }
  int pictureWidth() const { return picture_size[0]; }  ///< texels
  int pictureHeight() const { return picture_size[1]; } ///< texels
  /// How many frames the sheet holds.
  size_t frameCount() const { return regions.size(); }
  /// Frame `frame`, or null outside 0 .. frameCount() - 1.
  const SheetRegion* region(int frame) const;
  /// The frame number of a region's name; -1 (not logged: a question) when
  /// there is none of that name.
  int frameOf(const std::string& name) const;
  /// The tags of the sheet file, in its order; none for a grid.
  const std::vector<SheetTag>& tags() const { return sheet_tags; }

  ///@{
  /// Shows a frame on `sprite`: its picture becomes the sheet's, its source
  /// rectangle and its size (before scaling) the frame's. False, with one log
  /// line, for a name or number not in the sheet (the sprite unchanged) or a
  /// picture that cannot load (the sprite then has no picture, as loadTexture
  /// leaves it, and keeps its rectangle and size).
  bool show(Sprite& sprite, const std::string& region) const;
  bool show(Sprite& sprite, int frame) const;
  ///@}
  /// Only the source rectangle and size of frame `frame` (no picture, no log,
  /// no allocation): false, changing nothing, for a number not in the sheet.
  bool showRectangle(Sprite& sprite, int frame) const;

  /// The clip of a tag: its frames in its direction with their durations,
  /// looping (PING_PONG for the ping-pong directions). An empty clip, with a
  /// log line, when the sheet has no tag of that name.
  AnimationClip clip(const std::string& tag) const;
  /// A clip of named regions, each lasting `seconds`. An empty clip, with a
  /// log line, for a name not in the sheet or a time not positive and finite.
  AnimationClip clip(const std::string& name, const std::vector<std::string>& region_names,
                     double seconds, AnimationClip::PlayMode mode) const;

private:
  /// Takes the sheet the text describes, or logs why not under `call`.
  bool adopt(const std::string& text, const std::string& folder, const std::string& call);

  std::string picture_path;
  int picture_size[2] = {0, 0};
  std::vector<SheetRegion> regions;
  std::vector<SheetTag> sheet_tags;
  std::vector<int> by_name; ///< frame numbers sorted by their region's name
};

} // namespace KIVO
