#pragma once

#include <string>

#include "Engine/Colours.h"

namespace kivotest {
// A temporary real folder for test pictures, deleted (and unmounted) when
// the object goes away. Paths are relative to the folder, which is meant
// to be mounted at "/data": writePng("Characters/Orrin.png", 34, 49) is
// then read as "/data/Characters/Orrin.png".
class TempDataFolder {
public:
  TempDataFolder();
  ~TempDataFolder();
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  // The real folder; empty if it could not be created.
  const std::string& path() const;

  // Writes a width x height PNG of one colour, creating folders as needed.
  bool writePng(const std::string& relative_path, int width, int height,
                KIVO::Colour colour = KIVO::Colour(1.0f, 1.0f, 1.0f));
  // Writes raw bytes (for example a file that is not a picture).
  bool writeFile(const std::string& relative_path, const std::string& bytes);
  // Copies one file of the generated game data (same relative path).
  bool copyFromGameData(const std::string& relative_path);

  // Mounts the folder at "/data"; with `exclusive` everything else is
  // unmounted first.
  bool mount(bool exclusive = true);

private:
  std::string folder;
  bool mounted = false;
};
} // namespace kivotest
