#!/usr/bin/python3
"""Writes data/Relief.jpg: the 1800 x 900 equirectangular relief picture
(column 0 at 180W, row 0 at 90N, 0.2 degree per pixel).

Elevation: the SRTM30-derived grey tiles of Debian's marble-qt-data
(maps/earth/srtm/<level>/<row>/<row>_<column>.jpg, 675 x 675 pixels, level n
has 2^(n+1) x 2^n tiles; grey 97 is sea level, brighter is higher, on a
compressed scale: about 165 at 400 m, 190 at 1600 m, 241 at 8800 m).  Level 2
(5400 x 2700) is averaged 3 x 3 down to the picture.

Land and water come from data/Mapper.pnt, the coastlines the program draws,
widened by a pixel so that coastal land on the base maps finds land colour;
glaciers and ice sheets (Micro World Data Bank II PGLACIER.PNT) are ice.
Land takes our hypsometric ramp with a light hillshade, water a plain blue.

    tools/make_relief.py
"""

import os

import numpy as np
from PIL import Image
from scipy import ndimage

import mapdata

WIDTH, HEIGHT = 1800, 900
LEVEL = 2
TILE = 675
JPEG_QUALITY = 90

SEA_LEVEL_GREY = 97
# grey level -> colour: lowland green, through yellow and tan, to brown, then
# grey-white peaks.  The grey levels stand roughly for 0, 60 m, 200 m, 400 m,
# 1000 m, 2000 m, 3200 m, 4500 m, 6000 m and 8000 m.
LAND_RAMP = [
    (97, (86, 148, 84)),
    (112, (112, 168, 92)),
    (140, (158, 192, 112)),
    (165, (206, 206, 132)),
    (180, (226, 204, 142)),
    (195, (204, 160, 102)),
    (208, (164, 112, 70)),
    (222, (138, 100, 80)),
    (232, (206, 198, 192)),
    (241, (255, 255, 255)),
]
ICE_LOW, ICE_HIGH = (222, 230, 238), (252, 253, 255)
WATER = (92, 134, 196)


def srtm_grey(tree):
    """The world grey image of one tile level, as float array."""
    rows, cols = 2 ** LEVEL, 2 ** (LEVEL + 1)
    world = np.zeros((rows * TILE, cols * TILE), dtype=np.float64)
    for r in range(rows):
        for c in range(cols):
            path = os.path.join(tree, "maps", "earth", "srtm", str(LEVEL), "%06d" % r, "%06d_%06d.jpg" % (r, c))
            with Image.open(path) as tile:
                if tile.size != (TILE, TILE):
                    raise RuntimeError("%s is %r, expected %d x %d" % (path, tile.size, TILE, TILE))
                world[r * TILE:(r + 1) * TILE, c * TILE:(c + 1) * TILE] = np.asarray(tile.convert("L"))
    return world


def block_mean(a, fy, fx):
    h, w = a.shape
    return a.reshape(h // fy, fy, w // fx, fx).mean(axis=(1, 3))


def ramp(grey, stops):
    levels = np.array([s[0] for s in stops], dtype=np.float64)
    out = np.empty(grey.shape + (3,))
    for ch in range(3):
        out[..., ch] = np.interp(grey, levels, [s[1][ch] for s in stops])
    return out


def hillshade(grey):
    """Light from the north-west; the compressed grey scale is good enough
    for shading, which only needs the direction of the slope."""
    gy, gx = np.gradient(ndimage.gaussian_filter(grey, 0.7))
    shade = (-gx + gy) / np.sqrt(2)  # +x east, +y south: light from the upper left
    return np.clip(1.0 + 0.045 * shade, 0.8, 1.15)[..., None]


def main():
    recs = mapdata.read_mapper()
    with mapdata.source_tree() as tree:
        world = srtm_grey(tree)
        with open(os.path.join(tree, "mwdbii", "PGLACIER.PNT"), "rb") as f:
            glaciers = mapdata.parse_pnt(f.read())
    fy, fx = world.shape[0] // HEIGHT, world.shape[1] // WIDTH
    grey = block_mean(world, fy, fx)

    # Land on the picture's grid: any land in the 4 x 4 cells of a fine mask,
    # then one more pixel, so coastal land of the base maps finds land colour.
    fine = mapdata.land_mask(recs, 0.05)
    land = block_mean(fine.astype(np.float64), 4, 4) > 0
    land = ndimage.binary_dilation(land, structure=np.ones((3, 3), bool))
    ice = block_mean(mapdata.land_mask(glaciers, 0.05).astype(np.float64), 4, 4) > 0.5
    lat = 90.0 - (np.arange(HEIGHT) + 0.5) * 0.2
    ice |= land & (lat[:, None] < -60.0)

    shade = hillshade(np.maximum(grey, SEA_LEVEL_GREY))
    colour = np.empty((HEIGHT, WIDTH, 3))
    colour[:] = WATER
    land_colour = ramp(np.maximum(grey, SEA_LEVEL_GREY), LAND_RAMP) * shade
    t = np.clip((grey - 160.0) / 70.0, 0, 1)[..., None]
    ice_colour = (np.array(ICE_LOW) * (1 - t) + np.array(ICE_HIGH) * t) * np.clip(shade, 0.9, 1.05)
    colour[land] = land_colour[land]
    colour[ice] = ice_colour[ice]
    img = Image.fromarray(np.clip(np.round(colour), 0, 255).astype(np.uint8), "RGB")

    out = os.path.join(mapdata.DATA, "Relief.jpg")
    img.save(out + ".tmp", "JPEG", quality=JPEG_QUALITY, subsampling=0, optimize=False, progressive=False)
    os.replace(out + ".tmp", out)
    print("Relief.jpg: %d x %d, JPEG quality %d, %d bytes" % (WIDTH, HEIGHT, JPEG_QUALITY, os.path.getsize(out)))


if __name__ == "__main__":
    main()
