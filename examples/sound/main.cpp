// Sound: effects decoded whole, music streamed, and a volume bar.
//
// Keys 1 to 7 play the game's seven effects, each press a new voice (press
// one quickly twice and the two overlap). The music loops from the start;
// Up and Down change its volume, shown as the bar, P pauses and resumes it.
// Every play is written to the log with the number of voices the mixer has
// playing. Escape quits. The sounds come from data/Audio in the data folder
// beside the program (the example's own: the game's effects and a short
// loop of its music); without a sound device everything plays unheard.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include <Engine/Audio.h>
#include <Engine/Colours.h>
#include <Engine/DebugPrinter.h>
#include <Engine/OGLGame.h>

namespace {
constexpr int WIDTH = 480; // logical pixels
constexpr int HEIGHT = 320;
constexpr float BAR_X = 90.0f; // pixels
constexpr float BAR_Y = 150.0f;
constexpr float BAR_WIDTH = 300.0f;
constexpr float BAR_HEIGHT = 25.0f;
constexpr float VOLUME_STEP = 0.1f;
constexpr float START_VOLUME = 0.5f;
const char* const MUSIC = "data/Audio/Game Music.mp3";

struct Effect {
  const char* name;
  const char* path;
};
const std::array<Effect, 7> EFFECTS = {{
    {"Coin", "data/Audio/Coin.mp3"},
    {"Heart", "data/Audio/Heart.mp3"},
    {"Hit", "data/Audio/Hit_Hurt.mp3"},
    {"PowerUp", "data/Audio/PowerUp.mp3"},
    {"Box", "data/Audio/Box.mp3"},
    {"Axe Man", "data/Audio/Axe Man.mp3"},
    {"Going Down", "data/Audio/Going Down A Floor.mp3"},
}};
} // namespace

class SoundExample : public KIVO::OGLGame {
public:
  ~SoundExample() override {
    if (inputs) {
      inputs->unregisterCallback(key_callback);
    }
  }

  bool init() override {
    game_width = WIDTH;
    game_height = HEIGHT;
    game_name = "KIVO sound";
    if (!initAPI(KIVO::Renderer::WINDOWED)) {
      return false;
    }
    inputs->use_threads = false;
    key_callback = inputs->addCallbackFnc(KIVO::E_KEY, &SoundExample::onKey, this);
    renderer->setClearColour(KIVO::Colour(KIVO::COLOURS::MIDNIGHTBLUE));

    // The first load opens the audio device; each failure is on the log.
    for (size_t i = 0; i < EFFECTS.size(); ++i) {
      if (!effects[i].load(EFFECTS[i].path)) {
        return false;
      }
    }
    if (!music.load(MUSIC)) {
      return false;
    }
    music.volume(START_VOLUME);
    music.play(KIVO::AUDIO::LOOP_FOREVER);
    KIVO::DebugPrinter{} << "sound: music " << (music.isPlaying() ? "playing" : "silent") << " at "
                         << percent() << "%" << std::endl;

    bar = renderer->createUniqueSprite();
    frame = renderer->createUniqueSprite();
    return bar->loadTexture("data/UI/HealthBar.png") &&
           frame->loadTexture("data/UI/HealthBarBackground.png");
  }

  void update(const KIVO::GameTime&) override {}

  void render(const KIVO::GameTime&) override {
    frame->xPos(BAR_X);
    frame->yPos(BAR_Y);
    frame->width(BAR_WIDTH);
    frame->height(BAR_HEIGHT);
    renderer->renderSprite(*frame);
    // The bar is the volume: stretched to its share of the frame's width.
    bar->xPos(BAR_X);
    bar->yPos(BAR_Y);
    bar->width(BAR_WIDTH * music.volume());
    bar->height(BAR_HEIGHT);
    renderer->renderSprite(*bar);
    const KIVO::Colour ink(KIVO::COLOURS::WHITE);
    renderer->drawText("1-7: effects  up/down: volume  P: pause", 10, 40, 1.0f, ink);
    renderer->drawText("music " + std::to_string(percent()) + "%" +
                           (music.isPaused() ? " (paused)" : ""),
                       BAR_X, BAR_Y - 12, 1.0f, ink);
  }

private:
  int percent() const { return static_cast<int>(std::lround(music.volume() * 100.0f)); }

  void onKey(const KIVO::SharedEventData& data) {
    const auto* key = static_cast<const KIVO::KeyEvent*>(data.get());
    if (key->action == KIVO::KEYS::KEY_RELEASED) {
      if (key->key == KIVO::KEYS::KEY_ESCAPE) {
        signalExit();
      }
      return;
    }
    const int effect = key->key - KIVO::KEYS::KEY_1;
    if (key->action == KIVO::KEYS::KEY_PRESSED && effect >= 0 &&
        effect < static_cast<int>(EFFECTS.size())) {
      play(static_cast<size_t>(effect));
    } else if (key->key == KIVO::KEYS::KEY_UP || key->key == KIVO::KEYS::KEY_DOWN) {
      const float step = key->key == KIVO::KEYS::KEY_UP ? VOLUME_STEP : -VOLUME_STEP;
      music.volume(std::clamp(music.volume() + step, 0.0f, 1.0f));
      KIVO::DebugPrinter{} << "sound: music at " << percent() << "%" << std::endl;
    } else if (key->key == KIVO::KEYS::KEY_P && key->action == KIVO::KEYS::KEY_PRESSED) {
      music.isPaused() ? music.resume() : music.pause();
      KIVO::DebugPrinter{} << "sound: music " << (music.isPaused() ? "paused" : "playing")
                           << std::endl;
    }
  }

  void play(size_t effect) {
    const KIVO::Voice voice = effects[effect].play();
    KIVO::DebugPrinter{} << "sound: " << EFFECTS[effect].name << " "
                         << (voice.isPlaying() ? "started" : "skipped") << ", "
                         << effects[effect].voices() << " of its voices, "
                         << KIVO::AUDIO::playingVoices() << " in all" << std::endl;
  }

  std::array<KIVO::Sound, EFFECTS.size()> effects;
  KIVO::Music music;
  std::unique_ptr<KIVO::Sprite> bar;
  std::unique_ptr<KIVO::Sprite> frame;
  int key_callback = -1;
};

int main() {
  SoundExample game;
  if (!game.init()) {
    return 1; // the reason is on the log
  }
  return game.run();
}
