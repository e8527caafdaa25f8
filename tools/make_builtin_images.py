#!/usr/bin/env python3
"""Draws the client's seven built-in pictures (the logo, the scroll-lock
padlock and the five status icons) and writes them as RGBA PNG files under
client/app/images/, plus client/app/builtin_image_bytes.cpp, which carries
the same PNG bytes into the program.

Run from the repository root after changing a drawing:
    python3 tools/make_builtin_images.py
The output is deterministic; commit the PNGs and the .cpp together (a test
checks that they agree).

Every picture is a stack of layers; a layer is a colour and a shape (a
function telling whether a point lies inside). Pixels are sampled 4 x 4
times for smooth edges and the layers are put over each other on a
transparent ground.
"""
import math
import os
import struct
import zlib

SUB = 4  # samples per pixel in each direction


def png_bytes(width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def render(width, height, layers):
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            r = g = b = a = 0.0
            for colour, inside in layers:
                hits = 0
                for sy in range(SUB):
                    for sx in range(SUB):
                        if inside(px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB):
                            hits += 1
                cov = hits / (SUB * SUB)
                if cov == 0:
                    continue
                # "over" in straight alpha
                out_a = cov + a * (1 - cov)
                r = (colour[0] * cov + r * a * (1 - cov)) / out_a
                g = (colour[1] * cov + g * a * (1 - cov)) / out_a
                b = (colour[2] * cov + b * a * (1 - cov)) / out_a
                a = out_a
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((int(round(r)), int(round(g)), int(round(b)), int(round(a * 255))))
        rows.append(row)
    return rows


# --- shapes -----------------------------------------------------------------

def segment_distance(x, y, x1, y1, x2, y2):
    dx, dy = x2 - x1, y2 - y1
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / length2))
    return math.hypot(x - (x1 + t * dx), y - (y1 + t * dy))


def strokes(polylines, radius):
    """Inside when within radius of any segment of the polylines."""
    segments = []
    for line in polylines:
        segments += list(zip(line, line[1:]))
    boxes = [(min(p[0], q[0]) - radius, max(p[0], q[0]) + radius, min(p[1], q[1]) - radius,
              max(p[1], q[1]) + radius, p, q) for p, q in segments]

    def inside(x, y):
        for x0, x1, y0, y1, p, q in boxes:
            if x0 <= x <= x1 and y0 <= y <= y1 and segment_distance(x, y, p[0], p[1], q[0], q[1]) <= radius:
                return True
        return False
    return inside


def smooth(points, steps=8):
    """A Catmull-Rom curve through the points, as a polyline."""
    if len(points) < 3:
        return list(points)
    pts = [points[0]] + list(points) + [points[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * (2 * p1[k] + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2 +
                                    (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in range(2)))
    out.append(points[-1])
    return out


def ellipse_path(cx, cy, rx, ry, start=0.0, end=2 * math.pi, steps=40):
    return [(cx + rx * math.cos(start + (end - start) * i / steps), cy + ry * math.sin(start + (end - start) * i / steps))
            for i in range(steps + 1)]


def disc(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def ring(cx, cy, outer, inner):
    return lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def box(x0, y0, x1, y1, corner=0.0):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + corner), x1 - corner)
        cy = min(max(y, y0 + corner), y1 - corner)
        return (x - cx) ** 2 + (y - cy) ** 2 <= corner * corner
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


# --- the logo: the game's name in slanted script ------------------------------

BASE = 33.0   # baseline
MID = 20.0    # top of the small letters


def letter_strokes():
    """Polylines of "Yorvane", each letter at its own x offset."""
    lines = []

    def put(dx, polyline):
        # 14 pixels from the left so the name sits in the middle of the picture
        lines.append([(x + dx + 14, y) for x, y in polyline])

    # Y: two arms meeting, a stem that swings into a descender loop
    x = 8
    put(x, smooth([(0, 9), (3, 6), (7, 8), (10, 14), (13, 21)]))
    put(x, smooth([(25, 5), (22, 10), (17, 17), (13, 23), (11, 31), (9, 39), (5, 41), (2, 38), (6, 33), (14, 30), (19, 28)]))
    # o
    x = 36
    put(x, ellipse_path(6, 26.5, 5.5, 6.5))
    put(x, smooth([(6, 20), (10, 19), (13, 21)]))
    # r
    x = 52
    put(x, smooth([(0, 23), (2, 21), (3, 26), (2, BASE)]))
    put(x, smooth([(2.5, 25), (5, 21), (8, 20), (10, 21)]))
    # v
    x = 64
    put(x, smooth([(0, 22), (2, 20), (4, 25), (6.5, BASE), (10, 25), (12, 20), (14, 21)]))
    # a
    x = 81
    put(x, ellipse_path(6, 26.5, 5.5, 6.5, -0.3 * math.pi, 1.7 * math.pi))
    put(x, smooth([(12, 20), (11.5, 27), (12, 32), (15, 33), (17, 31)]))
    # n
    x = 100
    put(x, smooth([(0, 22), (2, 20), (2.5, 26), (2, BASE)]))
    put(x, smooth([(2.5, 25), (6, 20.5), (9, 20), (11, 23), (11, 30), (13, 33), (16, 31)]))
    # e
    x = 118
    put(x, smooth([(1, 27), (8, 26), (12, 23), (10, 20), (5, 20.5), (1.5, 25), (2, 30), (6, 33), (11, 32), (15, 29)]))
    return lines


def slanted(polylines, slope=0.28):
    return [[(x + (BASE - y) * slope, y) for x, y in line] for line in polylines]


def logo():
    lines = slanted(letter_strokes())
    return render(172, 43, [((28, 24, 44), strokes(lines, 3.2)), ((255, 255, 255), strokes(lines, 1.6))])


# --- the scroll-lock padlock --------------------------------------------------

def scroll_lock():
    shackle = union(minus(ring(10.5, 8.5, 6.2, 3.9), lambda x, y: y > 8.5),
                    box(4.3, 8.5, 6.6, 11), box(14.4, 8.5, 16.7, 11))
    body = box(3, 9.5, 18, 19.5, 1.5)
    inner = box(4.2, 10.7, 16.8, 18.3, 1.0)
    keyhole = union(disc(10.5, 13.3, 1.7), box(9.8, 13.3, 11.2, 16.8))
    return render(21, 21, [((70, 70, 70), union(shackle, body)),
                           ((176, 176, 176), minus(shackle, lambda x, y: False)),
                           ((150, 150, 150), inner),
                           ((40, 40, 40), keyhole)])


# --- the status icons ---------------------------------------------------------

def no_weapon():
    blade = strokes([[(5.5, 11.5), (14.5, 2.5)]], 1.1)
    tip = strokes([[(14.5, 2.5), (15.3, 1.7)]], 0.6)
    guard = strokes([[(3.2, 9.2), (7.8, 13.8)]], 1.0)
    grip = strokes([[(5.0, 12.0), (2.3, 14.7)]], 0.9)
    pommel = disc(2.0, 15.0, 1.3)
    sign = union(ring(8.5, 8.5, 8.2, 6.4), strokes([[(3.6, 3.6), (13.4, 13.4)]], 0.95))
    return render(17, 17, [((215, 215, 230), union(blade, tip)),
                           ((190, 140, 40), union(guard, pommel)),
                           ((120, 70, 30), grip),
                           ((225, 20, 20), sign)])


def z_letter(x0, y0, size, radius):
    return strokes([[(x0, y0), (x0 + size, y0), (x0, y0 + size), (x0 + size, y0 + size)]], radius)


def asleep():
    zs = union(z_letter(0.8, 12, 3.5, 0.75), z_letter(5, 6.3, 4.5, 0.85), z_letter(10.3, 1, 5.2, 0.95))
    return render(17, 17, [((150, 200, 255), zs)])


def hand(fill, edge):
    palm = box(4.5, 8, 12.5, 15.5, 2.5)
    fingers = [[(5.5, 9), (5.5, 4)], [(7.8, 9), (7.8, 2.2)], [(10.1, 9), (10.1, 2.8)], [(12.2, 10), (12.2, 5)]]
    thumb = [[(5, 12.5), (2.2, 8.5)]]
    shape = union(palm, strokes(fingers, 1.05), strokes(thumb, 1.1))
    outline = union(box(3.7, 7.2, 13.3, 16.3, 3.0), strokes(fingers, 1.85), strokes(thumb, 1.9))
    return render(17, 17, [(edge, outline), (fill, shape)])


PICTURES = [
    ("logo", logo),
    ("scroll_lock", scroll_lock),
    ("status_no_weapon", no_weapon),
    ("status_asleep", asleep),
    ("status_burning_hands", lambda: hand((235, 45, 30), (110, 10, 0))),
    ("status_shocking_grasp", lambda: hand((150, 200, 255), (30, 70, 140))),
    ("status_sickening_touch", lambda: hand((50, 205, 70), (0, 80, 10))),
]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    image_dir = os.path.join(root, "client", "app", "images")
    os.makedirs(image_dir, exist_ok=True)
    out = ["// Generated by tools/make_builtin_images.py from the drawings there; do not edit.",
           "// The same bytes are in client/app/images/*.png.",
           '#include "builtin_image_bytes.h"', ""]
    table = []
    for name, draw in PICTURES:
        pixels = draw()
        data = png_bytes(len(pixels[0]), len(pixels), pixels)
        with open(os.path.join(image_dir, name + ".png"), "wb") as f:
            f.write(data)
        out.append("static const unsigned char %s_png[%d] = {" % (name, len(data)))
        for i in range(0, len(data), 16):
            out.append("    " + ", ".join("0x%02x" % v for v in data[i:i + 16]) + ",")
        out.append("};")
        table.append('    {"%s", %s_png, sizeof %s_png},' % (name, name, name))
    out.append("")
    out.append("const builtin_png builtin_pngs[BUILTIN_IMAGE_COUNT] = {")
    out += table
    out.append("};")
    with open(os.path.join(root, "client", "app", "builtin_image_bytes.cpp"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
