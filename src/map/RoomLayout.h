#pragma once

// The layout every room picture shares: walls round the edge with a door gap
// in the middle of each side, and where a closed door's gate lies in its gap.
// All of it follows from the room's size, so the boxes are written once.
struct RoomLayout {
  static constexpr int WALL_COUNT = 8;
  static constexpr int DOOR_COUNT = 4;
  static constexpr float WALL_THICKNESS = 96.0f; // pixels
  static constexpr float DOOR_GAP = 96.0f;       // pixels, along the wall
  static constexpr float GATE_DEPTH = 32.0f;     // pixels, across the wall

  // x, y, width, height, in the order the map keeps its boxes: the upper west
  // wall, the north wall left and right of its gap, the upper east wall, then
  // the lower west wall, the south wall left and right, the lower east wall.
  float walls[WALL_COUNT][4];
  // North, east, south, west door gaps: x, y, width, height.
  float doors[DOOR_COUNT][4];
  // Top-left corner of each door's gate, same order. A gate lies in the
  // outer part of its gap, where a player walking into it stops.
  float gates[DOOR_COUNT][2];
};

// The layout of a room `width` by `height` pixels.
constexpr RoomLayout roomLayout(float width, float height) {
  constexpr float T = RoomLayout::WALL_THICKNESS;
  constexpr float GAP = RoomLayout::DOOR_GAP;
  constexpr float DEPTH = RoomLayout::GATE_DEPTH;
  const float gap_left = (width - GAP) / 2;
  const float gap_right = (width + GAP) / 2;
  const float gap_top = (height - GAP) / 2;
  const float gap_bottom = (height + GAP) / 2;
  const float far_x = width - T;  // the east wall's inner edge
  const float far_y = height - T; // the south wall's inner edge
  return RoomLayout{
      {
          {0, 0, T, gap_top},
          {0, 0, gap_left, T},
          {gap_right, 0, width - gap_right, T},
          {far_x, 0, T, gap_top},
          {0, gap_bottom, T, height - gap_bottom},
          {0, far_y, gap_left, T},
          {gap_right, far_y, width - gap_right, T},
          {far_x, gap_bottom, T, height - gap_bottom},
      },
      {
          {gap_left, 0, GAP, T},
          {far_x, gap_top, T, GAP},
          {gap_left, far_y, GAP, T},
          {0, gap_top, T, GAP},
      },
      {
          {gap_left, 0},
          {width - DEPTH, gap_top},
          {gap_left, height - DEPTH},
          {0, gap_top},
      },
  };
}

// Every room picture is drawn for the game's logical area.
constexpr float ROOM_WIDTH = 1056.0f; // pixels
constexpr float ROOM_HEIGHT = 672.0f; // pixels
inline constexpr RoomLayout ROOM_LAYOUT = roomLayout(ROOM_WIDTH, ROOM_HEIGHT);
