#!/usr/bin/python3
"""Writes the data files of the award layers and counts:

- data/CqZones.txt and data/ItuZones.txt: the outlines of the 40 CQ zones and the
  90 ITU zones, from the GeoJSON files of the Leaflet.CQzones / Leaflet.ITUzones
  outlines (MIT), turned into our own plain text form;
- data/Entities.txt: the continent, CQ zone and ITU zone of each DXCC entity, from
  cty.csv of Debian's hamradio-files package (MIT).

    tools/make_award_data.py ZONES_FOLDER [path/to/cty.csv]

ZONES_FOLDER holds cq-zones.geojson and itu-zones.geojson. Without a cty.csv the
installed package's copy is read (apt-get install hamradio-files).

The zone files, CR LF:
    # comment lines
    Z <number> <label latitude> <label longitude>
    R <point count>
    <latitude> <longitude>          (that many lines; degrees, 5 decimals)
A zone has one or more rings; a ring that crosses the date line runs on past
+-180 degrees of longitude instead of wrapping, as in the source.
"""

import json
import os
import sys

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CTY = "/usr/share/hamradio-files/cty.csv"


def zone_file(source, key, title, out):
    with open(source, encoding="utf-8") as f:
        features = json.load(f)["features"]
    features.sort(key=lambda ft: ft["properties"][key])
    lines = [
        "# %s: outline rings of each zone, latitude and longitude in degrees (north and east positive)." % title,
        "# Made by tools/make_award_data.py from the zone outlines of the Leaflet.CQzones and Leaflet.ITUzones",
        "# projects (MIT licence, copyright 2019 ha8tks); see data/README.md.",
    ]
    points = 0
    for ft in features:
        props, geom = ft["properties"], ft["geometry"]
        polygons = [geom["coordinates"]] if geom["type"] == "Polygon" else geom["coordinates"]
        lon, lat = props["label"]
        lines.append("Z %d %.4f %.4f" % (props[key], lat, lon))
        for polygon in polygons:
            for ring in polygon:
                if ring[0] == ring[-1]:
                    ring = ring[:-1]
                lines.append("R %d" % len(ring))
                for lon, lat in ring:
                    if not (-90 <= lat <= 90 and -540 <= lon <= 540):
                        sys.exit("%s: zone %d: point %r out of range" % (source, props[key], (lon, lat)))
                    lines.append("%.5f %.5f" % (lat, lon))
                    points += 1
    with open(out, "w", encoding="ascii", newline="") as f:
        f.write("".join(l + "\r\n" for l in lines))
    print("%s: %d zones, %d points" % (out, len(features), points))


def entities_file(cty, out):
    rows = {}
    with open(cty, encoding="latin-1") as f:
        for number, line in enumerate(f, 1):
            if not line.strip():
                continue
            cols = line.rstrip("\r\n").split(",")
            if len(cols) != 10:
                sys.exit("%s line %d: expected 10 columns" % (cty, number))
            primary, _name, dxcc, cont, cq, itu = cols[:6]
            if primary.startswith("*"):
                continue
            if cont not in ("AF", "AN", "AS", "EU", "NA", "OC", "SA"):
                sys.exit("%s line %d: continent %r" % (cty, number, cont))
            rows[int(dxcc)] = (cont, int(cq), int(itu))
    lines = [
        "# DXCC entities: number, continent, CQ zone and ITU zone of the entity's main part. Made by",
        "# tools/make_award_data.py from cty.csv of the Debian package hamradio-files; see data/README.md.",
    ]
    for dxcc in sorted(rows):
        cont, cq, itu = rows[dxcc]
        lines.append("%d\t%s\t%d\t%d" % (dxcc, cont, cq, itu))
    with open(out, "w", encoding="ascii", newline="") as f:
        f.write("".join(l + "\r\n" for l in lines))
    print("%s: %d entities" % (out, len(rows)))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    zones = sys.argv[1]
    cty = sys.argv[2] if len(sys.argv) > 2 else CTY
    zone_file(os.path.join(zones, "cq-zones.geojson"), "cq_zone", "CQ zones", os.path.join(REPO, "data", "CqZones.txt"))
    zone_file(os.path.join(zones, "itu-zones.geojson"), "itu_zone", "ITU zones",
              os.path.join(REPO, "data", "ItuZones.txt"))
    entities_file(cty, os.path.join(REPO, "data", "Entities.txt"))


if __name__ == "__main__":
    main()
