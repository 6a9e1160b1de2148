#!/usr/bin/env python3
"""Draws blueArrow.png and blueArrow@2x.png: a blue arrow pointing down on a transparent ground.

The pull-to-refresh header shows it as it is ("pull further") and turned by half a turn
("let go"); the load-more footer the other way round. 30 x 55 points, the size of the layer
that shows it. Run from anywhere: python3 devtools/images/make_blue_arrow.py
"""
import os
import struct
import zlib

WIDTH, HEIGHT = 30, 55          # points
COLOR = (24, 116, 205)          # the app's main blue
SHAFT_HALF_WIDTH = 3.0
SHAFT_TOP, HEAD_TOP, TIP = 4.0, 30.0, 51.0
HEAD_HALF_WIDTH = 12.0
SAMPLES = 4                     # per pixel and axis, for smooth edges


def inside(x, y):
    cx = WIDTH / 2
    if SHAFT_TOP <= y <= HEAD_TOP + 1 and abs(x - cx) <= SHAFT_HALF_WIDTH:
        return True
    if HEAD_TOP <= y <= TIP:
        half = HEAD_HALF_WIDTH * (TIP - y) / (TIP - HEAD_TOP)
        return abs(x - cx) <= half
    return False


def pixels(scale):
    rows = []
    for py in range(HEIGHT * scale):
        row = bytearray()
        for px in range(WIDTH * scale):
            hits = sum(
                inside((px + (sx + 0.5) / SAMPLES) / scale, (py + (sy + 0.5) / SAMPLES) / scale)
                for sx in range(SAMPLES)
                for sy in range(SAMPLES)
            )
            alpha = round(255 * hits / (SAMPLES * SAMPLES))
            row += bytes(COLOR + (alpha,)) if alpha else bytes(4)
        rows.append(bytes(row))
    return rows


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(scale):
    rows = pixels(scale)
    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", WIDTH * scale, HEIGHT * scale, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    images = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "images")
    for scale, name in ((1, "blueArrow.png"), (2, "blueArrow@2x.png")):
        with open(os.path.join(images, name), "wb") as out:
            out.write(png(scale))


if __name__ == "__main__":
    main()
