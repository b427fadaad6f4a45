#!/usr/bin/env python3
"""Draws the tile_walk example's tileset, data/tile_walk/tiles.png: eight
32 x 32 tiles in two rows (grass, path, water, stone wall, flowers, sign,
bush, mossy wall), and writes the map that uses it, data/tile_walk/walk.tmj.
Run it again after changing either; both outputs are committed."""
import json
import os
import random
import struct
import zlib

TILE = 32
COLUMNS, ROWS = 4, 2
GRASS, PATH, WATER, WALL, FLOWERS, SIGN, BUSH, MOSS = range(8)
here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "tile_walk")
rng = random.Random(7)
pixels = [[(0, 0, 0, 0)] * (TILE * COLUMNS) for _ in range(TILE * ROWS)]


def put(tile, x, y, colour):
    if 0 <= x < TILE and 0 <= y < TILE:
        pixels[(tile // COLUMNS) * TILE + y][(tile % COLUMNS) * TILE + x] = colour + (255,)


def fill(tile, colour):
    for y in range(TILE):
        for x in range(TILE):
            put(tile, x, y, colour)


def grass(tile):
    fill(tile, (62, 140, 58))
    for _ in range(70):  # blades: short darker and lighter strokes
        x, y = rng.randrange(TILE), rng.randrange(TILE)
        shade = (44, 112, 44) if rng.random() < 0.6 else (96, 172, 80)
        put(tile, x, y, shade)
        put(tile, x, y - 1, shade)


grass(GRASS)
fill(PATH, (176, 138, 86))
for _ in range(40):  # pebbles
    x, y = rng.randrange(TILE), rng.randrange(TILE)
    put(PATH, x, y, (140, 106, 64))
    put(PATH, x + 1, y, (200, 170, 120))
fill(WATER, (38, 88, 196))
for row in range(4, TILE, 8):  # wave crests, shifted row by row
    for x in range(TILE):
        crest = row + (1 if (x + row) % 8 < 4 else 0)
        put(WATER, x, crest, (120, 170, 240))


def wall(tile):
    fill(tile, (124, 124, 134))
    for y in range(TILE):
        for x in range(TILE):
            course = y // 8
            offset = 0 if course % 2 == 0 else 8
            if y % 8 == 7 or (x + offset) % 16 == 15:
                put(tile, x, y, (70, 70, 78))  # mortar
            elif y % 8 == 0:
                put(tile, x, y, (160, 160, 170))  # lit top edge of a brick


wall(WALL)
wall(MOSS)
for _ in range(90):
    x, y = rng.randrange(TILE), rng.randrange(TILE // 2, TILE)
    put(MOSS, x, y, (70, 130, 60))
grass(FLOWERS)
for _ in range(9):
    x, y = rng.randrange(3, TILE - 3), rng.randrange(3, TILE - 3)
    petal = (230, 60, 60) if rng.random() < 0.5 else (240, 220, 70)
    for dx, dy in ((0, -1), (-1, 0), (1, 0), (0, 1)):
        put(FLOWERS, x + dx, y + dy, petal)
    put(FLOWERS, x, y, (250, 250, 230))
grass(SIGN)
for y in range(16, 30):  # the post
    for x in range(14, 18):
        put(SIGN, x, y, (110, 72, 40))
for y in range(6, 18):  # a board with an arrow pointing right: flipped, it points left
    for x in range(4, 28):
        put(SIGN, x, y, (196, 150, 92))
for x in range(8, 20):
    for y in range(11, 13):
        put(SIGN, x, y, (60, 40, 20))
for step in range(5):
    for y in range(12 - step, 12 + step + 1):
        put(SIGN, 24 - step, y, (60, 40, 20))
grass(BUSH)
for y in range(TILE):
    for x in range(TILE):
        d = ((x - 15.5) ** 2 + (y - 17) ** 2) ** 0.5
        if d < 12:
            put(BUSH, x, y, (30, 96, 40) if (x * 7 + y * 3) % 5 else (52, 130, 56))


def png(path, rows):
    width, height = len(rows[0]), len(rows)
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


png(os.path.join(here, "tiles.png"), pixels)

# The map: 40 x 30 cells of grass crossed by paths, a pond, walls round it
# and one across the way east, flowers and bushes, and two signs.
W, H = 40, 30
FLIP_X = 0x80000000
ground = [GRASS + 1] * (W * H)
walls = [0] * (W * H)
decor = [0] * (W * H)
for x in range(3, 37):
    ground[15 * W + x] = PATH + 1
for y in range(3, 27):
    ground[y * W + 20] = PATH + 1
for y in range(5, 9):
    for x in range(8, 13):
        ground[y * W + x] = WATER + 1
for x in range(W):
    walls[x] = walls[(H - 1) * W + x] = WALL + 1
for y in range(H):
    walls[y * W] = walls[y * W + W - 1] = WALL + 1
for y in range(10, 21):
    walls[y * W + 28] = (MOSS if y % 3 == 0 else WALL) + 1
for _ in range(60):
    x, y = rng.randrange(2, W - 2), rng.randrange(2, H - 2)
    if ground[y * W + x] == GRASS + 1 and walls[y * W + x] == 0 and abs(y - 15) > 1:
        decor[y * W + x] = (FLOWERS if rng.random() < 0.6 else BUSH) + 1
decor[14 * W + 22] = SIGN + 1  # "east", as drawn
decor[14 * W + 18] = (SIGN + 1) | FLIP_X  # the same sign turned to point west


def layer(name, cells, layer_id):
    return {"id": layer_id, "name": name, "type": "tilelayer", "x": 0, "y": 0, "width": W,
            "height": H, "opacity": 1, "visible": True, "data": cells}


world = {
    "type": "map", "version": "1.10", "orientation": "orthogonal", "renderorder": "right-down",
    "infinite": False, "width": W, "height": H, "tilewidth": TILE, "tileheight": TILE,
    "nextlayerid": 5, "nextobjectid": 3,
    "tilesets": [{"firstgid": 1, "name": "meadow", "tilewidth": TILE, "tileheight": TILE,
                  "tilecount": COLUMNS * ROWS, "columns": COLUMNS, "margin": 0, "spacing": 0,
                  "image": "tiles.png", "imagewidth": TILE * COLUMNS,
                  "imageheight": TILE * ROWS}],
    "layers": [
        layer("ground", ground, 1),
        layer("walls", walls, 2),
        layer("decor", decor, 3),
        {"id": 4, "name": "objects", "type": "objectgroup", "opacity": 1, "visible": True,
         "objects": [
             {"id": 1, "name": "start", "type": "spawn", "point": True,
              "x": 20 * TILE + TILE / 2, "y": 15 * TILE + TILE / 2, "width": 0, "height": 0,
              "rotation": 0, "visible": True},
             {"id": 2, "name": "pond", "type": "solid", "x": 8 * TILE, "y": 5 * TILE,
              "width": 5 * TILE, "height": 4 * TILE, "rotation": 0, "visible": True}]},
    ],
}
# One row of cells a line, as the editor writes them.
rows = {}
for entry in world["layers"]:
    if "data" in entry:
        key = "@" + entry["name"]
        rows[key] = ",\n    ".join(",".join(str(c) for c in entry["data"][y * W:(y + 1) * W])
                                  for y in range(H))
        entry["data"] = key
text = json.dumps(world, indent=1)
for key, cells in rows.items():
    text = text.replace('"' + key + '"', "[\n    " + cells + "]")
with open(os.path.join(here, "walk.tmj"), "w") as out:
    out.write(text + "\n")
