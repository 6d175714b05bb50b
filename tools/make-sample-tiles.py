#!/usr/bin/env python3
"""Draws the sample game's tilesets: examples/sample/img/tiles.png, eight 32-pixel pictures in a row
(0 grass on earth, 1 earth, 2 a bright star, 3 a wooden one-way plank, 4 brick, 5 a dim star, 6 a cloud,
7 nothing), examples/sample/img/gimmicks.png, two (0 a coin block, 1 the block once its coin is taken), and
examples/sample/img/props.png, four pictures of 32 x 64 (0 the exit door shut, 1 the door open, 2 the warp
pipe, 3 the preview post), and examples/sample/img/ramp.png, three (0 and 1 the lower and the upper half of
a grassy ramp that rises a pixel every two to the right, 2 what of the lower half reaches into the picture
under it).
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
    if 0 <= x < T and 0 <= y < H:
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


def draw_props():
    """Starts a canvas of four 32 x 64 pictures: the door shut and open, the warp pipe and the post."""
    global px, W, H
    W, H = T * 4, T * 2
    px = [[CLEAR] * W for _ in range(H)]
    FRAME = (92, 60, 36, 255)
    WOOD = (156, 100, 52, 255)
    WOOD_DARK = (112, 70, 36, 255)
    KNOB = (240, 208, 96, 255)
    DARK = (16, 14, 24, 255)
    GLOW = (255, 224, 140, 255)
    # 0 and 1: a door frame 2 px wide, open at the bottom
    for tile in (0, 1):
        fill(tile, 2, 2, T - 2, H, FRAME)
        fill(tile, 2, 2, T - 2, 6, FRAME)
    # 0: the shut door, planks and a knob
    fill(0, 5, 6, T - 5, H, WOOD)
    for x in (11, 17, 23):
        fill(0, x, 6, x + 1, H, WOOD_DARK)
    fill(0, 7, 14, T - 7, 16, WOOD_DARK)
    fill(0, 7, 48, T - 7, 50, WOOD_DARK)
    fill(0, T - 10, 34, T - 7, 37, KNOB)
    # 1: the doorway open, light beyond it, the door swung in against the left post
    fill(1, 5, 6, T - 5, H, DARK)
    fill(1, 9, 20, T - 9, H, GLOW)
    fill(1, 5, 6, 9, H, WOOD)
    fill(1, 8, 6, 9, H, WOOD_DARK)
    # 2: a green pipe standing 40 px high, with its rim
    PIPE = (60, 168, 72, 255)
    PIPE_DARK = (32, 104, 44, 255)
    PIPE_LIGHT = (140, 224, 140, 255)
    fill(2, 4, 32, T - 4, H, PIPE)
    fill(2, 1, 24, T - 1, 34, PIPE)
    fill(2, 1, 33, T - 1, 34, PIPE_DARK)
    fill(2, 7, 34, 10, H, PIPE_LIGHT)
    fill(2, 4, 26, 7, 32, PIPE_LIGHT)
    fill(2, T - 8, 34, T - 4, H, PIPE_DARK)
    # 3: a post with a board that shows a small picture
    fill(3, 14, 30, 18, H, FRAME)
    fill(3, 4, 10, T - 4, 32, WOOD)
    fill(3, 4, 10, T - 4, 12, WOOD_DARK)
    fill(3, 4, 30, T - 4, 32, WOOD_DARK)
    fill(3, 8, 14, T - 8, 28, (40, 48, 96, 255))
    fill(3, 10, 22, T - 10, 28, (60, 168, 72, 255))
    fill(3, 18, 16, 21, 19, GLOW)


def draw_ramp():
    """Starts a three-picture canvas and draws a ramp on it: its top runs from the left edge of picture 0 at its
    bottom to the right edge of picture 1 at its top, 16 pixels a picture. A grass strip on earth, 8 thick,
    like the one-way plank: what stands on it is carried by the stage's slope, which lets it pass from below.
    Near its left edge picture 0's strip reaches below the picture: picture 2 is that part, for the cell under
    it."""
    global px, W, H
    W, H = T * 3, T
    px = [[CLEAR] * W for _ in range(H)]
    for tile, left in ((0, T), (1, T // 2), (2, 0)):
        for x in range(T):
            top = left - (x + 1) // 2
            for y in range(max(top, 0), min(top + 8, T)):
                put(tile, x, y, GRASS_LIGHT if y < top + 2 else (GRASS if y < top + 5 else EARTH))
            put(tile, x, top + 8, EARTH_DARK)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    img = os.path.join(here, "..", "examples", "sample", "img")
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(img, "tiles.png")
    png(out)
    draw_gimmicks()
    png(sys.argv[2] if len(sys.argv) > 2 else os.path.join(img, "gimmicks.png"))
    draw_props()
    png(sys.argv[3] if len(sys.argv) > 3 else os.path.join(img, "props.png"))
    draw_ramp()
    png(sys.argv[4] if len(sys.argv) > 4 else os.path.join(img, "ramp.png"))
