#!/usr/bin/env python3
"""Draws the page's home-screen icons (the machine of icon.svg) as PNGs: web-icons.py DIR SIZE..."""
import math, os, struct, sys, zlib

YELLOW, DARK = (245, 180, 0), (29, 29, 27)

def inside_round_rect(x, y, x0, y0, w, h, r):
    cx = min(max(x, x0 + r), x0 + w - r)
    cy = min(max(y, y0 + r), y0 + h - r)
    return x0 <= x <= x0 + w and y0 <= y <= y0 + h and (x - cx) ** 2 + (y - cy) ** 2 <= r * r

def near_segment(x, y, ax, ay, bx, by, half):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) <= half

def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)

def colour(x, y):  # x, y in the 64-unit box of icon.svg
    if not inside_round_rect(x, y, 0, 0, 64, 64, 12):
        return None
    dark = (inside_round_rect(x, y, 8, 48, 48, 6, 3) or inside_round_rect(x, y, 12, 34, 26, 12, 2)
            or inside_round_rect(x, y, 18, 24, 12, 10, 2) or near_segment(x, y, 36, 36, 48, 18, 2)
            or near_segment(x, y, 48, 18, 56, 26, 2) or in_triangle(x, y, (52, 24), (58, 34), (50, 34)))
    return DARK if dark else YELLOW

def png(size):
    rows = []
    for j in range(size):
        row = bytearray([0])
        for i in range(size):
            hits, acc = 0, [0, 0, 0]
            for sj in (0.25, 0.75):          # 2x2 samples per pixel for smooth edges
                for si in (0.25, 0.75):
                    c = colour((i + si) * 64 / size, (j + sj) * 64 / size)
                    if c:
                        hits += 1
                        acc = [a + b for a, b in zip(acc, c)]
            row += bytes([a // hits for a in acc] + [hits * 255 // 4]) if hits else bytes(4)
        rows.append(bytes(row))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))

out = sys.argv[1]
for s in sys.argv[2:]:
    path = os.path.join(out, "icon-%s.png" % s)
    if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(__file__):
        with open(path, "wb") as f:
            f.write(png(int(s)))
