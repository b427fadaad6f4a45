#pragma once

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "Engine/DebugPrinter.h"
#include "Engine/GameTime.h"
#include "game.h"
#include "support/FakeInput.h"
#include "support/TestRenderer.h"
#include "support/TestSprite.h"

// A test sprite whose loads of one chosen picture fail, as if the file were
// missing: the same log line as the engine's texture cache, and false.
class BrokenImageSprite : public kivotest::TestSprite {
public:
  BrokenImageSprite(kivotest::TestRenderer* owner, std::string broken)
      : kivotest::TestSprite(owner), owner(owner), broken(std::move(broken)) {}

  bool loadTexture(const std::string& file) override {
    if (!broken.empty() && file == broken) {
      KIVO::DebugPrinter() << "ERROR::TEXTURECACHE:Failed to load " << file << std::endl;
      owner->noteLoad(file, false);
      return false;
    }
    return kivotest::TestSprite::loadTexture(file);
  }

private:
  kivotest::TestRenderer* owner;
  std::string broken;
};

// The window-less renderer with one picture that cannot be loaded (none when
// `broken` is empty).
class BrokenImageRenderer : public kivotest::TestRenderer {
public:
  explicit BrokenImageRenderer(std::string broken = "") : broken(std::move(broken)) {}

  std::unique_ptr<KIVO::Sprite> createUniqueSprite() override {
    return std::make_unique<BrokenImageSprite>(this, broken);
  }
  KIVO::Sprite* createRawSprite() override { return new BrokenImageSprite(this, broken); }

private:
  std::string broken;
};

// The real game, with the window and its input replaced by the test renderer
// and a fake input, driven frame by frame.
class TestGame : public MyKIVOGame {
public:
  static constexpr double FRAME_SECONDS = 1.0 / 60.0;

  explicit TestGame(std::string broken_image = "") : broken_image(std::move(broken_image)) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }

  bool initAPI(KIVO::Renderer::WindowMode mode) override {
    auto test_renderer = std::make_unique<BrokenImageRenderer>(broken_image);
    test_renderer->init(game_width, game_height, mode);
    screen = test_renderer.get();
    renderer = std::move(test_renderer);
    auto fake_input = std::make_unique<kivotest::FakeInput>();
    input = fake_input.get();
    inputs = std::move(fake_input);
    return true;
  }

  // One frame as the loop runs it: update, then the drawing of the frame.
  void frame(double seconds = FRAME_SECONDS) {
    KIVO::GameTime time;
    time.delta = std::chrono::duration<double, std::milli>(seconds * 1000.0);
    update(time);
    renderer->preRender();
    render(time);
    renderer->postRender();
  }
  // Runs whole frames for `seconds` of game time, rounded to a frame.
  void play(double seconds) {
    const long frames = std::lround(seconds / FRAME_SECONDS);
    for (long i = 0; i < frames; ++i) {
      frame();
    }
  }

  bool exitSignalled() const { return exit; }

  kivotest::TestRenderer* screen = nullptr;
  kivotest::FakeInput* input = nullptr;

private:
  std::string broken_image;
};
