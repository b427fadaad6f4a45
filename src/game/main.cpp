#include <exception>

#include <Engine/DebugPrinter.h>

#include "game.h"

int main() {
  // A start-up failure ends the program quietly with 0, whatever its kind.
  try {
    MyKIVOGame game;
    if (game.init()) {
      game.run();
    }
  } catch (const std::exception& error) {
    KIVO::DebugPrinter{} << "KIVO Game stopped: " << error.what() << std::endl;
  }
  return 0;
}
