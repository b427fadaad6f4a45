/*
 * Builds, colours and draws the plan of the floor. Setup makes one cell for each room in the grid
 * and records that room's ID at the same index in a second list. Update and render walk both lists
 * together and look the room up by its ID, so the lists must grow and empty as a pair.
 */
#include "map/MiniMap.h"

#include <string>

#include <Engine/Colours.h>
#include <Engine/Renderer.h>
#include <Engine/Sprite.h>

#include "SceneObjects/GameObject.h"
#include "map/MapFolders.h"

namespace {
// One cell per room, pixels.
constexpr int MINIMAP_CELL = 30;
} // namespace

MiniMap::~MiniMap() {
  destroy();
}

void MiniMap::setup(KIVO::Renderer* renderer, int width, int height, int current_room) {
  destroy();
  for (int id = 0; id < GRID_SIZE * GRID_SIZE; ++id) {
    Room* shown = room(id);
    // An ID of -1 marks a grid position without a room, so it gets no cell.
    if (shown->getId() == -1) {
      continue;
    }
    std::string name = MINIMAP_FOLDER;
    // The sides are appended in index order, so a room with only north and south doors asks for
    // "N_S_.png".
    for (int side = 0; side < DoorSide::COUNT; ++side) {
      name += hasDoor(*shown, DoorSide::Index(side)) ? DOOR_SIDES[side].letter : '_';
    }
    name += ".png";

    auto* cell = new GameObject();
    mini_map.push_back(cell);
    mini_map_ids.push_back(shown->getId());
    // A cell whose picture failed to load stays in the list (so the cells
    // keep matching their IDs) but has nothing to colour or draw.
    if (cell->addSpriteComponent(renderer, name)) {
      KIVO::Sprite* sprite = spriteOf(cell);
      // With a grid of 5 and cells of 30 pixels, ID 7 is row 1, column 2, placed at x = width - 90
      // and y = height - 120.
      const int row = id / GRID_SIZE;
      const int column = id % GRID_SIZE;
      sprite->xPos(static_cast<float>(width - GRID_SIZE * MINIMAP_CELL + MINIMAP_CELL * column));
      sprite->yPos(static_cast<float>(height - GRID_SIZE * MINIMAP_CELL + MINIMAP_CELL * row));
    }
  }
  update(current_room);
}

void MiniMap::update(int current_room) {
  for (size_t i = 0; i < mini_map.size(); ++i) {
    KIVO::Sprite* sprite = spriteOf(mini_map[i]);
    if (sprite == nullptr) {
      continue;
    }
    const int id = mini_map_ids[i];
    Room* shown = room(id);
    // Tested first, so the player's room is red even when it is also the exit or an item room.
    if (id == current_room) {
      sprite->colour(KIVO::Colour(KIVO::COLOURS::RED));
    } else if (shown->getType() == Room::EXIT) {
      sprite->colour(KIVO::Colour(KIVO::COLOURS::BLUE));
    } else if (shown->getType() == Room::ITEM) {
      sprite->colour(KIVO::Colour(KIVO::COLOURS::GREEN));
    } else {
      sprite->colour(KIVO::Colour(KIVO::COLOURS::GREY));
    }
  }
}

void MiniMap::render(KIVO::Renderer* renderer) {
  for (size_t i = 0; i < mini_map.size(); ++i) {
    KIVO::Sprite* sprite = spriteOf(mini_map[i]);
    if (sprite && room(mini_map_ids[i])->found()) {
      renderer->renderSprite(*sprite);
    }
  }
}

void MiniMap::destroy() {
  for (GameObject* cell : mini_map) {
    delete cell;
  }
  mini_map.clear();
  mini_map_ids.clear();
}
