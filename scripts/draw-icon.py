# Regenerates the app icons: python3 scripts/draw-icon.py 32 assets/icons/32x32.png; 64 for assets/favicon.png.
# Draws the tray icon: a rounded indigo tile with a white pen stroke and a red dot, anti-aliased
# by 4x4 supersampling; corners fully transparent.
import math, struct, zlib, sys

def render(size):
    ss = 4
    px = []
    def tile(x, y):
        r = size * 0.22
        cx = min(max(x, r), size - r)
        cy = min(max(y, r), size - r)
        return math.hypot(x - cx, y - cy) <= r and 0 <= x <= size and 0 <= y <= size
    def seg_dist(x, y, ax, ay, bx, by):
        dx, dy = bx - ax, by - ay
        t = max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (ax + t * dx), y - (ay + t * dy))
    s = size / 32.0
    # a swoosh drawn as a polyline
    pts = [(7, 22), (11, 15), (15, 19), (20, 10), (25, 8)]
    pts = [(a * s, b * s) for a, b in pts]
    for j in range(size):
        for i in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(ss):
                for si in range(ss):
                    x = i + (si + 0.5) / ss
                    y = j + (sj + 0.5) / ss
                    if not tile(x, y):
                        continue
                    col = (79, 70, 229)  # indigo
                    d = min(seg_dist(x, y, *pts[k], *pts[k + 1]) for k in range(len(pts) - 1))
                    if d <= 1.6 * s:
                        col = (255, 255, 255)
                    if math.hypot(x - 23 * s, y - 22 * s) <= 3.2 * s:
                        col = (255, 59, 48)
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

size = int(sys.argv[1]); out = sys.argv[2]
open(out, "wb").write(png(size, render(size)))
