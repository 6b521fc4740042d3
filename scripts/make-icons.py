#!/usr/bin/env python3
"""Draws the application's icons and writes them into config/.

The artwork (a rounded square with a blue-green gradient and five white
waveform bars) is computed from geometry, so running this again gives the same
bytes. It writes the five bundle icons in config/desktop-icons/ and the default
window icon, the 16-pixel image of icon.ico as RGBA, to
config/src/default_icon_pixels.inc. Python 3 standard library only.

Usage: scripts/make-icons.py [CONFIG_DIR]
"""
import math
import os
import struct
import sys
import zlib

SAMPLES = 4  # samples per pixel along each axis

# Geometry in a unit square.
MARGIN = 0.04
CORNER = 0.22
BARS = [(0.26, 0.12), (0.38, 0.25), (0.50, 0.33), (0.62, 0.21), (0.74, 0.11)]  # (centre x, half height)
BAR_HALF_WIDTH = 0.042
TOP = (0x1f, 0xb5, 0xa8)  # gradient colours, top left to bottom right
BOTTOM = (0x33, 0x4a, 0xc9)


def in_rounded_square(x, y):
    lo, hi = MARGIN, 1.0 - MARGIN
    if x < lo or x > hi or y < lo or y > hi:
        return False
    cx = min(max(x, lo + CORNER), hi - CORNER)
    cy = min(max(y, lo + CORNER), hi - CORNER)
    return (x - cx) ** 2 + (y - cy) ** 2 <= CORNER ** 2


def in_bar(x, y):
    for centre, half in BARS:
        if abs(x - centre) > BAR_HALF_WIDTH:
            continue
        # A capsule: a straight part with round ends.
        top, bottom = 0.5 - half + BAR_HALF_WIDTH, 0.5 + half - BAR_HALF_WIDTH
        cy = min(max(y, top), bottom)
        if (x - centre) ** 2 + (y - cy) ** 2 <= BAR_HALF_WIDTH ** 2:
            return True
    return False


def render(size):
    """RGBA bytes, rows top to bottom, straight (not premultiplied) alpha."""
    out = bytearray()
    n = SAMPLES * SAMPLES
    for py in range(size):
        for px in range(size):
            shape = bars = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    if in_rounded_square(x, y):
                        shape += 1
                        if in_bar(x, y):
                            bars += 1
            if shape == 0:
                out += b"\0\0\0\0"
                continue
            t = ((px + 0.5) / size + (py + 0.5) / size) / 2
            white = bars / shape
            rgb = []
            for a, b in zip(TOP, BOTTOM):
                c = a + (b - a) * t
                rgb.append(int(math.floor(c + (255 - c) * white + 0.5)))
            out += bytes(rgb) + bytes([int(math.floor(255 * shape / n + 0.5))])
    return bytes(out)


def png(size, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    stride = size * 4
    raw = b"".join(b"\0" + rgba[y * stride:(y + 1) * stride] for y in range(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def bmp(size, rgba):
    """A 32-bit icon bitmap: header, BGRA rows bottom to top, AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for y in reversed(range(size)):
        for x in range(size):
            r, g, b, a = rgba[(y * size + x) * 4:(y * size + x) * 4 + 4]
            pixels += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(size)):
        row = bytearray(mask_stride)
        for x in range(size):
            if rgba[(y * size + x) * 4 + 3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    return header + bytes(pixels) + bytes(mask)


def ico(images):
    """images: list of (size, bytes, is_png) in directory order."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    data = b""
    for size, blob, _ in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(blob), offset + len(data))
        data += blob
    return out + data


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    config = sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "config")
    icons = os.path.join(config, "desktop-icons")
    os.makedirs(icons, exist_ok=True)

    cache = {}

    def image(size):
        if size not in cache:
            cache[size] = render(size)
        return cache[size]

    for name, size in (("32x32.png", 32), ("128x128.png", 128), ("128x128@2x.png", 256), ("icon.png", 512)):
        with open(os.path.join(icons, name), "wb") as f:
            f.write(png(size, image(size)))

    entries = [(s, bmp(s, image(s)), False) for s in (16, 24, 32, 48, 64, 128)]
    entries.append((256, png(256, image(256)), True))
    with open(os.path.join(icons, "icon.ico"), "wb") as f:
        f.write(ico(entries))

    pixels = image(16)
    lines = ["// Generated by scripts/make-icons.py: the 16 x 16 image of icon.ico as RGBA,",
             "// rows top to bottom. Do not edit; run the script instead."]
    for i in range(0, len(pixels), 16):
        lines.append(", ".join("0x%02x" % b for b in pixels[i:i + 16]) + ",")
    with open(os.path.join(config, "src", "default_icon_pixels.inc"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
