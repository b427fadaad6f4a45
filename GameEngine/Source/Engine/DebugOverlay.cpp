#include "Engine/DebugOverlay.h"

#include <string>

#include "Engine/Renderer.h"

namespace KIVO {

namespace {

constexpr int DEBUG_TEXT_Y = 50;
constexpr float DEBUG_TEXT_DEPTH = 50.0f;

const char* sortModeLabel(SpriteSortMode mode) {
  switch (mode) {
  case IMMEDIATE:
    return "IMMEDIATE \n";
  case DEFERRED:
    return "DEFERRED \n";
  case TEXTURE:
    return "TEXTURE SORT \n";
  case BACK_TO_FRONT:
    return "BACK TO FRONT \n";
  case FRONT_TO_BACK:
    return "FRONT TO BACK \n";
  }
  return "";
}

} // namespace

void drawDebugOverlay(Renderer& renderer) {
  // Flushed first, so that the count covers everything queued so far.
  renderer.flush();
  std::string text = sortModeLabel(renderer.spriteMode());
  text += "DRAW COUNT: " + std::to_string(renderer.drawCount());
  const int previous_font = renderer.activeFontId();
  renderer.setFont(0);
  renderer.renderText(std::move(text), 0, DEBUG_TEXT_Y, 1.0f, Colour(COLOURS::PINK),
                      DEBUG_TEXT_DEPTH);
  if (previous_font != 0) {
    renderer.setFont(previous_font);
  }
}

} // namespace KIVO
