#!/usr/bin/python3
"""Writes data/paintma.txt: the water seeds that Tolvane floods with the water
colour, one "lat,lon" line each, CR LF, in whole degrees (quarter degrees
where a water has no whole-degree point to spare), "." as the decimal point.

A seed must land in water and two pixels clear of every coastline pixel on
the Miller map and on the azimuthal map of every home.

  * Azimuthal map: the seed goes to the pixel of its own point, and the map
    never shrinks a ground distance, so a seed far enough from every coast
    on the ground is safe for every home (see required_clearance_km: the
    binding case is the edge of the rejected cap around the antipode, on
    which the coast inside the cap is drawn, up to 285 km from that coast).
    Candidates are the water points of the 1-degree grid that clear every
    coastline segment by that distance.
  * Enclosed seas: the program leaves out an azimuthal seed beside a drawn
    coastline or near the cap, so nearer a coast a seed only has to be on
    the water side of the drawn coastline wherever it is used: quarter-degree
    water points 100 km from every coast in boxes round the enclosed seas
    and lakes are candidates too.
  * Miller map: its seeds land on the drawn point of about (0.99 lat,
    0.974 lon), so each candidate is checked in the Miller raster itself.
  * Simulation: data/Mapper.pnt is rasterized exactly as the program draws
    it, on the Miller map and on the azimuthal maps of 2000 homes spread over
    the sphere plus named ones (both poles among them); a seed fails when its
    pixel is on land, in a land region or (Miller, which floods every seed)
    within two pixels of a coastline pixel; the azimuthal map leaves out the
    seeds the program leaves out.  Every seed that fails once is dropped.
  * Selection: a spread-out 5-degree grid, plus whatever more it takes for
    every water region that can be seeded at all to hold three seeds, on
    every simulated map.
  * Check: the chosen seeds against 2000 other homes, and against the home
    that brings the cap's edge nearest to each seed.

The run prints the figures quoted in data/README.md and writes the same
bytes every time.

    tools/make_seeds.py [--render DIR]

--render DIR writes pictures of the simulated fill (Miller, Boston, South Pole
and a few more homes) into DIR.
"""

import argparse
import math
import multiprocessing
import os
import sys

import numpy as np
from PIL import Image
from scipy import ndimage, sparse
from scipy.spatial import cKDTree

import mapdata

SIM_HOMES = 2000
WORKERS = 8
CHECK_HOMES = 2000
MIN_COVER = 3
BASE_SPACING_DEG = 5
FINE_STEP_DEG = 0.25

# How near a seed's point may come to the drawn coastline, in pixels: the
# seed passes when no coastline pixel lies within two pixels (Chebyshev), so
# every coastline pixel must be farther than 2*sqrt(2) away; the seed's pixel
# is within sqrt(2)/2 of its point, a line pixel within 1/2 of the line
# between the rounded ends, which is within sqrt(2)/2 of the exact line; and
# 0.01 for the seed's 333.33 against the canvas's 333.333 and 32-bit rounding.
PIXEL_REACH_PX = 2 * math.sqrt(2) + math.sqrt(2) / 2 + 0.5 + math.sqrt(2) / 2 + 0.01
PIXEL_REACH_KM = PIXEL_REACH_PX * mapdata.UNITS_PER_PIXEL
# A coastline point inside the cap is drawn on the cap's edge at its bearing,
# that is on the ground circle around the antipode in its own direction: up
# to the cap's radius from it, plus the sag of the one-degree chords.
CAP_RADIUS_KM = math.pi * mapdata.EARTH_RADIUS_KM - mapdata.CAP_EDGE_KM
CAP_ARC_KM = CAP_RADIUS_KM + mapdata.CAP_EDGE_KM * (1 - math.cos(mapdata.CAP_ARC_STEP / 2))
MARGIN_KM = 5.0


def chord_deviation_km(step_km):
    """How far the drawn straight line of a coastline step can stray from the
    step on the ground: worst just outside the cap, where the map stretches
    the step sideways up to 69 times; plus the step itself for the line that
    ends on the cap's edge in the direction of the step's other end."""
    half_angle = np.arcsin(np.minimum(1.0, step_km / CAP_RADIUS_KM)) / 2
    return math.pi * mapdata.EARTH_RADIUS_KM * (1 - np.cos(half_angle)) + step_km


def required_clearance_km(step_km):
    """Ground distance from a coastline step beyond which a seed is safe on the
    azimuthal map of every home: the map never shrinks a distance, so the
    seed's point is at least that far from the ground point of every drawn
    coastline point, less how far the drawing strays from the step."""
    return PIXEL_REACH_KM + np.maximum(CAP_ARC_KM, chord_deviation_km(step_km)) + MARGIN_KM


NAMED_HOMES = [
    ("North Pole", 90.0, 0.0),
    ("South Pole", -90.0, 0.0),
    ("89.9N 120W", 89.9, -120.0),
    ("89.9S 60E", -89.9, 60.0),
    ("0N 180E", 0.0, 180.0),
    ("0N 0E", 0.0, 0.0),
    ("Boston", 42.36, -71.06),
    ("London", 51.5, -0.13),
    ("Paris", 48.85, 2.35),
    ("Madrid", 40.4, -3.7),
    ("Berlin", 52.52, 13.4),
    ("Rome", 41.9, 12.5),
    ("Helsinki", 60.17, 24.94),
    ("Moscow", 55.75, 37.62),
    ("Tokyo", 35.68, 139.69),
    ("Sydney", -33.87, 151.21),
    ("Wellington", -41.29, 174.78),
    ("South Atlantic 30S 15W", -30.0, -15.0),
    ("Cape Town", -33.92, 18.42),
    ("Buenos Aires", -34.6, -58.4),
    ("Honolulu", 21.31, -157.86),
    ("Anchorage", 61.22, -149.9),
    ("Reykjavik", 64.15, -21.94),
    ("Delhi", 28.61, 77.21),
    ("Singapore", 1.35, 103.82),
    ("Cairo", 30.04, 31.24),
    ("McMurdo", -77.85, 166.67),
    ("Denver", 39.74, -104.99),
    ("Rio de Janeiro", -22.91, -43.17),
    ("80N 0E", 80.0, 0.0),
    ("85N 90W", 85.0, -90.0),
]

# Probe points of the water regions the report names: seas, gulfs, lakes.
NAMED_WATERS = [
    ("North Atlantic", 35.0, -40.0), ("South Atlantic", -30.0, -15.0), ("North Pacific", 30.0, -160.0),
    ("South Pacific", -30.0, -120.0), ("Indian Ocean", -20.0, 80.0), ("Southern Ocean", -60.0, 90.0),
    ("Arctic Ocean", 86.0, 0.0), ("Weddell Sea", -70.0, -40.0), ("Ross Sea", -74.0, -175.0),
    ("Mediterranean (west)", 38.5, 5.0), ("Mediterranean (Ionian)", 35.5, 18.5),
    ("Mediterranean (Levant)", 33.5, 31.0), ("Tyrrhenian Sea", 40.0, 12.0), ("Adriatic Sea", 43.0, 15.0),
    ("Aegean Sea", 38.5, 25.0), ("Black Sea", 43.3, 34.0), ("Caspian Sea", 42.0, 50.5),
    ("Red Sea", 20.0, 38.5), ("Gulf of Aden", 12.5, 48.0), ("Persian Gulf", 27.0, 51.5),
    ("Arabian Sea", 15.0, 65.0), ("Bay of Bengal", 15.0, 88.0), ("Andaman Sea", 10.0, 96.0),
    ("Baltic Sea", 56.5, 19.0), ("Gulf of Bothnia", 62.0, 20.0), ("North Sea", 56.0, 3.0),
    ("Norwegian Sea", 68.0, 5.0), ("Barents Sea", 74.0, 40.0), ("White Sea", 65.8, 38.0),
    ("Kara Sea", 75.0, 70.0), ("Laptev Sea", 76.0, 125.0), ("East Siberian Sea", 73.0, 160.0),
    ("Beaufort Sea", 72.0, -140.0), ("Baffin Bay", 73.0, -65.0), ("Hudson Bay", 60.0, -85.0),
    ("Gulf of St. Lawrence", 48.5, -62.0), ("Gulf of Mexico", 25.0, -90.0), ("Caribbean Sea", 15.0, -75.0),
    ("Gulf of California", 27.0, -111.0), ("Bering Sea", 58.0, -178.0), ("Sea of Okhotsk", 53.0, 150.0),
    ("Sea of Japan", 40.0, 135.0), ("Yellow Sea", 35.5, 123.5), ("East China Sea", 29.0, 125.0),
    ("South China Sea", 13.0, 113.0), ("Gulf of Thailand", 9.0, 102.0), ("Java Sea", -5.0, 110.0),
    ("Philippine Sea", 20.0, 130.0), ("Coral Sea", -18.0, 155.0), ("Tasman Sea", -38.0, 160.0),
    ("Arafura Sea", -10.0, 135.0), ("Mozambique Channel", -18.0, 41.0),
    ("Lake Superior", 47.7, -87.5), ("Lake Michigan", 44.0, -87.0), ("Lake Huron", 44.8, -82.4),
    ("Lake Erie", 42.2, -81.2), ("Lake Ontario", 43.7, -77.9), ("Great Bear Lake", 66.0, -121.0),
    ("Great Slave Lake", 61.5, -114.0), ("Lake Winnipeg", 52.5, -97.7), ("Lake Victoria", -1.0, 33.0),
    ("Lake Tanganyika", -6.0, 29.6), ("Lake Malawi", -12.0, 34.5), ("Lake Baikal", 53.5, 108.0),
    ("Lake Ladoga", 61.0, 31.5), ("Aral Sea", 45.0, 60.0), ("Lake Balkhash", 46.5, 74.5),
    ("Lake Titicaca", -15.8, -69.4), ("Lake Volta", 7.7, -0.2),
]

# ------------------------------------------------------------------ clearance

class Coast:
    """The coastline steps of Mapper.pnt on the unit sphere, for ground
    distances from points to the drawn segments (not only their vertices)."""

    def __init__(self, recs):
        self.v = mapdata.unit_vectors(recs[:, 1] / 60.0, recs[:, 2] / 60.0)
        joined = recs[1:, 0] <= 1000
        self.a = np.nonzero(joined)[0]  # step k runs from vertex a[k] to a[k] + 1
        self.step_km = mapdata.chord_to_km(np.linalg.norm(self.v[self.a + 1] - self.v[self.a], axis=1))
        self.required_km = required_clearance_km(self.step_km)
        self.tree = cKDTree(self.v)
        # Steps that start or end at each vertex.
        self.by_vertex = [[] for _ in range(len(self.v))]
        for k, i in enumerate(self.a.tolist()):
            self.by_vertex[i].append(k)
            self.by_vertex[i + 1].append(k)

    def step_distance_km(self, p, k):
        """Ground distance from points p (n, 3) to steps k (n,)."""
        a, b = self.v[self.a[k]], self.v[self.a[k] + 1]
        n = np.cross(a, b)
        nn = np.linalg.norm(n, axis=1)
        end = np.minimum(np.linalg.norm(p - a, axis=1), np.linalg.norm(p - b, axis=1))
        d_end = mapdata.chord_to_km(end)
        with np.errstate(invalid="ignore", divide="ignore"):
            u = n / nn[:, None]
            off = np.einsum("ij,ij->i", p, u)
            foot = p - off[:, None] * u
            inside = (np.einsum("ij,ij->i", np.cross(a, foot), n) >= 0) & \
                (np.einsum("ij,ij->i", np.cross(foot, b), n) >= 0)
            d_line = mapdata.EARTH_RADIUS_KM * np.arcsin(np.clip(np.abs(off), 0, 1))
        ok = inside & (nn > 1e-15) & np.isfinite(d_line)
        return np.where(ok, np.minimum(d_line, d_end), d_end)

    def nearest_km(self, p, floor):
        """Distance from points p (n, 3) to the nearest step: exact where it
        is at least floor, else a lower bound below floor."""
        dv, _ = self.tree.query(p)
        d_vertex = mapdata.chord_to_km(dv)
        # The nearest point of a step lies within half the step of one end:
        # by the right spherical triangle, no nearer than this.
        r = mapdata.EARTH_RADIUS_KM
        half = self.step_km.max() / 2
        nearest = np.where(d_vertex > half,
                           r * np.arccos(np.clip(np.cos(d_vertex / r) / math.cos(half / r), -1, 1)), 0.0)
        exact = np.nonzero((d_vertex >= floor) & (nearest < floor))[0]
        reach = 2 * np.sin((d_vertex[exact] + half + 1) / (2 * r))
        balls = self.tree.query_ball_point(p[exact], reach)
        pi, ki = [], []
        for j, ball in zip(exact.tolist(), balls):
            steps = sorted({k for i in ball for k in self.by_vertex[i]})
            pi += [j] * len(steps)
            ki += steps
        if pi:
            pi, ki = np.array(pi, dtype=np.int64), np.array(ki, dtype=np.int64)
            d = self.step_distance_km(p[pi], ki)
            nearest[exact] = d_vertex[exact]
            np.minimum.at(nearest, pi, d)
        return nearest

    def clearance(self, lat, lon):
        """A lower bound of the distance to the nearest step (exact where it
        decides), and the smallest margin over the required clearance of
        every step (negative: too near), in km."""
        p = mapdata.unit_vectors(lat, lon)
        base = required_clearance_km(0.0)
        nearest = self.nearest_km(p, base)
        margin = nearest - base
        # Steps that need more than the general clearance (the longest ones):
        # measured from every point.
        for k in np.nonzero(self.required_km > base)[0]:
            d = self.step_distance_km(p, np.full(len(p), k))
            margin = np.minimum(margin, d - self.required_km[k])
        return nearest, margin


def grid(step):
    lat, lon = np.meshgrid(np.arange(90 - step, -90, -step), np.arange(-180, 180, step), indexing="ij")
    return lat.ravel(), lon.ravel()


def candidates(mask, coast):
    """Water points of the 1-degree grid that clear every coast by the
    required distance; where a patch of such water holds fewer than MIN_COVER
    of them, its quarter-degree points too."""
    lat, lon = grid(1.0)
    keep = ~mapdata.mask_lookup(mask, lat, lon)
    nearest, margin = coast.clearance(lat[keep], lon[keep])
    ok = margin >= 0
    lat, lon, nearest = lat[keep][ok], lon[keep][ok], nearest[ok]

    # Quarter-degree grid, to find patches of safe water.
    flat, flon = grid(FINE_STEP_DEG)
    safe = ~mapdata.mask_lookup(mask, flat, flon)
    idx = np.nonzero(safe)[0]
    fnear, fmargin = coast.clearance(flat[idx], flon[idx])
    safe[:] = False
    safe[idx[fmargin >= 0]] = True
    rows, cols = int(round(180 / FINE_STEP_DEG)) - 1, int(round(360 / FINE_STEP_DEG))
    patches, n = ndimage.label(safe.reshape(rows, cols), structure=np.ones((3, 3), bool))
    # Patches across the date line are one.
    for r in range(rows):
        a, b = patches[r, 0], patches[r, -1]
        if a and b and a != b:
            patches[patches == b] = a
    patches = patches.ravel()
    patch_count = np.unique(patches[safe]).size
    whole = np.abs(np.round(flat) - flat) + np.abs(np.round(flon) - flon) == 0
    per_patch = np.bincount(patches[safe & whole], minlength=n + 1)
    few = safe & ~whole & (per_patch[patches] < MIN_COVER)
    fine_near = np.zeros(flat.size)
    fine_near[idx] = fnear
    lat = np.concatenate([lat, flat[few]])
    lon = np.concatenate([lon, flon[few]])
    nearest = np.concatenate([nearest, fine_near[few]])
    return lat, lon, nearest, patch_count, int(few.sum())


# Enclosed seas, gulfs and lakes that no seed of the open ocean reaches:
# boxes (south, north, west, east) searched for seeds nearer the coast.
ENCLOSED_WATERS = [
    ("Mediterranean", 30.0, 46.0, -5.5, 37.0), ("Black Sea", 40.5, 47.5, 27.0, 42.0),
    ("Caspian Sea", 36.0, 47.5, 46.0, 55.0), ("Red Sea", 12.0, 30.0, 32.0, 44.0),
    ("Persian Gulf", 23.0, 31.0, 47.0, 57.0), ("Baltic Sea", 53.5, 60.5, 12.0, 31.0),
    ("Gulf of Bothnia", 60.0, 66.0, 16.0, 26.0),
    ("White Sea", 63.5, 67.0, 32.0, 42.0), ("Hudson Bay", 51.0, 70.0, -96.0, -76.0),
    ("Sea of Japan", 33.0, 52.0, 127.0, 142.0), ("Gulf of St. Lawrence", 45.0, 52.0, -67.0, -56.0),
    ("Gulf of California", 22.0, 32.0, -115.0, -105.0), ("Gulf of Mexico", 18.0, 31.0, -98.0, -81.0),
    ("Great Lakes", 41.0, 49.5, -93.0, -75.0), ("Lake Victoria", -3.5, 0.7, 31.5, 34.0),
    ("Lake Baikal", 51.0, 56.0, 103.0, 110.0), ("Lake Ladoga", 59.8, 62.0, 29.0, 33.5),
    ("Great Bear Lake", 64.5, 67.5, -126.0, -117.0), ("Great Slave Lake", 60.5, 62.8, -117.5, -108.5),
    ("Lake Winnipeg", 50.0, 54.0, -99.5, -96.0),
]
# How far from every coastline step a seed of an enclosed water must be on
# the ground.  The program leaves out an azimuthal seed beside a drawn
# coastline and near the cap, so what is left is the drawn coastline straying
# across a seed it does not come within two pixels of: the line's pixels lie
# within 1.2 pixels of the exact line, the exact line near the seed within a
# fraction of a pixel of the coast.  The simulation has the last word.
ENCLOSED_CLEARANCE_KM = 100.0
# The program leaves out azimuthal seeds farther than this from home.
SEED_MAX_DISTANCE_KM = 19131.0


def enclosed_candidates(mask, coast):
    """Quarter-degree water points of the enclosed-water boxes at least
    ENCLOSED_CLEARANCE_KM from every coastline step, but nearer than the
    open-ocean clearance (those are candidates already), and the box each
    lies in."""
    lat, lon = grid(FINE_STEP_DEG)
    box = np.full(lat.size, -1)
    for k, (_, s, n, w, e) in enumerate(ENCLOSED_WATERS):
        box[(box < 0) & (lat >= s) & (lat <= n) & (lon >= w) & (lon <= e)] = k
    keep = (box >= 0) & ~mapdata.mask_lookup(mask, lat, lon)
    lat, lon, box = lat[keep], lon[keep], box[keep]
    nearest = coast.nearest_km(mapdata.unit_vectors(lat, lon), ENCLOSED_CLEARANCE_KM)
    ok = (nearest >= ENCLOSED_CLEARANCE_KM) & (nearest < required_clearance_km(0.0))
    return lat[ok], lon[ok], nearest[ok], box[ok]


# ------------------------------------------------------------------ map models

class MapModel:
    """One base map as the program builds it, reduced to what a seed needs:
    coastline pixels, the regions the fill sees and whether each is water."""

    # Whether the program leaves out a seed beside a drawn coastline (the
    # azimuthal map) instead of flooding there (the Miller map).
    skips_near_coast = False

    def __init__(self, name, coast, outline, inside, counted, ground_land, seed_pixels):
        """coast: the coastline pixels, which a seed keeps two pixels clear
        of; outline: the disc's circles, which only bound the regions;
        counted: where the ground under a pixel tells land from water (not
        in the strip beyond the cap's edge, which shows the cap itself)."""
        self.name = name
        self.coast = coast
        self.outline = outline
        self.seed_pixels = seed_pixels
        self.labels, n = ndimage.label(inside & ~coast & ~outline)
        interior = (self.labels > 0) & counted
        interior &= ~ndimage.binary_dilation(coast | outline, structure=np.ones((3, 3), bool))
        lab = self.labels[interior]
        self.land_px = np.bincount(lab[ground_land[interior]], minlength=n + 1)
        self.water_px = np.bincount(lab[~ground_land[interior]], minlength=n + 1)
        self.water_region = self.water_px > self.land_px
        self.water_region[0] = False
        self.ground_land = ground_land
        self.clear = ~ndimage.maximum_filter(coast, size=5)

    def evaluate(self, lat, lon):
        """Region of every seed: -2 not used, -1 unsafe, else its region.  A
        used seed is unsafe on land, in a land region, in a region that holds
        land too, or (where the program does not leave it out) beside a
        coastline pixel."""
        fx, fy, used = self.seed_pixels(lat, lon)
        fx = np.clip(fx, 0, mapdata.CANVAS - 1)
        fy = np.clip(fy, 0, mapdata.CANVAS - 1)
        lab = self.labels[fy, fx]
        clear = self.clear[fy, fx]
        if self.skips_near_coast:
            used &= clear
        ok = used & clear & ~self.ground_land[fy, fx] & self.water_region[lab] & (self.land_px[lab] < 40)
        return np.where(used, np.where(ok, lab, -1), -2).astype(np.int32)

    def region_at(self, lat, lon):
        """Region of the drawn pixel of a ground point (0 on a coast pixel)."""
        raise NotImplementedError

    def mixed_regions(self, minimum=40):
        """Regions holding both land and water: a coastline left open."""
        return np.nonzero((self.land_px >= minimum) & (self.water_px >= minimum))[0]


X_GRID, Y_GRID = mapdata.pixel_grid()


class MillerModel(MapModel):
    def __init__(self, recs, mask):
        coast = mapdata.miller_coast(recs)
        lat = np.clip(Y_GRID / 240.0, -90, 90)
        land = mapdata.mask_lookup(mask, lat, X_GRID / 122.0)

        def seed_pixels(la, lo):
            x, y = mapdata.miller_seed_xy(la, lo)
            fx, fy = mapdata.water_seed_pixel(x, y, mapdata.MILLER_SEED_UNITS_PER_PIXEL)
            return fx, fy, np.ones(fx.shape, bool)

        everywhere = np.ones_like(coast)
        super().__init__("Miller", coast, ~everywhere, everywhere, everywhere, land, seed_pixels)

    def region_at(self, lat, lon):
        x = lon * 122.0
        x = x - 44000 if x >= 22000 else x
        px, py = mapdata.to_pixel(x, lat * 240.0)
        return self.labels[mapdata.draw_pixel(py), mapdata.draw_pixel(px)]

    def ice_region(self):
        return self.labels[660, 333]


RINGS = np.zeros((mapdata.CANVAS, mapdata.CANVAS), dtype=bool)
mapdata.circle(RINGS, mapdata.MAP_RADIUS)
mapdata.circle(RINGS, mapdata.MAP_RADIUS * 1.02)
_ring_labels, _ = ndimage.label(~RINGS)
DISC = _ring_labels == _ring_labels[333, 333]
WITHIN_CAP_EDGE = np.hypot(X_GRID, Y_GRID) < mapdata.CAP_EDGE_KM - mapdata.UNITS_PER_PIXEL


class AzimuthalModel(MapModel):
    skips_near_coast = True

    def __init__(self, name, recs, mask, home_lat, home_lon):
        home_lat, home_lon = (float(mapdata.program_degrees(v)) for v in (home_lat, home_lon))
        self.home = (home_lat, home_lon)
        coast = mapdata.azimuthal_coast(recs, home_lat, home_lon)
        glat, glon = mapdata.azimuthal_inverse(X_GRID, Y_GRID, home_lat, home_lon)
        land = mapdata.mask_lookup(mask, glat, glon)

        def seed_pixels(la, lo):
            x, y, placed, _ = mapdata.azimuthal(mapdata.program_degrees(la), mapdata.program_degrees(lo),
                                                home_lat, home_lon)
            fx, fy = mapdata.water_seed_pixel(x, y, mapdata.AZIMUTHAL_SEED_UNITS_PER_PIXEL)
            return fx, fy, placed & (np.hypot(x, y) <= SEED_MAX_DISTANCE_KM)

        super().__init__(name, coast, RINGS, DISC, WITHIN_CAP_EDGE, land, seed_pixels)

    def region_at(self, lat, lon):
        x, y, placed, _ = mapdata.azimuthal(lat, lon, *self.home)
        if not placed:
            return -2
        px, py = mapdata.to_pixel(x, y)
        return self.labels[mapdata.draw_pixel(py), mapdata.draw_pixel(px)]

    def ice_region(self):
        x, y, placed, _ = mapdata.azimuthal(-80.0, 40.0, *self.home)
        if not placed:
            return -2
        ix, iy = mapdata.ice_seed_pixel(x, y)
        return self.labels[iy, ix]


def home_list(n, offset):
    lat, lon = mapdata.fibonacci_homes(n, offset)
    return [("%.2f,%.2f" % (a, o), float(a), float(o)) for a, o in zip(lat, lon)]


# ------------------------------------------------------------------ selection

def base_grid(lat, lon):
    """A spread-out subset: every BASE_SPACING_DEG of latitude, and about as
    many kilometres apart along each parallel."""
    on_row = (lat % BASE_SPACING_DEG) == 0
    step = np.maximum(np.round(BASE_SPACING_DEG / np.maximum(np.cos(np.radians(lat)), 1e-3)), 1)
    return on_row & ((lon + 180) % step == 0)


def select(regions, usable, clearance, base):
    """Greedy cover: every (map, region) pair is seeded by MIN_COVER seeds, or
    by all its usable candidates when it has fewer; base seeds come first."""
    n_maps, n = regions.shape
    valid = (regions > 0) & usable[None, :]
    m_idx, c_idx = np.nonzero(valid)
    keys = (m_idx.astype(np.int64) << 24) | regions[m_idx, c_idx]
    uniq, key_of = np.unique(keys, return_inverse=True)
    avail = np.bincount(key_of, minlength=uniq.size)
    chosen = base & usable
    have = np.bincount(key_of[chosen[c_idx]], minlength=uniq.size)
    need = np.maximum(np.minimum(avail, MIN_COVER) - have, 0)
    wanted = need[key_of] > 0
    cover = sparse.csr_matrix((np.ones(wanted.sum()), (c_idx[wanted], key_of[wanted])), shape=(n, uniq.size))
    bonus = clearance / 1e5  # among equal gains, prefer the seed farthest from a coast
    while need.any():
        gain = cover @ (need > 0).astype(np.float64)
        gain[chosen] = -1
        best = int(np.argmax(gain + bonus))
        if gain[best] <= 0:
            break
        chosen[best] = True
        row = cover.getrow(best)
        need[row.indices] = np.maximum(need[row.indices] - 1, 0)
    return chosen


# -------------------------------------------------------------------- reports

class MapSummary:
    """What the reports need of one simulated map, without its pixels."""

    def __init__(self, model):
        self.name = model.name
        self.probes = np.array([model.region_at(la, lo) for _, la, lo in NAMED_WATERS])
        self.ice = model.ice_region()
        self.water_region = model.water_region
        self.water_px = model.water_px
        self.land_px = model.land_px
        self.mixed = model.mixed_regions()

    def seeded(self, seed_regions):
        flag = np.zeros(self.water_region.size, dtype=bool)
        flag[seed_regions[seed_regions > 0]] = True
        return flag


def report(summaries, seed_regions, named_count):
    """Unseeded named waters, unseeded water area, land flooded through a
    coastline left open and the ice seed, over all simulated maps."""
    unseeded_by_water = {}
    unseeded_by_map = []
    lost_share = []
    thin_cover = []
    big_unseeded = []
    leaks = []
    ice_problems = []
    shown_by_water = {}
    for k, (summ, reg) in enumerate(zip(summaries, seed_regions)):
        seeded = summ.seeded(reg)
        names = []
        for (wname, _, _), r in zip(NAMED_WATERS, summ.probes):
            if r == -2:
                continue  # in the antipode cap: the map does not show it
            shown_by_water[wname] = shown_by_water.get(wname, 0) + 1
            if r <= 0 or not seeded[r]:
                names.append(wname)
                unseeded_by_water.setdefault(wname, []).append(summ.name)
        unseeded_by_map.append(names)
        water = summ.water_region & (summ.water_px >= 20)
        lost_share.append(summ.water_px[water & ~seeded].sum() / max(summ.water_px[water].sum(), 1))
        per_region = np.bincount(reg[reg > 0], minlength=summ.water_px.size)
        big = seeded & (summ.water_px >= 1000)
        thin_cover.append(int((per_region[big] < MIN_COVER).sum()))
        big_unseeded.append(int((water & ~seeded & (summ.water_px >= 1000)).sum()))
        flooded_land = [r for r in summ.mixed if seeded[r]]
        if flooded_land:
            leaks.append((summ.name, int(summ.land_px[flooded_land].sum())))
        if summ.ice == -2:
            ice_problems.append((summ.name, "80S 40E in the antipode cap: no ice fill"))
        elif summ.ice in summ.mixed:
            ice_problems.append((summ.name, "Antarctica's region holds water too"))
        elif summ.ice <= 0 or summ.water_region[summ.ice]:
            ice_problems.append((summ.name, "ice pixel not inside Antarctica"))
        elif seeded[summ.ice]:
            ice_problems.append((summ.name, "Antarctica's region is flooded with water first"))

    total = len(summaries)
    print("\nNamed waters left unseeded, over %d maps (Miller + %d homes):" % (total, total - 1))
    mostly = set()
    for wname, _, _ in NAMED_WATERS:
        maps = unseeded_by_water.get(wname, [])
        if maps:
            print("  %-24s unseeded on %4d maps, seeded on %4d%s" % (
                wname, len(maps), shown_by_water.get(wname, 0) - len(maps), "  (all)" if len(maps) == total else ""))
        if len(maps) >= 0.95 * total:
            mostly.add(wname)
    seeded_everywhere = [w for w, _, _ in NAMED_WATERS if w not in unseeded_by_water]
    print("  seeded on every map: %s" % ", ".join(seeded_everywhere))

    print("\nOn the Miller map and the named homes, besides the %d waters unseeded on 95%%+ of all maps:" % len(mostly))
    for summ, names in zip(summaries[:named_count + 1], unseeded_by_map):
        others = [n for n in names if n not in mostly]
        seeded_rare = [n for n in mostly if n not in names and summ.probes[[w for w, _, _ in NAMED_WATERS].index(n)] != -2]
        print("  %-24s unseeded: %s%s" % (summ.name, ", ".join(others) if others else "-",
                                          "; seeded here: " + ", ".join(sorted(seeded_rare)) if seeded_rare else ""))

    share = np.array(lost_share)
    print("\nWater left land-coloured (share of water pixels in regions of 20+ pixels without a seed):")
    print("  median %.2f%%, 90th percentile %.2f%%, worst %.2f%% (%s); Miller %.2f%%" % (
        100 * np.median(share), 100 * np.percentile(share, 90), 100 * share.max(),
        summaries[int(share.argmax())].name, 100 * share[0]))

    print("\nWater regions of 1000+ pixels: seeded fewer than %d times on %d maps; unseeded on %d maps" % (
        MIN_COVER, sum(n > 0 for n in thin_cover), sum(n > 0 for n in big_unseeded)))

    print("\nMaps where a seeded region holds land too (a coastline left open): %d of %d" % (
        len(leaks), total))
    for name, px in leaks[:12]:
        print("  %-24s %6d land pixels flooded" % (name, px))
    if len(leaks) > 12:
        print("  ...")

    print("\nIce seed: %d of %d maps fill Antarctica white" % (total - len(ice_problems), total))
    miller_ice = [why for name, why in ice_problems if name == summaries[0].name]
    print("  Miller pixel (333, 660): %s" % (miller_ice[0] if miller_ice else "inside Antarctica"))
    for name, why in ice_problems[:20]:
        print("  %-24s %s" % (name, why))


def render(model, seed_region, path):
    """Land green, seeded water blue, ice white (magenta where the ice fill
    would land in water), coastlines black, outside the disc grey."""
    img = np.full(model.labels.shape + (3,), 255, dtype=np.uint8)
    inside = model.labels > 0
    img[inside] = (192, 255, 192)
    water = np.zeros(model.labels.max() + 1, dtype=bool)
    water[seed_region[seed_region > 0]] = True
    img[water[model.labels] & inside] = (165, 205, 254)
    ice = model.ice_region()
    if ice > 0:
        img[model.labels == ice] = (255, 0, 255) if water[ice] else (255, 255, 255)
    img[model.coast | model.outline] = 0
    if isinstance(model, AzimuthalModel):
        img[_ring_labels == _ring_labels[1, 1]] = 224
    Image.fromarray(img).save(path)


RENDERED = ["Miller", "Boston", "South Pole", "North Pole", "Tokyo", "Madrid", "Sydney",
            "South Atlantic 30S 15W", "0N 180E", "Wellington", "80N 0E", "85N 90W", "Buenos Aires"]


def worst_cap_homes(coast, lat, lon, behind_km=2.0):
    """For each seed, the home whose antipode lies just behind the nearest
    coastline point as seen from the seed: the coast then crosses the cap
    next to the antipode, and the cap's edge drawn for it passes the seed as
    near as it can come."""
    s = mapdata.unit_vectors(lat, lon)
    dv, vi = coast.tree.query(s)
    q = coast.v[vi]
    t = q - np.einsum("ij,ij->i", s, q)[:, None] * s
    t /= np.linalg.norm(t, axis=1, keepdims=True)
    theta = (mapdata.chord_to_km(dv) + behind_km) / mapdata.EARTH_RADIUS_KM
    home = -(np.cos(theta)[:, None] * s + np.sin(theta)[:, None] * t)
    hlat = np.degrees(np.arcsin(np.clip(home[:, 2], -1, 1)))
    hlon = np.degrees(np.arctan2(home[:, 1], home[:, 0]))
    return [("worst for %g,%g" % (a, o), float(h), float(g)) for a, o, h, g in zip(lat, lon, hlat, hlon)]


def near_cap_homes(lat, lon, distances_km=(890.0, 1000.0, 1300.0), bearings=12):
    """For each seed, homes whose antipode lies just beyond the distance at
    which the program still uses the seed, all round it: the cap's edge and
    the stretched chords next to it come nearest there."""
    homes = []
    r = mapdata.EARTH_RADIUS_KM
    for a, o in zip(lat.tolist(), lon.tolist()):
        s = mapdata.unit_vectors(a, o)
        east = np.array([-math.sin(math.radians(o)), math.cos(math.radians(o)), 0.0])
        north = np.cross(s, east)
        for d in distances_km:
            for k in range(bearings):
                b = 2 * math.pi * k / bearings
                t = math.sin(b) * east + math.cos(b) * north
                anti = math.cos(d / r) * s + math.sin(d / r) * t
                homes.append(("near cap of %g,%g" % (a, o), math.degrees(math.asin(max(-1.0, min(1.0, -anti[2])))),
                              math.degrees(math.atan2(-anti[1], -anti[0]))))
    return homes


# State the simulation workers share (set before the pool forks).
_SIM = {}


def simulate(home):
    name, a, o = home
    model = AzimuthalModel(name, _SIM["recs"], _SIM["mask"], a, o)
    return model.evaluate(_SIM["lat"], _SIM["lon"]), (MapSummary(model) if _SIM["summaries"] else None)


def simulate_all(homes, recs, mask, lat, lon, summaries):
    _SIM.update(recs=recs, mask=mask, lat=lat, lon=lon, summaries=summaries)
    with multiprocessing.get_context("fork").Pool(WORKERS) as pool:
        return pool.map(simulate, homes, chunksize=8)


def seed_text(v):
    """Whole degrees without a decimal point, quarter degrees with "."."""
    return "%d" % v if v == int(v) else ("%.2f" % v).rstrip("0")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--render", metavar="DIR", help="write pictures of the simulated maps here")
    args = ap.parse_args()

    recs = mapdata.read_mapper()
    mask = mapdata.land_mask(recs)
    coast = Coast(recs)
    print("required clearance: %.1f km from every coastline step (%.2f pixels of rounding, %.1f km for the cap's "
          "edge, %.0f km margin); %.1f km from the longest step (%.1f km)" % (
              required_clearance_km(0.0), PIXEL_REACH_PX, CAP_ARC_KM, MARGIN_KM, coast.required_km.max(),
              coast.step_km.max()))
    lat, lon, clearance, patches, fine = candidates(mask, coast)
    print("candidates: %d water points clear of every coast (%d of them on the quarter-degree grid), in %d "
          "patches of safe water" % (lat.size, fine, patches))
    elat, elon, eclear, ebox = enclosed_candidates(mask, coast)
    print("enclosed waters: %d quarter-degree points %.0f km or more from every coast (%s)" % (
        elat.size, ENCLOSED_CLEARANCE_KM, ", ".join("%s %d" % (w[0], (ebox == k).sum())
                                                      for k, w in enumerate(ENCLOSED_WATERS))))
    open_count = lat.size
    lat, lon = np.concatenate([lat, elat]), np.concatenate([lon, elon])
    clearance = np.concatenate([clearance, eclear])
    box = np.concatenate([np.full(open_count, -1), ebox])

    homes = NAMED_HOMES + home_list(SIM_HOMES, 0.5)
    regions = np.empty((len(homes) + 1, lat.size), dtype=np.int32)
    miller = MillerModel(recs, mask)
    regions[0] = miller.evaluate(lat, lon)
    summaries = [MapSummary(miller)]
    for k, (reg, summ) in enumerate(simulate_all(homes, recs, mask, lat, lon, True), start=1):
        regions[k] = reg
        summaries.append(summ)
    safe = (regions != -1).all(axis=0)
    print("fail on the Miller map: %d; on an azimuthal map: %d; safe on all %d maps: %d" % (
        (regions[0] == -1).sum(), (regions[1:] == -1).any(axis=0).sum(), len(homes) + 1, safe.sum()))

    base = base_grid(lat, lon) & (box < 0)
    chosen = select(regions, safe, clearance, base)
    print("chosen: %d seeds (%d of them from the %d-degree grid)" % (
        chosen.sum(), (chosen & base).sum(), BASE_SPACING_DEG))

    # Independent homes and each seed's worst home: the chosen seeds must hold there too.
    enclosed = chosen & (box >= 0)
    check = home_list(CHECK_HOMES, 0.25) + worst_cap_homes(coast, lat[chosen & (box < 0)], lon[chosen & (box < 0)]) \
        + near_cap_homes(lat[enclosed], lon[enclosed])
    failures = 0
    chosen_idx = np.nonzero(chosen)[0]
    for (name, a, o), (reg, _) in zip(check, simulate_all(check, recs, mask, lat[chosen_idx], lon[chosen_idx], False)):
        bad = chosen_idx[(reg == -1) & chosen[chosen_idx]]
        if bad.size:
            failures += bad.size
            print("  check home %s: seeds %s fail, dropped" % (name, [(lat[i], lon[i]) for i in bad]))
            chosen[bad] = False
    print("check on %d other homes, the worst home of each open-water seed and %d homes near the cap of the %d "
          "enclosed-water seeds: %d failures" % (CHECK_HOMES, len(check) - CHECK_HOMES - chosen[box < 0].sum(),
                                                  enclosed.sum(), failures))
    print("enclosed-water seeds: %s" % ", ".join("%s %d" % (w[0], (chosen & (box == k)).sum())
                                                for k, w in enumerate(ENCLOSED_WATERS)))

    report(summaries, regions[:, chosen], len(NAMED_HOMES))

    if args.render:
        os.makedirs(args.render, exist_ok=True)
        for name, a, o in [("Miller", 0, 0)] + NAMED_HOMES:
            if name not in RENDERED:
                continue
            model = miller if name == "Miller" else AzimuthalModel(name, recs, mask, a, o)
            fname = "".join(ch if ch.isalnum() else "_" for ch in name).strip("_")
            render(model, model.evaluate(lat[chosen], lon[chosen]), os.path.join(args.render, "seeds_%s.png" % fname))

    out = os.path.join(mapdata.DATA, "paintma.txt")
    order = np.lexsort((lon[chosen], -lat[chosen]))
    lines = ["%s,%s\r\n" % (seed_text(lat[chosen][i]), seed_text(lon[chosen][i])) for i in order]
    with open(out + ".tmp", "w", newline="") as f:
        f.writelines(lines)
    os.replace(out + ".tmp", out)
    print("\npaintma.txt: %d seeds (%d in quarter degrees), %d bytes" % (
        len(lines), sum("." in ln for ln in lines), os.path.getsize(out)))


if __name__ == "__main__":
    sys.exit(main())
