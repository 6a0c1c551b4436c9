#!/usr/bin/python3
"""Writes data/FineCoast.dat: the shorelines of GSHHG at its high resolution
(Debian's gmt-gshhg-high, LGPL-3+), for the zoomed maps.

GMT keeps the shorelines in tiles of 2 x 2 degrees, each shoreline cut at the
tile edges. The tool dumps those pieces with `gmt coast -M -W` (Antarctica by
its grounding line, as the whole-world coastlines have it), asks
`gmt grdlandmask` for the level of a grid of points (0 ocean, 1 land, 2 lake,
3 island in a lake, 4 pond), and keeps for every tile its pieces and one
reference point with its level. A point of the tile is land when the
reference's level is odd and the segment from the reference to the point
crosses the tile's pieces an even number of times, or the level is even and
the crossings are odd. Before writing, every grid point of every tile with
pieces is classified that way and compared with GMT's own level.

Needs the `gmt` command and gmt-gshhg-high; without an installed package the
tool fetches it with `apt-get download` into a temporary folder:

    tools/make_fine_coast.py

File layout (little-endian):

    "TVFC", u32 version 1, u32 units per degree (10000), u32 tile degrees (2),
    u32 columns (180, from 180 W), u32 rows (90, from 90 S),
    u32 size of the directory's zlib stream, the directory (zlib):
      per tile, row by row from the south, 20 bytes:
      u32 offset of its zlib stream after the directory, u32 its size (0: no pieces),
      u32 reference x, u32 reference y (units east and north of the tile's
      south-west corner), u8 the reference's level, 3 bytes 0,
    then the tiles' zlib streams: varint piece count; per piece u8 level,
    varint point count, the first point's x and y and then each step's dx
    and dy as zigzag varints, in units from the tile's south-west corner.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

import numpy as np

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(REPO, "data", "FineCoast.dat")

UNITS = 10000  # per degree: 11 m, a small part of a pixel at 64 times the whole-world scale
TILE = 2
COLS = 360 // TILE
ROWS = 180 // TILE
TILE_UNITS = TILE * UNITS
GRID = 0.25  # the levels asked of GMT: 8 x 8 points per tile
PER_TILE = int(TILE / GRID)
# A reference point stays this far (units) from every segment of its tile.
CLEARANCE = 20
GMT_AREA = "-A+ag"  # every polygon, Antarctica by its grounding line


def gshhg_dir(tmp):
    installed = "/usr/share/gmt-gshhg"
    if os.path.exists(os.path.join(installed, "binned_GSHHS_h.nc")):
        return installed
    subprocess.run(["apt-get", "download", "gmt-gshhg-high"], cwd=tmp, check=True, stdout=subprocess.DEVNULL)
    debs = [f for f in os.listdir(tmp) if f.endswith(".deb")]
    if len(debs) != 1:
        raise RuntimeError("expected one .deb, found %r" % debs)
    tree = os.path.join(tmp, "tree")
    subprocess.run(["dpkg-deb", "-x", os.path.join(tmp, debs[0]), tree], check=True)
    return os.path.join(tree, "usr", "share", "gmt-gshhg")


def gmt(args, cwd, gshhg):
    return subprocess.run(["gmt"] + args + ["--DIR_GSHHG=" + gshhg], cwd=cwd, check=True,
                          capture_output=True, text=True).stdout


def read_pieces(text):
    """Yields (level, lon array, lat array) for every piece of the dump."""
    level, lons, lats = None, [], []
    for line in text.splitlines():
        if line.startswith(">"):
            if level is not None and lons:
                yield level, np.array(lons), np.array(lats)
            level = int(line.rsplit("Level", 1)[1])
            lons, lats = [], []
        elif line.strip():
            x, y = line.split()[:2]
            lons.append(float(x))
            lats.append(float(y))
    if level is not None and lons:
        yield level, np.array(lons), np.array(lats)


def tile_pieces(text):
    """Per tile index (row * COLS + col): a list of (level, (n, 2) int64 points in tile units)."""
    tiles = {}
    dropped = 0
    for level, lon, lat in read_pieces(text):
        if not 1 <= level <= 4:
            raise RuntimeError("unexpected level %d" % level)
        mid_lon = (lon.min() + lon.max()) / 2
        mid_lat = (lat.min() + lat.max()) / 2
        col = int(np.floor((mid_lon + 180) / TILE)) % COLS
        row = min(ROWS - 1, int(np.floor((mid_lat + 90) / TILE)))
        west = col * TILE - 180
        south = row * TILE - 90
        # A piece at the date line may be written on either side of it.
        x = lon - west
        x = np.where(x < -1, x + 360, np.where(x > TILE + 1, x - 360, x))
        y = lat - south
        pts = np.stack([np.rint(x * UNITS), np.rint(y * UNITS)], axis=1).astype(np.int64)
        if pts.min() < 0 or pts.max() > TILE_UNITS:
            raise RuntimeError("a piece leaves its tile %d,%d: %r" % (row, col, pts.min(axis=0)))
        keep = np.ones(len(pts), dtype=bool)
        keep[1:] = (np.diff(pts, axis=0) != 0).any(axis=1)
        pts = pts[keep]
        if len(pts) < 2:
            dropped += 1
            continue
        tiles.setdefault(row * COLS + col, []).append((level, pts))
    return tiles, dropped


def segments(pieces):
    a = np.concatenate([p[:-1] for _, p in pieces]).astype(np.float64)
    b = np.concatenate([p[1:] for _, p in pieces]).astype(np.float64)
    return a, b


def side(a, b, p):
    """Sign of the turn a -> b -> p, a zero counted as positive (the same rule as the reader)."""
    d = (b[..., 0] - a[..., 0]) * (p[..., 1] - a[..., 1]) - (b[..., 1] - a[..., 1]) * (p[..., 0] - a[..., 0])
    return d >= 0


def crossings(a, b, r, q):
    """How many of the segments a-b the segment r-q crosses."""
    s1 = side(r, q, a)
    s2 = side(r, q, b)
    s3 = side(a, b, r)
    s4 = side(a, b, q)
    return int(np.count_nonzero((s1 != s2) & (s3 != s4)))


def distance_to_segments(a, b, p):
    ab = b - a
    t = np.clip(((p - a) * ab).sum(axis=1) / np.maximum((ab * ab).sum(axis=1), 1e-12), 0, 1)
    return np.sqrt((((a + ab * t[:, None]) - p) ** 2).sum(axis=1)).min()


def varint(v, out):
    while v >= 0x80:
        out.append((v & 0x7F) | 0x80)
        v >>= 7
    out.append(v)


def zigzag(v):
    return (v << 1) if v >= 0 else ((-v << 1) - 1)


def encode_tile(pieces):
    out = bytearray()
    varint(len(pieces), out)
    for level, pts in pieces:
        out.append(level)
        varint(len(pts), out)
        steps = np.concatenate([pts[:1], np.diff(pts, axis=0)]).ravel()
        for v in steps.tolist():
            varint(zigzag(v), out)
    return zlib.compress(bytes(out), 9)


def main():
    if not shutil.which("gmt"):
        sys.exit("make_fine_coast.py needs the gmt command (Debian package gmt)")
    with tempfile.TemporaryDirectory(prefix="tolvane-coast-") as tmp:
        gshhg = gshhg_dir(tmp)
        dump = gmt(["coast", "-Rd", "-Dh", GMT_AREA, "-W", "-M"], tmp, gshhg)
        gmt(["grdlandmask", "-Rd", "-I%g" % GRID, "-r", "-Dh", GMT_AREA, "-N0/1/2/3/4", "-Gmask.nc"], tmp, gshhg)
        grid = gmt(["grd2xyz", "mask.nc"], tmp, gshhg)

    tiles, dropped = tile_pieces(dump)
    # The grid's levels as [row of points from the south][column from 180 W].
    levels = np.zeros((ROWS * PER_TILE, COLS * PER_TILE), dtype=np.int8)
    for line in grid.splitlines():
        x, y, v = line.split()
        levels[int((float(y) + 90) / GRID), int((float(x) + 180) / GRID)] = int(float(v))

    # Grid points of a tile, in its units, the centre-most first.
    offsets = [((i + 0.5) * GRID * UNITS, (j + 0.5) * GRID * UNITS, i, j) for j in range(PER_TILE)
               for i in range(PER_TILE)]
    offsets.sort(key=lambda o: (o[0] - TILE_UNITS / 2) ** 2 + (o[1] - TILE_UNITS / 2) ** 2)

    checked = mismatched = near = 0
    tile_streams = {}
    for t in range(ROWS * COLS):
        row, col = divmod(t, COLS)
        cell = levels[row * PER_TILE:(row + 1) * PER_TILE, col * PER_TILE:(col + 1) * PER_TILE]
        pieces = tiles.get(t)
        if not pieces:
            if len(set(cell.ravel().tolist())) != 1:
                raise RuntimeError("tile %d,%d has no shoreline but mixed levels" % (row, col))
            ox, oy, i, j = offsets[0]
            tile_streams[t] = (b"", int(ox), int(oy), int(cell[j, i]))
            continue
        a, b = segments(pieces)
        ref = None
        best = None
        for ox, oy, i, j in offsets:
            d = distance_to_segments(a, b, np.array([ox, oy]))
            if d > CLEARANCE:
                ref = (ox, oy, i, j)
                break
            if best is None or d > best[0]:
                best = (d, (ox, oy, i, j))
        if ref is None:
            ref = best[1]
        rx, ry, ri, rj = ref
        r = np.array([rx, ry], dtype=np.float64)
        ref_land = cell[rj, ri] % 2
        for ox, oy, i, j in offsets:
            q = np.array([ox, oy], dtype=np.float64)
            if distance_to_segments(a, b, q) <= CLEARANCE:
                near += 1
                continue
            checked += 1
            land = ref_land ^ (crossings(a, b, r, q) % 2)
            if land != cell[j, i] % 2:
                mismatched += 1
        tile_streams[t] = (encode_tile(pieces), int(rx), int(ry), int(cell[rj, ri]))

    directory = bytearray()
    blobs = []
    pos = 0
    for t in range(ROWS * COLS):
        blob, rx, ry, lv = tile_streams[t]
        directory += struct.pack("<IIIIB3x", pos, len(blob), rx, ry, lv)
        blobs.append(blob)
        pos += len(blob)
    packed = zlib.compress(bytes(directory), 9)
    header = b"TVFC" + struct.pack("<IIIIII", 1, UNITS, TILE, COLS, ROWS, len(packed))
    data = header + packed + b"".join(blobs)
    points = sum(len(p) for ps in tiles.values() for _, p in ps)
    print("%d pieces, %d points in %d tiles (%d pieces of one point dropped); %d bytes" %
          (sum(len(ps) for ps in tiles.values()), points, len(tiles), dropped, len(data)))
    print("grid points checked %d, mismatched %d, beside a shoreline %d" % (checked, mismatched, near))
    if mismatched:
        sys.exit("the pieces and GMT's levels disagree")
    with open(OUT, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
