#include <csignal>
#include <cstring>
#include <exception>
#include <iostream>

#include <Engine/DebugPrinter.h>

#include "game.h"

namespace {

constexpr int STARTED = 0;
constexpr int NOT_STARTED = 1;
constexpr int BAD_USAGE = 2;

const char* const USAGE =
    "Usage: KIVOGame [--vsync] [--help]\n"
    "  --vsync  wait for the screen's refresh before each new frame\n"
    "           (less processor load; by default the frame rate is uncapped)\n"
    "  --help   show this text and quit\n";

struct Options {
  bool vsync = false;
  bool help = false;
};

// False, with the offending argument named, for anything but the options above.
bool readOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--vsync") == 0) {
      options.vsync = true;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      options.help = true;
    } else {
      std::cerr << "KIVOGame: unknown option '" << KIVO::printable(argv[i]) << "'\n";
      return false;
    }
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  // A closed standard output (a pipe whose reader quit) must not end the
  // game: writes to it then fail quietly instead of raising SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);

  Options options;
  if (!readOptions(argc, argv, options)) {
    std::cerr << USAGE;
    return BAD_USAGE;
  }
  if (options.help) {
    std::cout << USAGE;
    return STARTED;
  }
  // 0 after a normal quit; 1 when the game could not start, so that a
  // launcher or a script can tell the two apart. The lines above this one
  // in the log name the cause.
  try {
    MyKIVOGame game;
    game.useVSync(options.vsync);
    if (!game.init()) {
      KIVO::DebugPrinter{} << "KIVO Game could not start" << std::endl;
      return NOT_STARTED;
    }
    game.run();
  } catch (const std::exception& error) {
    KIVO::DebugPrinter{} << "KIVO Game stopped: " << error.what() << std::endl;
    return NOT_STARTED;
  }
  return STARTED;
}
