#!/usr/bin/python3
"""Writes data/Countries.txt: the DXCC entities with their centres and the
call-sign prefixes and exact calls that belong to each, from the country file
cty.csv that Debian's hamradio-files package ships.

Entities of the source marked with "*" are not DXCC entities of their own
(Sicily, Shetland, the Vienna centre): their prefixes and calls are folded
into the DXCC entity of the same number, so that an entity number and a call
give the same centre. Zone and other modifiers after a prefix are dropped.

    tools/make_countries.py [path/to/cty.csv]

Without a path the package is fetched with apt-get download and unpacked in a
temporary folder.
"""

import os
import subprocess
import sys
import tempfile

PACKAGE = "hamradio-files"
MEMBER = "usr/share/hamradio-files/cty.csv"
REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(REPO, "data", "Countries.txt")


def fetch():
    """The text of cty.csv and the package version it came from."""
    with tempfile.TemporaryDirectory(prefix="tolvane-data-") as tmp:
        subprocess.run(["apt-get", "download", PACKAGE], cwd=tmp, check=True, stdout=subprocess.DEVNULL)
        debs = sorted(f for f in os.listdir(tmp) if f.endswith(".deb"))
        if len(debs) != 1:
            raise RuntimeError("expected one .deb, found %r" % debs)
        deb = os.path.join(tmp, debs[0])
        version = subprocess.run(["dpkg-deb", "-f", deb, "Version"], check=True, capture_output=True,
                                 text=True).stdout.strip()
        tree = os.path.join(tmp, "tree")
        subprocess.run(["dpkg-deb", "-x", deb, tree], check=True)
        with open(os.path.join(tree, MEMBER), encoding="latin-1") as f:
            return f.read(), version


def strip_modifiers(item):
    """A prefix or "=CALL" without its (CQ zone), [ITU zone], <lat/lon>, {continent} and ~offset~."""
    for i, c in enumerate(item):
        if c in "([<{~":
            return item[:i]
    return item


def parse(text):
    entities = []
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip():
            continue
        cols = line.split(",")
        if len(cols) != 10 or not cols[9].endswith(";"):
            sys.exit("cty.csv line %d: expected 10 columns ending in ';'" % number)
        primary, name, dxcc, _cont, _cq, _itu, lat, lon, _gmt, items = cols
        lat, lon = float(lat), -float(lon)  # the file counts west as positive
        if not (-90 <= lat <= 90 and -180 <= lon <= 180):
            sys.exit("cty.csv line %d: centre %s, %s out of range" % (number, lat, lon))
        names = [strip_modifiers(i) for i in items[:-1].split()]
        for n in names:
            body = n[1:] if n.startswith("=") else n
            if not body or not all(c.isalnum() or c == "/" for c in body):
                sys.exit("cty.csv line %d: odd prefix %r" % (number, n))
            if not n.startswith("=") and "/" in n:
                sys.exit("cty.csv line %d: a prefix with a slash %r" % (number, n))
        entities.append({"star": primary.startswith("*"), "dxcc": int(dxcc), "name": name, "lat": lat,
                         "lon": lon, "names": names})
    return entities


def fold(entities):
    by_number = {}
    for e in entities:
        if not e["star"]:
            if e["dxcc"] in by_number:
                sys.exit("two DXCC entities numbered %d" % e["dxcc"])
            by_number[e["dxcc"]] = dict(e, names=list(e["names"]))
    for e in entities:
        if e["star"]:
            target = by_number.setdefault(e["dxcc"], dict(e, names=[]))
            target["names"].extend(e["names"])
    owner = {}
    for number, e in sorted(by_number.items()):
        unique = []
        for n in e["names"]:
            if n in owner and owner[n] != number:
                sys.exit("%s belongs to both %d and %d" % (n, owner[n], number))
            if n not in owner:
                owner[n] = number
                unique.append(n)
        e["names"] = unique
    return [by_number[k] for k in sorted(by_number)]


def main():
    if len(sys.argv) > 1:
        with open(sys.argv[1], encoding="latin-1") as f:
            text, version = f.read(), "(given file)"
    else:
        text, version = fetch()
    entities = fold(parse(text))
    lines = [
        "# DXCC entities: number, centre (latitude north and longitude east positive), name, then the",
        "# call-sign prefixes and, after \"=\", the exact calls of the entity. Made by tools/make_countries.py",
        "# from cty.csv of the Debian package %s %s; see data/README.md." % (PACKAGE, version),
    ]
    for e in entities:
        lines.append("%d\t%.2f\t%.2f\t%s\t%s" % (e["dxcc"], e["lat"], e["lon"], e["name"], " ".join(e["names"])))
    with open(OUT, "w", encoding="latin-1", newline="") as f:
        f.write("".join(l + "\r\n" for l in lines))
    print("%s: %d entities, %d prefixes, %d exact calls" % (
        OUT, len(entities), sum(1 for e in entities for n in e["names"] if not n.startswith("=")),
        sum(1 for e in entities for n in e["names"] if n.startswith("="))))


if __name__ == "__main__":
    main()
