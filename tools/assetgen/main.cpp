// Draws every picture and synthesises every sound the game loads.
// Usage: kivo_assetgen <data folder> <font file> <contact sheet png> [icon png]
//        kivo_assetgen --examples <examples folder> <font file>
//          (the examples' own small data sets, one data folder per example)

#include "AssetSink.h"
#include "CharacterArt.h"
#include "ContactSheet.h"
#include "ExampleData.h"
#include "IconArt.h"
#include "Lettering.h"
#include "ObjectArt.h"
#include "RoomArt.h"
#include "SoundArt.h"
#include "UiArt.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool drawPictures(AssetSink& sink, const char* font_file, const char* sheet_file) {
  Lettering lettering(font_file);
  if (!lettering.ready()) {
    return false;
  }
  ROOMART::drawRooms(sink);
  ROOMART::drawMiniMapCells(sink);
  CHARACTERART::drawCharacters(sink);
  OBJECTART::drawObjects(sink);
  UIART::drawInterface(sink, lettering);
  const Image sheet = buildContactSheet(sink.pictures(), lettering);
  if (!sheet.writePng(sheet_file)) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", sheet_file);
    return false;
  }
  return !sink.failed();
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--examples") == 0) {
    return EXAMPLEDATA::write(argv[2], argv[3]) ? 0 : 1;
  }
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr,
                 "usage: %s <data folder> <font file> <contact sheet png> [icon png]\n"
                 "       %s --examples <examples folder> <font file>\n",
                 argv[0], argv[0]);
    return 2;
  }
  // The icon sits outside the data folder: menus use it, the game never reads it.
  if (argc == 5 && !ICONART::drawIcon().writePng(argv[4])) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", argv[4]);
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  // Sounds and pictures share nothing, so they are made side by side.
  AssetSink sound_sink(argv[1]);
  double sound_seconds = 0;
  std::thread sounds([&] {
    SOUNDART::writeEffects(sound_sink);
    SOUNDART::writeMusic(sound_sink);
    sound_seconds = secondsSince(start);
  });
  AssetSink picture_sink(argv[1]);
  const bool pictures_ok = drawPictures(picture_sink, argv[2], argv[3]);
  const double picture_seconds = secondsSince(start);
  sounds.join();
  std::printf("assetgen: %zu pictures in %.2f s, sounds in %.2f s\n",
              picture_sink.pictures().size(), picture_seconds, sound_seconds);
  return pictures_ok && !sound_sink.failed() ? 0 : 1;
}
