#!/usr/bin/env python3
"""Draws the sample game's tilesets: examples/sample/img/tiles.png, eight 32-pixel pictures in a row
(0 grass on earth, 1 earth, 2 a bright star, 3 a wooden one-way plank, 4 brick, 5 a dim star, 6 a cloud,
7 nothing), and examples/sample/img/gimmicks.png, two (0 a coin block, 1 the block once its coin is taken).
Plain Python: the PNGs are written with zlib, no imaging library needed.
"""
import os
import struct
import sys
import zlib

T = 32
COUNT = 8
W, H = T * COUNT, T

CLEAR = (0, 0, 0, 0)
px = [[CLEAR] * W for _ in range(H)]


def put(tile, x, y, colour):
    if 0 <= x < T and 0 <= y < T:
        px[y][tile * T + x] = colour


def fill(tile, x0, y0, x1, y1, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            put(tile, x, y, colour)


def speckle(tile, colour, seed):
    # A few darker dots on a fixed pattern, so the earth looks like earth.
    state = seed
    for _ in range(18):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        x, y = state % T, (state // T) % T
        if y > 8 or tile != 0:
            put(tile, x, y, colour)


EARTH = (142, 96, 58, 255)
EARTH_DARK = (112, 74, 44, 255)
GRASS = (86, 176, 72, 255)
GRASS_LIGHT = (132, 214, 98, 255)

# 0: grass on earth
fill(0, 0, 0, T, T, EARTH)
speckle(0, EARTH_DARK, 7)
fill(0, 0, 0, T, 8, GRASS)
for x in range(0, T, 4):
    fill(0, x, 8, x + 2, 10, GRASS)
fill(0, 0, 0, T, 2, GRASS_LIGHT)

# 1: earth
fill(1, 0, 0, T, T, EARTH)
speckle(1, EARTH_DARK, 11)
fill(1, 0, 0, T, 1, EARTH_DARK)


def star(tile, core, glow):
    c = T // 2
    for d in range(-9, 10):
        put(tile, c + d, c, glow)
        put(tile, c, c + d, glow)
    for d in range(-4, 5):
        put(tile, c + d, c + d, glow)
        put(tile, c + d, c - d, glow)
    fill(tile, c - 2, c - 2, c + 3, c + 3, core)


# 2 and 5: a star, bright and dim (the twinkling tile's two pictures)
star(2, (255, 250, 200, 255), (255, 220, 90, 255))
star(5, (200, 190, 140, 255), (170, 140, 60, 200))

# 3: a wooden plank, walled only on its upper side
WOOD = (176, 120, 64, 255)
WOOD_DARK = (120, 78, 40, 255)
fill(3, 0, 0, T, 10, WOOD)
fill(3, 0, 9, T, 10, WOOD_DARK)
for x in (4, 15, 26):
    fill(3, x, 2, x + 2, 4, WOOD_DARK)
    fill(3, x, 10, x + 2, 18, WOOD_DARK)  # the posts under it

# 4: brick
MORTAR = (196, 190, 180, 255)
BRICK = (170, 68, 52, 255)
fill(4, 0, 0, T, T, MORTAR)
for row in range(4):
    y0 = row * 8
    shift = 0 if row % 2 == 0 else 8
    for col in range(-1, 3):
        x0 = col * 16 + shift
        fill(4, max(x0 + 1, 0), y0 + 1, min(x0 + 15, T), y0 + 7, BRICK)

# 6: a small cloud
CLOUD = (240, 246, 255, 230)
for (cx, cy, r) in ((10, 18, 7), (18, 14, 8), (25, 19, 6)):
    for y in range(T):
        for x in range(T):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                put(6, x, y, CLOUD)

# 7: nothing


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(path):
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in px)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def draw_gimmicks():
    """Starts a two-picture canvas and draws the coin block and the emptied block on it."""
    global px, W
    W = T * 2
    px = [[CLEAR] * W for _ in range(H)]
    GOLD = (232, 178, 40, 255)
    GOLD_DARK = (168, 112, 24, 255)
    COIN = (255, 236, 120, 255)
    SPENT = (128, 96, 70, 255)
    SPENT_DARK = (90, 64, 46, 255)
    for tile, face, edge in ((0, GOLD, GOLD_DARK), (1, SPENT, SPENT_DARK)):
        fill(tile, 0, 0, T, T, edge)
        fill(tile, 2, 2, T - 2, T - 2, face)
        for (x, y) in ((4, 4), (T - 6, 4), (4, T - 6), (T - 6, T - 6)):
            fill(tile, x, y, x + 2, y + 2, edge)  # the rivets
    c = T // 2
    for y in range(T):
        for x in range(T):
            if (x - c) ** 2 + (y - c) ** 2 <= 36:
                put(0, x, y, COIN)
    fill(0, c - 1, c - 4, c + 1, c + 4, GOLD_DARK)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    img = os.path.join(here, "..", "examples", "sample", "img")
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(img, "tiles.png")
    png(out)
    draw_gimmicks()
    png(sys.argv[2] if len(sys.argv) > 2 else os.path.join(img, "gimmicks.png"))
