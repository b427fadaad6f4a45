// Marbles in a walled box with three blocks: a run that repeats exactly.
//
// The marbles are placed and set rolling by a seeded KIVO::Random, move in
// constant steps of 1/120 s (KIVO::FixedStep::constant), bounce off the
// walls, the blocks and each other by the push-outs of KIVO::overlap, and
// are drawn between their last two steps (FixedStep::alpha), so they glide
// at any frame rate. After 240 steps (two seconds of the game) the program
// logs a checksum of every position: R starts the same run again, and the
// checksum comes out the same, however differently the frames fell.
// Escape quits.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <Engine/Circle.h>
#include <Engine/DebugPrinter.h>
#include <Engine/FixedStep.h>
#include <Engine/OGLGame.h>
#include <Engine/Overlap.h>
#include <Engine/Random.h>
#include <Engine/Rect.h>

namespace {
constexpr int WIDTH = 640; // logical pixels
constexpr int HEIGHT = 480;
constexpr double STEP = 1.0 / 120; // seconds
constexpr int MARBLES = 24;
constexpr std::uint64_t SEED = 2027;
constexpr long long CHECKED_STEP = 240; // the step whose positions are logged
constexpr float WALL = 16.0f;           // pixels

const KIVO::Rect OBSTACLES[] = {
    {0, 0, WIDTH, WALL},  {0, HEIGHT - WALL, WIDTH, WALL},
    {0, 0, WALL, HEIGHT}, {WIDTH - WALL, 0, WALL, HEIGHT},
    {150, 150, 80, 60},   {400, 120, 60, 140},
    {260, 320, 140, 40},
};
const KIVO::Colour MARBLE(1.0f, 0.55f, 0.1f);
const KIVO::Colour BLOCK(0.35f, 0.45f, 0.6f);

struct Marble {
  KIVO::Circle body;
  Point2D velocity; // pixels per second
  Point2D previous; // the centre one step ago, for drawing in between
};

// Turns the velocity away from a surface the marble was pushed out of.
void bounce(Point2D& velocity, const Point2D& push) {
  const Point2D normal = push.normalised();
  const float towards = velocity.dot(normal);
  if (towards < 0.0f) {
    velocity -= normal * (2.0f * towards);
  }
}
} // namespace

class MarblesExample : public KIVO::OGLGame {
public:
  ~MarblesExample() override {
    if (inputs) {
      inputs->unregisterCallback(key_callback);
    }
  }

  bool init() override {
    game_width = WIDTH;
    game_height = HEIGHT;
    game_name = "KIVO marbles";
    if (!initAPI(KIVO::Renderer::WINDOWED)) {
      return false;
    }
    inputs->use_threads = false;
    key_callback = inputs->addCallbackFnc(KIVO::E_KEY, &MarblesExample::onKey, this);
    renderer->setClearColour(KIVO::Colour(0.08f, 0.08f, 0.1f));
    restart();
    return true;
  }

  void update(const KIVO::GameTime& time) override {
    fixed_step.beginFrame(time);
    while (fixed_step.nextStep()) {
      simulate(static_cast<float>(fixed_step.step()));
      if (++steps == CHECKED_STEP) {
        KIVO::DebugPrinter() << "marbles: step " << steps << ", checksum " << checksum()
                             << std::endl;
      }
    }
  }

  void render(const KIVO::GameTime&) override {
    for (const KIVO::Rect& obstacle : OBSTACLES) {
      renderer->renderRectangle(obstacle.x, obstacle.y, obstacle.width, obstacle.height, BLOCK);
    }
    const float alpha = static_cast<float>(fixed_step.alpha());
    for (const Marble& marble : marbles) {
      const Point2D at = marble.previous + (marble.body.centre - marble.previous) * alpha;
      renderer->renderCircle(at.x, at.y, marble.body.radius, MARBLE);
    }
    char line[64];
    std::snprintf(line, sizeof line, "step %lld  seed %llu  R: again", steps,
                  static_cast<unsigned long long>(SEED));
    renderer->drawText(line, 24, 36, 1.0f, KIVO::Colour(1.0f, 1.0f, 1.0f));
  }

private:
  // The same seed, the same marbles: placed where they touch nothing.
  void restart() {
    KIVO::Random random(SEED);
    marbles.clear();
    while (marbles.size() < MARBLES) {
      Marble marble;
      marble.body.radius = random.real(8.0f, 14.0f);
      marble.body.centre =
          Point2D(random.real(WALL, WIDTH - WALL), random.real(WALL, HEIGHT - WALL));
      const float angle = random.real(0.0f, 6.2831853f);
      const float speed = random.real(80.0f, 200.0f);
      marble.velocity = Point2D(std::cos(angle), std::sin(angle)) * speed;
      marble.previous = marble.body.centre;
      if (isFree(marble.body)) {
        marbles.push_back(marble);
      }
    }
    fixed_step = KIVO::FixedStep::constant(STEP);
    steps = 0;
  }

  bool isFree(const KIVO::Circle& body) const {
    for (const KIVO::Rect& obstacle : OBSTACLES) {
      if (KIVO::overlap(body, obstacle)) {
        return false;
      }
    }
    for (const Marble& other : marbles) {
      if (KIVO::overlap(body, other.body)) {
        return false;
      }
    }
    return true;
  }

  void simulate(float seconds) {
    for (Marble& marble : marbles) {
      marble.previous = marble.body.centre;
      marble.body.centre += marble.velocity * seconds;
      for (const KIVO::Rect& obstacle : OBSTACLES) {
        const KIVO::Overlap hit = KIVO::overlap(marble.body, obstacle);
        if (hit) {
          marble.body.centre += hit.push;
          bounce(marble.velocity, hit.push);
        }
      }
    }
    // Two marbles part evenly and swap their speeds along the line between
    // them, as equal weights do.
    for (size_t i = 0; i < marbles.size(); ++i) {
      for (size_t j = i + 1; j < marbles.size(); ++j) {
        Marble& a = marbles[i];
        Marble& b = marbles[j];
        const KIVO::Overlap hit = KIVO::overlap(a.body, b.body);
        if (!hit) {
          continue;
        }
        a.body.centre += hit.push * 0.5f;
        b.body.centre -= hit.push * 0.5f;
        const Point2D normal = hit.push.normalised();
        const float closing = (a.velocity - b.velocity).dot(normal);
        if (closing < 0.0f) {
          a.velocity -= normal * closing;
          b.velocity += normal * closing;
        }
      }
    }
  }

  // A hash of every position's bits: equal only when the runs are the same
  // to the last bit.
  std::string checksum() const {
    std::uint64_t hash = 14695981039346656037ull;
    for (const Marble& marble : marbles) {
      for (const float value : {marble.body.centre.x, marble.body.centre.y}) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
      }
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
  }

  void onKey(const KIVO::SharedEventData& data) {
    const auto* key = static_cast<const KIVO::KeyEvent*>(data.get());
    if (key->action != KIVO::KEYS::KEY_PRESSED) {
      return;
    }
    if (key->key == KIVO::KEYS::KEY_ESCAPE) {
      signalExit();
    } else if (key->key == KIVO::KEYS::KEY_R) {
      restart();
    }
  }

  std::vector<Marble> marbles;
  KIVO::FixedStep fixed_step;
  long long steps = 0;
  int key_callback = -1;
};

int main() {
  MarblesExample game;
  if (!game.init()) {
    return 1;
  }
  return game.run();
}
