# The one source of the app's artwork: a rounded indigo tile with a white pen stroke and a red dot.
#   python3 scripts/draw-icon.py 32 assets/icons/32x32.png     one PNG (64 for assets/favicon.png)
#   python3 scripts/draw-icon.py svg OUT.svg                   the scalable form
#   python3 scripts/draw-icon.py hicolor assets/hicolor        every installed theme size
# PNGs are anti-aliased by 4x4 supersampling; corners fully transparent.
import math, os, struct, zlib, sys

# Geometry on a 32-unit grid, shared by the raster and the SVG forms.
TILE = (79, 70, 229)  # indigo
TILE_RADIUS = 0.22 * 32
STROKE = [(7, 22), (11, 15), (15, 19), (20, 10), (25, 8)]
STROKE_HALF_WIDTH = 1.6
DOT = (23, 22, 3.2)
DOT_COLOUR = (255, 59, 48)
HICOLOR_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
APP_ID = "app.inkveil.Inkveil"

def render(size):
    ss = 4
    px = []
    def tile(x, y):
        r = size * TILE_RADIUS / 32
        cx = min(max(x, r), size - r)
        cy = min(max(y, r), size - r)
        return math.hypot(x - cx, y - cy) <= r and 0 <= x <= size and 0 <= y <= size
    def seg_dist(x, y, ax, ay, bx, by):
        dx, dy = bx - ax, by - ay
        t = max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (ax + t * dx), y - (ay + t * dy))
    s = size / 32.0
    # a swoosh drawn as a polyline
    pts = [(a * s, b * s) for a, b in STROKE]
    for j in range(size):
        for i in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(ss):
                for si in range(ss):
                    x = i + (si + 0.5) / ss
                    y = j + (sj + 0.5) / ss
                    if not tile(x, y):
                        continue
                    col = TILE
                    d = min(seg_dist(x, y, *pts[k], *pts[k + 1]) for k in range(len(pts) - 1))
                    if d <= STROKE_HALF_WIDTH * s:
                        col = (255, 255, 255)
                    if math.hypot(x - DOT[0] * s, y - DOT[1] * s) <= DOT[2] * s:
                        col = DOT_COLOUR
                    acc[0] += col[0]; acc[1] += col[1]; acc[2] += col[2]; acc[3] += 1
            n = acc[3]
            if n == 0:
                px.append((0, 0, 0, 0))
            else:
                px.append((round(acc[0] / n), round(acc[1] / n), round(acc[2] / n), round(255 * n / (ss * ss))))
    return px

def png(size, px):
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in px[r * size:(r + 1) * size]) for r in range(size))
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))

def hex_colour(c):
    return "#%02x%02x%02x" % c

def svg():
    points = " ".join("%g,%g" % p for p in STROKE)
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">\n'
        f'  <rect width="32" height="32" rx="{TILE_RADIUS:g}" fill="{hex_colour(TILE)}"/>\n'
        f'  <polyline points="{points}" fill="none" stroke="#ffffff" stroke-width="{2 * STROKE_HALF_WIDTH:g}"'
        ' stroke-linecap="round" stroke-linejoin="round"/>\n'
        f'  <circle cx="{DOT[0]:g}" cy="{DOT[1]:g}" r="{DOT[2]:g}" fill="{hex_colour(DOT_COLOUR)}"/>\n'
        "</svg>\n")

def write(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    open(path, "wb").write(data)

what, out = sys.argv[1], sys.argv[2]
if what == "svg":
    write(out, svg().encode())
elif what == "hicolor":
    write(os.path.join(out, "scalable", "apps", APP_ID + ".svg"), svg().encode())
    for size in HICOLOR_SIZES:
        write(os.path.join(out, f"{size}x{size}", "apps", APP_ID + ".png"), png(size, render(size)))
else:
    size = int(what)
    write(out, png(size, render(size)))
