#include "Engine/Particles.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "Engine/DebugPrinter.h"
#include "Engine/Drawing.h"
#include "Engine/Sprite.h"

namespace KIVO {

namespace {
constexpr float TWO_PI = 6.28318530718f;
constexpr float DEFAULT_SIZE = 8.0f; // pixels
// A particle is due once rate x time comes this close to a whole number, so
// that steps which add up to a whole second in real numbers, but not quite
// in doubles, still give the whole count.
constexpr double DUE_TOLERANCE = 1e-9;

bool finite(float value) {
  return std::isfinite(value);
}

float lerp(float from, float to, float t) {
  return from + (to - from) * t;
}

void refuse(const char* call, const std::string& what) {
  DebugPrinter() << "KIVO PARTICLES error: " << call << ": " << what << std::endl;
}

std::string pair(float a, float b) {
  std::ostringstream text;
  text << "(" << a << ", " << b << ")";
  return text.str();
}

// A keyframe value at `time`: the nearest key before the first and after the
// last, a straight line between two.
template <class Key, class Value, class Get>
Value keyed(const std::array<Key, ParticleEmitter::MAX_KEYFRAMES>& keys, int count, float time,
            Value fallback, Get get) {
  if (count == 0) {
    return fallback;
  }
  if (!(time > keys[0].time)) {
    return get(keys[0]);
  }
  for (int i = 0; i + 1 < count; ++i) {
    const Key& a = keys[static_cast<std::size_t>(i)];
    const Key& b = keys[static_cast<std::size_t>(i + 1)];
    if (time < b.time) {
      const float t = (time - a.time) / (b.time - a.time);
      return get(a, b, t);
    }
  }
  return get(keys[static_cast<std::size_t>(count - 1)]);
}

struct SizeOf {
  float operator()(const ParticleSize& k) const { return k.size; }
  float operator()(const ParticleSize& a, const ParticleSize& b, float t) const {
    return lerp(a.size, b.size, t);
  }
};
struct ColourOf {
  Colour operator()(const ParticleColour& k) const { return k.colour; }
  Colour operator()(const ParticleColour& a, const ParticleColour& b, float t) const {
    return Colour(lerp(a.colour.r, b.colour.r, t), lerp(a.colour.g, b.colour.g, t),
                  lerp(a.colour.b, b.colour.b, t));
  }
};
struct OpacityOf {
  float operator()(const ParticleColour& k) const { return k.opacity; }
  float operator()(const ParticleColour& a, const ParticleColour& b, float t) const {
    return lerp(a.opacity, b.opacity, t);
  }
};

bool unit(float value) {
  return value >= 0.0f && value <= 1.0f;
}
} // namespace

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

bool ParticleEmitter::rate(float per_second) {
  if (!finite(per_second) || per_second < 0.0f) {
    std::ostringstream value;
    value << per_second << " per second refused: it must be finite and not negative";
    refuse("rate", value.str());
    return false;
  }
  // What the old rate owed but had not yet emitted, less than one particle.
  const double owed = rate_carry + static_cast<double>(per_second_rate) * rate_clock -
                      static_cast<double>(rate_emitted);
  rate_carry = std::min(std::max(owed, 0.0), std::nextafter(1.0, 0.0));
  rate_clock = 0.0;
  rate_emitted = 0;
  per_second_rate = per_second;
  return true;
}

int ParticleEmitter::burst(int count) {
  if (count < 0) {
    refuse("burst", std::to_string(count) + " particles refused: negative");
    return 0;
  }
  return emit(count, 0.0f);
}

bool ParticleEmitter::burstAt(double seconds, int count) {
  if (!std::isfinite(seconds) || seconds < 0.0 || count < 0) {
    std::ostringstream value;
    value << count << " particles at " << seconds
          << " s refused: the time must be finite and not negative, the count not negative";
    refuse("burstAt", value.str());
    return false;
  }
  const ScheduledBurst scheduled{seconds, count};
  // After those at the same time, so that bursts keep the order they were asked in.
  const auto at = std::upper_bound(
      bursts.begin() + static_cast<std::ptrdiff_t>(next_burst), bursts.end(), scheduled,
      [](const ScheduledBurst& a, const ScheduledBurst& b) { return a.seconds < b.seconds; });
  bursts.insert(at, scheduled);
  return true;
}

bool ParticleEmitter::lifetime(float min_seconds, float max_seconds) {
  if (!finite(min_seconds) || !finite(max_seconds) || min_seconds <= 0.0f ||
      max_seconds < min_seconds) {
    refuse("lifetime", pair(min_seconds, max_seconds) +
                           " s refused: both must be positive and finite, min <= max");
    return false;
  }
  lifetime_min = min_seconds;
  lifetime_max = max_seconds;
  return true;
}

bool ParticleEmitter::position(float x, float y) {
  if (!finite(x) || !finite(y)) {
    refuse("position", pair(x, y) + " refused: not finite");
    return false;
  }
  origin = Point2D(x, y);
  return true;
}

void ParticleEmitter::emitFromPoint() {
  emission_shape = POINT;
  shape_width = 0.0f;
  shape_height = 0.0f;
}

bool ParticleEmitter::emitFromRectangle(float width, float height) {
  if (!finite(width) || !finite(height) || width < 0.0f || height < 0.0f) {
    refuse("emitFromRectangle",
           pair(width, height) + " refused: it must be finite and not negative");
    return false;
  }
  emission_shape = RECTANGLE;
  shape_width = width;
  shape_height = height;
  return true;
}

bool ParticleEmitter::emitFromCircle(float radius) {
  if (!finite(radius) || radius < 0.0f) {
    std::ostringstream value;
    value << "a radius of " << radius << " refused: it must be finite and not negative";
    refuse("emitFromCircle", value.str());
    return false;
  }
  emission_shape = CIRCLE;
  shape_width = radius;
  shape_height = 0.0f;
  return true;
}

bool ParticleEmitter::direction(float radians, float spread) {
  if (!finite(radians) || !finite(spread) || spread < 0.0f) {
    refuse("direction",
           pair(radians, spread) + " refused: both must be finite, the spread not negative");
    return false;
  }
  direction_angle = radians;
  spread_angle = spread;
  return true;
}

bool ParticleEmitter::speed(float min, float max) {
  if (!finite(min) || !finite(max) || max < min) {
    refuse("speed", pair(min, max) + " refused: both must be finite, min <= max");
    return false;
  }
  speed_min = min;
  speed_max = max;
  return true;
}

bool ParticleEmitter::gravity(float x, float y) {
  if (!finite(x) || !finite(y)) {
    refuse("gravity", pair(x, y) + " refused: not finite");
    return false;
  }
  acceleration = Point2D(x, y);
  return true;
}

bool ParticleEmitter::drag(float per_second) {
  if (!finite(per_second) || per_second < 0.0f) {
    std::ostringstream value;
    value << per_second << " per second refused: it must be finite and not negative";
    refuse("drag", value.str());
    return false;
  }
  drag_rate = per_second;
  return true;
}

bool ParticleEmitter::rotation(float min, float max) {
  if (!finite(min) || !finite(max) || max < min) {
    refuse("rotation", pair(min, max) + " refused: both must be finite, min <= max");
    return false;
  }
  rotation_min = min;
  rotation_max = max;
  return true;
}

bool ParticleEmitter::spin(float min, float max) {
  if (!finite(min) || !finite(max) || max < min) {
    refuse("spin", pair(min, max) + " refused: both must be finite, min <= max");
    return false;
  }
  spin_min = min;
  spin_max = max;
  return true;
}

bool ParticleEmitter::sizeOverLife(const std::vector<ParticleSize>& keys) {
  if (keys.empty() || keys.size() > static_cast<std::size_t>(MAX_KEYFRAMES)) {
    refuse("sizeOverLife", std::to_string(keys.size()) + " keyframes refused: 1 to " +
                               std::to_string(MAX_KEYFRAMES) + " are taken");
    return false;
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const ParticleSize& key = keys[i];
    if (!unit(key.time) || !finite(key.size) || key.size < 0.0f) {
      refuse("sizeOverLife",
             "keyframe " + std::to_string(i) + " " + pair(key.time, key.size) +
                 " refused: the time must be 0..1, the size finite and not negative");
      return false;
    }
    if (i > 0 && key.time < keys[i - 1].time) {
      refuse("sizeOverLife", "keyframe " + std::to_string(i) + " refused: out of order (time " +
                                 pair(keys[i - 1].time, key.time) + ")");
      return false;
    }
  }
  std::copy(keys.begin(), keys.end(), size_keys.begin());
  size_key_count = static_cast<int>(keys.size());
  return true;
}

bool ParticleEmitter::colourOverLife(const std::vector<ParticleColour>& keys) {
  if (keys.empty() || keys.size() > static_cast<std::size_t>(MAX_KEYFRAMES)) {
    refuse("colourOverLife", std::to_string(keys.size()) + " keyframes refused: 1 to " +
                                 std::to_string(MAX_KEYFRAMES) + " are taken");
    return false;
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const ParticleColour& key = keys[i];
    if (!unit(key.time) || !unit(key.colour.r) || !unit(key.colour.g) || !unit(key.colour.b) ||
        !unit(key.opacity)) {
      refuse("colourOverLife", "keyframe " + std::to_string(i) +
                                   " refused: the time, the channels and the opacity must be 0..1");
      return false;
    }
    if (i > 0 && key.time < keys[i - 1].time) {
      refuse("colourOverLife", "keyframe " + std::to_string(i) + " refused: out of order (time " +
                                   pair(keys[i - 1].time, key.time) + ")");
      return false;
    }
  }
  std::copy(keys.begin(), keys.end(), colour_keys.begin());
  colour_key_count = static_cast<int>(keys.size());
  return true;
}

float ParticleEmitter::sizeAt(float time) const {
  return keyed(size_keys, size_key_count, time, DEFAULT_SIZE, SizeOf());
}

Colour ParticleEmitter::colourAt(float time) const {
  return keyed(colour_keys, colour_key_count, time, Colour(1.0f, 1.0f, 1.0f), ColourOf());
}

float ParticleEmitter::opacityAt(float time) const {
  return keyed(colour_keys, colour_key_count, time, 1.0f, OpacityOf());
}

void ParticleEmitter::drawAsDiscs() {
  particle_look = DISC;
}

void ParticleEmitter::drawAsSquares() {
  particle_look = SQUARE;
}

bool ParticleEmitter::drawAsPicture(const std::string& name) {
  return drawAsPicture(name, Rect());
}

bool ParticleEmitter::drawAsPicture(const std::string& name, const Rect& source) {
  if (name.empty()) {
    refuse("drawAsPicture", "refused: no texture name");
    return false;
  }
  const bool whole =
      source.width == 0.0f && source.height == 0.0f && source.x == 0.0f && source.y == 0.0f;
  if (!whole &&
      (!finite(source.x) || !finite(source.y) || !finite(source.width) || !finite(source.height) ||
       source.width <= 0.0f || source.height <= 0.0f || source.x < 0.0f || source.y < 0.0f)) {
    std::ostringstream value;
    value << "the region (" << source.x << ", " << source.y << ", " << source.width << ", "
          << source.height << ") of " << printable(name)
          << " refused: it must be finite, with a positive size and a corner not negative";
    refuse("drawAsPicture", value.str());
    return false;
  }
  particle_look = PICTURE;
  texture_name = name;
  texture_region = source;
  texture_loaded = false;
  texture_failed = false;
  return true;
}

void ParticleEmitter::space(Space where) {
  if (where == particle_space) {
    return;
  }
  const Point2D shift = where == LOCAL ? -origin : origin;
  for (Particle& p : particles) {
    p.position += shift;
  }
  particle_space = where;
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

void ParticleEmitter::drawPicture(Drawing& drawing, float z_order) {
  if (texture_failed) {
    return;
  }
  if (!sprite || sprite_maker != &drawing) {
    sprite = drawing.createUniqueSprite();
    sprite_maker = &drawing;
    texture_loaded = false;
  }
  // A texture cache emptied under the sprite leaves it without a texture.
  if (!texture_loaded || sprite->getTexture() == nullptr) {
    texture_loaded = false;
    if (!sprite || !sprite->loadTexture(texture_name)) {
      refuse("draw", "cannot load the texture " + printable(texture_name) +
                         "; the particles are not drawn (reported once)");
      texture_failed = true;
      return;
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
      return;
    }
    float* source = sprite->srcRect();
    source[0] = region.x;
    source[1] = region.y;
    source[2] = region.width;
    source[3] = region.height;
    sprite->scale(1.0f);
    texture_loaded = true;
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

} // namespace KIVO
