// Fire, smoke and sparks: three particle emitters side by side.
//
// The fire and the smoke are drawn with one soft round picture, made from
// pixels at start-up (so the example needs no data folder): the fire rises
// fast in warm colours that fade out, the smoke drifts up grey, growing and
// fading. The sparks are small squares thrown up in bursts and pulled back
// down by gravity. Every emitter is updated in constant steps of 1/120 s, so
// the same seeds give the same particles at any frame rate. Escape quits.

#include <algorithm>
#include <cmath>
#include <vector>

#include <Engine/FixedStep.h>
#include <Engine/OGLGame.h>
#include <Engine/Particles.h>

namespace {
constexpr int WIDTH = 640; // logical pixels
constexpr int HEIGHT = 480;
constexpr double STEP = 1.0 / 120;  // seconds
constexpr int WARM_UP_STEPS = 360;  // three seconds
constexpr double SPARK_EVERY = 0.6; // seconds between bursts of sparks
constexpr int SPARKS_A_BURST = 40;
constexpr float SPARKS_A_SECOND = 15.0f;
constexpr float UP = -1.5707963f; // radians: y points down
constexpr float GROUND = 380.0f;  // where the three start, pixels
constexpr int SOFT_SIDE = 32;     // the soft picture's side, pixels
const char* const SOFT = "particles/soft";

// White, its opacity falling smoothly from the centre to nothing at the rim.
std::vector<unsigned char> softDot() {
  std::vector<unsigned char> rgba(SOFT_SIDE * SOFT_SIDE * 4, 255);
  const float half = SOFT_SIDE / 2.0f;
  for (int y = 0; y < SOFT_SIDE; ++y) {
    for (int x = 0; x < SOFT_SIDE; ++x) {
      const float d = std::hypot(x + 0.5f - half, y + 0.5f - half) / half;
      const float fade = std::max(0.0f, 1.0f - d);
      rgba[(y * SOFT_SIDE + x) * 4 + 3] = static_cast<unsigned char>(255.0f * fade * fade);
    }
  }
  return rgba;
}
} // namespace

class ParticlesExample : public KIVO::OGLGame {
public:
  ~ParticlesExample() override {
    if (inputs) {
      inputs->unregisterCallback(key_callback);
    }
  }

  bool init() override {
    game_width = WIDTH;
    game_height = HEIGHT;
    game_name = "KIVO particles";
    if (!initAPI(KIVO::Renderer::WINDOWED)) {
      return false;
    }
    inputs->use_threads = false;
    key_callback = inputs->addCallbackFnc(KIVO::E_KEY, &ParticlesExample::onKey, this);
    renderer->setClearColour(KIVO::Colour(0.05f, 0.05f, 0.07f));
    const std::vector<unsigned char> soft = softDot();
    if (!renderer->createTexture(SOFT, soft.data(), static_cast<long long>(soft.size()), SOFT_SIDE,
                                 SOFT_SIDE)) {
      return false;
    }
    setUpFire();
    setUpSmoke();
    setUpSparks();
    // Already burning when the window shows: the first seconds run at once.
    for (int i = 0; i < WARM_UP_STEPS; ++i) {
      step(STEP);
    }
    return true;
  }

  void update(const KIVO::GameTime& time) override {
    fixed_step.beginFrame(time);
    while (fixed_step.nextStep()) {
      step(fixed_step.step());
    }
  }

  void render(const KIVO::GameTime&) override {
    // The smoke under the fire's glow, the sparks on top.
    smoke.draw(*renderer, 0.0f);
    fire.draw(*renderer, 0.0f);
    sparks.draw(*renderer, 0.0f);
    const KIVO::Colour white(1.0f, 1.0f, 1.0f);
    renderer->drawText("fire", 90, 440, 1.0f, white);
    renderer->drawText("smoke", 292, 440, 1.0f, white);
    renderer->drawText("sparks", 500, 440, 1.0f, white);
  }

private:
  void step(double seconds) {
    spark_timer += seconds;
    if (spark_timer >= SPARK_EVERY) {
      spark_timer -= SPARK_EVERY;
      sparks.burst(SPARKS_A_BURST);
    }
    fire.update(seconds);
    smoke.update(seconds);
    sparks.update(seconds);
  }

  void setUpFire() {
    fire.position(110.0f, GROUND);
    fire.emitFromRectangle(40.0f, 6.0f);
    fire.rate(160.0f);
    fire.lifetime(0.6f, 1.2f);
    fire.direction(UP, 0.5f);
    fire.speed(50.0f, 100.0f);
    fire.gravity(0.0f, -40.0f); // hot air rises
    fire.sizeOverLife({{0.0f, 40.0f}, {1.0f, 12.0f}});
    fire.colourOverLife({{0.0f, KIVO::Colour(1.0f, 0.9f, 0.35f), 0.9f},
                         {0.4f, KIVO::Colour(1.0f, 0.45f, 0.05f), 0.75f},
                         {1.0f, KIVO::Colour(0.7f, 0.1f, 0.0f), 0.0f}});
    fire.drawAsPicture(SOFT);
  }

  void setUpSmoke() {
    smoke.position(320.0f, GROUND);
    smoke.emitFromCircle(8.0f);
    smoke.rate(25.0f);
    smoke.lifetime(2.0f, 3.0f);
    smoke.direction(UP, 0.4f);
    smoke.speed(30.0f, 50.0f);
    smoke.gravity(6.0f, -8.0f); // a breeze to the right
    smoke.drag(0.3f);
    smoke.spin(-0.5f, 0.5f);
    smoke.sizeOverLife({{0.0f, 18.0f}, {1.0f, 80.0f}});
    smoke.colourOverLife({{0.0f, KIVO::Colour(0.6f, 0.6f, 0.6f), 0.6f},
                          {1.0f, KIVO::Colour(0.45f, 0.45f, 0.45f), 0.0f}});
    smoke.drawAsPicture(SOFT);
  }

  void setUpSparks() {
    sparks.position(530.0f, GROUND);
    // A few between the bursts, so that some always glow whenever a frame
    // is taken.
    sparks.rate(SPARKS_A_SECOND);
    sparks.lifetime(0.7f, 1.3f);
    sparks.direction(UP, 2.0f);
    sparks.speed(120.0f, 260.0f);
    sparks.gravity(0.0f, 400.0f);
    sparks.drag(0.5f);
    sparks.spin(-8.0f, 8.0f);
    sparks.sizeOverLife({{0.0f, 5.0f}, {1.0f, 2.0f}});
    sparks.colourOverLife({{0.0f, KIVO::Colour(1.0f, 1.0f, 0.7f), 1.0f},
                           {1.0f, KIVO::Colour(1.0f, 0.55f, 0.1f), 0.0f}});
    sparks.drawAsSquares();
  }

  void onKey(const KIVO::SharedEventData& data) {
    const auto* key = static_cast<const KIVO::KeyEvent*>(data.get());
    if (key->action == KIVO::KEYS::KEY_PRESSED && key->key == KIVO::KEYS::KEY_ESCAPE) {
      signalExit();
    }
  }

  KIVO::ParticleEmitter fire{400, 1};
  KIVO::ParticleEmitter smoke{200, 2};
  KIVO::ParticleEmitter sparks{500, 3};
  KIVO::FixedStep fixed_step = KIVO::FixedStep::constant(STEP);
  double spark_timer = 0.0; // seconds since the last burst
  int key_callback = -1;
};

int main() {
  ParticlesExample game;
  if (!game.init()) {
    return 1;
  }
  return game.run();
}
