#!/usr/bin/env python3
"""Draws the sample game's character sheets and its torch GIF (examples/sample/img), with no assets.

    tools/make-sample-art.py [output folder]

player.png          128 x 64: 4 x 2 cells of 32 x 32; row 0 walking right (4 poses), row 1 walking left
player_actions.png  128 x 64: row 0 facing right: jump, fall, attack wind-up, attack strike; row 1 facing left
walker.png          128 x 64: the enemy, row 0 walking right (4 poses), row 1 walking left
torch.gif           16 x 24, 4 pictures of 0.1 s, transparent background (index 0)
fireball.png        64 x 16: the fire pot's fireball, 4 cells of 16 x 16 in a row: a ball of fire, white-yellow
                    at its heart and red at its rim, that flickers from cell to cell
font.png            80 x 24: the image font "Digits", 8 x 8 cells, row 0 "0123456789", row 1 "ABCDEFGHIJ",
                    row 2 "KLMNOPQRST",
                    white 5 x 7 letters with a dark outline on a transparent background
"""
import os
import struct
import sys
import zlib

CELL = 32


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.px = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = colour

    def rect(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        for yy in range(int(cy - ry), int(cy + ry) + 1):
            for xx in range(int(cx - rx), int(cx + rx) + 1):
                if ((xx - cx) / rx) ** 2 + ((yy - cy) / ry) ** 2 <= 1.0:
                    self.put(xx, yy, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def blit(self, other, left, top, mirror=False):
        for y in range(other.height):
            for x in range(other.width):
                c = other.px[y][other.width - 1 - x if mirror else x]
                if c[3]:
                    self.put(left + x, top + y, c)

    def png(self, path):
        raw = b"".join(b"\0" + bytes(v for c in row for v in c) for row in self.px)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                      chunk(b"IEND", b""))


SKIN = (250, 205, 160, 255)
HAIR = (90, 50, 20, 255)
TUNIC = (40, 110, 210, 255)
BELT = (60, 40, 20, 255)
BOOTS = (70, 45, 30, 255)
STEEL = (200, 210, 220, 255)
EYE = (20, 20, 30, 255)


def hero(legs, arm, body_dy=0, sword=None):
    """One hero cell facing right. legs: (back foot x, front foot x, lift); arm: hand offset (dx, dy)."""
    c = Canvas(CELL, CELL)
    top = 4 + body_dy
    c.ellipse(16, top + 5, 5, 5, SKIN)           # head
    c.rect(11, top, 11, 3, HAIR)                 # hair
    c.put(19, top + 5, EYE)
    c.rect(11, top + 10, 10, 10, TUNIC)          # body
    c.rect(11, top + 17, 10, 2, BELT)
    back, front, lift = legs
    c.rect(12 + back, top + 20, 3, 7 - lift, BOOTS)
    c.rect(17 + front, top + 20, 3, 7 - lift, BOOTS)
    hx, hy = arm
    c.line(16, top + 12, 16 + hx, top + 12 + hy, SKIN)
    if sword:
        c.line(16 + hx, top + 12 + hy, 16 + hx + sword[0], top + 12 + hy + sword[1], STEEL)
    return c


def walker(pose):
    """One walker cell facing right: a beetle with three pairs of legs."""
    c = Canvas(CELL, CELL)
    shell, dark = (170, 40, 40, 255), (90, 20, 20, 255)
    for i, x in enumerate((9, 15, 21)):
        swing = (1 if (i + pose) % 2 else -1) * (1 if pose % 2 else 0)
        c.line(x, 24, x + swing * 2, 29, dark)
    c.ellipse(15, 20, 11, 7, shell)
    c.line(15, 13, 15, 26, dark)
    c.ellipse(26, 20, 4, 4, dark)               # head
    c.put(28, 19, (255, 240, 120, 255))          # eye
    return c


def sheet(cells, path):
    """cells: the facing-right cells of row 0; row 1 shows them mirrored."""
    out = Canvas(CELL * 4, CELL * 2)
    for i, cell in enumerate(cells):
        out.blit(cell, i * CELL, 0)
        out.blit(cell, i * CELL, CELL, mirror=True)
    out.png(path)


# ---------------------------------------------------------------- GIF

def lzw(indices, min_code_size):
    """LZW data that sends a clear code often enough that codes never grow past min_code_size + 1 bits."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    width = min_code_size + 1
    codes = []
    for i, value in enumerate(indices):
        if i % ((1 << width) - end - 2) == 0:
            codes.append(clear)
        codes.append(value)
    codes.append(end)
    data, bits, count = bytearray(), 0, 0
    for code in codes:
        bits |= code << count
        count += width
        while count >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        data.append(bits & 0xFF)
    blocks = bytearray([min_code_size])
    for i in range(0, len(data), 255):
        part = data[i:i + 255]
        blocks += bytes([len(part)]) + part
    return bytes(blocks + b"\0")


def gif(path, width, height, palette, pictures, delay):
    """palette: up to 16 RGB colours (index 0 transparent); pictures: rows of indices."""
    palette = (palette + [(0, 0, 0)] * 16)[:16]
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF3, 0, 0))
    out += b"".join(bytes(c) for c in palette)
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"   # loop for ever
    for picture in pictures:
        out += b"\x21\xF9\x04" + struct.pack("<BHB", (2 << 2) | 1, delay, 0) + b"\0"
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        out += lzw([v for row in picture for v in row], 4)
    out += b"\x3B"
    with open(path, "wb") as f:
        f.write(out)


def torch_pictures():
    palette = [(0, 0, 0), (110, 70, 30), (70, 40, 20), (255, 240, 140), (255, 180, 40), (230, 80, 20)]
    shapes = [(4.0, 7.0, 0), (3.5, 8.0, 1), (4.5, 6.5, -1), (3.8, 7.5, 0)]
    pictures = []
    for rx, ry, sway in shapes:
        rows = [[0] * 16 for _ in range(24)]
        for y in range(13, 24):
            for x in (7, 8):
                rows[y][x] = 1 if x == 7 else 2
        for y in range(24):
            for x in range(16):
                dx, dy = (x - 8 - sway * (12 - y) / 10) / rx, (y - 8) / ry
                d = dx * dx + dy * dy
                if d <= 1.0 and y < 14:
                    rows[y][x] = 3 if d < 0.3 else 4 if d < 0.65 else 5
        pictures.append(rows)
    return palette, pictures


def fireball(path):
    out = Canvas(64, 16)
    for cell, (r, sway) in enumerate([(6.0, 0), (6.5, 1), (5.5, 0), (6.2, -1)]):
        ball = Canvas(16, 16)
        ball.ellipse(8 + sway * 0.5, 8, r, r - sway * 0.3, (220, 50, 20, 255))
        ball.ellipse(8 + sway * 0.5, 8, r * 0.7, r * 0.7, (255, 150, 30, 255))
        ball.ellipse(8, 8, r * 0.4, r * 0.4, (255, 245, 170, 255))
        out.blit(ball, cell * 16, 0)
    out.png(path)


# 5 x 7 letters, one string of five bits a row.
GLYPHS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11100", "10010", "10001", "10001", "10001", "10010", "11100"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
}
FONT_LAYOUT = ["0123456789", "ABCDEFGHIJ", "KLMNOPQRST"]


def image_font(path):
    canvas = Canvas(80, 8 * len(FONT_LAYOUT))
    white, outline = (255, 255, 255, 255), (24, 24, 40, 255)
    for row, letters in enumerate(FONT_LAYOUT):
        for col, letter in enumerate(letters):
            left, top = col * 8 + 1, row * 8
            lit = [(x, y) for y, bits in enumerate(GLYPHS[letter]) for x, bit in enumerate(bits) if bit == "1"]
            for x, y in lit:
                for dx in (-1, 0, 1):
                    for dy in (-1, 0, 1):
                        if 0 <= x + dx + left - col * 8 < 8 and 0 <= y + dy < 8:
                            canvas.put(left + x + dx, top + y + dy, outline)
            for x, y in lit:
                canvas.put(left + x, top + y, white)
    canvas.png(path)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "examples",
                                                                 "sample", "img")
    walk = [hero((0, 2, 0), (3, 6)), hero((1, 1, 0), (1, 7)), hero((2, 0, 0), (-1, 6)), hero((1, 1, 0), (1, 7))]
    actions = [hero((1, 2, 3), (4, -6), -2), hero((0, 3, 0), (6, -1), 1),
               hero((0, 2, 0), (-5, -3), 0, (-3, -6)), hero((0, 3, 0), (7, 1), 0, (8, 0))]
    sheet(walk, os.path.join(folder, "player.png"))
    sheet(actions, os.path.join(folder, "player_actions.png"))
    sheet([walker(i) for i in range(4)], os.path.join(folder, "walker.png"))
    palette, pictures = torch_pictures()
    gif(os.path.join(folder, "torch.gif"), 16, 24, palette, pictures, 10)
    image_font(os.path.join(folder, "font.png"))
    fireball(os.path.join(folder, "fireball.png"))


if __name__ == "__main__":
    main()
