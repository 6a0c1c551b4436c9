#!/usr/bin/python3
"""Writes the land polygons of the awards:

- data/EntityRegions.txt: the land of each current DXCC entity of data/Countries.txt;
- data/StateRegions.txt: the US states (and DC), the Canadian provinces and
  territories and the Australian states and territories.

    tools/make_entity_polygons.py [entities|states]

The land comes from GMT's Digital Chart of the World (Debian's gmt-dcw, LGPL-3+),
read through `gmt coast -E<code> -M` (apt-get install gmt gmt-dcw), and is
worked with Debian's python3-shapely. An entity is the polygons of one or more
DCW countries or states, the parts of them inside or outside a few boxes (islands
of a country that are entities of their own), or cut along a line (England,
Scotland, Wales). An entity with no land of its own in DCW, or with less than
MIN_LAND_KM2 of it, is a disc of DISC_KM around its position in Countries.txt,
less the land of every other entity. Polygons are simplified to SIMPLIFY degrees
(about 1.5 km).

The files, CR LF, in the form of the zone files:
    # comment lines
    Z <number> <label latitude> <label longitude> <tag>
    R <point count>
    <latitude> <longitude>          (that many lines; degrees, 3 decimals)
The entity file's number is the DXCC entity, its tag "land" or "disc"; the state
file numbers its regions 1, 2, ... and tags them "US:TX", "CA:ON", "AU:NSW".
A ring that crosses the date line runs on past +-180 degrees instead of wrapping.
"""

import math
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from shapely.geometry import MultiPolygon, Polygon, box
from shapely.ops import unary_union

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIMPLIFY = 0.015
DISC_KM = 100
MIN_LAND_KM2 = 30
EARTH_KM = 6371.0
# Land smaller than this is left out (rocks and sand bars), unless it is all the entity has.
MIN_PART_KM2 = 2
MEND = 0.002


def B(lat0, lat1, lon0, lon1):
    return (lat0, lat1, lon0, lon1)


# Entities that are a country of DCW whole need no line here: COUNTRY below maps them.
# Each entry: DXCC -> dict(codes=[...], select=[boxes], drop=[boxes], clip=polygon, cut=[polygons]).
# A box is (lat0, lat1, lon0, lon1); a part is in it when its representative point is.
SCOTLAND = Polygon([(-4.0, 54.6), (-3.10, 54.97), (-2.85, 55.05), (-2.68, 55.17), (-2.30, 55.35),
                    (-2.20, 55.63), (-2.03, 55.81), (-1.0, 55.9), (0.0, 61.5), (-9.5, 61.5), (-9.5, 55.4),
                    (-5.9, 55.4), (-5.3, 55.0), (-5.0, 54.6)])
WALES = Polygon([(-3.3, 53.6), (-3.05, 53.25), (-2.92, 53.17), (-2.75, 53.0), (-3.05, 52.93), (-3.02, 52.75),
                 (-3.10, 52.6), (-3.0, 52.34), (-3.12, 52.1), (-2.95, 51.9), (-2.68, 51.8), (-2.65, 51.6),
                 (-3.2, 51.35), (-5.8, 51.3), (-5.8, 53.6)])
NORTHERN_IRELAND = [B(53.9, 55.0, -8.3, -5.3), B(55.0, 55.4, -8.3, -5.9)]
ASIATIC_RUSSIA = ["SVE", "CHE", "KGN", "TYU", "KHM", "YAN", "OMS", "TOM", "NVS", "ALT", "AL", "KEM", "KK", "TY",
                  "KYA", "IRK", "BU", "ZAB", "SA", "AMU", "YEV", "KHA", "PRI", "SAK", "MAG", "KAM", "CHU"]
EUROPEAN_RUSSIA = ["AD", "ARK", "AST", "BA", "BEL", "BRY", "CE", "CU", "DA", "IN", "IVA", "KB", "KC", "KDA", "KIR",
                   "KL", "KLU", "KO", "KOS", "KR", "KRS", "LEN", "LIP", "ME", "MO", "MOS", "MOW", "MUR", "NEN", "NGR",
                   "NIZ", "ORE", "ORL", "PER", "PNZ", "PSK", "ROS", "RYA", "SAM", "SAR", "SE", "SMO", "SPE", "STA",
                   "TA", "TAM", "TUL", "TVE", "UD", "ULY", "VGG", "VLA", "VLG", "VOR", "YAR"]
FRANZ_JOSEF = B(79.5, 82.5, 44, 66)
# DC counts as Maryland for the states award: it is written into Maryland.
US_STATES = ["AL", "AR", "AZ", "CA", "CO", "CT", "DE", "FL", "GA", "IA", "ID", "IL", "IN", "KS", "KY", "LA",
             "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT", "NC", "ND", "NE", "NH", "NJ", "NM", "NV", "NY", "OH",
             "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VA", "VT", "WA", "WI", "WV", "WY"]
CA_REGIONS = ["AB", "BC", "MB", "NB", "NL", "NS", "NT", "NU", "ON", "PE", "QC", "SK", "YT"]
AU_STATES = ["ACT", "NSW", "NT", "QLD", "SA", "TAS", "VIC", "WA"]

KURE = B(28.2, 28.6, -178.6, -178.1)
LORD_HOWE, MACQUARIE, WILLIS, MELLISH = B(-32, -31, 158.8, 159.4), B(-55, -54.2, 158.6, 159.1), \
    B(-16.8, -15.8, 149.5, 150.5), B(-17.8, -17.2, 155.5, 156.2)
SABLE, ST_PAUL_CA = B(43.8, 44.1, -60.3, -59.6), B(46.9, 47.3, -60.4, -59.9)
EASTER, JUAN_FERNANDEZ, SAN_FELIX = B(-27.4, -26.9, -109.6, -109.0), B(-34.0, -33.4, -81.0, -78.6), \
    B(-26.5, -26.1, -80.3, -79.8)
GALAPAGOS = B(-1.6, 1.8, -92.2, -89.0)
SAN_ANDRES, MALPELO = B(12.0, 16.5, -82.0, -78.0), B(3.8, 4.2, -81.8, -81.4)
REVILLAGIGEDO = B(18.2, 19.5, -115.0, -110.5)
COCOS_CR = B(5.4, 5.7, -87.2, -86.9)
NORONHA, ST_PETER_PAUL, TRINDADE = B(-4.1, -3.7, -32.7, -32.2), B(0.7, 1.1, -29.5, -29.1), \
    B(-20.7, -20.3, -29.5, -28.7)
AVES = B(15.5, 15.8, -63.8, -63.4)
JAN_MAYEN, SVALBARD = B(70.7, 71.3, -9.2, -7.8), B(74, 81, 10, 35)
CRETE, DODECANESE, ATHOS = B(34.7, 35.7, 23.4, 26.4), B(35.3, 37.6, 26.2, 28.4), B(39.9, 40.45, 23.98, 24.45)
OGASAWARA, MINAMI_TORISHIMA = B(24.0, 28.0, 140.5, 143.0), B(24.1, 24.5, 153.8, 154.2)
PRATAS = B(20.5, 20.9, 116.5, 117.0)
EAST_MALAYSIA = B(0.5, 7.5, 109.5, 119.5)
TEMOTU = B(-12.5, -9.7, 165.5, 170.5)
W_KIRIBATI, C_KIRIBATI, E_KIRIBATI, BANABA = B(-3, 4, 172, 177.5), B(-5, -2, -175, -170), B(-12, 5, -161, -150), \
    B(-1.0, -0.7, 169.4, 169.7)
ROTUMA = B(-12.7, -12.2, 176.8, 177.4)
CHATHAM, KERMADEC, NZ_SUBANTARCTIC = B(-44.5, -43.5, -177, -176), B(-31.5, -29, -179, -177.5), B(-53, -47, 165, 170)
SOUTH_COOK, NORTH_COOK = B(-23, -18, -161, -157), B(-14, -8, -166, -157)
SWAINS = B(-11.1, -11.0, -171.2, -171.0)
CHESTERFIELD = B(-22, -19, 157, 159.5)
AUSTRAL, MARQUESAS = B(-28.5, -21.5, -155, -143), B(-11, -7.5, -141.5, -138)
DUCIE = B(-24.8, -24.6, -125, -124.6)
SABA_STATIA = B(17.4, 17.7, -63.3, -62.9)
GUANTANAMO = box(-75.25, 19.87, -75.05, 20.02)
ANNOBON = B(-1.6, -1.3, 5.5, 5.7)
CEUTA_MELILLA = B(35.1, 36.0, -5.5, -2.8)
BALEARIC, CANARY = B(38.5, 40.2, 1.0, 4.5), B(27.5, 29.5, -18.5, -13.2)
AZORES, MADEIRA = B(36.8, 40.0, -31.5, -24.5), B(29.9, 33.2, -17.4, -15.8)
CORSICA, SARDINIA = B(41.3, 43.1, 8.4, 9.7), B(38.8, 41.4, 8.0, 10.0)
AGALEGA, RODRIGUEZ = B(-17, -10, 55.5, 60), B(-20, -19.5, 63.2, 63.6)
AMSTERDAM, CROZET, KERGUELEN = B(-39, -37.5, 77, 78), B(-46.6, -46.2, 50, 52.5), B(-50.2, -48.4, 68.5, 70.8)
GLORIOSO, JUAN_DE_NOVA, TROMELIN = B(-11.7, -11.4, 47.2, 47.5), B(-22.5, -17, 39.5, 43), B(-16, -15.8, 54.4, 54.6)
SOUTH_GEORGIA, SOUTH_SANDWICH = B(-55.2, -53.5, -38.5, -35.5), B(-60, -56, -28.5, -26)
ANDAMAN, LAKSHADWEEP = B(6.5, 14, 92, 94.5), B(8, 12.5, 71.5, 74)
SOUTH_SHETLAND, SOUTH_ORKNEY, PETER_1 = B(-63.5, -61, -62.5, -54), B(-61.2, -60.4, -47, -44), B(-69, -68.6, -91, -90)
PRINCE_EDWARD = B(-47.1, -46.6, 37.5, 38.1)
ST_HELENA, ASCENSION, TRISTAN = B(-16.1, -15.8, -5.9, -5.6), B(-8.1, -7.8, -14.5, -14.2), B(-41, -37, -13, -9.5)
# Cyprus: the Sovereign Base Areas of Akrotiri and Dhekelia, boxes around each.
SBA = [box(32.86, 34.56, 33.07, 34.66), box(33.62, 34.96, 33.90, 35.08)]


def discs_at(lat, lon, km):
    return {"disc_at": (lat, lon, km)}


SPECS = {
    1: dict(codes=["CA"], drop=[SABLE, ST_PAUL_CA]),
    4: dict(codes=["MU"], select=[AGALEGA]),
    5: dict(codes=["AX"]),
    6: dict(codes=["US.AK"]),
    10: dict(codes=["TF"], select=[AMSTERDAM]),
    11: dict(codes=["IN"], select=[ANDAMAN]),
    13: dict(codes=["AQ"], drop=[SOUTH_SHETLAND, SOUTH_ORKNEY, PETER_1]),
    15: dict(codes=["RU." + s for s in ASIATIC_RUSSIA]),
    16: dict(codes=["NZ"], select=[NZ_SUBANTARCTIC]),
    17: dict(codes=["VE"], select=[AVES]),
    20: dict(codes=["UM"], select=[B(-0.3, 0.9, -176.7, -176.4)]),
    21: dict(codes=["ES"], select=[BALEARIC]),
    24: dict(codes=["BV"]),
    29: dict(codes=["ES"], select=[CANARY]),
    31: dict(codes=["KI"], select=[C_KIRIBATI]),
    32: dict(codes=["ES"], select=[CEUTA_MELILLA]),
    33: dict(codes=["IO"]),
    34: dict(codes=["NZ"], select=[CHATHAM]),
    37: dict(codes=["CR"], select=[COCOS_CR]),
    40: dict(codes=["GR"], select=[CRETE]),
    41: dict(codes=["TF"], select=[CROZET]),
    43: dict(codes=["PR"], select=[B(18.0, 18.2, -67.95, -67.8)]),
    45: dict(codes=["GR"], select=[DODECANESE]),
    46: dict(codes=["MY"], select=[EAST_MALAYSIA]),
    47: dict(codes=["CL"], select=[EASTER]),
    48: dict(codes=["KI"], select=[E_KIRIBATI]),
    49: dict(codes=["GQ"], drop=[ANNOBON]),
    50: dict(codes=["MX"], drop=[REVILLAGIGEDO]),
    54: dict(codes=["RU." + s for s in EUROPEAN_RUSSIA], drop=[FRANZ_JOSEF]),
    56: dict(codes=["BR"], select=[NORONHA]),
    61: dict(codes=["RU.ARK"], select=[FRANZ_JOSEF]),
    63: dict(codes=["GF"]),
    71: dict(codes=["EC"], select=[GALAPAGOS]),
    99: dict(codes=["TF"], select=[GLORIOSO]),
    105: dict(codes=["CU"], clip=GUANTANAMO),
    70: dict(codes=["CU"], cut=[GUANTANAMO]),
    108: dict(codes=["BR"], drop=[NORONHA, ST_PETER_PAUL, TRINDADE]),
    110: dict(codes=["US.HI"], drop=[KURE]),
    111: dict(codes=["HM"]),
    112: dict(codes=["CL"], drop=[EASTER, JUAN_FERNANDEZ, SAN_FELIX]),
    116: dict(codes=["CO"], drop=[SAN_ANDRES, MALPELO]),
    118: dict(codes=["SJ"], select=[JAN_MAYEN]),
    120: dict(codes=["EC"], drop=[GALAPAGOS]),
    123: dict(codes=["UM"], select=[B(16.6, 16.9, -169.7, -169.4)]),
    124: dict(codes=["TF"], select=[JUAN_DE_NOVA]),
    125: dict(codes=["CL"], select=[JUAN_FERNANDEZ]),
    126: dict(codes=["RU.KGD"]),
    131: dict(codes=["TF"], select=[KERGUELEN]),
    133: dict(codes=["NZ"], select=[KERMADEC]),
    138: dict(codes=["US.HI"], select=[KURE]),
    147: dict(codes=["AU"], select=[LORD_HOWE]),
    148: dict(codes=["VE"], drop=[AVES]),
    149: dict(codes=["PT"], select=[AZORES]),
    150: dict(codes=["AU"], drop=[LORD_HOWE, MACQUARIE, WILLIS, MELLISH]),
    153: dict(codes=["AU"], select=[MACQUARIE]),
    161: dict(codes=["CO"], select=[MALPELO]),
    162: dict(codes=["NC"], drop=[CHESTERFIELD]),
    165: dict(codes=["MU"], drop=[AGALEGA, RODRIGUEZ]),
    166: dict(codes=["MP"]),
    170: dict(codes=["NZ"], drop=[CHATHAM, KERMADEC, NZ_SUBANTARCTIC]),
    171: dict(codes=["AU"], select=[MELLISH]),
    172: dict(codes=["PN"], drop=[DUCIE]),
    174: dict(codes=["UM"], select=[B(28.1, 28.3, -177.5, -177.2)]),
    175: dict(codes=["PF"], drop=[AUSTRAL, MARQUESAS]),
    176: dict(codes=["FJ"], drop=[ROTUMA]),
    177: dict(codes=["JP"], select=[MINAMI_TORISHIMA]),
    180: dict(codes=["GR"], clip=box(ATHOS[2], ATHOS[0], ATHOS[3], ATHOS[1])),
    185: dict(codes=["SB"], drop=[TEMOTU]),
    191: dict(codes=["CK"], select=[NORTH_COOK]),
    192: dict(codes=["JP"], select=[OGASAWARA]),
    195: dict(codes=["GQ"], select=[ANNOBON]),
    197: dict(codes=["UM"], select=[B(5.7, 6.0, -162.3, -161.9), B(-0.5, -0.3, -160.1, -159.9)]),
    199: dict(codes=["AQ"], select=[PETER_1]),
    201: dict(codes=["ZA"], select=[PRINCE_EDWARD]),
    202: dict(codes=["PR"], drop=[B(18.0, 18.2, -67.95, -67.8)]),
    204: dict(codes=["MX"], select=[REVILLAGIGEDO]),
    205: dict(codes=["SH"], select=[ASCENSION]),
    207: dict(codes=["MU"], select=[RODRIGUEZ]),
    211: dict(codes=["CA"], select=[SABLE]),
    214: dict(codes=["FR"], select=[CORSICA]),
    215: dict(codes=["CY"], cut=SBA),
    216: dict(codes=["CO"], select=[SAN_ANDRES]),
    217: dict(codes=["CL"], select=[SAN_FELIX]),
    223: dict(codes=["GB"], drop=NORTHERN_IRELAND, cut=[SCOTLAND, WALES]),
    225: dict(codes=["IT"], select=[SARDINIA]),
    227: dict(codes=["FR"], drop=[CORSICA]),
    234: dict(codes=["CK"], select=[SOUTH_COOK]),
    235: dict(codes=["GS"], select=[SOUTH_GEORGIA]),
    236: dict(codes=["GR"], drop=[CRETE, DODECANESE], cut=[box(ATHOS[2], ATHOS[0], ATHOS[3], ATHOS[1])]),
    238: dict(codes=["AQ"], select=[SOUTH_ORKNEY]),
    240: dict(codes=["GS"], select=[SOUTH_SANDWICH]),
    241: dict(codes=["AQ"], select=[SOUTH_SHETLAND]),
    248: dict(codes=["IT"], drop=[SARDINIA]),
    250: dict(codes=["SH"], select=[ST_HELENA]),
    252: dict(codes=["CA"], select=[ST_PAUL_CA]),
    253: dict(codes=["BR"], select=[ST_PETER_PAUL]),
    259: dict(codes=["SJ"], select=[SVALBARD]),
    265: dict(codes=["GB"], select=NORTHERN_IRELAND),
    272: dict(codes=["PT"], drop=[AZORES, MADEIRA]),
    256: dict(codes=["PT"], select=[MADEIRA]),
    273: dict(codes=["BR"], select=[TRINDADE]),
    274: dict(codes=["SH"], select=[TRISTAN]),
    276: dict(codes=["TF"], select=[TROMELIN]),
    279: dict(codes=["GB"], drop=NORTHERN_IRELAND, clip=SCOTLAND),
    281: dict(codes=["ES"], drop=[BALEARIC, CANARY, CEUTA_MELILLA]),
    283: dict(codes=["CY"], clip=unary_union(SBA)),
    291: dict(codes=["US." + s for s in US_STATES + ["DC"]]),
    294: dict(codes=["GB"], drop=NORTHERN_IRELAND, clip=WALES),
    297: dict(codes=["UM"], select=[B(19.2, 19.4, 166.5, 166.8)]),
    299: dict(codes=["MY"], drop=[EAST_MALAYSIA]),
    301: dict(codes=["KI"], select=[W_KIRIBATI]),
    303: dict(codes=["AU"], select=[WILLIS]),
    339: dict(codes=["JP"], drop=[OGASAWARA, MINAMI_TORISHIMA]),
    386: dict(codes=["TW"], drop=[PRATAS]),
    460: dict(codes=["FJ"], select=[ROTUMA]),
    462: dict(codes=["ZA"], drop=[PRINCE_EDWARD]),
    490: dict(codes=["KI"], select=[BANABA]),
    505: dict(codes=["TW"], select=[PRATAS]),
    507: dict(codes=["SB"], select=[TEMOTU]),
    508: dict(codes=["PF"], select=[AUSTRAL]),
    509: dict(codes=["PF"], select=[MARQUESAS]),
    512: dict(codes=["NC"], select=[CHESTERFIELD]),
    513: dict(codes=["PN"], select=[DUCIE]),
    515: dict(codes=["AS"], select=[SWAINS]),
    9: dict(codes=["AS"], drop=[SWAINS]),
    103: dict(codes=["GU"]),
    519: dict(codes=["BQ"], select=[SABA_STATIA]),
    520: dict(codes=["BQ"], drop=[SABA_STATIA]),
}

# Entities that are one DCW country whole.
COUNTRY = {
    3: "AF", 7: "AL", 12: "AI", 14: "AM", 18: "AZ", 22: "PW", 27: "BY", 35: "CX", 38: "CC", 51: "ER", 52: "EE",
    53: "ET", 60: "BS", 62: "BB", 64: "BM", 65: "VG", 66: "BZ", 69: "KY", 72: "DO", 74: "SV", 75: "GE", 76: "GT",
    77: "GD", 78: "HT", 79: "GP", 80: "HN", 82: "JM", 84: "MQ", 86: "NI", 88: "PA", 89: "TC", 90: "TT", 91: "AW",
    94: "AG", 95: "DM", 96: "MS", 97: "LC", 98: "VC", 100: "AR", 104: "BO", 106: "GG", 107: "GN", 109: "GW",
    114: "IM", 122: "JE", 129: "GY", 130: "KZ", 132: "PY", 135: "KG", 136: "PE", 137: "KR", 140: "SR", 141: "FK",
    143: "LA", 144: "UY", 145: "LV", 146: "LT", 157: "NR", 158: "VU", 159: "MV", 160: "TO", 163: "PG",
    168: "MH", 169: "YT", 173: "FM", 179: "MD", 181: "MZ", 187: "NE", 188: "NU", 189: "NF", 190: "WS", 203: "AD",
    206: "AT", 209: "BE", 212: "BG", 213: "MF", 219: "ST", 221: "DK", 222: "FO", 224: "FI", 230: "DE", 232: "SO",
    233: "GI", 237: "GL", 239: "HU", 242: "IS", 245: "IE", 249: "KN", 251: "LI", 254: "LU", 257: "MT", 260: "MC",
    262: "TJ", 263: "NL", 266: "NO", 269: "PL", 270: "TK", 275: "RO", 277: "PM", 278: "SM", 280: "TM", 282: "TV",
    284: "SE", 285: "VI", 286: "UG", 287: "CH", 288: "UA", 292: "UZ", 293: "VN", 295: "VA", 296: "RS", 298: "WF",
    302: "EH", 304: "BH", 305: "BD", 306: "BT", 308: "CR", 309: "MM", 312: "KH", 315: "LK", 318: "CN", 321: "HK",
    324: "IN", 327: "ID", 330: "IR", 333: "IQ", 336: "IL", 342: "JO", 344: "KP", 345: "BN", 348: "KW", 354: "LB",
    363: "MN", 369: "NP", 370: "OM", 372: "PK", 375: "PH", 376: "QA", 378: "SA", 379: "SC", 381: "SG", 382: "DJ",
    384: "SY", 387: "TH", 390: "TR", 391: "AE", 400: "DZ", 401: "AO", 402: "BW", 404: "BI", 406: "CM", 408: "CF",
    409: "CV", 410: "TD", 411: "KM", 412: "CG", 414: "CD", 416: "BJ", 420: "GA", 422: "GM", 424: "GH", 428: "CI",
    430: "KE", 432: "LS", 434: "LR", 436: "LY", 438: "MG", 440: "MW", 442: "ML", 444: "MR", 446: "MA", 450: "NG",
    452: "ZW", 453: "RE", 454: "RW", 456: "SN", 458: "SL", 464: "NA", 466: "SD", 468: "SZ", 470: "TZ", 474: "TN",
    478: "EG", 480: "BF", 482: "ZM", 483: "TG", 492: "YE", 497: "HR", 499: "SI", 501: "BA", 502: "MK", 503: "CZ",
    504: "SK", 510: "PS", 511: "TL", 514: "ME", 516: "BL", 517: "CW", 518: "SX", 521: "SS", 522: "XK", 63: "GF",
}
# India without the island groups that are entities of their own.
SPECS[324] = dict(codes=["IN"], drop=[ANDAMAN, LAKSHADWEEP])
SPECS[142] = dict(codes=["IN"], select=[LAKSHADWEEP])
# Enclaves far smaller than any disc: a small disc on the place itself, kept whole over the country around it.
ENCLAVES = {117: (46.2105, 6.1375, 0.5), 246: (41.9051, 12.4811, 0.3), 289: (40.7490, -73.9680, 0.5)}

# Entities on a continent with little land: their land alone, never a disc over the sea around them.
LAND_ONLY = {233, 260, 295}

_dumps = {}


def dcw(code):
    """The polygons of a DCW country or state, as lists of (outer, [holes]) in longitude, latitude."""
    if code in _dumps:
        return _dumps[code]
    # In a folder of its own: gmt leaves its history file in the working folder.
    with tempfile.TemporaryDirectory() as work:
        out = subprocess.run(["gmt", "coast", "-E" + code, "-M"], capture_output=True, text=True, check=True,
                             cwd=work).stdout
    polygons = []
    ring = None
    hole = False

    def flush():
        if ring and len(ring) >= 3:
            around_the_pole(ring)
            if hole and polygons:
                polygons[-1][1].append(ring)
            else:
                polygons.append((ring, []))

    for line in out.splitlines():
        if line.startswith(">"):
            flush()
            ring = []
            hole = "-Ph" in line
        elif line.strip():
            lon, lat = map(float, line.split()[:2])
            ring.append((lon, lat))
    flush()
    _dumps[code] = polygons  # none for a code the chart lacks: the entity becomes a disc
    return polygons


def around_the_pole(ring):
    """Closes a ring that goes once around the pole (Antarctica) along the map's edge and the pole: the chart
    gives the coast alone. The ring then spans -180 to 180 exactly."""
    if max(x for x, _ in ring) - min(x for x, _ in ring) < 359:
        return
    wrapped = [((x + 180) % 360 - 180, y) for x, y in ring]
    jump = next(i for i in range(len(wrapped)) if abs(wrapped[i][0] - wrapped[i - 1][0]) > 180)
    wrapped = wrapped[jump:] + wrapped[:jump]
    first, last = wrapped[0], wrapped[-1]
    pole = -90.0 if sum(y for _, y in wrapped) < 0 else 90.0
    west_to_east = first[0] < last[0]
    end, start = (180.0, -180.0) if west_to_east else (-180.0, 180.0)
    ring[:] = [(start, first[1])] + wrapped + [(end, last[1]), (end, pole), (start, pole)]


def shifted(points, by):
    return [(x + by, y) for x, y in points]


def near(lon, ref):
    """The multiple of 360 that brings a longitude within half a turn of ref."""
    return 360.0 * round((ref - lon) / 360.0)


def in_box(point, b):
    lat0, lat1, lon0, lon1 = b
    lon = point.x + near(point.x, (lon0 + lon1) / 2)
    return lat0 <= point.y <= lat1 and lon0 <= lon <= lon1


def km2(geometry):
    """Area on the sphere, near enough for small parts."""
    total = 0.0
    for p in parts(geometry):
        total += p.area * math.cos(math.radians(p.centroid.y)) * (math.pi * EARTH_KM / 180) ** 2
    return total


def parts(geometry):
    if geometry.is_empty:
        return []
    if isinstance(geometry, Polygon):
        return [geometry]
    return [g for g in getattr(geometry, "geoms", []) if isinstance(g, Polygon)]


def land_of(spec, ref_lon):
    pieces = []
    for code in spec["codes"]:
        for outer, holes in dcw(code):
            by = near(sum(x for x, _ in outer) / len(outer), ref_lon)
            poly = Polygon(shifted(outer, by), [shifted(h, by) for h in holes])
            if not poly.is_valid:
                poly = poly.buffer(0)
            for p in parts(poly):
                rep = p.representative_point()
                if spec.get("select") and not any(in_box(rep, b) for b in spec["select"]):
                    continue
                if any(in_box(rep, b) for b in spec.get("drop", [])):
                    continue
                pieces.append(p)
    if len(spec["codes"]) > 1 and pieces:
        # The states of a country do not meet exactly in the chart: close the seams between them (and only
        # those, up to MEND degrees wide), so that the country is one outline without its inner borders.
        geometry = unary_union([p.buffer(MEND, join_style=2) for p in pieces]).buffer(-MEND, join_style=2)
    else:
        geometry = unary_union(pieces) if pieces else Polygon()
    if "clip" in spec:
        geometry = geometry.intersection(spec["clip"])
    for cut in spec.get("cut", []):
        geometry = geometry.difference(cut)
    return geometry


def disc(lat, lon, km, points=72):
    ring = []
    d = km / EARTH_KM
    la, lo = math.radians(lat), math.radians(lon)
    for i in range(points):
        b = 2 * math.pi * i / points
        la2 = math.asin(math.sin(la) * math.cos(d) + math.cos(la) * math.sin(d) * math.cos(b))
        lo2 = lo + math.atan2(math.sin(b) * math.sin(d) * math.cos(la), math.cos(d) - math.sin(la) * math.sin(la2))
        ring.append((math.degrees(lo2), math.degrees(la2)))
    return Polygon(ring)


def farther_side(lat, lon, olat, olon, reach=20.0):
    """The half of the plane nearer (olat, olon) than (lat, lon), near enough on a plane whose longitudes
    shrink with the latitude; a box of `reach` degrees."""
    scale = math.cos(math.radians((lat + olat) / 2))
    olon = olon + near(olon, lon)
    ax, ay, bx, by = lon * scale, lat, olon * scale, olat
    length = math.hypot(bx - ax, by - ay) or 1.0
    ux, uy = (bx - ax) / length, (by - ay) / length
    mx, my = (ax + bx) / 2, (ay + by) / 2
    nx, ny = -uy, ux
    corners = [(mx + nx * reach, my + ny * reach), (mx - nx * reach, my - ny * reach),
               (mx - nx * reach + ux * reach, my - ny * reach + uy * reach),
               (mx + nx * reach + ux * reach, my + ny * reach + uy * reach)]
    return Polygon([(x / scale, y) for x, y in corners])


def simplified(geometry):
    kept = []
    for p in parts(geometry.simplify(SIMPLIFY, preserve_topology=True)):
        # Simplifying can leave a hole just outside its shell: mend it rather than lose the part.
        for q in parts(p) if p.is_valid else parts(p.buffer(0)):
            if km2(q) >= MIN_PART_KM2:
                kept.append(q)
    if not kept:  # tiny land: keep it unsimplified
        kept = parts(geometry)
    return kept


def rings_of(polygons):
    rings = []
    for p in polygons:
        for r in [p.exterior] + list(p.interiors):
            coords = list(r.coords)[:-1]
            if len(coords) >= 3:
                rings.append(coords)
    return rings


def label_of(polygons):
    biggest = max(polygons, key=lambda p: p.area)
    return biggest.representative_point()


def write(path, title, source_lines, regions):
    lines = ["# %s" % title] + ["# " + s for s in source_lines]
    points = 0
    for number, tag, polygons in regions:
        lab = label_of(polygons)
        lines.append("Z %d %.4f %.4f %s" % (number, lab.y, lab.x, tag))
        for ring in rings_of(polygons):
            lines.append("R %d" % len(ring))
            for lon, lat in ring:
                lines.append("%.3f %.3f" % (lat, lon))
                points += 1
    with open(path, "w", encoding="ascii", newline="") as f:
        f.write("".join(l + "\r\n" for l in lines))
    print("%s: %d regions, %d points, %d bytes" % (path, len(regions), points, os.path.getsize(path)))


def read_countries():
    entities = {}
    with open(os.path.join(REPO, "data", "Countries.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            cols = line.rstrip("\r\n").split("\t")
            entities[int(cols[0])] = (float(cols[1]), float(cols[2]), cols[3])
    return entities


def main():
    only = sys.argv[1] if len(sys.argv) > 1 else ""
    if only not in ("", "entities", "states"):
        sys.exit(__doc__)
    entities = read_countries()
    for dxcc, code in COUNTRY.items():
        SPECS.setdefault(dxcc, dict(codes=[code]))
    codes = sorted({c for s in SPECS.values() for c in s["codes"]} | {"US.DC"} |
                   {"%s.%s" % (c, s) for c, ss in (("US", US_STATES + ["AK", "HI"]), ("CA", CA_REGIONS),
                                                   ("AU", AU_STATES)) for s in ss})
    with ThreadPoolExecutor(8) as pool:
        list(pool.map(dcw, codes))
    unknown = sorted(set(SPECS) - set(entities))
    if unknown:
        sys.exit("not entities of Countries.txt: %r" % unknown)
    if only != "states":
        write_entities(entities)
    if only != "entities":
        write_states()


def write_entities(entities):
    land = {}
    for dxcc in sorted(entities):
        lat, lon, _name = entities[dxcc]
        if dxcc in SPECS:
            geometry = land_of(SPECS[dxcc], lon)
            if not geometry.is_empty and (km2(geometry) >= MIN_LAND_KM2 or dxcc in LAND_ONLY):
                land[dxcc] = simplified(geometry)
            elif not geometry.is_empty:
                land[dxcc] = None  # too small: a disc, with its own land in it
                SPECS[dxcc]["small"] = geometry
    all_land = unary_union([p for ps in land.values() if ps for p in ps])
    # Discs that overlap split the sea between them: each keeps the side nearer its own centre.
    disc_centres = [entities[d][:2] for d in sorted(entities)
                    if not land.get(d) and d not in ENCLAVES and d != 13]
    regions = []
    discs = []
    for dxcc in sorted(entities):
        lat, lon, name = entities[dxcc]
        if land.get(dxcc):
            regions.append((dxcc, "land", land[dxcc]))
            continue
        if dxcc in ENCLAVES:
            elat, elon, km = ENCLAVES[dxcc]
            regions.append((dxcc, "disc", [disc(elat, elon, km, 24)]))
            discs.append("%d %s (%.1f km)" % (dxcc, name, km))
            continue
        if dxcc == 13:
            continue
        d = disc(lat, lon, DISC_KM)
        own = SPECS.get(dxcc, {}).get("small")
        if own is not None:
            own = unary_union([p for p in parts(own)])
            d = unary_union([d, own.buffer(0)])
        for olat, olon in disc_centres:
            if (olat, olon) != (lat, lon):
                d = d.difference(farther_side(lat, lon, olat, olon))
        d = d.difference(all_land)
        kept = [q for p in parts(d.simplify(SIMPLIFY, preserve_topology=True))
                for q in (parts(p) if p.is_valid else parts(p.buffer(0)))]
        if not kept:
            sys.exit("entity %d: its disc lies all on other land" % dxcc)
        regions.append((dxcc, "disc", kept))
        discs.append("%d %s" % (dxcc, name))
    source = ["Made by tools/make_entity_polygons.py from GMT's Digital Chart of the World (Debian gmt-dcw,",
              "LGPL-3+) and data/Countries.txt; see data/README.md. Tag: land, or disc where the entity has no",
              "land of its own in the chart (or very little): a disc of %d km around its position less the" % DISC_KM,
              "land of the others."]
    write(os.path.join(REPO, "data", "EntityRegions.txt"),
          "DXCC entities: land outline rings, latitude and longitude in degrees (north and east positive).",
          source, regions)
    print("discs: " + "; ".join(discs))


def write_states():
    states = []
    number = 0
    for country, codes, ref in (("US", US_STATES + ["AK", "HI"], -100), ("CA", CA_REGIONS, -95),
                                ("AU", AU_STATES, 135)):
        for code in sorted(codes):
            number += 1
            own = ["%s.%s" % (country, code)] + (["US.DC"] if (country, code) == ("US", "MD") else [])
            geometry = land_of(dict(codes=own), ref)
            states.append((number, "%s:%s" % (country, code), simplified(geometry)))
    write(os.path.join(REPO, "data", "StateRegions.txt"),
          "US states, Canadian provinces and territories, Australian states and territories: land outline rings.",
          ["Made by tools/make_entity_polygons.py from GMT's Digital Chart of the World (Debian gmt-dcw,",
           "LGPL-3+); see data/README.md. Tag: country and ADIF STATE code."], states)


if __name__ == "__main__":
    main()
