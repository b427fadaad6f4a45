// Draws every picture and synthesises every sound the game loads.
// Usage: kivo_assetgen <data folder> <font file> <contact sheet png>

#include "AssetSink.h"
#include "ContactSheet.h"
#include "CharacterArt.h"
#include "ObjectArt.h"
#include "RoomArt.h"
#include "SoundArt.h"
#include "UiArt.h"
#include "Lettering.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <data folder> <font file> <contact sheet png>\n", argv[0]);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  AssetSink sink(argv[1]);
  ROOMART::drawRooms(sink);
  ROOMART::drawMiniMapCells(sink);
  CHARACTERART::drawCharacters(sink);
  OBJECTART::drawObjects(sink);
  Lettering lettering(argv[2]);
  if (!lettering.ready()) {
    return 1;
  }
  UIART::drawInterface(sink, lettering);
  const Image sheet = buildContactSheet(sink.pictures(), lettering);
  if (!sheet.writePng(argv[3])) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", argv[3]);
    return 1;
  }
  SOUNDART::writeEffects(sink);
  SOUNDART::writeMusic(sink);
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("assetgen: %zu pictures in %.2f s\n", sink.pictures().size(), seconds);
  return sink.failed() ? 1 : 0;
}
