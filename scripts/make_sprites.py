#!/usr/bin/env python3
"""Draws the app's own PNG pictures (Assets/Sprites/, and the icon in Player/)
with nothing but the standard library, so they can be rebuilt at any time:
python3 scripts/make_sprites.py"""

import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def rounded_distance(x, y, size, radius):
    """Signed distance from the pixel centre to a rounded square's edge (negative inside)."""
    cx = min(max(x + 0.5, radius), size - radius)
    cy = min(max(y + 0.5, radius), size - radius)
    return ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5 - radius


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def clamp01(value):
    return min(1.0, max(0.0, value))


def square_png(path, size, pixel):
    """A size x size picture of pixel(x, y) -> (r, g, b, a)."""
    write_png(path, size, size, [[pixel(x, y) for x in range(size)] for y in range(size)])


def blend(top, bottom, amount):
    """`top` over `bottom`, `amount` (0 to 1) of the way."""
    return tuple(round(b + (t - b) * amount) for t, b in zip(top, bottom))


def card(path, fill, border, size=300, radius=56, border_width=8):
    fill, border = hex_rgb(fill), hex_rgb(border)

    def pixel(x, y):
        outer = rounded_distance(x, y, size, radius)
        mix = clamp01(0.5 - (outer + border_width))  # 1 in the fill, 0 on the border
        return blend(fill, border, mix) + (round(255 * clamp01(0.5 - outer)),)

    square_png(path, size, pixel)


def icon(path, size=256):
    """The app's icon: a white paw print on an orange rounded square."""
    back, paw = hex_rgb("#FF8A3D"), (255, 255, 255)
    s = size / 256
    # (centre x, centre y, radius x, radius y) of the pad and the four toes.
    blobs = [(128, 162, 52, 44), (70, 104, 22, 28), (106, 70, 22, 28), (150, 70, 22, 28), (186, 104, 22, 28)]

    def pixel(x, y):
        coverage = clamp01(0.5 - rounded_distance(x, y, size, 56 * s))
        inside = 0.0
        for cx, cy, rx, ry in blobs:
            # Distance to an ellipse's edge, near enough at these sizes.
            d = (((x + 0.5 - cx * s) / rx) ** 2 + ((y + 0.5 - cy * s) / ry) ** 2) ** 0.5
            inside = max(inside, clamp01((1 - d) * min(rx, ry) * s + 0.5))
        return blend(paw, back, inside) + (round(255 * coverage),)

    square_png(path, size, pixel)


if __name__ == "__main__":
    sprites = os.path.join(ROOT, "Assets", "Sprites")
    # The emoji board's item backgrounds: resting and sounding.
    card(os.path.join(sprites, "EmojiCard.png"), "#FFFFFF", "#EADFD3")
    card(os.path.join(sprites, "EmojiCardPlaying.png"), "#FFE7A3", "#FF8A3D")
    # The installed program's icon, beside its desktop entry.
    icon(os.path.join(ROOT, "Player", "zembrio.png"))
