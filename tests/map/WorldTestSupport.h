#pragma once

#include <string>
#include <vector>

#include <Engine/Sprite.h>

#include "SceneObjects/GameObject.h"
#include "support/TestRenderer.h"

namespace kivotest {
constexpr int GAME_WIDTH = 1056;
constexpr int GAME_HEIGHT = 672;
constexpr double FRAME = 1.0 / 60.0; // seconds

// The recording test renderer, whose sprites remember each picture's size
// after its first load instead of reading the file again. Long runs (ten
// thousand floors, the soak) would otherwise spend their time in file I/O.
// Draws of these sprites are recorded without a picture path.
class CachingRenderer : public kivotest::TestRenderer {
public:
  KIVO::Sprite* createRawSprite() override;
};

// The picture a test sprite was loaded from; empty without one.
std::string picturePath(GameObject* object);
// Moves the sprite's top-left corner and refreshes the box.
void placeAt(GameObject* object, float x, float y);
bool sameColour(const KIVO::Colour& a, const KIVO::Colour& b);
} // namespace kivotest
