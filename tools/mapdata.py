"""Shared helpers of the data tools: the source package, the coastline records,
the land mask and an exact model of how Tolvane draws and floods its base maps.

Only Debian's python3-numpy, python3-pil and python3-scipy are used.
"""

import contextlib
import math
import os
import subprocess
import tempfile

import numpy as np
from PIL import Image, ImageDraw

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(REPO, "data")

SOURCE_PACKAGE = "marble-qt-data"
MARBLE_DATA = os.path.join("usr", "share", "marble", "data")

# Canvas of the base map: 10000 twips at 15 twips per pixel, user units
# -22000..22000 on both axes, 66 units per pixel.
CANVAS = 667
UNITS_PER_PIXEL = 66.0
EARTH_RADIUS_KM = 6371.29
MAP_RADIUS = 20000.0
ANTIPODE_LIMIT = np.float32(-0.999)
POLAR_BAND_LATITUDE = 75.0
CANVAS_TWIPS = 10000
TWIPS_PER_PIXEL = 15
CANVAS_HALF_EXTENT = 22000.0
# Coastline points in the rejected cap around the antipode are drawn on the
# cap's edge, this far from home on the map, in chords of one degree.
CAP_EDGE_KM = math.acos(float(ANTIPODE_LIMIT)) * EARTH_RADIUS_KM
CAP_ARC_STEP = math.pi / 180


@contextlib.contextmanager
def source_tree():
    """Downloads the source package into a temporary folder, unpacks it and
    yields the path of its map data folder; everything is removed afterwards."""
    with tempfile.TemporaryDirectory(prefix="tolvane-data-") as tmp:
        subprocess.run(["apt-get", "download", SOURCE_PACKAGE], cwd=tmp, check=True,
                       stdout=subprocess.DEVNULL)
        debs = sorted(f for f in os.listdir(tmp) if f.endswith(".deb"))
        if len(debs) != 1:
            raise RuntimeError("expected one .deb, found %r" % debs)
        tree = os.path.join(tmp, "tree")
        subprocess.run(["dpkg-deb", "-x", os.path.join(tmp, debs[0]), tree], check=True)
        yield os.path.join(tree, MARBLE_DATA)


# ---------------------------------------------------------------- coastlines

def parse_pnt(raw):
    """Records of a point file as an (n, 3) int array: pen, lat min, lon min."""
    if len(raw) % 6:
        raise ValueError("point file length %d is not a multiple of 6" % len(raw))
    return np.frombuffer(raw, dtype="<i2").reshape(-1, 3).astype(np.int64)


def read_mapper(path=None):
    with open(path or os.path.join(DATA, "Mapper.pnt"), "rb") as f:
        return parse_pnt(f.read())


def polyline_ranges(recs):
    starts = np.nonzero(recs[:, 0] > 1000)[0]
    if len(recs) and (len(starts) == 0 or starts[0] != 0):
        raise ValueError("first record does not start a polyline")
    ends = np.append(starts[1:], len(recs))
    return list(zip(starts.tolist(), ends.tolist()))


def unwrapped_ring(recs, a, b):
    """Latitudes and continuous longitudes (degrees) of one polyline, and the
    number of times it winds around the pole (+1, 0 or -1)."""
    lat = recs[a:b, 1] / 60.0
    lon = recs[a:b, 2] / 60.0
    d = np.diff(lon)
    d = np.where(d > 180, d - 360, np.where(d < -180, d + 360, d))
    lon_u = np.concatenate([[lon[0]], lon[0] + np.cumsum(d)])
    winding = int(round((lon_u[-1] - lon_u[0]) / 360.0))
    return lat, lon_u, winding


def land_mask(recs, res=0.05):
    """Even-odd fill of all closed polylines on an equirectangular grid of
    res degrees (row 0 at 90N, column 0 at 180W): True is land.  A ring that
    winds around the pole (Antarctica) is closed along latitude -90 or +90;
    rings across the date line are drawn on both sides."""
    w, h = int(round(360 / res)), int(round(180 / res))
    mask = np.zeros((h, w), dtype=bool)
    for a, b in polyline_ranges(recs):
        lat, lon_u, winding = unwrapped_ring(recs, a, b)
        if winding:
            pole = -90.0 if winding > 0 else 90.0
            lat = np.concatenate([lat, [pole, pole]])
            lon_u = np.concatenate([lon_u, [lon_u[-1], lon_u[0]]])
        x = (lon_u + 180.0) / res - 0.5
        y = (90.0 - lat) / res - 0.5
        r0 = max(int(math.floor(y.min())), 0)
        r1 = min(int(math.ceil(y.max())) + 1, h)
        band = Image.new("1", (w, r1 - r0), 0)
        draw = ImageDraw.Draw(band)
        for shift in (-w, 0, w):
            if x.max() + shift < -1 or x.min() + shift > w:
                continue
            draw.polygon(list(zip((x + shift).tolist(), (y - r0).tolist())), fill=1)
        mask[r0:r1] ^= np.asarray(band, dtype=bool)
    return mask


def mask_lookup(mask, lat, lon, res=0.05):
    h, w = mask.shape
    r = np.clip(np.floor((90.0 - lat) / res).astype(np.int64), 0, h - 1)
    c = np.floor((np.mod(lon + 180.0, 360.0)) / res).astype(np.int64) % w
    return mask[r, c]


def unit_vectors(lat, lon):
    la, lo = np.radians(lat), np.radians(lon)
    return np.stack([np.cos(la) * np.cos(lo), np.cos(la) * np.sin(lo), np.sin(la)], axis=-1)


def chord_to_km(chord):
    return 2.0 * EARTH_RADIUS_KM * np.arcsin(np.clip(chord / 2.0, 0.0, 1.0))


# ---------------------------------------------------------------- projections

def f32(v):
    return np.asarray(v, dtype=np.float64).astype(np.float32).astype(np.float64)


def azimuthal(lat, lon, home_lat, home_lon, limit=ANTIPODE_LIMIT):
    """X, Y in km on the azimuthal-equidistant map of the home, and the masks
    of placed points and of points rejected in the antipode cap (a coastline
    draws those on the cap's edge).  Rounded to 32-bit floats where the
    program does; the program also holds the degrees as 32-bit floats, which
    the caller rounds (see program_degrees).  home_lat and home_lon may be
    arrays that broadcast against lat and lon."""

    p, lam = f32(np.radians(lat)), f32(np.radians(lon))
    p0, l0 = f32(np.radians(home_lat)), f32(np.radians(home_lon))
    cosc = f32(np.sin(p0) * np.sin(p) + np.cos(p0) * np.cos(p) * np.cos(lam - l0))
    capped = cosc <= float(limit)
    placed = ~(cosc > 1) & ~capped
    c = np.arccos(np.clip(cosc, -1, 1))
    d = f32(c * EARTH_RADIUS_KM)
    with np.errstate(invalid="ignore", divide="ignore"):
        cosa = f32((np.sin(p) - np.sin(p0) * cosc) / (np.cos(p0) * np.sin(c)))
    cosa = np.nan_to_num(cosa, nan=1.0, posinf=1.0, neginf=-1.0)
    az = np.where(cosa > 0.999999, 0.0, np.where(cosa < -0.999999, math.pi, np.arccos(np.clip(cosa, -1, 1))))
    az = np.where(np.sin(lam - l0) < 0, 2 * math.pi - az, az)
    # Near the poles the program takes the bearing from the degrees with
    # atan2: the 32-bit radians of 90 degrees have a cosine of the wrong sign.
    hl32 = f32(home_lat)
    polar = np.abs(hl32) >= POLAR_BAND_LATITUDE
    if np.any(polar):
        pd, p0d = np.radians(f32(lat)), np.radians(hl32)
        dl = np.radians(f32(lon) - f32(home_lon))
        a2 = np.arctan2(np.cos(pd) * np.sin(dl), np.cos(p0d) * np.sin(pd) - np.sin(p0d) * np.cos(pd) * np.cos(dl))
        az = np.where(polar, np.where(a2 < 0, a2 + 2 * math.pi, a2), az)
    x = np.where(c == 0, 0.0, np.sin(az) * d)
    y = np.where(c == 0, 0.0, np.cos(az) * d)
    return x, y, placed, capped


def azimuthal_inverse(x, y, home_lat, home_lon):
    """Ground point of map position (x, y) km; the exact inverse of the map,
    written with vectors so that it holds at the poles too."""
    p0, l0 = np.radians(home_lat), np.radians(home_lon)
    c = np.hypot(x, y) / EARTH_RADIUS_KM
    az = np.arctan2(x, y)
    home = (np.cos(p0) * np.cos(l0), np.cos(p0) * np.sin(l0), np.sin(p0))
    east = (-np.sin(l0), np.cos(l0), 0.0)
    north = (-np.sin(p0) * np.cos(l0), -np.sin(p0) * np.sin(l0), np.cos(p0))
    v = [np.cos(c) * h + np.sin(c) * (np.sin(az) * e + np.cos(az) * n) for h, e, n in zip(home, east, north)]
    lat = np.degrees(np.arcsin(np.clip(v[2], -1, 1)))
    lon = np.degrees(np.arctan2(v[1], v[0]))
    return lat, (lon + 180.0) % 360.0 - 180.0


def draw_pixel(v):
    """Coastline pixel of a continuous pixel coordinate (aliased drawing)."""
    return np.floor(np.asarray(v) + 0.5).astype(np.int64)


def program_degrees(v):
    """Degrees as the program holds them for the projection: 32-bit floats."""
    return f32(v)


def to_pixel(x, y):
    """Where the canvas puts map position x, y (user units): its own formula,
    10000 twips at 15 per pixel over -22000..22000."""
    scale = CANVAS_TWIPS / TWIPS_PER_PIXEL
    return (np.asarray(x) + CANVAS_HALF_EXTENT) * scale / (2 * CANVAS_HALF_EXTENT), \
        (np.asarray(y) - CANVAS_HALF_EXTENT) * scale / (-2 * CANVAS_HALF_EXTENT)


def water_seed_pixel(x, y, units_per_pixel):
    """The program's pixel of a water seed, halves to even: 66 units per pixel
    on the azimuthal map (the canvas's own factor; only the centre, 333.33,
    is a little off the canvas's 333.33...), 66.66 on the Miller map."""
    return np.round(333.33 + np.asarray(x) / units_per_pixel).astype(np.int64), \
        np.round(333.33 - np.asarray(y) / units_per_pixel).astype(np.int64)


AZIMUTHAL_SEED_UNITS_PER_PIXEL = 66.0
MILLER_SEED_UNITS_PER_PIXEL = 66.66


def ice_seed_pixel(x, y):
    return np.round(333 + np.asarray(x) / 66.0).astype(np.int64), \
        np.round(333 - np.asarray(y) / 66.0).astype(np.int64)


def miller_seed_xy(lat, lon):
    x = np.asarray(lon, dtype=np.float64) * 120.0
    x = np.where(x > 22000, x - 44000, x)
    return x, np.asarray(lat, dtype=np.float64) * 240.0


# ---------------------------------------------------------------- rasterizer

def rasterize_segments(img, x0, y0, x1, y1):
    """Marks 1-pixel aliased lines between continuous pixel positions as the
    program's canvas does: the ends are rounded to whole pixels (halves to
    even), then Bresenham's line is set between them, both ends included.
    All segments step together, one pixel per round."""
    x, y, x1, y1 = (np.round(np.asarray(v, dtype=np.float64)).astype(np.int64).ravel() for v in (x0, y0, x1, y1))
    if x.size == 0:
        return
    dx, sx = np.abs(x1 - x), np.where(x < x1, 1, -1)
    dy, sy = -np.abs(y1 - y), np.where(y < y1, 1, -1)
    err = dx + dy
    h, w = img.shape
    while x.size:
        ok = (x >= 0) & (x < w) & (y >= 0) & (y < h)
        img[y[ok], x[ok]] = True
        go = (x != x1) | (y != y1)
        if not go.all():
            x, y, x1, y1, dx, dy, sx, sy, err = (v[go] for v in (x, y, x1, y1, dx, dy, sx, sy, err))
        e2 = 2 * err
        step_x, step_y = e2 >= dy, e2 <= dx
        err = err + np.where(step_x, dy, 0) + np.where(step_y, dx, 0)
        x = x + np.where(step_x, sx, 0)
        y = y + np.where(step_y, sy, 0)


def rasterize_dots(img, x, y):
    px, py = np.round(np.asarray(x)).astype(np.int64), np.round(np.asarray(y)).astype(np.int64)
    ok = (px >= 0) & (px < img.shape[1]) & (py >= 0) & (py < img.shape[0])
    img[py[ok], px[ok]] = True


def circle(img, radius_units):
    """Midpoint circle around the rounded centre pixel, as the program draws it."""
    cx, cy = (int(np.round(v)) for v in to_pixel(0.0, 0.0))
    r = int(np.round(abs(radius_units * (CANVAS_TWIPS / TWIPS_PER_PIXEL) / (2 * CANVAS_HALF_EXTENT))))
    x, y, err = r, 0, 1 - r
    pts = []
    while x >= y:
        pts += [(x, y), (y, x), (-y, x), (-x, y), (-x, -y), (-y, -x), (y, -x), (x, -y)]
        y += 1
        if err < 0:
            err += 2 * y + 1
        else:
            x -= 1
            err += 2 * (y - x) + 1
    p = np.array(pts)
    img[cy + p[:, 1], cx + p[:, 0]] = True


def bearing_from_home(lat, lon, home_lat, home_lon):
    """The program's double-precision bearing of a point (degrees as read,
    home as its 32-bit floats), radians clockwise from north, -pi..pi."""
    phi, phi0 = np.radians(lat), np.radians(f32(home_lat))
    dl = (np.asarray(lon) - f32(home_lon)) * (math.pi / 180.0)
    return np.arctan2(np.cos(phi) * np.sin(dl), np.cos(phi0) * np.sin(phi) - np.sin(phi0) * np.cos(phi) * np.cos(dl))


def azimuthal_vertices(recs, home_lat, home_lon):
    """The polyline the program draws on the azimuthal map, as map positions
    (km) and a flag for each vertex that starts a line.  A point in the cap
    around the antipode goes to the cap's edge at its bearing; consecutive cap
    points of a line are joined along the edge in chords of at most one
    degree, the short way round."""
    lat, lon = recs[:, 1] / 60.0, recs[:, 2] / 60.0
    x, y, placed, _ = azimuthal(program_degrees(lat), program_degrees(lon), home_lat, home_lon)
    starts = recs[:, 0] > 1000
    cap = ~placed
    if not cap.any():
        return x, y, starts
    bearing = np.where(cap, bearing_from_home(lat, lon, home_lat, home_lon), 0.0)
    prev_cap = np.concatenate([[False], cap[:-1]])
    along = cap & prev_cap & ~starts
    step = bearing - np.concatenate([[0.0], bearing[:-1]])
    step = np.where(step > math.pi, step - 2 * math.pi, np.where(step < -math.pi, step + 2 * math.pi, step))
    pieces = np.where(along, np.maximum(1, np.ceil(np.abs(step) / CAP_ARC_STEP)), 1).astype(np.int64)
    rec = np.repeat(np.arange(recs.shape[0]), pieces)
    first = np.repeat(np.cumsum(pieces) - pieces, pieces)
    i = np.arange(rec.size) - first + 1
    from_bearing = np.concatenate([[0.0], bearing[:-1]])[rec]
    b = np.where(along[rec], from_bearing + step[rec] * i / pieces[rec], bearing[rec])
    vx = np.where(cap[rec], CAP_EDGE_KM * np.sin(b), x[rec])
    vy = np.where(cap[rec], CAP_EDGE_KM * np.cos(b), y[rec])
    return vx, vy, starts[rec] & (i == 1)


def draw_polyline(img, x, y, starts):
    """Pen-up points are single pixels, every other vertex a line from the
    previous one (map positions in user units)."""
    px, py = to_pixel(x, y)
    line = ~starts
    line[0] = False
    prev = np.nonzero(line)[0] - 1
    rasterize_segments(img, px[prev], py[prev], px[prev + 1], py[prev + 1])
    rasterize_dots(img, px[~line], py[~line])


def azimuthal_coast(recs, home_lat, home_lon):
    """Coastline pixels of the azimuthal map as the program draws them."""
    img = np.zeros((CANVAS, CANVAS), dtype=bool)
    draw_polyline(img, *azimuthal_vertices(recs, home_lat, home_lon))
    return img


def miller_coast(recs):
    """Coastline pixels of the Miller map with the program's date-line rule."""
    img = np.zeros((CANVAS, CANVAS), dtype=bool)
    seg = []
    dots = []
    prev_int = 0
    pen_up = True
    cur = None
    for pen, latm, lonm in recs.tolist():
        if pen > 1000:
            pen_up = True
        mx = (lonm / 60.0) * 122.0
        if mx >= 22000:
            mx -= 44000
        my = (latm / 60.0) * 240.0

        def plot(x):
            nonlocal pen_up, cur
            if pen_up:
                pen_up = False
                dots.append((x, my))
            else:
                seg.append((cur[0], cur[1], x, my))
            cur = (x, my)

        if not pen_up and (mx - prev_int > 22000 or prev_int - mx > 22000):
            s = int(round(mx))
            plot(23000.0 if prev_int > 0 else -23000.0)
            pen_up = True
            mx = 23000.0 if s > 0 else -23000.0
        plot(mx)
        prev_int = int(round(mx))
    s = np.array(seg)
    x0, y0 = to_pixel(s[:, 0], s[:, 1])
    x1, y1 = to_pixel(s[:, 2], s[:, 3])
    rasterize_segments(img, x0, y0, x1, y1)
    d = np.array(dots)
    rasterize_dots(img, *to_pixel(d[:, 0], d[:, 1]))
    return img


def pixel_grid():
    j, i = np.mgrid[0:CANVAS, 0:CANVAS]
    return i * UNITS_PER_PIXEL - 22000.0, 22000.0 - j * UNITS_PER_PIXEL


def fibonacci_homes(n, offset=0.5):
    """n points spread evenly over the sphere (latitude, longitude)."""
    k = np.arange(n) + offset
    lat = np.degrees(np.arcsin(1 - 2 * k / n))
    lon = (np.degrees(k * math.pi * (3 - math.sqrt(5))) + 180.0) % 360.0 - 180.0
    return lat, lon
