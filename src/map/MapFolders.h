#pragma once

// Where a floor's pictures live in the game's file system: the room
// backgrounds (named by their door pattern) and the minimap cells.
inline constexpr const char* ROOM_FOLDER = "data/Rooms";
inline constexpr const char* MINIMAP_FOLDER = "data/MiniMap/";
