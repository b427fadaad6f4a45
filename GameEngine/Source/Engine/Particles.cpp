#include "Engine/Particles.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "Engine/DebugPrinter.h"
#include "Engine/Drawing.h"
#include "Engine/Mesh.h"
#include "Engine/ParticleRules.h"
#include "Engine/Sprite.h"

namespace KIVO {

using namespace PARTICLE_RULES;

ParticleEmitter::ParticleEmitter(int max_particles, std::uint64_t seed) : random(seed) {
  if (max_particles < 1 || max_particles > MAX_PARTICLES) {
    DebugPrinter() << "KIVO PARTICLES error: ParticleEmitter: a cap of " << max_particles
                   << " refused: outside 1.." << MAX_PARTICLES << "; the emitter holds none"
                   << std::endl;
    return;
  }
  max_count = max_particles;
  particles.reserve(static_cast<std::size_t>(max_count));
}

ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::restart(std::uint64_t seed) {
  particles.clear();
  random.seed(seed);
  clock = 0.0;
  born = 0;
  dropped_count = 0;
  rate_clock = 0.0;
  rate_carry = 0.0;
  rate_emitted = 0;
  next_burst = 0;
}

Point2D ParticleEmitter::worldPosition(const Particle& p) const {
  return particle_space == LOCAL ? origin + p.position : p.position;
}

void ParticleEmitter::update(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0) {
    std::ostringstream value;
    value << seconds << " s refused: it must be finite and not negative";
    refuse("update", value.str());
    return;
  }
  ageParticles(static_cast<float>(seconds));
  emitFromRate(seconds);
  emitScheduled(seconds);
  clock += seconds;
}

float ParticleEmitter::dragOver(float seconds) const {
  return std::exp(-drag_rate * seconds);
}

// Semi-implicit Euler: the velocity first, then the position with it.
void ParticleEmitter::advance(Particle& p, float seconds, float slowing) const {
  p.velocity += acceleration * seconds;
  if (drag_rate > 0.0f) {
    p.velocity *= slowing;
  }
  p.position += p.velocity * seconds;
  p.rotation += p.spin * seconds;
  p.age += seconds;
}

void ParticleEmitter::ageParticles(float seconds) {
  // Compacted in place, so the survivors keep their order (oldest first).
  std::size_t kept = 0;
  const float slowing = dragOver(seconds);
  for (Particle& p : particles) {
    if (p.age + seconds >= p.lifetime) {
      continue;
    }
    advance(p, seconds, slowing);
    particles[kept++] = p;
  }
  particles.resize(kept);
}

void ParticleEmitter::emitFromRate(double seconds) {
  if (per_second_rate <= 0.0f) {
    return;
  }
  const double rate_now = per_second_rate;
  const double end = rate_clock + seconds;
  const auto due = static_cast<long long>(std::floor(rate_carry + rate_now * end + DUE_TOLERANCE)) -
                   rate_emitted;
  for (long long k = 1; k <= due; ++k) {
    // The k-th particle of this step was due at this time of the rate's clock.
    const double at = (static_cast<double>(rate_emitted + k) - rate_carry) / rate_now;
    const double age = std::min(std::max(end - at, 0.0), seconds);
    emit(1, static_cast<float>(age));
  }
  rate_emitted += std::max(due, 0LL);
  rate_clock = end;
}

void ParticleEmitter::emitScheduled(double seconds) {
  const double end = clock + seconds;
  while (next_burst < bursts.size() && bursts[next_burst].seconds <= end) {
    const ScheduledBurst& due = bursts[next_burst];
    const double age = std::min(std::max(end - due.seconds, 0.0), seconds);
    emit(due.count, static_cast<float>(age));
    ++next_burst;
  }
}

int ParticleEmitter::emit(int count, float age) {
  int made = 0;
  for (; made < count; ++made) {
    if (particles.size() >= static_cast<std::size_t>(max_count)) {
      dropped_count += count - made;
      break;
    }
    spawn(age);
    ++born;
  }
  return made;
}

void ParticleEmitter::spawn(float age) {
  // Always the same seven draws, so that a range made wider or narrower does
  // not shift the numbers of the particles that follow.
  const float life_u = random.real(0.0f, 1.0f);
  const float place_u = random.real(0.0f, 1.0f);
  const float place_v = random.real(0.0f, 1.0f);
  const float direction_u = random.real(0.0f, 1.0f);
  const float speed_u = random.real(0.0f, 1.0f);
  const float rotation_u = random.real(0.0f, 1.0f);
  const float spin_u = random.real(0.0f, 1.0f);

  Particle p;
  p.lifetime = lerp(lifetime_min, lifetime_max, life_u);
  Point2D offset;
  if (emission_shape == RECTANGLE) {
    offset = Point2D((place_u - 0.5f) * shape_width, (place_v - 0.5f) * shape_height);
  } else if (emission_shape == CIRCLE) {
    // The square root spreads them evenly over the disc, not crowded at its centre.
    const float radius = shape_width * std::sqrt(place_u);
    const float angle = TWO_PI * place_v;
    offset = Point2D(radius * std::cos(angle), radius * std::sin(angle));
  }
  p.position = particle_space == WORLD ? origin + offset : offset;
  const float heading = direction_angle + (direction_u - 0.5f) * spread_angle;
  const float speed_now = lerp(speed_min, speed_max, speed_u);
  p.velocity = Point2D(std::cos(heading) * speed_now, std::sin(heading) * speed_now);
  p.rotation = lerp(rotation_min, rotation_max, rotation_u);
  p.spin = lerp(spin_min, spin_max, spin_u);
  if (age >= p.lifetime) {
    return; // born and gone within the same update
  }
  if (age > 0.0f) {
    advance(p, age, dragOver(age));
  }
  particles.push_back(p);
}

void ParticleEmitter::draw(Drawing& drawing, float z_order) {
  // Squares and pictures go as one mesh of quads where the drawing has
  // meshes: one call for the lot instead of one per particle.
  if (particle_look != DISC && drawing.drawsMeshes()) {
    drawQuads(drawing, z_order);
    return;
  }
  if (particle_look == PICTURE) {
    drawPicture(drawing, z_order);
    return;
  }
  for (const Particle& p : particles) {
    const float life = p.age / p.lifetime;
    const float size = sizeAt(life);
    const Point2D at = worldPosition(p);
    const Colour colour = colourAt(life);
    const float opacity = opacityAt(life);
    if (particle_look == DISC) {
      drawing.renderCircle(at.x, at.y, size / 2.0f, colour, opacity, z_order);
    } else {
      // A band as wide as it is long is a square, and a band can turn.
      const float half_x = std::cos(p.rotation) * size / 2.0f;
      const float half_y = std::sin(p.rotation) * size / 2.0f;
      drawing.renderLine(at.x - half_x, at.y - half_y, at.x + half_x, at.y + half_y, size, colour,
                         opacity, z_order);
    }
  }
}

bool ParticleEmitter::pictureReady(Drawing& drawing) {
  if (texture_failed) {
    return false;
  }
  if (!sprite || sprite_maker != &drawing) {
    sprite = drawing.createUniqueSprite();
    sprite_maker = &drawing;
    texture_loaded = false;
  }
  // A texture cache emptied under the sprite leaves it without a texture.
  if (texture_loaded && sprite->getTexture() != nullptr) {
    return true;
  }
  texture_loaded = false;
  if (!sprite || !sprite->loadTexture(texture_name)) {
    refuse("draw", "cannot load the texture " + printable(texture_name) +
                       "; the particles are not drawn (reported once)");
    texture_failed = true;
    return false;
  }
  const float texture_width = sprite->width();
  const float texture_height = sprite->height();
  const bool whole = texture_region.width <= 0.0f;
  const Rect region = whole ? Rect(0.0f, 0.0f, texture_width, texture_height) : texture_region;
  if (region.right() > texture_width || region.bottom() > texture_height) {
    std::ostringstream value;
    value << "the region (" << region.x << ", " << region.y << ", " << region.width << ", "
          << region.height << ") leaves the texture " << printable(texture_name) << " ("
          << texture_width << " x " << texture_height
          << "); the particles are not drawn (reported once)";
    refuse("draw", value.str());
    texture_failed = true;
    return false;
  }
  float* source = sprite->srcRect();
  source[0] = region.x;
  source[1] = region.y;
  source[2] = region.width;
  source[3] = region.height;
  sprite->scale(1.0f);
  region_uvs[0] = region.x / texture_width;
  region_uvs[1] = region.y / texture_height;
  region_uvs[2] = region.right() / texture_width;
  region_uvs[3] = region.bottom() / texture_height;
  texture_loaded = true;
  return true;
}

void ParticleEmitter::drawPicture(Drawing& drawing, float z_order) {
  if (!pictureReady(drawing)) {
    return;
  }
  const float* source = sprite->srcRect();
  const float aspect = source[3] / source[2];
  for (const Particle& p : particles) {
    const float life = p.age / p.lifetime;
    const float width = sizeAt(life);
    const float height = width * aspect;
    const Point2D at = worldPosition(p);
    sprite->xPos(at.x - width / 2.0f);
    sprite->yPos(at.y - height / 2.0f);
    sprite->width(width);
    sprite->height(height);
    sprite->rotationInRadians(p.rotation);
    sprite->colour(colourAt(life));
    sprite->opacity(opacityAt(life));
    drawing.renderSprite(*sprite, z_order);
  }
}

void ParticleEmitter::drawQuads(Drawing& drawing, float z_order) {
  const bool picture = particle_look == PICTURE;
  if (picture && !pictureReady(drawing)) {
    return;
  }
  if (particles.empty()) {
    return;
  }
  static const float SOLID_UVS[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  const float* uvs = picture ? region_uvs : SOLID_UVS;
  const float aspect = picture ? sprite->srcRect()[3] / sprite->srcRect()[2] : 1.0f;
  if (picture ? quad_mesh.picture != texture_name : !quad_mesh.picture.empty()) {
    quad_mesh.picture = picture ? texture_name : std::string();
  }
  // Two triangles a particle, corners in the order bottom-left, top-right,
  // top-left, bottom-left, bottom-right, top-right: an unturned one is an
  // axis-aligned rectangle, which a software rasteriser fills fastest.
  static const int ORDER[6] = {0, 1, 2, 0, 3, 1}; // of the corners below
  // In meshes of a few thousand: the corners stay in the cache until drawn.
  constexpr size_t PER_MESH = 4096;
  Vertex corner[4]; // bottom-left, top-right, top-left, bottom-right
  for (size_t from = 0; from < particles.size(); from += PER_MESH) {
    const size_t to = std::min(particles.size(), from + PER_MESH);
    quad_mesh.vertices.resize((to - from) * 6);
    Vertex* out = quad_mesh.vertices.data();
    for (size_t i = from; i < to; ++i) {
      const Particle& p = particles[i];
      const float life = p.age / p.lifetime;
      const float half_w = sizeAt(life) * 0.5f;
      const float half_h = half_w * aspect;
      // The unturned top-left corner on a whole pixel, as a sprite's is: the
      // same place as before meshes, and whole pixels cost the rasteriser least.
      const Point2D exact = worldPosition(p);
      const float left = std::floor(exact.x - half_w + 0.5f);
      const float top = std::floor(exact.y - half_h + 0.5f);
      const Point2D at(left + half_w, top + half_h);
      const Colour colour = colourAt(life);
      const float opacity = opacityAt(life);
      if (p.rotation == 0.0f) {
        corner[0].x = corner[2].x = left;
        corner[1].x = corner[3].x = left + 2.0f * half_w;
        corner[1].y = corner[2].y = top;
        corner[0].y = corner[3].y = top + 2.0f * half_h;
      } else {
        // The corner offsets (-w, h), (w, -h), (-w, -h), (w, h) turned.
        const float c = std::cos(p.rotation);
        const float s = std::sin(p.rotation);
        const float wc = half_w * c, ws = half_w * s, hc = half_h * c, hs = half_h * s;
        corner[0].x = at.x - wc - hs;
        corner[0].y = at.y - ws + hc;
        corner[1].x = at.x + wc + hs;
        corner[1].y = at.y + ws - hc;
        corner[2].x = at.x - wc + hs;
        corner[2].y = at.y - ws - hc;
        corner[3].x = at.x + wc - hs;
        corner[3].y = at.y + ws + hc;
      }
      corner[0].u = corner[2].u = uvs[0];
      corner[1].u = corner[3].u = uvs[2];
      corner[1].v = corner[2].v = uvs[1];
      corner[0].v = corner[3].v = uvs[3];
      for (Vertex& v : corner) {
        v.colour = colour;
        v.opacity = opacity;
      }
      for (int k = 0; k < 6; ++k) {
        out[k] = corner[ORDER[k]];
      }
      out += 6;
    }
    drawing.renderMesh(quad_mesh, z_order);
  }
}

} // namespace KIVO
