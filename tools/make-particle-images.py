#!/usr/bin/env python3
"""Draws the player's 31 built-in particle images (resources/img/particle01.png to particle31.png), white
shapes on transparency for the emitters to tint, 32 x 32 pixels each, with no assets.

    tools/make-particle-images.py [output folder]

 1-8   soft discs, from a tight spark to a wide glow
 9-14  rings of growing radius
15-20  stars with 4, 5, 6, 8, 10 and 12 points
21-24  squares, diamonds, a cross and a plus
25-28  streaks: horizontal, vertical and the two diagonals
29-31  a smoke puff, a flake and a bubble
"""
import math
import os
import struct
import sys
import zlib

SIZE = 32
C = SIZE / 2.0


def png(rows):
    raw = b''.join(b'\x00' + bytes(row) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    header = struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9)) +
            chunk(b'IEND', b''))


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def image(alpha):
    """alpha(dx, dy) in [0, 1] for the pixel centre at (dx, dy) from the middle, in units of the half size."""
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            a = alpha((x + 0.5 - C) / C, (y + 0.5 - C) / C)
            row += [255, 255, 255, int(round(max(0.0, min(1.0, a)) * 255))]
        rows.append(row)
    return png(rows)


def disc(radius, soft):
    return lambda dx, dy: smooth((radius - math.hypot(dx, dy)) / max(soft, 1e-3))


def ring(radius, width):
    return lambda dx, dy: smooth((width - abs(math.hypot(dx, dy) - radius)) / (width * 0.6))


def star(points):
    def alpha(dx, dy):
        r = math.hypot(dx, dy)
        a = math.atan2(dy, dx) * points
        reach = 0.45 + 0.5 * abs(math.cos(a / 2)) ** 6
        return smooth((reach - r) / 0.12)
    return alpha


def streak(ax, ay):
    def alpha(dx, dy):
        along = abs(dx * ax + dy * ay)
        across = abs(dx * ay - dy * ax)
        return smooth((0.95 - along) / 0.3) * smooth((0.12 - across) / 0.1)
    return alpha


def puff(dx, dy):
    lumps = [(-0.3, 0.1, 0.45), (0.25, 0.15, 0.5), (0.0, -0.25, 0.5), (0.1, 0.35, 0.4)]
    return max(smooth((r - math.hypot(dx - x, dy - y)) / 0.25) for x, y, r in lumps) * 0.85


def flake(dx, dy):
    r = math.hypot(dx, dy)
    a = math.atan2(dy, dx)
    arm = min(abs(math.sin(a * 3 - k)) for k in (0.0,)) * r
    return smooth((0.9 - r) / 0.1) * smooth((0.1 - arm) / 0.06)


def bubble(dx, dy):
    r = math.hypot(dx, dy)
    shine = smooth((0.2 - math.hypot(dx + 0.35, dy + 0.35)) / 0.1)
    return max(smooth((0.12 - abs(r - 0.8)) / 0.08), 0.25 * smooth((0.8 - r) / 0.1), shine)


def shapes():
    for i in range(8):
        yield disc(0.3 + 0.1 * i, 0.1 + 0.1 * i)
    for i in range(6):
        yield ring(0.35 + 0.1 * i, 0.1)
    for n in (4, 5, 6, 8, 10, 12):
        yield star(n)
    yield lambda dx, dy: smooth((0.8 - max(abs(dx), abs(dy))) / 0.08)
    yield lambda dx, dy: smooth((0.85 - abs(dx) - abs(dy)) / 0.08)
    yield lambda dx, dy: max(streak(0.7071, 0.7071)(dx, dy), streak(0.7071, -0.7071)(dx, dy))
    yield lambda dx, dy: max(streak(1, 0)(dx, dy), streak(0, 1)(dx, dy))
    for ax, ay in ((1, 0), (0, 1), (0.7071, 0.7071), (0.7071, -0.7071)):
        yield streak(ax, ay)
    yield puff
    yield flake
    yield bubble


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'resources', 'img')
    os.makedirs(out, exist_ok=True)
    for n, shape in enumerate(shapes(), start=1):
        with open(os.path.join(out, 'particle%02d.png' % n), 'wb') as f:
            f.write(image(shape))
    assert n == 31, n


if __name__ == '__main__':
    main()
