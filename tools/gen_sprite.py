#!/usr/bin/env python3
"""Writes the character sprite, assets/sprites/character.png.

The sprite is 64 x 64 pixels, RGBA with 8 bits per channel, not interlaced,
with a zTXt chunk whose key is "Title" and whose text is "character". Every
pixel is black; only alpha varies. The figure: a round head at the top centre,
below it a broad body hatched with diagonal stripes that narrows to a point at
the bottom centre, and two arms slanting down and outward beside the body. It
spans the full height of the image.

Alpha is the share of 8 x 8 sub-samples per pixel that fall inside the figure,
so edges are anti-aliased. The output is deterministic: running this twice
gives the same bytes. Standard library only.

    gen_sprite.py [--out PATH]
"""

import argparse
import math
import os
import struct
import zlib

SIZE = 64
SUBSAMPLES = 8  # per axis, per pixel

# Image space: x right, y down, in pixels; (0, 0) is the top-left corner.
HEAD_CENTRE = (32.0, 8.0)
HEAD_RADIUS = 8.0  # its top touches the image's top edge

BODY_TOP = 18.0
BODY_TIP = 64.0  # the point touches the image's bottom edge
BODY_HALF_WIDTH = 14.0  # at BODY_TOP
BODY_OUTLINE = 1.75  # opaque border around the hatching
STRIPE_PERIOD = 6.0  # along x + y
STRIPE_WIDTH = 3.0

ARM_RADIUS = 2.25
ARMS = (((21.0, 21.0), (8.0, 44.0)), ((43.0, 21.0), (56.0, 44.0)))


def in_head(x, y):
    dx = x - HEAD_CENTRE[0]
    dy = y - HEAD_CENTRE[1]
    return dx * dx + dy * dy <= HEAD_RADIUS * HEAD_RADIUS


def body_half_width(y):
    return BODY_HALF_WIDTH * (BODY_TIP - y) / (BODY_TIP - BODY_TOP)


def in_body(x, y):
    if y < BODY_TOP or y > BODY_TIP:
        return False
    half = body_half_width(y)
    offset = abs(x - 32.0)
    if offset > half:
        return False
    # Distance to the slanted side, measured across it.
    slope = BODY_HALF_WIDTH / (BODY_TIP - BODY_TOP)
    to_side = (half - offset) / math.sqrt(1.0 + slope * slope)
    if to_side < BODY_OUTLINE or y - BODY_TOP < BODY_OUTLINE:
        return True
    return math.fmod(x + y, STRIPE_PERIOD) < STRIPE_WIDTH


def near_segment(x, y, a, b, radius):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    px, py = ax + t * dx - x, ay + t * dy - y
    return px * px + py * py <= radius * radius


def in_figure(x, y):
    if in_head(x, y) or in_body(x, y):
        return True
    return any(near_segment(x, y, a, b, ARM_RADIUS) for a, b in ARMS)


def alpha(column, row):
    inside = 0
    for j in range(SUBSAMPLES):
        for i in range(SUBSAMPLES):
            x = column + (i + 0.5) / SUBSAMPLES
            y = row + (j + 0.5) / SUBSAMPLES
            if in_figure(x, y):
                inside += 1
    total = SUBSAMPLES * SUBSAMPLES
    return (inside * 255 + total // 2) // total


def pixel_rows():
    rows = []
    for row in range(SIZE):
        line = bytearray()
        for column in range(SIZE):
            line += bytes((0, 0, 0, alpha(column, row)))
        rows.append(bytes(line))
    return rows


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png_bytes(rows):
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # RGBA8, not interlaced
    title = b"Title\x00\x00" + zlib.compress(b"character", 9)  # zTXt, method 0
    raw = b"".join(b"\x00" + row for row in rows)  # filter type None on every row
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"zTXt", title) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "sprites", "character.png"))
    args = parser.parse_args()
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "wb") as out:
        out.write(png_bytes(pixel_rows()))


if __name__ == "__main__":
    main()
