#pragma once

/// @file
/// Triangles with a colour and a texture coordinate per corner, drawn by
/// Drawing::renderMesh.

#include <string>
#include <vector>

#include "Engine/Colours.h"

namespace KIVO {

/// One corner of a mesh's triangles.
struct Vertex {
  float x = 0.0f;                           ///< game pixels
  float y = 0.0f;                           ///< game pixels
  float u = 0.0f;                           ///< across the picture: 0 its left edge, 1 its right
  float v = 0.0f;                           ///< down the picture: 0 its top edge, 1 its bottom
  Colour colour = Colour(1.0f, 1.0f, 1.0f); ///< tints the picture (or is the colour, solid)
  float opacity = 1.0f;                     ///< 0 invisible .. 1 opaque
};

/// Triangles to draw in one call: plain values, kept by the game and drawn
/// as they are each frame (nothing is kept by the renderer).
struct Mesh {
  /// The corners; without indices, every three make a triangle.
  std::vector<Vertex> vertices;
  /// Three per triangle, each naming a vertex; empty: the vertices in order.
  std::vector<unsigned int> indices;
  /// The picture sampled at (u, v), loaded by name as a sprite's texture is
  /// (a file under data, or a texture made from pixels); empty: solid colour.
  std::string picture;
};

} // namespace KIVO
