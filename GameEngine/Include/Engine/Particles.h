#pragma once

/// @file
/// Particle emitters: fire, smoke, sparks, dust.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Colours.h"
#include "Engine/Mesh.h"
#include "Engine/Point2D.h"
#include "Engine/Random.h"
#include "Engine/Rect.h"

namespace KIVO {

class Drawing;
class Sprite;

/// The size a particle has at `time`, a fraction of its life (0 born, 1 gone).
struct ParticleSize {
  float time = 0.0f; ///< fraction of the life, 0..1
  float size = 0.0f; ///< pixels: a disc's diameter, a square's side, a picture's width
};

/// The colour and opacity a particle has at `time`, a fraction of its life.
struct ParticleColour {
  float time = 0.0f;    ///< fraction of the life, 0..1
  Colour colour;        ///< each channel 0..1
  float opacity = 1.0f; ///< 0 transparent .. 1 opaque
};

/// One live particle, as the emitter keeps it.
struct Particle {
  Point2D position;      ///< its centre, pixels: in the world, or from the emitter (LOCAL)
  Point2D velocity;      ///< pixels per second
  float rotation = 0.0f; ///< radians, clockwise on screen
  float spin = 0.0f;     ///< radians per second
  float age = 0.0f;      ///< seconds since it was born
  float lifetime = 0.0f; ///< seconds it lives
};

/// Makes, moves and draws many small short-lived things from one place.
///
/// @code
///   KIVO::ParticleEmitter smoke(2000, seed);   // at most 2000 at once
///   smoke.rate(40);                             // particles per second
///   smoke.lifetime(1.5f, 2.5f);                 // seconds
///   smoke.direction(-1.5708f, 0.6f);            // upward, in a cone 0.6 radians wide
///   smoke.speed(20, 40);                        // pixels per second
///   smoke.sizeOverLife({{0, 8}, {1, 40}});
///   smoke.colourOverLife({{0, grey, 0.6f}, {1, grey, 0}});
///   ...
///   smoke.position(chimney_x, chimney_y);
///   smoke.update(step_seconds);                 // in the game's steps
///   smoke.draw(*renderer);                      // in render
/// @endcode
///
/// Storage for the cap is reserved when the emitter is made; emitting,
/// updating and drawing allocate nothing after that (the first draw of a
/// picture makes the one sprite every particle is drawn with). Everything
/// random comes from the emitter's own Random, seeded at construction: the
/// same seed and the same calls with the same steps give the same particles,
/// bit for bit, so update it with a constant FixedStep to repeat a run at any
/// frame rate.
///
/// Each particle draws seven numbers when it is born, in this order: its
/// lifetime, two for its place in the emission shape, its direction, its
/// speed, its rotation and its spin (the same seven whatever the ranges).
///
/// A setter given a value it cannot use (NaN, infinite, negative where that
/// means nothing, ranges the wrong way round, keyframes out of order) returns
/// false, keeps what it had and logs one line, `KIVO PARTICLES error: ...`.
class ParticleEmitter {
public:
  /// The largest cap an emitter takes (32 bytes of storage a particle).
  static constexpr int MAX_PARTICLES = 1000000;
  /// The most keyframes in sizeOverLife and colourOverLife.
  static constexpr int MAX_KEYFRAMES = 8;

  /// Where particles are born, centred on the emitter's position.
  enum Shape {
    POINT,     ///< at the position itself
    RECTANGLE, ///< anywhere in a rectangle
    CIRCLE,    ///< anywhere in a disc
  };
  /// What each particle is drawn as.
  enum Look {
    DISC,    ///< a filled circle (Drawing::renderCircle)
    SQUARE,  ///< a filled square turned by the particle's rotation
    PICTURE, ///< a texture, or a region of one, turned by the rotation
  };
  /// Where particles live once born.
  enum Space {
    WORLD, ///< they stay where they were born when the emitter moves
    LOCAL, ///< they move with the emitter
  };

  /// An emitter holding at most `max_particles` at once, its random numbers
  /// from `seed`. A cap below 1 or above MAX_PARTICLES is refused (one log
  /// line): the emitter then holds none, and every particle is dropped.
  ParticleEmitter(int max_particles, std::uint64_t seed);
  ~ParticleEmitter();
  ParticleEmitter(const ParticleEmitter&) = delete;
  ParticleEmitter& operator=(const ParticleEmitter&) = delete;

  /// Removes every particle, rewinds the clock and the scheduled bursts and
  /// starts `seed`'s numbers again: the run from here repeats.
  void restart(std::uint64_t seed);

  ///@{
  /// Particles per second, emitted steadily through each update (0, the
  /// default, for none). The fraction left over by one update is carried to
  /// the next: 2.5 per second gives 2 in the first second and 5 in two.
  bool rate(float per_second);
  float rate() const { return per_second_rate; }
  ///@}

  /// `count` particles now, at age 0. Returns how many were born: the rest
  /// were dropped for the cap. A negative count is refused (0, logged).
  int burst(int count);
  /// `count` particles when the emitter's clock (time()) reaches `seconds`,
  /// during the update that crosses it, aged by what is left of that update.
  /// A time already passed fires at the next update. Scheduling allocates:
  /// do it when setting up. Refused (false, logged): a negative count, a
  /// time that is negative or not finite.
  bool burstAt(double seconds, int count);

  ///@{
  /// Each particle lives a random time from `min_seconds` up to `max_seconds`
  /// (1 s by default). Both positive and finite, min <= max.
  bool lifetime(float min_seconds, float max_seconds);
  float minLifetime() const { return lifetime_min; }
  float maxLifetime() const { return lifetime_max; }
  ///@}

  ///@{
  /// The emitter's position in game (or world) pixels; the emission shape is
  /// centred on it.
  bool position(float x, float y);
  Point2D position() const { return origin; }
  ///@}

  ///@{
  /// The emission shape: a point (the default), a width x height rectangle
  /// or a disc of `radius`, each centred on the position; sizes not negative.
  void emitFromPoint();
  bool emitFromRectangle(float width, float height);
  bool emitFromCircle(float radius);
  Shape shape() const { return emission_shape; }
  ///@}

  ///@{
  /// Particles leave at `radians` (0 to the right, pi/2 down, as a sprite
  /// turns), give or take half of `spread` (0: all along the direction, 2 pi:
  /// every way). Spread not negative.
  bool direction(float radians, float spread);
  float direction() const { return direction_angle; }
  float spread() const { return spread_angle; }
  ///@}

  /// Speeds from `min` up to `max` pixels per second (0 by default); min <= max.
  bool speed(float min, float max);
  /// Acceleration in pixels per second squared, (0, 98) pulls down.
  bool gravity(float x, float y);
  /// Slowing: the velocity falls by a factor e every 1 / `per_second`
  /// seconds (0, the default, for none). Not negative.
  bool drag(float per_second);
  /// The rotation each particle is born with, from `min` up to `max` radians.
  bool rotation(float min, float max);
  /// How fast each turns, from `min` up to `max` radians per second.
  bool spin(float min, float max);

  /// Sizes through each particle's life, interpolated linearly between
  /// keyframes; before the first and after the last the nearest one holds
  /// (8 px throughout by default). 1 to MAX_KEYFRAMES keyframes, times from
  /// 0 to 1 not decreasing, sizes not negative, all finite.
  bool sizeOverLife(const std::vector<ParticleSize>& keys);
  /// Colours and opacities through each particle's life, the same way
  /// (opaque white by default). Channels and opacity 0..1.
  bool colourOverLife(const std::vector<ParticleColour>& keys);
  ///@{
  /// What sizeOverLife and colourOverLife give at `time`, a fraction of life.
  float sizeAt(float time) const;
  Colour colourAt(float time) const;
  float opacityAt(float time) const;
  ///@}

  ///@{
  /// Drawn as discs (the default), as squares, or as the texture `name` (a
  /// picture's path or a name made with createTexture), the whole of it or
  /// the `source` region in texels. A picture is drawn `size` wide, its
  /// height keeping the region's proportions, tinted by the colour. The
  /// texture is found at the first draw; one that cannot be loaded is logged
  /// once and nothing is drawn until drawAsPicture is called again. Refused:
  /// an empty name, a region of no area or not finite.
  void drawAsDiscs();
  void drawAsSquares();
  bool drawAsPicture(const std::string& name);
  bool drawAsPicture(const std::string& name, const Rect& source);
  Look look() const { return particle_look; }
  ///@}

  ///@{
  /// WORLD (the default) or LOCAL; switching keeps each particle where it is
  /// shown now.
  void space(Space where);
  Space space() const { return particle_space; }
  ///@}

  /// Advances by `seconds` of game time: ages and moves every particle,
  /// removes those whose life is over, then emits what the rate and the
  /// scheduled bursts ask for in that time. Refused (logged): a negative or
  /// non-finite time.
  void update(double seconds);
  ///@{
  /// Draws every live particle, oldest first, through the batch at `z_order`
  /// (0 without one), in any sort mode.
  void draw(Drawing& drawing, float z_order);
  void draw(Drawing& drawing) { draw(drawing, 0.0f); }
  ///@}

  /// Live particles.
  int count() const { return static_cast<int>(particles.size()); }
  /// The most live particles this emitter holds (0 after a refused cap).
  int capacity() const { return max_count; }
  /// The `index`th live particle, oldest first (0 .. count() - 1).
  const Particle& particle(int index) const { return particles[static_cast<std::size_t>(index)]; }
  /// A particle's centre in the world, whatever the space.
  Point2D worldPosition(const Particle& p) const;
  /// Particles born since the emitter was made or restarted.
  long long emitted() const { return born; }
  /// Particles not born because the cap was reached.
  long long dropped() const { return dropped_count; }
  /// Seconds of updates since the emitter was made or restarted.
  double time() const { return clock; }

private:
  struct ScheduledBurst {
    double seconds;
    int count;
  };

  /// What the drag leaves of a velocity after `seconds`.
  float dragOver(float seconds) const;
  /// One step of `seconds`, the velocity kept `slowing` times by the drag.
  void advance(Particle& p, float seconds, float slowing) const;
  void ageParticles(float seconds);
  void emitFromRate(double seconds);
  void emitScheduled(double seconds);
  /// Makes `count` particles `age` seconds old; returns how many were born.
  int emit(int count, float age);
  void spawn(float age);
  void drawPicture(Drawing& drawing, float z_order);
  /// Squares or pictures as one mesh of quads (a drawing that has meshes).
  void drawQuads(Drawing& drawing, float z_order);
  /// Loads the picture and checks its region on first use; false once refused.
  bool pictureReady(Drawing& drawing);

  std::vector<Particle> particles; ///< oldest first; reserved for the cap
  int max_count = 0;
  Random random;
  double clock = 0.0; ///< seconds updated
  long long born = 0;
  long long dropped_count = 0;

  float per_second_rate = 0.0f;
  double rate_clock = 0.0;            ///< seconds since the rate was set
  double rate_carry = 0.0;            ///< particles owed from before the rate was set, < 1
  long long rate_emitted = 0;         ///< particles emitted since the rate was set
  std::vector<ScheduledBurst> bursts; ///< by time
  std::size_t next_burst = 0;

  float lifetime_min = 1.0f; ///< seconds
  float lifetime_max = 1.0f; ///< seconds
  Point2D origin;
  Shape emission_shape = POINT;
  float shape_width = 0.0f;     ///< pixels; a circle's radius is shape_width
  float shape_height = 0.0f;    ///< pixels
  float direction_angle = 0.0f; ///< radians
  float spread_angle = 0.0f;    ///< radians
  float speed_min = 0.0f;       ///< pixels per second
  float speed_max = 0.0f;       ///< pixels per second
  Point2D acceleration;         ///< pixels per second squared
  float drag_rate = 0.0f;       ///< per second
  float rotation_min = 0.0f;    ///< radians
  float rotation_max = 0.0f;    ///< radians
  float spin_min = 0.0f;        ///< radians per second
  float spin_max = 0.0f;        ///< radians per second

  std::array<ParticleSize, MAX_KEYFRAMES> size_keys{};
  int size_key_count = 0;
  std::array<ParticleColour, MAX_KEYFRAMES> colour_keys{};
  int colour_key_count = 0;

  Look particle_look = DISC;
  Space particle_space = WORLD;
  std::string texture_name;
  Rect texture_region;                   ///< texels; no area: the whole texture
  std::unique_ptr<Sprite> sprite;        ///< made by the drawing it was first drawn with
  const Drawing* sprite_maker = nullptr; ///< compared, never used
  bool texture_loaded = false;
  bool texture_failed = false; ///< reported; nothing drawn until the look is set again
  float region_uvs[4] = {0.0f, 0.0f, 1.0f, 1.0f}; ///< the region's left, top, right, bottom in 0..1
  Mesh quad_mesh; ///< six corners a particle, drawn each frame; keeps its capacity
};

} // namespace KIVO
