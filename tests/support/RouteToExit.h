#pragma once

// The scripted players' way through a floor: breadth first over open doors.

#include <deque>

#include "map/FloorGrid.h"
#include "map/Map.h"

namespace kivotest {

// The first room on the shortest way from the current room to the floor's
// exit; -1 when already there or when no way leads there.
inline int nextRoomToExit(Map& map) {
  constexpr int ROOMS = GRID_SIZE * GRID_SIZE;
  int exit = -1;
  for (int id = 0; id < ROOMS; ++id) {
    if (map.getRoom(id)->getId() != -1 && map.getRoom(id)->getType() == Room::EXIT) {
      exit = id;
    }
  }
  const int start = map.currentRoomId();
  if (exit < 0 || exit == start) {
    return -1;
  }
  int previous[ROOMS];
  for (int& p : previous) {
    p = -2; // not reached yet
  }
  previous[start] = -1;
  std::deque<int> queue = {start};
  while (!queue.empty()) {
    const int id = queue.front();
    queue.pop_front();
    Room* room = map.getRoom(id);
    const int neighbours[4] = {room->getNorth() ? id - GRID_SIZE : -1,
                               room->getEast() ? id + 1 : -1,
                               room->getSouth() ? id + GRID_SIZE : -1,
                               room->getWest() ? id - 1 : -1};
    for (int n : neighbours) {
      if (n >= 0 && n < ROOMS && previous[n] == -2) {
        previous[n] = id;
        queue.push_back(n);
      }
    }
  }
  if (previous[exit] == -2) {
    return -1;
  }
  int step = exit;
  while (previous[step] != start) {
    step = previous[step];
  }
  return step;
}

} // namespace kivotest
