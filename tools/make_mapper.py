#!/usr/bin/python3
"""Writes data/Mapper.pnt: the coastlines, islands (Antarctica among them) and
lakes of the Micro World Data Bank II, as Debian's marble-qt-data ships them.

The source files already use Tolvane's record layout (three little-endian
int16: pen code, latitude minutes, longitude minutes; a pen code above 1000
starts a polyline), so they are checked and concatenated unchanged.

    tools/make_mapper.py
"""

import os
import sys

import numpy as np

import mapdata

SOURCES = ["PCOAST.PNT", "PISLAND.PNT", "PLAKE.PNT"]


def check(name, raw):
    recs = mapdata.parse_pnt(raw)
    pen, lat, lon = recs.T
    problems = []
    if pen[0] <= 1000:
        problems.append("first record does not start a polyline")
    if not ((pen > 1000) | ((pen >= 1) & (pen <= 5))).all():
        problems.append("unexpected pen codes %s" % np.unique(pen[(pen <= 1000) & ((pen < 1) | (pen > 5))]))
    if np.abs(lat).max() > 90 * 60 or np.abs(lon).max() > 180 * 60:
        problems.append("coordinates out of range")
    ranges = mapdata.polyline_ranges(recs)
    open_lines = sum(1 for a, b in ranges if (recs[a, 1:] != recs[b - 1, 1:]).any())
    if open_lines:
        problems.append("%d polylines are not closed" % open_lines)
    # Within a polyline consecutive points are a few km apart on the ground
    # (a step across the date line included).
    v = mapdata.unit_vectors(lat / 60.0, lon / 60.0)
    step_km = mapdata.chord_to_km(np.linalg.norm(np.diff(v, axis=0), axis=1))[pen[1:] <= 1000]
    if step_km.max() > 100:
        problems.append("a step inside a polyline is %.0f km long" % step_km.max())
    windings = [mapdata.unwrapped_ring(recs, a, b)[2] for a, b in ranges]
    print("%-12s %6d records %4d polylines  lat %6.2f..%5.2f  lon %7.2f..%6.2f  longest step %.0f km"
          "  around a pole: %d" % (name, len(recs), len(ranges), lat.min() / 60, lat.max() / 60, lon.min() / 60,
                                   lon.max() / 60, step_km.max(), sum(1 for w in windings if w)))
    if problems:
        sys.exit("%s: %s" % (name, "; ".join(problems)))


def main():
    out = os.path.join(mapdata.DATA, "Mapper.pnt")
    parts = []
    with mapdata.source_tree() as tree:
        for name in SOURCES:
            with open(os.path.join(tree, "mwdbii", name), "rb") as f:
                raw = f.read()
            check(name, raw)
            parts.append(raw)
    blob = b"".join(parts)
    os.makedirs(mapdata.DATA, exist_ok=True)
    with open(out + ".tmp", "wb") as f:
        f.write(blob)
    os.replace(out + ".tmp", out)
    recs = mapdata.parse_pnt(blob)
    print("Mapper.pnt: %d records, %d polylines, %d bytes" % (
        len(recs), len(mapdata.polyline_ranges(recs)), len(blob)))


if __name__ == "__main__":
    main()
