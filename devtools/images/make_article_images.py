#!/usr/bin/env python3
"""Draws the article page's pictures: three loading-animation frames and the app icon.

Writes resources/images/comp1.png .. comp3.png and AppIcon.png, each at 1x and @2x.
Usage: make_article_images.py [resources/images]
"""
import os
import struct
import sys
import zlib

BLUE = (24, 116, 205)
PALE = (190, 212, 236)
WHITE = (255, 255, 255)


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, straight alpha."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                  + chunk(b"IEND", b""))


def render(size, shapes, samples=4):
    """shapes: functions (x, y) -> colour or None in unit coordinates, drawn back to front."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    colour = None
                    for shape in shapes:
                        colour = shape(x, y) or colour
                    if colour:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 255
            n = samples * samples
            alpha = acc[3] / n
            if alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                covered = acc[3] / 255
                row.append(tuple(round(c / covered) for c in acc[:3]) + (round(alpha),))
        rows.append(row)
    return rows


def disc(cx, cy, radius, colour):
    return lambda x, y: colour if (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 else None


def rounded_square(radius, colour):
    def shape(x, y):
        dx = max(radius - x, 0, x - (1 - radius))
        dy = max(radius - y, 0, y - (1 - radius))
        return colour if dx * dx + dy * dy <= radius * radius else None
    return shape


def loading_frame(lit):
    """Three dots in a row; the lit one is large and blue."""
    shapes = []
    for i in range(3):
        cx = 0.2 + 0.3 * i
        shapes.append(disc(cx, 0.5, 0.13 if i == lit else 0.09, BLUE if i == lit else PALE))
    return shapes


def band(y0, y1, x0, x1, colour):
    return lambda x, y: colour if y0 <= y <= y1 and x0 <= x <= x1 else None


def app_icon():
    """A blue tile with a white folded page: a headline bar and three text lines."""
    return [
        rounded_square(0.2, BLUE),
        band(0.22, 0.78, 0.24, 0.76, WHITE),
        band(0.30, 0.40, 0.31, 0.69, BLUE),
        band(0.47, 0.51, 0.31, 0.69, PALE),
        band(0.57, 0.61, 0.31, 0.69, PALE),
        band(0.67, 0.71, 0.31, 0.56, PALE),
    ]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../resources/images")
    pictures = [("comp%d" % (i + 1), 60, loading_frame(i)) for i in range(3)] + [("AppIcon", 60, app_icon())]
    for name, points, shapes in pictures:
        for suffix, scale in (("", 1), ("@2x", 2)):
            size = points * scale
            write_png(os.path.join(folder, name + suffix + ".png"), size, size, render(size, shapes))


if __name__ == "__main__":
    main()
