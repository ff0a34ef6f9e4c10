#!/usr/bin/env python3
"""Writes the reference images of the field and active object drawing tests
from the coordinates the drawing must reach, never from a drawing: each
image is white with the shapes filled in below."""
import struct
import zlib

WIDTH, HEIGHT = 240, 160


def png(name, pixels):
    rows = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    with open(name, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def fill(pixels, top, left, bottom, right, colour):
    for v in range(top, bottom):
        for h in range(left, right):
            pixels[v][h] = colour


def white():
    return [[(255, 255, 255)] * WIDTH for _ in range(HEIGHT)]


BLACK, WHITE = (0, 0, 0), (255, 255, 255)

# A pop-up menu over (20, 30, 50, 130) showing no element: the frame is the
# rectangle less 2 on the right and bottom, its shadow the frame moved one
# pixel right and down, the inside erased.
menu = white()
fill(menu, 21, 31, 49, 129, BLACK)       # shadow
fill(menu, 20, 30, 48, 128, BLACK)       # frame
fill(menu, 21, 31, 47, 127, WHITE)       # inside
png("empty_popup_menu.png", menu)

# On a black port, a disabled highlight button over (20, 20, 40, 60) is
# greyed out: the grey pattern clears every other pixel to white, starting
# with the first; a disabled invisible button over (60, 20, 80, 60) leaves
# the black alone.
dimmed = [[BLACK] * WIDTH for _ in range(HEIGHT)]
for v in range(20, 40):
    for h in range(20, 60):
        if (h + v) % 2 == 0:
            dimmed[v][h] = WHITE
png("disabled_buttons.png", dimmed)
