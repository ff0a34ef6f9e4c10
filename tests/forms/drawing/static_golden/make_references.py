#!/usr/bin/env python3
"""Writes the reference images of the static form objects from their drawing
rules: every pixel is placed from the objects' coordinates here, never taken
from the program's drawing. Run it from this folder, look at each image, and
record its SHA-256 in REVIEWED.tsv."""

import struct
import zlib

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (0x80, 0x80, 0x80)          # the scene's background
CLASSIC_GREY = (0xAA, 0xAA, 0xAA)  # 43690 in 16 bits
ETCH = (0x00, 0x00, 0x55)          # program palette entry 245


class Image:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.pixels = [[colour] * width for _ in range(height)]

    def set(self, h, v, colour):
        if 0 <= h < self.width and 0 <= v < self.height:
            self.pixels[v][h] = colour

    def area(self, left, top, right, bottom, colour):
        """Pixels left <= h < right, top <= v < bottom."""
        for v in range(top, bottom):
            for h in range(left, right):
                self.set(h, v, colour)

    def line(self, h1, v1, h2, v2, colour, pen=(1, 1)):
        """An axis-aligned line with a pen hanging below and right of each
        position, both ends included."""
        assert h1 == h2 or v1 == v2
        self.area(min(h1, h2), min(v1, v2), max(h1, h2) + pen[0], max(v1, v2) + pen[1], colour)

    def outline(self, top, left, bottom, right, colour, pen=(1, 1)):
        """A frame inside the rectangle, pen wide at the sides."""
        w, h = pen
        self.area(left, top, right, top + h, colour)
        self.area(left, bottom - h, right, bottom, colour)
        self.area(left, top, left + w, bottom, colour)
        self.area(right - w, top, right, bottom, colour)

    def write(self, name):
        raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9))
        png += chunk(b"IEND", b"")
        with open(name, "wb") as f:
            f.write(png)


def etched_groove_3d(img, t, l, b, r):
    img.line(l, t, r - 2, t, BLACK)
    img.line(r - 2, t, r - 2, b - 2, BLACK)
    img.line(l + 1, t + 1, r - 3, t + 1, WHITE)
    img.line(r - 1, t + 1, r - 1, b - 1, WHITE)
    img.line(l + 1, b - 1, r - 1, b - 1, WHITE)
    img.line(l + 1, t + 1, l + 1, b - 3, WHITE)
    img.line(l, b - 2, r - 2, b - 2, BLACK)
    img.line(l, t, l, b - 3, BLACK)


def top_left(img, t, l, b, r, colour):
    img.line(l, t, r - 1, t, colour)
    img.line(l, t, l, b - 1, colour)


def bottom_right(img, t, l, b, r, colour):
    img.line(l, b - 1, r - 1, b - 1, colour)
    img.line(r - 1, t, r - 1, b - 1, colour)


def shapes(three_d):
    img = Image(200, 100, GREY)
    # Lines of positive pen width: 2 by 2 falling, 3 by 1 rising.
    img.line(10, 10, 50 - 2, 12 - 2, BLACK, pen=(2, 2))
    img.line(10, 50 - 1, 13 - 3, 20, BLACK, pen=(3, 1))
    # Etched lines: horizontal, then vertical.
    img.line(10, 60, 49, 60, BLACK)
    img.line(10, 61, 49, 61, WHITE)
    img.line(30, 20, 30, 54, BLACK)
    img.line(31, 20, 31, 54, WHITE)
    # Style -1 at (10, 60, 40, 100).
    if three_d:
        etched_groove_3d(img, 10, 60, 40, 100)
    else:
        img.outline(11, 61, 39, 99, CLASSIC_GREY)
        img.outline(10, 60, 40, 100, BLACK)
    # Style -2 at (10, 110, 40, 150).
    t, l, b, r = 10, 110, 40, 150
    img.area(l, t, r, b, WHITE)
    top_left(img, t, l, b, r, BLACK)
    bottom_right(img, t, l, b, r, WHITE)
    img.line(l + 1, b - 2, r - 2, b - 2, ETCH)
    img.line(r - 2, t + 1, r - 2, b - 2, ETCH)
    # Style -3 at (50, 60, 80, 100).
    t, l, b, r = 50, 60, 80, 100
    top_left(img, t, l, b, r, BLACK)
    bottom_right(img, t, l, b, r, WHITE if three_d else CLASSIC_GREY)
    # Another negative style (-4) at (50, 110, 80, 150).
    t, l, b, r = 50, 110, 80, 150
    top_left(img, t, l, b, r, WHITE if three_d else CLASSIC_GREY)
    bottom_right(img, t, l, b, r, BLACK)
    # A white-filled rectangle with a 2 by 1 outline, and a black-filled one
    # without outline.
    img.area(160, 10, 190, 40, WHITE)
    img.outline(10, 160, 40, 190, BLACK, pen=(2, 1))
    img.area(160, 50, 190, 80, BLACK)
    # A grid of 2 rows and 3 columns at (85, 10, 98, 110).
    img.outline(85, 10, 98, 110, BLACK)
    x = 10
    for i in range(1, 3):
        x += (110 - x) // (3 - i + 1)
        img.line(x, 85, x, 98 - 1, BLACK)
    y = 85
    for i in range(1, 2):
        y += (98 - y) // (2 - i + 1)
        img.line(10, y, 110 - 1, y, BLACK)
    return img


def pictures():
    img = Image(200, 100, GREY)
    # A picture of 20 by 10, all black, in objects of (10, l, 40, l + 50):
    # centred, scaled, and from the top left; then an object without picture.
    # Each object is erased to white first.
    for left in (10, 70, 130):
        img.area(left, 10, left + 50, 40, WHITE)
    img.area(10, 45, 60, 58, WHITE)
    img.area(10 + (50 - 20) // 2, 10 + (30 - 10) // 2, 10 + (50 - 20) // 2 + 20, 10 + (30 - 10) // 2 + 10, BLACK)
    img.area(70, 10, 120, 40, BLACK)
    img.area(130, 10, 150, 20, BLACK)
    # The placeholder in (45, 10, 58, 60): a grey cross on the top-left corner,
    # clipped to the object, and its outline, in the grey pattern.
    t, l, b, r = 45, 10, 58, 60

    def grey(h, v):
        img.set(h, v, BLACK if (h + v) % 2 == 0 else WHITE)

    for h in range(l, l + 5):
        grey(h, t)
    for v in range(t, t + 5):
        grey(l, v)
    for h in range(l, r):
        grey(h, t)
        grey(h, b - 1)
    for v in range(t, b):
        grey(l, v)
        grey(r - 1, v)
    return img


shapes(True).write("shapes_3d_look.png")
shapes(False).write("shapes_classic_look.png")
pictures().write("pictures_by_mode.png")
