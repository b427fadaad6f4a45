// The sprite batch's meshes and convex polygons, drawn by the vertex drawer
// in the same queue (and so the same order) as sprites, shapes and text.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLSpriteBatch.h"
#include "Engine/OpenGL/GLTexture.h"
#include "Engine/OpenGL/GLTextureCache.h"
#include "Engine/OpenGL/GLVertexBatch.h"

namespace KIVO {

namespace {

using Corner = GLVertexBatch::Corner;

// A run of corners as the batch's policy takes it (see BatchQueue).
template <class Writer> struct VertexRequest {
  static constexpr bool HEAP_VERTICES = false; // held corners stay in the drawer
  GLVertexBatch& drawer;
  const Writer& writer;
  unsigned int texture_id;
  int count; // corners, a multiple of six

  unsigned int texture() const { return texture_id; }
  bool anyTexture() const { return false; }
  bool fits() const { return drawer.fits(count); }
  // A writer that finds a value it cannot draw returns false: what it wrote
  // is given back, and the request draws nothing.
  RenderBatch write() {
    int first = 0;
    Corner* out = drawer.reserve(count, first);
    if (out == nullptr) {
      return RenderBatch{0, 0, texture_id, glm::vec3(1.0f), RenderBatch::VERTEX};
    }
    if (!writer(out)) {
      drawer.unreserve(count);
      return RenderBatch{first, 0, texture_id, glm::vec3(1.0f), RenderBatch::VERTEX};
    }
    return RenderBatch{first, count, texture_id, glm::vec3(1.0f), RenderBatch::VERTEX};
  }
  void hold(FutureRenderBatch& out) {
    out.render_type = FutureRenderBatch::VERTEX;
    out.texture_id = texture_id;
    out.any_texture = false;
    out.vertex_data_count = count;
    if (!writer(drawer.hold(count, out.held_first))) {
      drawer.unhold(out.held_first);
      out.vertex_data_count = 0;
    }
  }
  unsigned int sortTexture(const FutureRenderBatch& held) const { return held.texture_id; }
};

constexpr float SOLID_UV = 0.5f; // the white texture's one texel

uint32_t colourByte(float value) {
  return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Straight colour as the vertex stage reads it: red in the first byte.
uint32_t packColour(const Colour& rgb, float opacity) {
  return colourByte(rgb.r) | colourByte(rgb.g) << 8 | colourByte(rgb.b) << 16 |
         colourByte(opacity) << 24;
}

// Finite when every value is (and their sum stays in the float range).
[[gnu::always_inline]] inline float sum(const Vertex& v) {
  return v.x + v.y + v.u + v.v + v.colour.r + v.colour.g + v.colour.b + v.opacity;
}

// Writes `count` corners of a mesh, from vertex `first` (or index `first`)
// on, projected; false when a value is not finite (checked as it goes, so
// the vertices are read once). The projection is copied so that the writes
// through `out` cannot make the compiler read it again for every corner.
template <bool INDEXED, bool SOLID>
bool writeCorners(const Vertex* source, const unsigned int* index, size_t first, int count,
                  GLVertexBatch::Projection to_clip, Corner* out) {
  // Neighbouring corners often share a colour (a particle's do): compared
  // as bytes, the colour and opacity lying side by side in a Vertex.
  static_assert(offsetof(Vertex, opacity) == offsetof(Vertex, colour) + 3 * sizeof(float),
                "colour and opacity side by side");
  unsigned char last[4 * sizeof(float)];
  std::memset(last, 0xff, sizeof(last)); // a NaN pattern: no colour equals it
  uint32_t rgba = 0;
  float total = 0.0f; // of every value written: finite when they all are
  for (int k = 0; k < count; ++k) {
    const Vertex& v = INDEXED ? source[index[first + k]] : source[first + k];
    Corner& c = out[k];
    c.x = to_clip.a * v.x + to_clip.b * v.y + to_clip.tx;
    c.y = to_clip.c * v.x + to_clip.d * v.y + to_clip.ty;
    if (SOLID) {
      c.u = c.v = 0.5f; // the white texture's one texel
    } else {
      c.u = v.u;
      c.v = v.v;
    }
    total += c.x + c.y + v.u + v.v;
    if (std::memcmp(&v.colour, last, sizeof(last)) != 0) {
      if (!std::isfinite(sum(v))) {
        return false; // not packed: a NaN has no byte
      }
      std::memcpy(last, &v.colour, sizeof(last));
      rgba = packColour(v.colour, v.opacity);
    }
    c.rgba = rgba;
  }
  return std::isfinite(total);
}

float cross(const Point2D& o, const Point2D& a, const Point2D& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Padding after an odd number of triangles: an empty triangle at the last corner.
void pad(Corner* out, int written, int count) {
  for (int k = written; k < count; ++k) {
    out[k] = out[written - 1];
  }
}

int padded(int corners) {
  return (corners + 5) / 6 * 6;
}

} // namespace

template <class Writer>
void GLSpriteBatch::submitVertices(unsigned int texture_id, int count, float z_order,
                                   const Writer& write) {
  GLVertexBatch* drawer = queue.drawers().vertexBatch();
  if (drawer == nullptr) {
    return;
  }
  VertexRequest<Writer> request{*drawer, write, texture_id, padded(count)};
  queue.submit(request, true, z_order); // the drawer binds its own program when drawn
}

const GLTexture* GLSpriteBatch::meshTexture(const std::string& picture) {
  GLVertexBatch* drawer = queue.drawers().vertexBatch();
  if (picture.empty()) {
    return nullptr;
  }
  const unsigned int generation = GLTextureCache::generation();
  for (const KnownPicture& known : known_pictures) {
    if (known.texture != nullptr && known.generation == generation && known.name == picture) {
      return known.texture;
    }
  }
  const GLTexture* texture =
      drawer != nullptr ? GLTextureCache::getInstance().load(picture, true) : nullptr;
  if (texture != nullptr) {
    KnownPicture& entry = known_pictures[next_known];
    next_known = (next_known + 1) % KNOWN_PICTURES;
    entry.name = picture;
    entry.texture = texture;
    entry.generation = generation;
  }
  return texture;
}

bool GLSpriteBatch::renderMesh(const Mesh& mesh, float z_order) {
  GLVertexBatch* drawer = queue.drawers().vertexBatch();
  const std::vector<Vertex>& vertices = mesh.vertices;
  const std::vector<unsigned int>& indices = mesh.indices;
  const size_t corners = indices.empty() ? vertices.size() : indices.size();
  const size_t most = GLVertexBatch::CAPACITY; // corners per request
  const char* problem = nullptr;
  if (drawer == nullptr || !drawer->ready()) {
    problem = "the renderer has no vertex drawer";
  } else if (corners == 0 || corners % 3 != 0) {
    problem = indices.empty() ? "the vertex count is not a whole number of triangles"
                              : "the index count is not a whole number of triangles";
  } else if (corners > Drawing::MAX_MESH_VERTICES || vertices.size() > Drawing::MAX_MESH_VERTICES) {
    problem = "too many corners";
  } else if (!std::isfinite(z_order)) {
    problem = "the depth is not finite";
  } else if (!indices.empty() &&
             *std::max_element(indices.begin(), indices.end()) >= vertices.size()) {
    problem = "an index is past the vertices";
  } else if (corners > most) {
    // Drawn in several requests: every value is checked before the first.
    float total = 0.0f;
    for (const Vertex& v : vertices) {
      total += sum(v);
    }
    if (!std::isfinite(total)) {
      problem = "a vertex has a value that is not finite";
    }
  }
  const GLTexture* texture = problem == nullptr ? meshTexture(mesh.picture) : nullptr;
  if (problem == nullptr && !mesh.picture.empty() && texture == nullptr) {
    return false; // the texture cache's line names the file
  }
  const unsigned int texture_id = texture != nullptr  ? texture->id
                                  : drawer != nullptr ? drawer->whiteTexture()
                                                      : 0;
  const bool solid = texture == nullptr;
  const bool indexed = !indices.empty();
  // Larger meshes go in pieces of whole triangles that each fit the drawer.
  for (size_t first = 0; problem == nullptr && first < corners; first += most) {
    const int count = static_cast<int>(std::min(most, corners - first));
    auto write = [&](Corner* out) {
      const GLVertexBatch::Projection& to_clip = drawer->projection();
      const Vertex* source = vertices.data();
      const unsigned int* index = indices.data();
      const bool ok =
          indexed ? solid ? writeCorners<true, true>(source, index, first, count, to_clip, out)
                          : writeCorners<true, false>(source, index, first, count, to_clip, out)
          : solid ? writeCorners<false, true>(source, index, first, count, to_clip, out)
                  : writeCorners<false, false>(source, index, first, count, to_clip, out);
      if (ok) {
        pad(out, count, padded(count));
      } else {
        problem = "a vertex has a value that is not finite";
      }
      return ok;
    };
    submitVertices(texture_id, count, z_order, write);
  }
  if (problem != nullptr) {
    DebugPrinter() << "KIVO RENDERER error: renderMesh: " << problem << " (" << vertices.size()
                   << " vertices, " << indices.size() << " indices, picture "
                   << printable(mesh.picture) << "); not drawn" << std::endl;
    return false;
  }
  return true;
}

bool GLSpriteBatch::convexPolygon(const std::vector<Point2D>& points, const char* call,
                                  float& turning) {
  const size_t n = points.size();
  const char* problem = nullptr;
  if (n < 3) {
    problem = "fewer than three points";
  } else if (n > static_cast<size_t>(GLVertexBatch::CAPACITY /
                                     6)) { // an outline's corners fit one fill
    problem = "too many points";
  }
  double area = 0.0;
  double turned = 0.0; // radians, summed over the corners
  bool left = false;
  bool right = false;
  for (size_t i = 0; problem == nullptr && i < n; ++i) {
    const Point2D& a = points[i];
    const Point2D& b = points[(i + 1) % n];
    const Point2D& c = points[(i + 2) % n];
    if (!std::isfinite(a.x) || !std::isfinite(a.y)) {
      problem = "a point is not finite";
      break;
    }
    if (a.x == b.x && a.y == b.y) {
      problem = "two neighbouring points are the same";
      break;
    }
    area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    const double turn = cross(a, b, c);
    left |= turn > 0.0;
    right |= turn < 0.0;
    const double along =
        static_cast<double>(b.x - a.x) * (c.x - b.x) + static_cast<double>(b.y - a.y) * (c.y - b.y);
    turned += std::atan2(turn, along);
  }
  // A convex polygon turns one way, once round (a star turns twice).
  if (problem == nullptr && (left && right)) {
    problem = "it is not convex";
  } else if (problem == nullptr && (!std::isfinite(area) || area == 0.0)) {
    problem = "it has no area";
  } else if (problem == nullptr && std::fabs(std::fabs(turned) - 2.0 * M_PI) > 1e-3) {
    problem = "it is not convex (it winds round more than once)";
  }
  if (problem != nullptr) {
    DebugPrinter() << "KIVO RENDERER error: " << call << ": " << n << " points refused: " << problem
                   << "; not drawn" << std::endl;
    return false;
  }
  turning = area > 0.0 ? 1.0f : -1.0f;
  return true;
}

bool GLSpriteBatch::renderPolygon(const std::vector<Point2D>& points, const Colour& rgb,
                                  float opacity, float z_order) {
  GLVertexBatch* drawer = queue.drawers().vertexBatch();
  float turning = 0.0f;
  if (drawer == nullptr || !drawer->ready()) {
    DebugPrinter() << "KIVO RENDERER error: renderPolygon: the renderer has no vertex drawer"
                   << std::endl;
    return false;
  }
  if (!std::isfinite(opacity) || !std::isfinite(z_order) || !std::isfinite(rgb.r) ||
      !std::isfinite(rgb.g) || !std::isfinite(rgb.b)) {
    DebugPrinter() << "KIVO RENDERER error: renderPolygon: a colour, opacity or depth that is "
                      "not finite; not drawn"
                   << std::endl;
    return false;
  }
  if (!convexPolygon(points, "renderPolygon", turning)) {
    return false;
  }
  const uint32_t rgba = packColour(rgb, opacity);
  const int triangles = static_cast<int>(points.size()) - 2;
  auto write = [&](Corner* out) {
    // A fan from the first point: the polygon is convex.
    const Point2D* p = points.data();
    for (int t = 0; t < triangles; ++t) {
      const Point2D* corner[3] = {&p[0], &p[t + 1], &p[t + 2]};
      for (int k = 0; k < 3; ++k) {
        Corner& c = out[t * 3 + k];
        drawer->project(corner[k]->x, corner[k]->y, c.x, c.y);
        c.u = c.v = SOLID_UV;
        c.rgba = rgba;
      }
    }
    pad(out, triangles * 3, padded(triangles * 3));
    return true;
  };
  submitVertices(drawer->whiteTexture(), triangles * 3, z_order, write);
  return true;
}

bool GLSpriteBatch::renderPolygonOutline(const std::vector<Point2D>& points, float thickness,
                                         const Colour& rgb, float opacity, float z_order) {
  GLVertexBatch* drawer = queue.drawers().vertexBatch();
  float turning = 0.0f;
  if (drawer == nullptr || !drawer->ready()) {
    DebugPrinter() << "KIVO RENDERER error: renderPolygonOutline: the renderer has no vertex "
                      "drawer"
                   << std::endl;
    return false;
  }
  if (!std::isfinite(thickness) || thickness <= 0.0f || !std::isfinite(opacity) ||
      !std::isfinite(z_order) || !std::isfinite(rgb.r) || !std::isfinite(rgb.g) ||
      !std::isfinite(rgb.b)) {
    DebugPrinter() << "KIVO RENDERER error: renderPolygonOutline: thickness " << thickness
                   << " (it must be above 0) or a colour, opacity or depth that is not finite; "
                      "not drawn"
                   << std::endl;
    return false;
  }
  if (!convexPolygon(points, "renderPolygonOutline", turning)) {
    return false;
  }
  // Each corner moved inwards to where its two edges, moved `thickness`
  // inwards, cross.
  const size_t n = points.size();
  inner_ring.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Point2D& before = points[(i + n - 1) % n];
    const Point2D& at = points[i];
    const Point2D& after = points[(i + 1) % n];
    const double e1x = at.x - before.x, e1y = at.y - before.y;
    const double e2x = after.x - at.x, e2y = after.y - at.y;
    const double l1 = std::hypot(e1x, e1y), l2 = std::hypot(e2x, e2y);
    // Inward normals: to the left of each edge for a positive turning.
    const double n1x = -e1y / l1 * turning, n1y = e1x / l1 * turning;
    const double n2x = -e2y / l2 * turning, n2y = e2x / l2 * turning;
    const double mx = n1x + n2x, my = n1y + n2y;
    const double dot = mx * n1x + my * n1y; // 1 + cos of the corner's turn
    const double scale = thickness / std::max(dot, 1e-9);
    inner_ring[i] =
        Point2D(static_cast<float>(at.x + mx * scale), static_cast<float>(at.y + my * scale));
  }
  // Too thick to leave a hole: an inner edge runs against its outer edge.
  bool hole = true;
  for (size_t i = 0; i < n && hole; ++i) {
    const size_t j = (i + 1) % n;
    const double ox = points[j].x - points[i].x, oy = points[j].y - points[i].y;
    const double ix = inner_ring[j].x - inner_ring[i].x, iy = inner_ring[j].y - inner_ring[i].y;
    hole = ox * ix + oy * iy > 0.0;
  }
  if (!hole) {
    return renderPolygon(points, rgb, opacity, z_order);
  }
  const uint32_t rgba = packColour(rgb, opacity);
  auto write = [&](Corner* out) {
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      // The band along edge i: two triangles between the rings.
      const Point2D* corner[6] = {&points[i], &points[j],     &inner_ring[j],
                                  &points[i], &inner_ring[j], &inner_ring[i]};
      for (int k = 0; k < 6; ++k) {
        Corner& c = out[i * 6 + k];
        drawer->project(corner[k]->x, corner[k]->y, c.x, c.y);
        c.u = c.v = SOLID_UV;
        c.rgba = rgba;
      }
    }
    return true;
  };
  submitVertices(drawer->whiteTexture(), static_cast<int>(n) * 6, z_order, write);
  return true;
}

} // namespace KIVO
