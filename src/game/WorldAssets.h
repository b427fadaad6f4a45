#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <Engine/Renderer.h>

// The start-up check of every picture the floors use, so that a missing or
// broken one stops the game before the first run instead of in the middle of
// one. The large room pictures are only checked then; they are decoded one
// at a time while the menus run.
class WorldAssets {
public:
  // Loads the actors', items' and minimap pictures into the texture cache and
  // checks the room pictures; false when any is missing or broken (each is
  // named on the log).
  bool load(KIVO::Renderer* renderer);
  // Decodes one room picture queued by `load` into the texture cache.
  void loadNextRoomImage(KIVO::Renderer* renderer);
  // Room pictures still waiting to be decoded.
  std::size_t roomImagesPending() const { return room_images_to_load.size(); }

  // The four door characters, north, east, south, west, of door set `mask`
  // (bit 0 north ... bit 3 west); a missing door is "_".
  static std::string doorPattern(int mask);

  // Room pictures are 1056 x 672; anything past this is no room picture and
  // would not fit in a texture on many machines.
  static constexpr uint32_t MAX_ROOM_PICTURE_SIDE = 4096;

private:
  // Checks that a picture for every door set exists and that each room
  // picture is a whole PNG file of a size a room can have, and queues them
  // for loading.
  bool checkRoomImages();
  // One log line naming the entries of the room folder that are not room
  // pictures; nothing when there are none.
  static void reportStrayRoomFiles();

  std::vector<std::string> room_images_to_load;
};
