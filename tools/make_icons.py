#!/usr/bin/python3
"""Draws the marker icons of the Google Earth export and the application icon:

  data/Google_Confirmed.png, data/Google_Worked.png, data/Google_Heard.png
      64 x 64 round markers in the default class colours, dark outline,
      transparent background;
  data/tolvane.png (256 x 256) and data/tolvane.svg
      an azimuthal-equidistant map disc (land from data/Mapper.pnt, centred
      on 50N 15E, out to 10000 km) with distance rings, a great-circle path
      and a compass ring.

Both icon files come from one list of shapes, so they show the same picture.
Raster output is drawn 4 times larger and reduced, for smooth edges.

    tools/make_icons.py
"""

import math
import os

import numpy as np
from PIL import Image, ImageDraw

import mapdata

SUPERSAMPLE = 4
MARKERS = {
    "Google_Confirmed.png": (0, 255, 64),
    "Google_Worked.png": (255, 0, 0),
    "Google_Heard.png": (0, 0, 255),
}
MARKER_SIZE = 64

ICON_SIZE = 256
ICON_HOME = (50.0, 15.0)
DISC_RADIUS = 100.0  # pixels for DISC_KM
DISC_KM = 10000.0
CENTRE = ICON_SIZE / 2.0

OCEAN = (58, 116, 186)
LAND = (126, 190, 98)
COAST = (38, 80, 52)
RING_FILL = (246, 242, 230)
INK = (34, 46, 62)
PATH = (222, 40, 40)


# ------------------------------------------------------------------ markers

def marker(colour):
    s = MARKER_SIZE * SUPERSAMPLE
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    pad = 3 * SUPERSAMPLE
    outline = tuple(int(c * 0.35) for c in colour)
    d.ellipse((pad, pad, s - pad, s - pad), fill=outline + (255,))
    ring = pad + 5 * SUPERSAMPLE
    d.ellipse((ring, ring, s - ring, s - ring), fill=colour + (255,))
    # A soft highlight towards the upper left makes the dot read as a marker.
    light = tuple(min(255, int(c + (255 - c) * 0.55)) for c in colour)
    h0, h1 = int(s * 0.27), int(s * 0.47)
    d.ellipse((h0, h0, h1, h1), fill=light + (255,))
    return img.resize((MARKER_SIZE, MARKER_SIZE), Image.LANCZOS)


# ------------------------------------------------------------- app icon scene

def douglas_peucker(pts, tol):
    """Simplified polyline (closed rings keep first and last point)."""
    if len(pts) < 3:
        return pts
    keep = np.zeros(len(pts), dtype=bool)
    keep[0] = keep[-1] = True
    stack = [(0, len(pts) - 1)]
    while stack:
        a, b = stack.pop()
        if b <= a + 1:
            continue
        p, q = pts[a], pts[b]
        seg = q - p
        seg_len = math.hypot(*seg)
        rel = pts[a + 1:b] - p
        if seg_len < 1e-12:
            dist = np.hypot(rel[:, 0], rel[:, 1])
        else:
            dist = np.abs(rel[:, 0] * seg[1] - rel[:, 1] * seg[0]) / seg_len
        k = int(np.argmax(dist))
        if dist[k] > tol:
            m = a + 1 + k
            keep[m] = True
            stack.append((a, m))
            stack.append((m, b))
    return pts[keep]


def land_rings():
    """Coastline rings projected onto the icon disc; points beyond the disc
    are pulled in to just outside it, where the disc clips them away."""
    recs = mapdata.read_mapper()
    rings = []
    scale = DISC_RADIUS / DISC_KM
    limit = DISC_KM * 1.06
    for a, b in mapdata.polyline_ranges(recs):
        lat, lon = recs[a:b, 1] / 60.0, recs[a:b, 2] / 60.0
        x, y, placed, _ = mapdata.azimuthal(lat, lon, *ICON_HOME)
        r = np.hypot(x, y)
        if not placed.all() or r.min() > DISC_KM:
            continue
        f = np.where(r > limit, limit / np.maximum(r, 1e-9), 1.0)
        pts = np.stack([CENTRE + x * f * scale, CENTRE - y * f * scale], axis=1)
        pts = douglas_peucker(pts, 0.35)
        if len(pts) >= 4:
            rings.append(pts)
    return rings


def polar(bearing_deg, radius):
    b = math.radians(bearing_deg)
    return CENTRE + radius * math.sin(b), CENTRE - radius * math.cos(b)


def icon_scene():
    """Shapes in drawing order: (kind, params, style)."""
    shapes = []
    r_in, r_out = DISC_RADIUS + 4, 124.0
    shapes.append(("circle", (CENTRE, CENTRE, r_out), {"fill": RING_FILL, "stroke": INK, "width": 3.0}))
    shapes.append(("circle", (CENTRE, CENTRE, r_in), {"fill": INK}))
    for deg in range(0, 360, 10):
        long_tick = deg % 30 == 0
        a = r_out - (12 if long_tick else 6)
        shapes.append(("line", (*polar(deg, a), *polar(deg, r_out - 2)),
                       {"stroke": INK, "width": 2.4 if long_tick else 1.4}))
    # North: a red pointer in the ring.
    tip, base = polar(0, r_out - 1), r_in + 1
    left, right = polar(-6, base), polar(6, base)
    shapes.append(("polygon", [tip, right, left], {"fill": PATH}))
    shapes.append(("circle", (CENTRE, CENTRE, DISC_RADIUS), {"fill": OCEAN}))
    shapes.append(("land", land_rings(), {"fill": LAND, "stroke": COAST, "width": 0.8}))
    for km in (2500, 5000, 7500):
        shapes.append(("circle", (CENTRE, CENTRE, km / DISC_KM * DISC_RADIUS),
                       {"stroke": (255, 255, 255), "width": 1.0, "opacity": 0.55}))
    for deg in range(0, 360, 45):
        shapes.append(("line", (CENTRE, CENTRE, *polar(deg, DISC_RADIUS)),
                       {"stroke": (255, 255, 255), "width": 1.0, "opacity": 0.4}))
    end = polar(62, DISC_RADIUS * 0.78)
    shapes.append(("line", (CENTRE, CENTRE, *end), {"stroke": PATH, "width": 3.2}))
    shapes.append(("circle", (*end, 6.5), {"fill": (0, 255, 64), "stroke": INK, "width": 1.6}))
    shapes.append(("circle", (CENTRE, CENTRE, 5.5), {"fill": (255, 255, 255), "stroke": INK, "width": 2.0}))
    return shapes


# ------------------------------------------------------------------ backends

def hexcolour(c):
    return "#%02x%02x%02x" % c


def svg(shapes):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (
               ICON_SIZE, ICON_SIZE, ICON_SIZE, ICON_SIZE),
           '<defs><clipPath id="disc"><circle cx="%g" cy="%g" r="%g"/></clipPath></defs>' % (
               CENTRE, CENTRE, DISC_RADIUS)]

    def style(st):
        parts = ['fill="%s"' % (hexcolour(st["fill"]) if "fill" in st else "none")]
        if "stroke" in st:
            parts.append('stroke="%s" stroke-width="%g"' % (hexcolour(st["stroke"]), st["width"]))
        if "opacity" in st:
            parts.append('opacity="%g"' % st["opacity"])
        return " ".join(parts)

    for kind, p, st in shapes:
        if kind == "circle":
            out.append('<circle cx="%.2f" cy="%.2f" r="%.2f" %s/>' % (p[0], p[1], p[2], style(st)))
        elif kind == "line":
            out.append('<line x1="%.2f" y1="%.2f" x2="%.2f" y2="%.2f" stroke-linecap="round" %s/>' % (
                p[0], p[1], p[2], p[3], style(st)))
        elif kind == "polygon":
            out.append('<polygon points="%s" %s/>' % (" ".join("%.2f,%.2f" % q for q in p), style(st)))
        elif kind == "land":
            d = " ".join("M" + " ".join("%.1f,%.1f" % tuple(q) for q in ring) + "Z" for ring in p)
            out.append('<path clip-path="url(#disc)" fill-rule="evenodd" stroke-linejoin="round" d="%s" %s/>' % (
                d, style(st)))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def raster(shapes):
    s = SUPERSAMPLE
    size = ICON_SIZE * s
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    yy, xx = np.mgrid[0:size, 0:size]
    in_disc = np.hypot((xx + 0.5) / s - CENTRE, (yy + 0.5) / s - CENTRE) <= DISC_RADIUS

    def paint(mask, colour, opacity=1.0):
        layer = Image.new("RGBA", (size, size), colour + (int(round(255 * opacity)),))
        img.paste(layer, (0, 0), Image.fromarray(mask.astype(np.uint8) * 255))

    def new_mask():
        return Image.new("1", (size, size), 0)

    for kind, p, st in shapes:
        op = st.get("opacity", 1.0)
        if kind == "circle":
            cx, cy, r = (v * s for v in p)
            if "fill" in st:
                m = new_mask()
                ImageDraw.Draw(m).ellipse((cx - r, cy - r, cx + r, cy + r), fill=1)
                paint(np.asarray(m), st["fill"], op)
            if "stroke" in st:
                w = st["width"] * s
                m = new_mask()
                ImageDraw.Draw(m).ellipse((cx - r - w / 2, cy - r - w / 2, cx + r + w / 2, cy + r + w / 2), fill=1)
                inner = new_mask()
                ImageDraw.Draw(inner).ellipse((cx - r + w / 2, cy - r + w / 2, cx + r - w / 2, cy + r - w / 2), fill=1)
                paint(np.asarray(m) & ~np.asarray(inner), st["stroke"], op)
        elif kind == "line":
            m = new_mask()
            d = ImageDraw.Draw(m)
            w = st["width"] * s
            pts = [(p[0] * s, p[1] * s), (p[2] * s, p[3] * s)]
            d.line(pts, fill=1, width=max(1, int(round(w))))
            for x, y in pts:  # round caps
                d.ellipse((x - w / 2, y - w / 2, x + w / 2, y + w / 2), fill=1)
            paint(np.asarray(m), st["stroke"], op)
        elif kind == "polygon":
            m = new_mask()
            ImageDraw.Draw(m).polygon([(x * s, y * s) for x, y in p], fill=1)
            paint(np.asarray(m), st["fill"], op)
        elif kind == "land":
            fill = np.zeros((size, size), dtype=bool)
            edge = new_mask()
            de = ImageDraw.Draw(edge)
            w = max(1, int(round(st["width"] * s)))
            for ring in p:
                m = new_mask()
                pts = [(x * s, y * s) for x, y in ring]
                ImageDraw.Draw(m).polygon(pts, fill=1)
                fill ^= np.asarray(m)
                de.line(pts + pts[:1], fill=1, width=w, joint="curve")
            paint(fill & in_disc, st["fill"], op)
            paint(np.asarray(edge) & in_disc, st["stroke"], op)
    return img.resize((ICON_SIZE, ICON_SIZE), Image.LANCZOS)


def save_png(img, name):
    out = os.path.join(mapdata.DATA, name)
    img.save(out + ".tmp", "PNG", optimize=True)
    os.replace(out + ".tmp", out)
    print("%s: %d x %d, %d bytes" % (name, img.width, img.height, os.path.getsize(out)))


def main():
    for name, colour in MARKERS.items():
        save_png(marker(colour), name)
    shapes = icon_scene()
    save_png(raster(shapes), "tolvane.png")
    out = os.path.join(mapdata.DATA, "tolvane.svg")
    with open(out + ".tmp", "w", newline="\n") as f:
        f.write(svg(shapes))
    os.replace(out + ".tmp", out)
    print("tolvane.svg: %d bytes" % os.path.getsize(out))


if __name__ == "__main__":
    main()
