#include <csignal>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include <Engine/DebugPrinter.h>

#include "game.h"

namespace {

constexpr int STARTED = 0;
constexpr int NOT_STARTED = 1;
constexpr int BAD_USAGE = 2;

const char* const USAGE =
    "Usage: KIVOGame [--vsync] [--record FILE | --replay FILE] [--help]\n"
    "  --vsync          wait for the screen's refresh before each new frame\n"
    "                   (less processor load; by default the frame rate is uncapped)\n"
    "  --record FILE    record this run (its seed, frame times and input) into FILE\n"
    "  --replay FILE    play the run recorded in FILE again, frame for frame;\n"
    "                   the game's own input is ignored and it quits at the end\n"
    "  --help           show this text and quit\n";

struct Options {
  bool vsync = false;
  bool help = false;
  std::string record; // file to record into, or empty
  std::string replay; // file to replay, or empty
};

// Reads the file name after option i into `value`; false when there is none.
bool readValue(int argc, char** argv, int& i, std::string& value) {
  if (i + 1 >= argc || argv[i + 1][0] == '\0') {
    std::cerr << "KIVOGame: " << argv[i] << " needs a file name\n";
    return false;
  }
  value = argv[++i];
  return true;
}

// False, with the offending argument named, for anything but the options above.
bool readOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--vsync") == 0) {
      options.vsync = true;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      options.help = true;
    } else if (std::strcmp(argv[i], "--record") == 0) {
      if (!readValue(argc, argv, i, options.record)) {
        return false;
      }
    } else if (std::strcmp(argv[i], "--replay") == 0) {
      if (!readValue(argc, argv, i, options.replay)) {
        return false;
      }
    } else {
      std::cerr << "KIVOGame: unknown option '" << KIVO::printable(argv[i]) << "'\n";
      return false;
    }
  }
  if (!options.record.empty() && !options.replay.empty()) {
    std::cerr << "KIVOGame: --record and --replay cannot go together\n";
    return false;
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
    // Before init, which asks the engine for the run's seed.
    const bool session_ready = options.record.empty()
                                   ? options.replay.empty() || game.replay(options.replay)
                                   : game.record(options.record);
    if (!session_ready) {
      KIVO::DebugPrinter{} << "KIVO Game could not start" << std::endl;
      return NOT_STARTED;
    }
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
