#!/usr/bin/env python3
"""Draws the skin images of the bundle: simple, clean icons and shadow strips, one image bundle per skin.

Run from the repository root:  python3 tools/skinimages/make_skin_images.py resources [--only NAME,...]
(--only draws just the named images, "menu" standing for the menu icons, and leaves every other file untouched.)
It writes "<skin>-Images.bundle/<group>/<name>.png" for the default skin "ZV" and the dark skin "ZVDark", and beside
each the "@2x" and "@3x" variants drawn at two and three pixels per point, so that screens of those scales show them
sharp. The dark skin deliberately carries only the images whose look differs, so that the rest falls back to the
default skin. Sizes and shapes are in points; SCALE says how many pixels a point has while drawing.
Only the standard library is used (PNG written with zlib), so the output is the same on every machine.
"""
import math
import os
import struct
import sys
import zlib

# Pixels per point of the images being drawn (1, 2 or 3); main() sets it for each variant.
SCALE = 1
VARIANTS = ((1, ""), (2, "@2x"), (3, "@3x"))


def write_png(path, width, height, pixels):
    """pixels: list of rows of (r, g, b, a) tuples, 0-255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw.extend((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def canvas(w, h):
    """An empty image of w x h points (w * SCALE x h * SCALE pixels)."""
    return [[(0, 0, 0, 0) for _ in range(w * SCALE)] for _ in range(h * SCALE)]


def coverage(fn, x, y, samples=4):
    """Fraction of the pixel (x, y) inside the shape fn(px, py) -> bool (in points), by supersampling."""
    hits = 0
    for sy in range(samples):
        for sx in range(samples):
            if fn((x + (sx + 0.5) / samples) / SCALE, (y + (sy + 0.5) / samples) / SCALE):
                hits += 1
    return hits / (samples * samples)


def paint(img, fn, color):
    h, w = len(img), len(img[0])
    for y in range(h):
        for x in range(w):
            c = coverage(fn, x, y)
            if c <= 0:
                continue
            r, g, b, a = color
            a = int(round(a * c))
            dr, dg, db, da = img[y][x]
            out_a = a + da * (255 - a) // 255
            if out_a == 0:
                continue
            mix = lambda s, d: min(255, (s * a + d * da * (255 - a) // 255) // out_a)
            img[y][x] = (mix(r, dr), mix(g, dg), mix(b, db), out_a)


def seg_dist(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    dx, dy = px - (ax + t * vx), py - (ay + t * vy)
    return math.hypot(dx, dy)


def stroke(img, points, width, color):
    segs = list(zip(points, points[1:]))
    paint(img, lambda x, y: any(seg_dist(x, y, *a, *b) <= width / 2 for a, b in segs), color)


def status_mark(kind, bg):
    """A small round mark (12 points) in its own colour with a white tick or cross: drawn at the lower right of
    another picture, so it is not tinted."""
    img = canvas(12, 12)
    paint(img, lambda x, y: (x - 6) ** 2 + (y - 6) ** 2 <= 36, bg)
    white = (255, 255, 255, 255)
    if kind == "check":
        stroke(img, [(3.2, 6.3), (5.2, 8.3), (8.8, 4.2)], 1.6, white)
    else:
        stroke(img, [(4.2, 4.2), (7.8, 7.8)], 1.6, white)
        stroke(img, [(7.8, 4.2), (4.2, 7.8)], 1.6, white)
    return img


def circle(img, cx, cy, r, color, ring=None):
    if ring is None:
        paint(img, lambda x, y: math.hypot(x - cx, y - cy) <= r, color)
    else:
        paint(img, lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= ring / 2, color)


def rect(img, x0, y0, x1, y1, color):
    paint(img, lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, color)


def shadow(edge, length, color):
    """A 6-point strip darkest at the edge of the view it lies along."""
    thick = 6
    w, h = (length, thick) if edge in ("top", "bottom") else (thick, length)
    img = canvas(w, h)
    for y in range(h * SCALE):
        for x in range(w * SCALE):
            # The distance from the edge in points, at the pixel's start (so that 1x keeps its exact values).
            d = {"bottom": y, "top": thick * SCALE - 1 - y, "right": x, "left": thick * SCALE - 1 - x}[edge] / SCALE
            a = int(color[3] * (1 - d / thick) ** 2)
            img[y][x] = (color[0], color[1], color[2], a)
    return img


def icon(kind, fg):
    img = canvas(24, 24)
    if kind == "add":
        stroke(img, [(12, 5), (12, 19)], 2.5, fg)
        stroke(img, [(5, 12), (19, 12)], 2.5, fg)
    elif kind == "close":
        stroke(img, [(6, 6), (18, 18)], 2.5, fg)
        stroke(img, [(18, 6), (6, 18)], 2.5, fg)
    elif kind == "edit":
        stroke(img, [(6, 18), (17, 7)], 3, fg)
        stroke(img, [(5, 19), (8, 19)], 1.5, fg)
    elif kind in ("down", "up", "left", "right"):
        pts = {"down": [(6, 9), (12, 15), (18, 9)], "up": [(6, 15), (12, 9), (18, 15)],
               "left": [(15, 6), (9, 12), (15, 18)], "right": [(9, 6), (15, 12), (9, 18)]}[kind]
        stroke(img, pts, 2.5, fg)
    elif kind == "switchCamera":
        stroke(img, [(4, 8), (8, 8), (10, 5), (14, 5), (16, 8), (20, 8), (20, 19), (4, 19), (4, 8)], 1.8, fg)
        stroke(img, [(8.5, 13), (12, 10), (15.5, 12)], 1.6, fg)
        stroke(img, [(15.5, 14), (12, 17), (8.5, 15)], 1.6, fg)
    elif kind == "doubleDown":
        stroke(img, [(6, 6), (12, 12), (18, 6)], 2.5, fg)
        stroke(img, [(6, 12), (12, 18), (18, 12)], 2.5, fg)
    elif kind == "error":
        circle(img, 12, 12, 9, fg, ring=2)
        stroke(img, [(12, 7), (12, 13)], 2.5, fg)
        circle(img, 12, 16.5, 1.5, fg)
    elif kind == "info":
        circle(img, 12, 12, 9, fg, ring=2)
        stroke(img, [(12, 11), (12, 17)], 2.5, fg)
        circle(img, 12, 7.5, 1.5, fg)
    elif kind == "notes":
        rect(img, 5, 4, 19, 20, fg)
        for yy in (8, 12, 16):
            rect(img, 8, yy, 16, yy + 1, (255, 255, 255, 255))
    elif kind == "check":
        circle(img, 12, 12, 9, fg, ring=2)
        stroke(img, [(7.5, 12), (10.5, 15), (16.5, 9)], 2.5, fg)
    elif kind == "gear":
        circle(img, 12, 12, 7, fg, ring=3)
        for i in range(8):
            ang = i * math.pi / 4
            stroke(img, [(12 + 8 * math.cos(ang), 12 + 8 * math.sin(ang)),
                         (12 + 10.5 * math.cos(ang), 12 + 10.5 * math.sin(ang))], 3, fg)
    elif kind == "dot":
        circle(img, 12, 12, 4, fg)
    elif kind == "skin":
        # The look of the screens: a ring with its left half filled (light and dark side by side).
        circle(img, 12, 12, 8.5, fg, ring=2)
        paint(img, lambda x, y: x <= 12 and math.hypot(x - 12, y - 12) <= 8.5, fg)
    elif kind == "menu":
        for yy in (7, 12, 17):
            stroke(img, [(5, yy), (19, yy)], 2.5, fg)
    elif kind == "user":
        circle(img, 12, 8, 4, fg)
        paint(img, lambda x, y: y >= 14 and math.hypot(x - 12, y - 21) <= 8 and y <= 20, fg)
    elif kind == "back":
        stroke(img, [(14, 5), (7, 12), (14, 19)], 2.5, fg)
    elif kind == "done":
        stroke(img, [(5, 12.5), (10, 17.5), (19, 7)], 2.5, fg)
    elif kind == "save":
        stroke(img, [(5, 5), (19, 5), (19, 19), (5, 19), (5, 5)], 2, fg)
        rect(img, 8, 5, 16, 9, fg)
        rect(img, 8, 13, 16, 16, fg)
    elif kind == "share":
        # An open box with an arrow rising out of it.
        stroke(img, [(8, 10), (5, 10), (5, 21), (19, 21), (19, 10), (16, 10)], 1.8, fg)
        stroke(img, [(12, 15), (12, 3)], 1.8, fg)
        stroke(img, [(8, 7), (12, 3), (16, 7)], 1.8, fg)
    elif kind == "clear":
        # The cross is cut out of the disc, so that it still shows when the icon is drawn as a template.
        cross = (((9, 9), (15, 15)), ((15, 9), (9, 15)))
        paint(img, lambda x, y: math.hypot(x - 12, y - 12) <= 8
              and not any(seg_dist(x, y, *a, *b) <= 1 for a, b in cross), fg)
    elif kind == "group":
        circle(img, 8, 9, 3, fg)
        circle(img, 16, 9, 3, fg)
        paint(img, lambda x, y: 13 <= y <= 19 and (math.hypot(x - 8, y - 19) <= 6 or math.hypot(x - 16, y - 19) <= 6),
              fg)
    elif kind == "agenda":
        # A calendar page: the frame, the binding rings and the rows of days.
        stroke(img, [(4, 6), (20, 6), (20, 20), (4, 20), (4, 6)], 2, fg)
        rect(img, 4, 6, 20, 10, fg)
        stroke(img, [(8, 3), (8, 7)], 2, fg)
        stroke(img, [(16, 3), (16, 7)], 2, fg)
        for yy in (13, 17):
            for xx in (8, 12, 16):
                rect(img, xx - 1, yy - 1, xx + 1, yy + 1, fg)
    elif kind == "bell":
        paint(img, lambda x, y: 8 <= y <= 17 and abs(x - 12) <= 3 + (y - 8) * 0.45
              and math.hypot(x - 12, y - 9) >= 0 and (y >= 9 or math.hypot(x - 12, y - 9) <= 4.5), fg)
        circle(img, 12, 8.5, 4.5, fg)
        rect(img, 5, 17, 19, 18.5, fg)
        circle(img, 12, 20, 1.8, fg)
        circle(img, 12, 3.8, 1.2, fg)
    elif kind == "lock":
        rect(img, 6, 11, 18, 20, fg)
        paint(img, lambda x, y: y <= 11 and abs(math.hypot(x - 12, y - 10) - 4) <= 1.2, fg)
    elif kind == "bag":
        stroke(img, [(5, 9), (19, 9), (18, 20), (6, 20), (5, 9)], 2, fg)
        paint(img, lambda x, y: y <= 9 and abs(math.hypot(x - 12, y - 9) - 3.5) <= 1, fg)
    elif kind == "return":
        paint(img, lambda x, y: x >= 10 and abs(math.hypot(x - 12, y - 13) - 6) <= 1.2, fg)
        stroke(img, [(12, 7), (6, 7)], 2.5, fg)
        stroke(img, [(9, 4), (6, 7), (9, 10)], 2.5, fg)
        stroke(img, [(12, 19), (7, 19)], 2.5, fg)
    elif kind == "clipboard":
        stroke(img, [(6, 5), (18, 5), (18, 20), (6, 20), (6, 5)], 2, fg)
        rect(img, 9, 3, 15, 6, fg)
        for yy in (10, 13, 16):
            rect(img, 9, yy, 15, yy + 1, fg)
    elif kind == "star":
        pts = []
        for i in range(11):
            r = 9 if i % 2 == 0 else 4
            ang = -math.pi / 2 + i * math.pi / 5
            pts.append((12 + r * math.cos(ang), 12.5 + r * math.sin(ang)))
        stroke(img, pts, 2, fg)
    elif kind == "bolt":
        stroke(img, [(14, 3), (7, 13), (12, 13), (10, 21), (17, 10), (12, 10), (14, 3)], 2, fg)
    elif kind == "barcode":
        for x, w in ((4, 1.5), (7, 1), (9.5, 2), (13, 1), (15.5, 1.5), (18.5, 1.5)):
            rect(img, x, 5, x + w, 19, fg)
    elif kind == "calendar":
        stroke(img, [(5, 7), (19, 7), (19, 19), (5, 19), (5, 7)], 2, fg)
        rect(img, 5, 7, 19, 10, fg)
        stroke(img, [(9, 4), (9, 8)], 2, fg)
        stroke(img, [(15, 4), (15, 8)], 2, fg)
        for cx, cy in ((9, 14), (12, 14), (15, 14), (9, 17), (12, 17)):
            rect(img, cx - 0.75, cy - 0.75, cx + 0.75, cy + 0.75, fg)
    elif kind in ("phone", "phoneCalendar", "phoneClock"):
        stroke(img, [(6, 5), (9, 5), (10, 9), (8, 11), (13, 16), (15, 14), (19, 15), (19, 18), (16, 20), (6, 9),
                     (6, 5)], 2, fg)
        if kind == "phoneCalendar":
            rect(img, 14, 3, 21, 9, fg)
        elif kind == "phoneClock":
            circle(img, 17.5, 6.5, 4, fg, ring=1.5)
            stroke(img, [(17.5, 4.5), (17.5, 6.5), (19, 7.5)], 1.2, fg)
    elif kind == "weekRow":
        # A calendar page showing a single row of days: the agenda's week.
        stroke(img, [(5, 7), (19, 7), (19, 19), (5, 19), (5, 7)], 2, fg)
        rect(img, 5, 7, 19, 10, fg)
        stroke(img, [(9, 4), (9, 8)], 2, fg)
        stroke(img, [(15, 4), (15, 8)], 2, fg)
        rect(img, 7.5, 13.5, 16.5, 15.5, fg)
    elif kind == "clock":
        circle(img, 12, 12, 8.5, fg, ring=2)
        stroke(img, [(12, 7), (12, 12), (15.5, 12)], 2, fg)
    elif kind == "service":
        circle(img, 12, 12, 8.5, fg, ring=2)
        stroke(img, [(12, 7), (12, 12), (16, 14)], 2, fg)
    elif kind == "boxes":
        stroke(img, [(4, 12), (11, 12), (11, 20), (4, 20), (4, 12)], 2, fg)
        stroke(img, [(13, 12), (20, 12), (20, 20), (13, 20), (13, 12)], 2, fg)
        stroke(img, [(8, 4), (16, 4), (16, 10), (8, 10), (8, 4)], 2, fg)
    elif kind in ("export", "import"):
        stroke(img, [(5, 12), (5, 20), (19, 20), (19, 12)], 2, fg)
        if kind == "export":
            stroke(img, [(12, 15), (12, 4)], 2.5, fg)
            stroke(img, [(8, 8), (12, 4), (16, 8)], 2.5, fg)
        else:
            stroke(img, [(12, 4), (12, 15)], 2.5, fg)
            stroke(img, [(8, 11), (12, 15), (16, 11)], 2.5, fg)
    elif kind == "truck":
        stroke(img, [(3, 7), (14, 7), (14, 17), (3, 17), (3, 7)], 2, fg)
        stroke(img, [(14, 10), (18, 10), (21, 13), (21, 17), (14, 17)], 2, fg)
        circle(img, 7, 18.5, 2, fg)
        circle(img, 17, 18.5, 2, fg)
    elif kind in ("opened", "closed"):
        # The row's open state on a tablet: a chevron in a ring, pointing to the uncovered buttons or back.
        circle(img, 12, 12, 9, fg, ring=2)
        pts = [(14, 7.5), (9.5, 12), (14, 16.5)] if kind == "closed" else [(10, 7.5), (14.5, 12), (10, 16.5)]
        stroke(img, pts, 2.2, fg)
    elif kind == "listDrop":
        # A short list with a small arrow under its last line: the list opens below.
        for yy in (7, 12, 17):
            circle(img, 4.5, yy, 1.3, fg)
            stroke(img, [(8, yy), (14, yy)], 2, fg)
        stroke(img, [(16.5, 14.5), (19.5, 18), (22.5, 14.5)], 2, fg)
    elif kind == "people":
        # Two people, the second behind the first's shoulder: the store's customers.
        circle(img, 9.5, 8.5, 3.5, fg, ring=2)
        arc(img, 9.5, 21, 7, 180, 360, 2, fg)
        stroke(img, [(2.5, 21), (16.5, 21)], 2, fg)
        circle(img, 16.5, 7, 2.8, fg, ring=1.8)
        arc(img, 16.5, 18.5, 5.5, 255, 360, 1.8, fg)
        stroke(img, [(22, 18.5), (22, 19.5)], 1.8, fg)
    elif kind == "document":
        # A page with its corner folded and three lines of text.
        stroke(img, [(6, 3), (14, 3), (19, 8), (19, 21), (6, 21), (6, 3)], 2, fg)
        stroke(img, [(14, 3), (14, 8), (19, 8)], 1.6, fg)
        for yy, x1 in ((12, 16), (15, 16), (18, 13)):
            stroke(img, [(9, yy), (x1, yy)], 1.6, fg)
    elif kind == "receipt":
        # A till receipt: lines of items and a torn lower edge.
        stroke(img, [(6, 3), (18, 3), (18, 20.5), (16, 19), (14, 20.5), (12, 19), (10, 20.5), (8, 19), (6, 20.5),
                     (6, 3)], 2, fg)
        for yy, x1 in ((7.5, 15), (11, 15), (14.5, 12)):
            stroke(img, [(9, yy), (x1, yy)], 1.6, fg)
    elif kind == "chart":
        # A bar chart on its axes: the reports.
        stroke(img, [(4, 3.5), (4, 20), (20.5, 20)], 2, fg)
        for xx, top in ((8.5, 13), (13, 7.5), (17.5, 10.5)):
            stroke(img, [(xx, 17), (xx, top)], 2.6, fg)
    elif kind == "gauge":
        # A dial with its needle over a baseline: the dashboard.
        paint(img, lambda x, y: y <= 15.5 and abs(math.hypot(x - 12, y - 15.5) - 8) <= 1.0, fg)
        stroke(img, [(3, 19), (21, 19)], 2, fg)
        stroke(img, [(12, 15.5), (16.5, 10)], 2.2, fg)
    elif kind == "mail":
        # An envelope.
        stroke(img, [(3.5, 6), (20.5, 6), (20.5, 18), (3.5, 18), (3.5, 6)], 2, fg)
        stroke(img, [(4, 7), (12, 13), (20, 7)], 2, fg)
    elif kind == "globe":
        # A globe: a ring, its equator and two parallels, and a meridian, painted as one shape (no overlaps).
        lines = [[(4, 12), (20, 12)], [(6, 7.5), (18, 7.5)], [(6, 16.5), (18, 16.5)],
                 [(12, 4), (8.5, 8), (8.5, 16), (12, 20)], [(12, 4), (15.5, 8), (15.5, 16), (12, 20)]]
        segs = [seg for line in lines for seg in zip(line, line[1:])]
        paint(img, lambda x, y: abs(math.hypot(x - 12, y - 12) - 8.5) <= 1.0
              or any(seg_dist(x, y, *a, *b) <= 0.75 for a, b in segs), fg)
    elif kind == "pin":
        # A map pin: a ring on a point.
        circle(img, 12, 9.5, 6.5, fg, ring=2.2)
        stroke(img, [(7.5, 14), (12, 21), (16.5, 14)], 2.2, fg)
        circle(img, 12, 9.5, 2, fg)
    elif kind == "cake":
        # A birthday cake with one candle.
        stroke(img, [(5, 12), (19, 12), (19, 20), (5, 20), (5, 12)], 2, fg)
        stroke(img, [(5, 16), (19, 16)], 1.6, fg)
        stroke(img, [(12, 12), (12, 7.5)], 2, fg)
        circle(img, 12, 5, 1.6, fg)
    elif kind == "signature":
        # A pen over a signed line.
        stroke(img, [(4, 20), (20, 20)], 1.8, fg)
        stroke(img, [(7, 16.5), (17, 6.5)], 3, fg)
        stroke(img, [(5.5, 18), (7, 16.5)], 1.6, fg)
    return img


def arc(img, cx, cy, r, start, end, width, color):
    """A stroked arc of the circle around (cx, cy), from angle start to end in degrees (0 to the right, clockwise on
    the screen since y grows downwards)."""
    steps = max(8, int(abs(end - start) / 6))
    pts = [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
            cy + r * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]
    stroke(img, pts, width, color)


def touch_mark(fg, side=44):
    """The mark the window shows under a finger: a ring around a soft dot (drawn as a template, the window tints it)."""
    img = canvas(side, side)
    c = side / 2
    circle(img, c, c, side / 2 - 3, fg, ring=3)
    circle(img, c, c, side / 4, (fg[0], fg[1], fg[2], fg[3] * 2 // 3))
    return img


def portrait(bg, fg, side):
    """A person's head and shoulders on a round chip: the picture of a customer or a user without a photo."""
    img = canvas(side, side)
    c = side / 2
    circle(img, c, c, side / 2 - 1, bg)
    circle(img, c, side * 0.38, side * 0.17, fg)
    paint(img, lambda x, y: y >= side * 0.6 and math.hypot(x - c, y - side * 0.95) <= side * 0.34
          and math.hypot(x - c, y - c) <= side / 2 - 1, fg)
    return img


def logo(bg, fg, w=120, h=60):
    img = canvas(w, h)
    paint(img, lambda x, y: (min(x, w - x) >= 8 or math.hypot(min(x, w - x) - 8, min(y, h - y) - 8) <= 8
                             if min(y, h - y) < 8 else True), bg)
    # A stylised "Z" drawn with strokes.
    stroke(img, [(w * 0.3, h * 0.28), (w * 0.7, h * 0.28), (w * 0.3, h * 0.72), (w * 0.7, h * 0.72)], 6, fg)
    return img


def marker_pin(color, rim):
    """The map panel's marker: a filled pin with a light dot and a thin rim, its point at the bottom centre."""
    img = canvas(24, 34)

    def pin(x, y):
        if math.hypot(x - 12, y - 11) <= 10:
            return True
        # The cone from the circle's sides down to the point at (12, 33).
        if 11 <= y <= 33:
            half = 8.6 * (33 - y) / 22
            return abs(x - 12) <= half
        return False
    paint(img, lambda x, y: pin(x, y) and not pin_inner(x, y), rim)
    paint(img, pin_inner, color)
    circle(img, 12, 11, 3.6, (255, 255, 255, 255))
    return img


def pin_inner(x, y):
    if math.hypot(x - 12, y - 11) <= 8.8:
        return True
    if 11 <= y <= 31:
        return abs(x - 12) <= 7.4 * (31 - y) / 20
    return False


def glass(top, bottom, w=16, h=16):
    img = canvas(w, h)
    rows = h * SCALE
    for y in range(rows):
        t = y / max(rows - 1, 1)
        c = tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom)) + (255,)
        img[y] = [c] * (w * SCALE)
    return img


def solid(w, h, color):
    img = canvas(w, h)
    rect(img, 0, 0, w, h, color)
    return img


def status_icon(kind, connected, fg, side=18):
    """The status strip's pictures of the web services (drawn as templates, the strip tints them): a cloud with two
    arrows going round for the synchronisation services (with a "2" for the second), a page with bars for the
    report service; a disconnected service is crossed out."""
    img = canvas(side, side)
    if kind in ("synchro", "synchro2"):
        circle(img, 9, 9, 6.5, fg, ring=1.8)
        stroke(img, [(12.5, 2.5), (15.5, 3.5), (14.5, 6.5)], 1.6, fg)
        stroke(img, [(5.5, 15.5), (2.5, 14.5), (3.5, 11.5)], 1.6, fg)
        if kind == "synchro2":
            stroke(img, [(7, 7), (8, 6), (10, 6), (11, 7), (11, 8), (7, 12), (11, 12)], 1.4, fg)
        else:
            circle(img, 9, 9, 2, fg)
    else:
        stroke(img, [(4, 2), (14, 2), (14, 16), (4, 16), (4, 2)], 1.6, fg)
        for x0, y0 in ((6.5, 11), (9, 8), (11.5, 5)):
            rect(img, x0 - 0.8, y0, x0 + 0.8, 13.5, fg)
    if not connected:
        # The cross-out is cut clear around its stroke, so that it reads over the picture when tinted.
        img = [[px if seg_dist((x + 0.5) / SCALE, (y + 0.5) / SCALE, 1.5, 16.5, 16.5, 1.5) > 2.2 else (0, 0, 0, 0)
                for x, px in enumerate(row)] for y, row in enumerate(img)]
        stroke(img, [(1.5, 16.5), (16.5, 1.5)], 1.6, fg)
    return img


def database(fg, side=18):
    """The device's database: a cylinder of three discs, the rims cut clear so that they show when tinted."""
    img = canvas(side, side)

    def ellipse(x, y, cy):
        return ((x - 9) / 6) ** 2 + ((y - cy) / 2) ** 2

    def body(x, y):
        return (3 <= x <= 15 and 4 <= y <= 14) or ellipse(x, y, 4) <= 1 or ellipse(x, y, 14) <= 1

    def rim(x, y):
        return any(y > cy and abs(ellipse(x, y, cy) - 1) < 0.3 for cy in (4, 7.5, 11))

    paint(img, lambda x, y: body(x, y) and not rim(x, y), fg)
    return img


def download_arrow(fg, side=10):
    """A small arrow pointing down onto a line: the first download running."""
    img = canvas(side, side)
    stroke(img, [(5, 1), (5, 6.5)], 1.6, fg)
    stroke(img, [(2.2, 4.2), (5, 7), (7.8, 4.2)], 1.6, fg)
    stroke(img, [(1.5, 9), (8.5, 9)], 1.4, fg)
    return img


# The settings rows' icons (menu, language, skin, font size) are grey, readable on either skin.
SETTINGS_ROW_ICON_COLOUR = (120, 120, 124, 255)

SKINS = {
    # skin: (icon colour, logo background, logo foreground, background image colour, shadow colour, full set)
    "ZV": ((40, 40, 48, 255), (0, 102, 178, 255), (255, 255, 255, 255), (242, 244, 247, 255), (0, 0, 0, 110), True),
    "ZVDark": ((230, 230, 235, 255), (255, 153, 0, 255), (20, 20, 24, 255), (28, 28, 32, 255), (0, 0, 0, 200),
               False),
}

# The navigation bar's own buttons, drawn in the colour of the bar's items of each skin (the custom bar shows them
# in their own colours): white on the default skin's blue bar, orange on the dark skin's dark bar.
BAR_ITEM_COLOURS = {"ZV": (255, 255, 255, 255), "ZVDark": (255, 153, 0, 255)}
# The picture behind the main container's screens: the skin's paper colour.
MAIN_BACKGROUND_COLOURS = {"ZV": (250, 250, 252, 255), "ZVDark": (24, 24, 28, 255)}
# The agenda's done and cancelled marks: the skins' success and error colours.
STATUS_MARK_COLOURS = {"ZV": ((30, 125, 65, 255), (200, 40, 40, 255)), "ZVDark": ((90, 200, 120, 255), (255, 96, 96, 255))}
# Marks that ask for attention (missing data, a value the consent keeps back): the skins' warning colours.
WARNING_COLOURS = {"ZV": (160, 92, 0, 255), "ZVDark": (250, 188, 60, 255)}
# The customer fields' icons (image group Customer), each drawn from one of the shapes above.
CUSTOMER_FIELD_ICONS = (
    ("customerCodeImageView", "barcode"), ("clubImageView", "star"), ("titleImageView", "user"),
    ("fnameImageView", "user"), ("lnameImageView", "user"), ("birthDateImageView", "cake"),
    ("birthDayImageView", "calendar"), ("birthMonthImageView", "calendar"), ("birthYearImageView", "calendar"),
    ("mobileImageView", "phone"), ("phone1ImageView", "phone"), ("emailImageView", "mail"),
    ("languageImageView", "info"), ("countryImageView", "pin"), ("areaImageView", "pin"), ("cityImageView", "pin"),
    ("addressImageView", "pin"), ("addressNumImageView", "pin"), ("zipCodeImageView", "mail"),
    ("addressFreeTexts", "notes"), ("addressFreeText1", "notes"), ("addressFreeText2", "notes"),
    ("addressFreeText3", "notes"), ("addressFreeText4", "notes"), ("servUserImageView", "user"),
    ("preferredStoreImageView", "bag"), ("firstPurchaseImageView", "receipt"), ("occupationImageView", "clipboard"),
    ("custGroupImageView", "group"), ("custGroup2ImageView", "group"), ("custGroup3ImageView", "group"),
    ("custGroupColorImageView", "dot"), ("custGroupColor2ImageView", "dot"),
    ("freeString1ImageView", "edit"), ("freeString2ImageView", "edit"), ("freeString3ImageView", "edit"),
    ("freeDate1ImageView", "calendar"), ("freeDate2ImageView", "calendar"), ("freeDate3ImageView", "calendar"),
    ("cardNumberImageView", "barcode"), ("signatureImageView", "signature"),
    ("customerLoyalPointsImageView", "star"), ("customerOriginImageView", "people"),
)
CUSTOMER_MODULE_ICONS = (
    ("Customer", "customerSalesButton", "bag"), ("Customer", "customerTransactionReturn", "return"),
    ("Customer", "customerTransactionOrder", "clipboard"), ("Customer", "customerTransactionExchanges", "star"),
    ("Customer", "customerActionButton", "bolt"), ("Customer", "customerAppointmentButton", "calendar"),
    ("Customer", "customerCallAppointmentButton", "phoneCalendar"),
    ("Customer", "customerCallFutureButton", "phoneClock"), ("Customer", "customerCallAppointment", "phone"),
    ("Customer", "customerInstantServiceButton", "service"), ("Customer", "customerProfileButton", "user"),
    ("Store", "storeMenuInventory", "boxes"), ("Store", "storeMenuOrders", "clipboard"),
    ("Store", "storeMenuExport", "export"), ("Store", "storeMenuImport", "import"),
    ("Store", "storeMenuDeliveries", "truck"),
)
# The customer timeline's entry icons, badges and header arrow, drawn as templates (the rows tint them).
TIMELINE_ICONS = (
    ("timelineOtherImage", "bolt"), ("timelineAppointmentImage", "calendar"), ("timelineCallImage", "phone"),
    ("timelineInstantServiceImage", "service"), ("timelineSMSImage", "notes"), ("timelineEmailImage", "mail"),
    ("timelineCallAppointmentImage", "phoneCalendar"), ("timelineCallFutureImage", "phoneClock"),
    ("timelineExchangeImage", "star"), ("timelinePrImage", "clipboard"), ("timelineSalesImage", "bag"),
    ("timelineSampleImage", "receipt"), ("timelineConsultationImage", "people"),
    ("timelinePendingOrderImage", "clipboard"), ("timelineCampaignImage", "bolt"), ("timelineReturnImage", "return"),
    ("timelineCompletedImage", "check"), ("saleImage", "bag"), ("timelineDownArrowImage", "down"),
)
# The left menu's entries, named by their caption keys (an entry without an image name of its own takes its caption
# key), drawn as templates in both skins: the menu tints them, and so does the navigation bar when a phone shows an
# entry as a shortcut. The entries that reach the same screens elsewhere share those icons.
MENU_ICONS = (
    ("menuLabelCustomers", "people"), ("menuLabelAgenda", "agenda"), ("menuLabelTransactions", "document"),
    ("menuLabelOrder", "clipboard"), ("menuLabelInvoice", "receipt"), ("menuLabelReturn", "return"),
    ("menuLabelInventory", "boxes"), ("menuLabelReports", "chart"), ("menuLabelNotifications", "bell"),
    ("menuLabelPriceList", "listDrop"),
)
# The menu's bottom entry of the user manual.
MENU_ICONS += (("menuLabelManual", "document"),)
# The menu's shift schedule.
MENU_ICONS += (("menuLabelSchedule", "clock"),)
# The menu's dashboard.
MENU_ICONS += (("menuLabelDashboard", "gauge"),)
BAR_BUTTONS = (("backListButton", "back"), ("cancelButton", "close"), ("closeButton", "close"), ("doneButton", "done"),
               ("saveButton", "save"), ("shareImage", "share"))


# The national flags beside the dial codes of the phone keypad (the demo's countries), in their own colours: a flag
# looks the same in every skin, so only the default skin carries them.
FLAG_COUNTRIES = ("gr", "cy", "de", "gb", "it")


def flag(code, w=30, h=20):
    img = canvas(w, h)
    white = (255, 255, 255, 255)
    if code == "gr":
        blue = (13, 94, 175, 255)
        stripe = h / 9
        for i in range(9):
            rect(img, 0, i * stripe, w, (i + 1) * stripe, blue if i % 2 == 0 else white)
        side = stripe * 5
        rect(img, 0, 0, side, side, blue)
        rect(img, 0, stripe * 2, side, stripe * 3, white)
        rect(img, stripe * 2, 0, stripe * 3, side, white)
    elif code == "cy":
        rect(img, 0, 0, w, h, white)
        paint(img, lambda x, y: ((x - w * 0.5) / (w * 0.3)) ** 2 + ((y - h * 0.4) / (h * 0.16)) ** 2 <= 1,
              (211, 120, 40, 255))
        stroke(img, [(w * 0.3, h * 0.62), (w * 0.5, h * 0.78), (w * 0.7, h * 0.62)], 1.4, (70, 120, 40, 255))
    elif code == "de":
        for i, colour in enumerate(((0, 0, 0, 255), (221, 0, 0, 255), (255, 206, 0, 255))):
            rect(img, 0, i * h / 3, w, (i + 1) * h / 3, colour)
    elif code == "gb":
        red = (200, 16, 46, 255)
        rect(img, 0, 0, w, h, (1, 33, 105, 255))
        stroke(img, [(0, 0), (w, h)], 4, white)
        stroke(img, [(0, h), (w, 0)], 4, white)
        stroke(img, [(0, 0), (w, h)], 1.5, red)
        stroke(img, [(0, h), (w, 0)], 1.5, red)
        rect(img, 0, h / 2 - 3, w, h / 2 + 3, white)
        rect(img, w / 2 - 3, 0, w / 2 + 3, h, white)
        rect(img, 0, h / 2 - 1.8, w, h / 2 + 1.8, red)
        rect(img, w / 2 - 1.8, 0, w / 2 + 1.8, h, red)
    elif code == "it":
        for i, colour in enumerate(((0, 146, 70, 255), white, (206, 43, 55, 255))):
            rect(img, i * w / 3, 0, (i + 1) * w / 3, h, colour)
    # A thin grey edge, so that a white flag stands out on a white key.
    edge = (150, 150, 150, 255)
    for x0, y0, x1, y1 in ((0, 0, w, 0.5), (0, h - 0.5, w, h), (0, 0, 0.5, h), (w - 0.5, 0, w, h)):
        rect(img, x0, y0, x1, y1, edge)
    return img


def paint_in(img, fn, color, box):
    """paint limited to the box (x0, y0, x1, y1) in points: the large pictures are only worked out where they draw."""
    x0, y0, x1, y1 = box
    h, w = len(img), len(img[0])
    for y in range(max(0, int(y0 * SCALE)), min(h, int(math.ceil(y1 * SCALE)))):
        for x in range(max(0, int(x0 * SCALE)), min(w, int(math.ceil(x1 * SCALE)))):
            c = coverage(fn, x, y, 2)
            if c <= 0:
                continue
            r, g, b, a = color
            a = int(round(a * c))
            dr, dg, db, da = img[y][x]
            out_a = a + da * (255 - a) // 255
            if out_a == 0:
                continue
            mix = lambda s, d: min(255, (s * a + d * da * (255 - a) // 255) // out_a)
            img[y][x] = (mix(r, dr), mix(g, dg), mix(b, db), out_a)


def ellipse_fn(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


# The consultation screen's face pictures: a woman, a man and a person without hair or clothes to tell them apart,
# head and shoulders on the screen's background, drawn in their own colours (the button grid lies over them).
FACE_COLOURS = {
    # skin: (background, skin tone, features, lips, woman's hair, man's hair, woman's clothes, man's clothes, generic)
    "ZV": ((242, 244, 247, 255), (240, 212, 190, 255), (80, 62, 54, 255), (196, 96, 104, 255), (140, 82, 48, 255),
           (84, 60, 44, 255), (200, 90, 130, 255), (66, 120, 190, 255), (150, 156, 166, 255)),
    "ZVDark": ((40, 40, 46, 255), (206, 176, 156, 255), (60, 44, 38, 255), (170, 80, 90, 255), (120, 70, 40, 255),
               (70, 50, 36, 255), (170, 70, 110, 255), (60, 100, 160, 255), (110, 114, 124, 255)),
}


def face(kind, skin, side=200):
    bg, tone, features, lips, hair_w, hair_m, clothes_w, clothes_m, generic = FACE_COLOURS[skin]
    img = canvas(side, side)
    full = (0, 0, side, side)
    paint_in(img, lambda x, y: True, bg, full)
    s = side / 200
    hair = hair_w if kind == "female" else hair_m
    clothes = {"female": clothes_w, "male": clothes_m}.get(kind, generic)
    if kind == "female":
        # Long hair behind the head, down to the shoulders.
        paint_in(img, lambda x, y: ellipse_fn(100 * s, 100 * s, 64 * s, 78 * s)(x, y) and y <= 168 * s, hair,
                 (30 * s, 20 * s, 170 * s, 170 * s))
    paint_in(img, ellipse_fn(100 * s, 218 * s, 88 * s, 54 * s), clothes, (10 * s, 160 * s, 190 * s, 200 * s))
    paint_in(img, lambda x, y: 85 * s <= x <= 115 * s and 118 * s <= y <= 172 * s, tone,
             (84 * s, 117 * s, 116 * s, 173 * s))
    paint_in(img, ellipse_fn(100 * s, 86 * s, 45 * s, 56 * s), tone, (54 * s, 29 * s, 146 * s, 143 * s))
    if kind in ("female", "male"):
        cap = ellipse_fn(100 * s, 62 * s, 48 * s, 34 * s)
        paint_in(img, lambda x, y: cap(x, y) and y <= (66 if kind == "male" else 72) * s, hair,
                 (51 * s, 27 * s, 149 * s, 73 * s))
    for cx in (82, 118):
        paint_in(img, ellipse_fn(cx * s, 88 * s, 6.5 * s, 3.8 * s), features, ((cx - 7) * s, 84 * s, (cx + 7) * s, 92 * s))
        brow = [((cx - 9) * s, 78 * s), (cx * s, 75 * s), ((cx + 9) * s, 78 * s)]
        segs = list(zip(brow, brow[1:]))
        paint_in(img, lambda x, y, segs=segs: any(seg_dist(x, y, *a, *b) <= 1.4 * s for a, b in segs), features,
                 ((cx - 11) * s, 72 * s, (cx + 11) * s, 81 * s))
    nose = [(100 * s, 94 * s), (96 * s, 108 * s), (102 * s, 110 * s)]
    nsegs = list(zip(nose, nose[1:]))
    paint_in(img, lambda x, y: any(seg_dist(x, y, *a, *b) <= 1.2 * s for a, b in nsegs), features,
             (93 * s, 92 * s, 104 * s, 112 * s))
    paint_in(img, ellipse_fn(100 * s, 122 * s, 12 * s, 4.2 * s), lips if kind == "female" else features,
             (87 * s, 117 * s, 113 * s, 127 * s))
    return img


def main(root, only=None):
    """Draws every image, or with `only` (a set of image names) just those, leaving the other files as they are."""
    global SCALE
    drawn = set()
    for scale, suffix in VARIANTS:
        SCALE = scale
        draw_skins(root, suffix, only, drawn)
    if only is not None and only - drawn:
        sys.exit("no such image: " + ", ".join(sorted(only - drawn)))


def draw_skins(root, suffix, only=None, drawn=None):
    for skin, (fg, logo_bg, logo_fg, back, shade, full) in SKINS.items():
        base = os.path.join(root, skin + "-Images.bundle")

        def out(group, name, img):
            if only is None or name in only:
                write_png(os.path.join(base, group, name + suffix + ".png"), len(img[0]), len(img), img)
                if drawn is not None:
                    drawn.add(name)
        for edge in ("bottom", "top", "left", "right"):
            out("Global", edge + "Shadow", shadow(edge, 16, shade))
        out("Global", "primaryAppBackgroundImage", solid(16, 16, back))
        out("Global", "secondaryAppBackgroundImage", solid(16, 16, MAIN_BACKGROUND_COLOURS[skin]))
        out("Login", "loginLogo", logo(logo_bg, logo_fg))
        out("Splash", "splashLogo", logo(logo_bg, logo_fg, 160, 80))
        for name, kind in BAR_BUTTONS:
            out("Global", name, icon(kind, BAR_ITEM_COLOURS[skin]))
        # The open/close arrow of the edit form's section headers, drawn as a template (the header tints it).
        out("Global", "doubleArrowDownListButton", icon("doubleDown", fg))
        # The status strip's pictures, drawn as templates in both skins (the strip tints them).
        for service in ("synchro", "synchro2", "report"):
            name = "url" + service[0].upper() + service[1:]
            out("Global", name + "ConnectedImage", status_icon(service, True, fg))
            out("Global", name + "DisconnectedImage", status_icon(service, False, fg))
        out("Global", "dbSync", database(fg))
        out("Global", "dbSyncArrow", download_arrow(fg))
        # The search result rows' open and closed indicators on a tablet, shown in their own colours.
        out("Customer", "customerCellOpenedIndicator", icon("opened", fg))
        out("Customer", "customerCellClosedIndicator", icon("closed", fg))
        # The consent pages' open arrow: on to the next page.
        out("Customer", "termsAndSignatureArrowButton", icon("doubleDown", fg))
        # The map panel's marker, shown in its own colours on the map.
        out("Customer", "markerImage", marker_pin((214, 48, 40, 255), (120, 20, 16, 255)))
        # The customer modules' and the store documents' icons, drawn as templates (the action buttons tint them).
        for group, name, kind in CUSTOMER_MODULE_ICONS:
            out(group, name, icon(kind, fg))
        # The customer form's mark of a value that other customers already hold (a template the field tints).
        out("Customer", "customerEditDuplicateIcon", icon("group", fg))
        # The personal recommendations: the AM and PM mark of a chosen time, the selected-items panel's widen and
        # narrow buttons (templates the buttons tint), the shadow along the panel's edge, and the picture of a product
        # whose photo is missing or still on its way.
        out("Customer", "prSelectionAmPMImage", icon("check", fg))
        out("Customer", "prMaximizeButton", icon("left", fg))
        out("Customer", "prMinimizeButton", icon("right", fg))
        out("Customer", "prShadow", shadow("left", 16, shade))
        out("PR", "no_image_product", icon("boxes", (150, 150, 150, 255)))
        # The page-menu dot is shown in its own colours under the selected page: light on the dark skin.
        out("Menu", "menuPageDot", icon("dot", fg))
        # The menu container's left menu button (tinted by the bar).
        out("Menu", "leftMenuBarButton", icon("menu", BAR_ITEM_COLOURS[skin]))
        # The free reports screen's file preview mark, a template the screen tints.
        out("Global", "prev2-set", icon("document", fg))
        # The criteria list's bar button that clears every chosen criterion (tinted by the bar).
        out("Search", "searchClearSelectedButton", icon("clear", BAR_ITEM_COLOURS[skin]))
        # The store list's bar button that widens it to the stores of every country (tinted by the bar).
        out("Menu", "menuAllStores", icon("globe", BAR_ITEM_COLOURS[skin]))
        # The user bar's agenda and notifications buttons, and the bar's variants ("Top") of the menu icons of the
        # user entries, drawn as templates in both skins (the bar tints them).
        for name, kind in (("userAgenda", "agenda"), ("userNotifications", "bell")):
            out("User", name, icon(kind, fg))
            out("Menu", name + "Top", icon(kind, fg))
        # The shift editor's shift-type field.
        out("User", "attendanceShiftTypeImageView", icon("calendar", fg))
        # The side menu's entry of the user page (the phone's bar shows its "Top" variant).
        out("Menu", "userAgenda", icon("agenda", fg))
        # The side menu's entry of the notifications inbox (the phone's bar shows its "Top" variant).
        out("Menu", "userNotifications", icon("bell", fg))
        # The inbox cards' read mark, favourite star and notice icon, drawn as templates (the cards tint them), and
        # the shadow strip along the inbox's bottom edge.
        for name, kind in (("notifReadImage", "check"), ("notifFavoriteImage", "star"),
                           ("notifImportantIcon", "info")):
            out("User", name, icon(kind, fg))
        if skin == "ZV":
            for code in FLAG_COUNTRIES:
                out("Settings", "Flags/" + code, flag(code))
        out("Global", "searchViewSpaceReversedImage", shadow("bottom", 16, shade))
        for name, kind in MENU_ICONS:
            out("Menu", name, icon(kind, fg))
        # The search result row's detail pictures (the customer page's header shows the club one), and the consent's
        # lock (templates: the row tints them), its marks
        # of missing data in the warning colour, and the lock shown in text for a value the consent keeps back.
        for name, kind in (("detailMobileImage", "phone"), ("detailMailImage", "mail"),
                           ("detailAddressImage", "pin"), ("detailClubImage", "star"),
                           ("customerBirthdayImage", "cake"), ("gdprInfoLockIcon", "lock")):
            out("Customer", name, icon(kind, fg))
        # The customer fields' icons beside the edit form's rows and the address form's fields (templates).
        for name, kind in CUSTOMER_FIELD_ICONS:
            out("Customer", name, icon(kind, fg))
        for name, kind in TIMELINE_ICONS:
            out("Customer", name, icon(kind, fg))
        # The customer profile's section cards: shadow strips at their top and bottom edges, the validation tick in
        # front of a validated value (a template the row tints) and the consent row's history button (a template).
        out("Customer", "sectionTopShadow", shadow("bottom", 16, shade))
        out("Customer", "sectionBottomShadow", shadow("top", 16, shade))
        out("Customer", "editListTick", icon("check", fg))
        # The consultation screen: the face pictures under the button grid, and the category dot its cells show in
        # each category's colour (a template the cells tint).
        for kind, name in (("female", "customerConsultationsFemaleFaceImage"),
                           ("male", "customerConsultationsMaleFaceImage"),
                           ("generic", "customerConsultationsGenericFaceImage")):
            if only is None or name in only:
                out("Customer", name, face(kind, skin))
        out("Customer", "categoryDotImage", icon("dot", fg))
        # The consent status lines' marks of a declined or missing answer and of the communication ways (templates
        # the text tints).
        out("Customer", "editListCross", icon("close", fg))
        out("Customer", "customerContactWays", icon("mail", fg))
        out("Customer", "customerTermTraceButton", icon("clipboard", fg))
        out("Customer", "customerMissingInfo", icon("info", WARNING_COLOURS[skin]))
        out("Customer", "customerMissingSignature", icon("signature", WARNING_COLOURS[skin]))
        out("Customer", "gdprInfoLockIconSolid", icon("lock", WARNING_COLOURS[skin]))
        # The address form's validation marks, shown in their own colours on its status strip (the bar's colour):
        # drawn in the colour of the bar's items.
        for name, kind in (("addressValidationTrue", "check"), ("addressValidationFalse", "error"),
                           ("addressValidationUser", "user")):
            out("Customer", name, icon(kind, BAR_ITEM_COLOURS[skin]))
        # The date row of the card and note screens, and the card field's scan button (templates).
        out("Global", "dateImageView", icon("calendar", fg))
        out("Transactions", "scanBarcodeButton", icon("barcode", fg))
        # The document line row's alert list icon, its price-list button and its sales-area button (templates).
        out("Global", "warningImage", icon("error", fg))
        out("Transactions", "priceListButton", icon("listDrop", fg))
        out("Transactions", "transactionGraphSection", icon("chart", fg))
        # The document search rows' relation marks (pre-order, locked pre-order, derived document, source document)
        # and the activity links' buttons and activity kinds (templates: the rows tint them).
        for name, kind in (("transactionPreorderMini", "clipboard"), ("transactionPreorderMiniLocked", "lock"),
                           ("transactionTransformationTo", "export"), ("transactionsRelativeMap", "document"),
                           ("transactionTransformationFrom", "import"), ("unlinkedExistingActivity", "bolt")):
            out("Transactions", name, icon(kind, fg))
        for name, kind in (("contactWaySMS", "phone"), ("contactWayEmail", "mail"), ("contactWayOther", "bolt"),
                           ("actionInstantService", "service")):
            out("Action", name, icon(kind, fg))
        # The agenda's activity rows: the appointment kinds, the filter column's tick and the summary's status marks,
        # and the activity detail's row icons (templates: the rows tint them).
        for name, kind in (("agendaAppointmentTypeAppointment", "calendar"), ("agendaAppointmentTypePhonecall", "phone"),
                           ("agendaAppointmentTypeFutureCall", "phoneClock"), ("atActionImageView", "bolt"),
                           ("atActionEventImageView", "star"), ("menuCampaign", "bell"), ("menuStore", "bag"),
                           ("notesImageView", "clipboard")):
            out("Customer", name, icon(kind, fg))
        # The marks of a done and a cancelled section or appointment: the skins' success and error colours.
        for name, kind, colour in (("agendaCategoryTick", "check", STATUS_MARK_COLOURS[skin][0]),
                                   ("agendaCategoryCancel", "cross", STATUS_MARK_COLOURS[skin][1])):
            out("User", name, status_mark(kind, colour))
        # The activity status badge and its menus: the other contact ways, the statuses of the action group, and
        # the activity menu's entries (templates: the badge and the lists tint them).
        for name, kind in (("contactWayCall", "phone"), ("contactWayPost", "document"), ("contactWayChat", "notes"),
                           ("statusEmptyImageView", "dot"), ("statusPendingImageView", "calendar"),
                           ("statusUndoCompletionImageView", "return")):
            out("Action", name, icon(kind, fg))
        for name, kind in (("customerEditButton", "user"), ("saleButton", "bag"), ("listCustomerNewButton", "add"),
                           ("listAppointmentActionButton", "agenda"), ("listAppointmentButton", "calendar"),
                           ("listCallAppointmentButton", "phoneCalendar"), ("listCallFutureButton", "phoneClock")):
            out("Customer", name, icon(kind, fg))
        # The barcode scanner's camera switch and the chosen-items list's close button (templates).
        out("Global", "switchCameraButton", icon("switchCamera", fg))
        out("Global", "downListButton", icon("down", fg))
        # The document header's more-info button, its badge, the header-value fields' and the header form's row
        # icons, and the points display's exchange mark (templates: the strip and the rows tint them).
        for name, kind in (("transactionMasterMoreButton", "info"), ("salesMoreNotification", "dot"),
                           ("salesMoreNotificationEdited", "check"), ("transactionsBrand", "star"),
                           ("transactionsPreorder", "clipboard"), ("transactionsPreorderTemplate", "document"),
                           ("transactionsTradeCode", "receipt"), ("transactionTransformationIcon", "return"),
                           ("transactionExchange", "bag"), ("transactionsDocCode", "listDrop"),
                           ("qtyImageView", "boxes"), ("transactionsPlacement", "pin"), ("stockImageView", "truck"),
                           ("transactionsAction", "bolt"), ("transactionsJustification", "notes")):
            out("Transactions", name, icon(kind, fg))
        # The document keypad's button that stores the typed price in the price list (template).
        out("Transactions", "transactionNumPadButtonPriceList", icon("listDrop", fg))
        # The price list's check-box tick and its sort bar's arrows (templates: the views tint them).
        for name, kind in (("checkboxTick", "check"), ("pricelistUpArrow", "up"), ("pricelistDownArrow", "down"),
                           ("pricelistNumberUpArrow", "up"), ("pricelistNumberDownArrow", "down")):
            out("Store", name, icon(kind, fg))
        # The discount policies: the list header's lock, the menu entry, and the value form's row icons (templates).
        out("Global", "lockLineIcon", icon("lock", fg))
        out("Menu", "menuLabelDiscountPolicies", icon("receipt", fg))
        out("Global", "webReportingCategory", icon("chart", fg))
        out("Transactions", "discValueImageView", icon("star", fg))
        out("Transactions", "lineValueImageView", icon("receipt", fg))
        out("Store", "itemImageView", icon("boxes", fg))
        for n in range(1, 5):
            out("Store", "itemCat%dImageView" % n, icon("listDrop", fg))
        # The activity editor's rows: the activity, action group, action and action event, the appointment's
        # reminder, and the time row (templates: the rows tint them).
        for name, kind in (("atActivityImageView", "clipboard"), ("atActionGroupImageView", "group"),
                           ("atActionImageView", "bolt"), ("atActionEventImageView", "star"),
                           ("agendaReminder", "bell")):
            out("Customer", name, icon(kind, fg))
        out("Global", "timeImageView", icon("clock", fg))
        if not full:
            continue
        for name, kind in (("addButton", "add"), ("editButton", "edit"),
                           ("downArrowButton", "down"), ("upArrowButton", "up"), ("leftArrowButton", "left"),
                           ("rightArrowButton", "right"), ("errorImage", "error"), ("moreInfoButton", "info"),
                           ("notesButton", "notes"), ("completedImageView", "check"), ("listItemsMenuIcon", "menu"),
                           ("clearTextFieldButton", "clear"), ("groupImage", "group")):
            out("Global", name, icon(kind, fg))
        out("Global", "touchImageView", touch_mark(fg))
        out("Global", "appLoginBackground", solid(16, 16, (225, 232, 240, 255)))
        out("Settings", "settingsIcon", icon("gear", fg))
        out("Settings", "userIcon", icon("user", fg))
        # The settings row that chooses the skin, in the grey of the settings rows' other icons.
        out("Settings", "layout", icon("skin", SETTINGS_ROW_ICON_COLOUR))
        out("Menu", "menuSettings", icon("gear", fg))
        out("Menu", "rightMenuBarButton", icon("menu", fg))
        out("Menu", "menuShadow", shadow("right", 16, shade))
        # The glass behind the menu container's clear bar: the bar's blue, darker towards its lower edge. Only the
        # default skin has it; the dark skin shows no glass.
        out("Global", "topNavigationGlass", glass((0, 102, 178), (0, 80, 140)))
        out("Login", "ImageLoginUsername", icon("user", fg))
        out("Login", "ImageLoginPassword", icon("lock", fg))
        white = (255, 255, 255, 255)
        for gender, chip in (("male", (66, 120, 190, 255)), ("female", (200, 90, 130, 255))):
            out("Customer", gender + "ListCustomerImage", portrait(chip, white, 40))
            out("Customer", gender + "DetailCustomerImage", portrait(chip, white, 96))
        out("User", "iuserImage", portrait((120, 130, 145, 255), white, 64))
        out("User", "userButton", icon("user", fg))
        # The agenda's users choice (the whole store), its switches to the month and to the week (templates the
        # buttons tint), and the fades at the sides of its pages.
        out("User", "userAllUsersButton", icon("people", fg))
        out("User", "agendaMonthViewButton", icon("calendar", fg))
        out("User", "agendaWeekViewButton", icon("weekRow", fg))
        # The campaign customer row: its history and notes buttons, and the marker of a call's other campaigns.
        out("Campaign", "campaignHistoryButton", icon("clock", fg))
        out("Campaign", "campaignNotesButton", icon("notes", fg))
        out("User", "agendaQuestionsMoreRow", icon("right", fg))
        out("User", "agendaFadeShadowLeft", shadow("right", 16, shade))
        out("User", "agendaFadeShadowRight", shadow("left", 16, shade))
        # The user history's button to the unfinished documents (a template the button tints).
        out("User", "userTmpTransactions", icon("clipboard", fg))
        # The search bar's button that opens the criteria panel and the list field's button (templates).
        out("Search", "searchBarListDropButton", icon("listDrop", fg))
        out("Search", "searchListButton", icon("menu", fg))


if __name__ == "__main__":
    # make_skin_images.py [ROOT] [--only NAME,NAME...]: --only draws just the named images (for instance the menu
    # icons: --only menu), so that adding an image leaves every committed one untouched.
    args = sys.argv[1:]
    names = None
    if "--only" in args:
        at = args.index("--only")
        if at + 1 >= len(args):
            sys.exit("--only needs a list of image names (or \"menu\" for the menu icons)")
        names = set()
        for name in args[at + 1].split(","):
            if name == "menu":
                names.update(n for n, _ in MENU_ICONS)
            else:
                names.add(name)
        del args[at:at + 2]
    main(args[0] if args else "resources", names)
