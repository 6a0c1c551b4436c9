#!/usr/bin/env python3
"""Writes sample.adi, the sample log that ships with Tolvane: a few hundred QSOs in the style of a Logger32
ADIF export (APP_LOGGER32_LAT / APP_LOGGER32_LNG in decimal degrees, the longitude counted WEST positive).

The stations stand at real places (cities, islands, polar stations); every call sign is invented: a plausible
prefix of the place's country with a four-letter suffix starting "ZZ", which no licensing authority issues to
a person. Run it from any folder; the output is the same every time.

    python3 make_sample.py [output]     (default: sample.adi next to this script)
"""

import os
import random
import sys

# (prefix, place, country, latitude north, longitude east, IOTA reference or "")
PLACES = [
    # North America
    ("W1", "Boston", "United States", 42.3601, -71.0589, ""),
    ("K2", "New York", "United States", 40.7128, -74.0060, ""),
    ("W2", "Montauk, Long Island", "United States", 41.0359, -71.9545, "NA-026"),
    ("K4", "Miami", "United States", 25.7617, -80.1918, ""),
    ("W5", "Houston", "United States", 29.7604, -95.3698, ""),
    ("K0", "Denver", "United States", 39.7392, -104.9903, ""),
    ("W6", "San Francisco", "United States", 37.7749, -122.4194, ""),
    ("K7", "Seattle", "United States", 47.6062, -122.3321, ""),
    ("W9", "Chicago", "United States", 41.8781, -87.6298, ""),
    ("KL7", "Anchorage", "Alaska", 61.2181, -149.9003, ""),
    ("KL7", "Kodiak", "Alaska", 57.7900, -152.4072, "NA-019"),
    ("KH6", "Honolulu", "Hawaii", 21.3069, -157.8583, "OC-019"),
    ("VE3", "Toronto", "Canada", 43.6532, -79.3832, ""),
    ("VE2", "Montreal", "Canada", 45.5017, -73.5673, ""),
    ("VE7", "Victoria, Vancouver Island", "Canada", 48.4284, -123.3656, "NA-036"),
    ("VE6", "Calgary", "Canada", 51.0447, -114.0719, ""),
    ("VO1", "St. John's", "Canada", 47.5615, -52.7126, "NA-027"),
    ("VY0", "Iqaluit", "Canada", 63.7467, -68.5170, "NA-047"),
    ("XE1", "Mexico City", "Mexico", 19.4326, -99.1332, ""),
    ("XE2", "Monterrey", "Mexico", 25.6866, -100.3161, ""),
    ("TI2", "San Jose", "Costa Rica", 9.9281, -84.0907, ""),
    ("HP1", "Panama City", "Panama", 8.9824, -79.5199, ""),
    ("CO2", "Havana", "Cuba", 23.1136, -82.3666, "NA-015"),
    ("KP4", "San Juan", "Puerto Rico", 18.4655, -66.1057, "NA-099"),
    ("6Y5", "Kingston", "Jamaica", 17.9712, -76.7936, "NA-097"),
    ("8P6", "Bridgetown", "Barbados", 13.0975, -59.6167, "NA-021"),
    ("VP9", "Hamilton", "Bermuda", 32.2949, -64.7820, "NA-005"),
    ("OX3", "Nuuk", "Greenland", 64.1814, -51.6941, "NA-018"),
    # South America
    ("PY2", "Sao Paulo", "Brazil", -23.5505, -46.6333, ""),
    ("PY1", "Rio de Janeiro", "Brazil", -22.9068, -43.1729, ""),
    ("PY8", "Manaus", "Brazil", -3.1190, -60.0217, ""),
    ("LU1", "Buenos Aires", "Argentina", -34.6037, -58.3816, ""),
    ("LU8", "Ushuaia", "Argentina", -54.8019, -68.3030, "SA-008"),
    ("CE3", "Santiago", "Chile", -33.4489, -70.6693, ""),
    ("CE0", "Hanga Roa, Easter Island", "Easter Island", -27.1127, -109.3497, "SA-001"),
    ("OA4", "Lima", "Peru", -12.0464, -77.0428, ""),
    ("HC1", "Quito", "Ecuador", -0.1807, -78.4678, ""),
    ("HC8", "Puerto Ayora, Galapagos", "Galapagos Islands", -0.7430, -90.3137, "SA-004"),
    ("HK3", "Bogota", "Colombia", 4.7110, -74.0721, ""),
    ("YV5", "Caracas", "Venezuela", 10.4806, -66.9036, ""),
    ("9Y4", "Port of Spain", "Trinidad & Tobago", 10.6549, -61.5019, "SA-011"),
    ("CX2", "Montevideo", "Uruguay", -34.9011, -56.1645, ""),
    ("VP8", "Stanley", "Falkland Islands", -51.6977, -57.8517, "SA-002"),
    # Europe
    ("G4", "London", "England", 51.5074, -0.1278, "EU-005"),
    ("G0", "Manchester", "England", 53.4808, -2.2426, "EU-005"),
    ("GM4", "Edinburgh", "Scotland", 55.9533, -3.1883, "EU-005"),
    ("GM0", "Kirkwall, Orkney", "Scotland", 58.9810, -2.9600, "EU-009"),
    ("EI4", "Dublin", "Ireland", 53.3498, -6.2603, "EU-115"),
    ("F5", "Paris", "France", 48.8566, 2.3522, ""),
    ("F6", "Marseille", "France", 43.2965, 5.3698, ""),
    ("TK5", "Ajaccio", "Corsica", 41.9192, 8.7386, "EU-014"),
    ("DL1", "Berlin", "Fed. Rep. of Germany", 52.5200, 13.4050, ""),
    ("DL7", "Munich", "Fed. Rep. of Germany", 48.1351, 11.5820, ""),
    ("PA3", "Amsterdam", "Netherlands", 52.3676, 4.9041, ""),
    ("ON4", "Brussels", "Belgium", 50.8503, 4.3517, ""),
    ("HB9", "Zurich", "Switzerland", 47.3769, 8.5417, ""),
    ("OE1", "Vienna", "Austria", 48.2082, 16.3738, ""),
    ("I2", "Milan", "Italy", 45.4642, 9.1900, ""),
    ("I0", "Rome", "Italy", 41.9028, 12.4964, ""),
    ("IT9", "Palermo", "Sicily", 38.1157, 13.3615, "EU-025"),
    ("IS0", "Cagliari", "Sardinia", 39.2238, 9.1217, "EU-024"),
    ("EA4", "Madrid", "Spain", 40.4168, -3.7038, ""),
    ("EA6", "Palma, Mallorca", "Balearic Islands", 39.5696, 2.6502, "EU-004"),
    ("CT1", "Lisbon", "Portugal", 38.7223, -9.1393, ""),
    ("CU2", "Ponta Delgada", "Azores", 37.7412, -25.6756, "EU-003"),
    ("SM5", "Stockholm", "Sweden", 59.3293, 18.0686, ""),
    ("LA5", "Oslo", "Norway", 59.9139, 10.7522, ""),
    ("LA8", "Tromso", "Norway", 69.6492, 18.9553, "EU-033"),
    ("JW5", "Longyearbyen", "Svalbard", 78.2232, 15.6267, "EU-026"),
    ("OH2", "Helsinki", "Finland", 60.1699, 24.9384, ""),
    ("OZ1", "Copenhagen", "Denmark", 55.6761, 12.5683, "EU-029"),
    ("TF3", "Reykjavik", "Iceland", 64.1466, -21.9426, "EU-021"),
    ("SP5", "Warsaw", "Poland", 52.2297, 21.0122, ""),
    ("OK1", "Prague", "Czech Republic", 50.0755, 14.4378, ""),
    ("HA5", "Budapest", "Hungary", 47.4979, 19.0402, ""),
    ("YO3", "Bucharest", "Romania", 44.4268, 26.1025, ""),
    ("LZ1", "Sofia", "Bulgaria", 42.6977, 23.3219, ""),
    ("SV1", "Athens", "Greece", 37.9838, 23.7275, ""),
    ("SV9", "Heraklion", "Crete", 35.3387, 25.1442, "EU-015"),
    ("9H1", "Valletta", "Malta", 35.8989, 14.5146, "EU-023"),
    ("UA3", "Moscow", "European Russia", 55.7558, 37.6173, ""),
    ("UA1", "Saint Petersburg", "European Russia", 59.9311, 30.3609, ""),
    ("UR5", "Kyiv", "Ukraine", 50.4501, 30.5234, ""),
    ("ES1", "Tallinn", "Estonia", 59.4370, 24.7536, ""),
    # Africa
    ("ZS6", "Johannesburg", "South Africa", -26.2041, 28.0473, ""),
    ("ZS1", "Cape Town", "South Africa", -33.9249, 18.4241, ""),
    ("5Z4", "Nairobi", "Kenya", -1.2921, 36.8219, ""),
    ("5H3", "Zanzibar", "Tanzania", -6.1659, 39.2026, "AF-032"),
    ("SU1", "Cairo", "Egypt", 30.0444, 31.2357, ""),
    ("CN8", "Casablanca", "Morocco", 33.5731, -7.5898, ""),
    ("EA8", "Santa Cruz de Tenerife", "Canary Islands", 28.4636, -16.2518, "AF-004"),
    ("CT3", "Funchal", "Madeira Islands", 32.6669, -16.9241, "AF-014"),
    ("D4", "Praia", "Cape Verde", 14.9330, -23.5133, "AF-005"),
    ("6W1", "Dakar", "Senegal", 14.7167, -17.4677, ""),
    ("5N7", "Lagos", "Nigeria", 6.5244, 3.3792, ""),
    ("9G1", "Accra", "Ghana", 5.6037, -0.1870, ""),
    ("S9", "Sao Tome", "Sao Tome & Principe", 0.3365, 6.7273, "AF-023"),
    ("9J2", "Lusaka", "Zambia", -15.3875, 28.3228, ""),
    ("5R8", "Antananarivo", "Madagascar", -18.8792, 47.5079, "AF-013"),
    ("3B8", "Port Louis", "Mauritius", -20.1609, 57.5012, "AF-049"),
    ("FR5", "Saint-Denis", "Reunion Island", -20.8821, 55.4507, "AF-016"),
    ("S79", "Victoria, Mahe", "Seychelles", -4.6191, 55.4513, "AF-024"),
    ("ET3", "Addis Ababa", "Ethiopia", 9.0300, 38.7400, ""),
    ("ZD7", "Jamestown", "St. Helena", -15.9244, -5.7181, "AF-022"),
    # Asia
    ("JA1", "Tokyo", "Japan", 35.6762, 139.6503, "AS-007"),
    ("JA3", "Osaka", "Japan", 34.6937, 135.5023, "AS-007"),
    ("JA8", "Sapporo", "Japan", 43.0618, 141.3545, "AS-078"),
    ("JR6", "Naha, Okinawa", "Japan", 26.2124, 127.6809, "AS-017"),
    ("HL1", "Seoul", "Republic of Korea", 37.5665, 126.9780, ""),
    ("BY1", "Beijing", "China", 39.9042, 116.4074, ""),
    ("BA4", "Shanghai", "China", 31.2304, 121.4737, ""),
    ("VR2", "Hong Kong", "Hong Kong", 22.3193, 114.1694, "AS-006"),
    ("BV2", "Taipei", "Taiwan", 25.0330, 121.5654, "AS-020"),
    ("DU1", "Manila", "Philippines", 14.5995, 120.9842, "OC-042"),
    ("HS0", "Bangkok", "Thailand", 13.7563, 100.5018, ""),
    ("9V1", "Singapore", "Singapore", 1.3521, 103.8198, "AS-019"),
    ("9M2", "Kuala Lumpur", "West Malaysia", 3.1390, 101.6869, ""),
    ("YB0", "Jakarta", "Indonesia", -6.2088, 106.8456, "OC-021"),
    ("VU2", "New Delhi", "India", 28.6139, 77.2090, ""),
    ("VU2", "Mumbai", "India", 19.0760, 72.8777, ""),
    ("4S7", "Colombo", "Sri Lanka", 6.9271, 79.8612, "AS-003"),
    ("AP2", "Karachi", "Pakistan", 24.8607, 67.0011, ""),
    ("A6", "Dubai", "United Arab Emirates", 25.2048, 55.2708, ""),
    ("HZ1", "Riyadh", "Saudi Arabia", 24.7136, 46.6753, ""),
    ("4X4", "Tel Aviv", "Israel", 32.0853, 34.7818, ""),
    ("TA1", "Istanbul", "Turkey", 41.0082, 28.9784, ""),
    ("5B4", "Nicosia", "Cyprus", 35.1856, 33.3823, "AS-004"),
    ("UN7", "Almaty", "Kazakhstan", 43.2220, 76.8512, ""),
    ("UA9", "Novosibirsk", "Asiatic Russia", 55.0084, 82.9357, ""),
    ("UA0", "Vladivostok", "Asiatic Russia", 43.1155, 131.8855, ""),
    ("UA0", "Yuzhno-Sakhalinsk", "Asiatic Russia", 46.9641, 142.7285, "AS-018"),
    ("JT1", "Ulaanbaatar", "Mongolia", 47.8864, 106.9057, ""),
    ("9N1", "Kathmandu", "Nepal", 27.7172, 85.3240, ""),
    # Oceania
    ("VK2", "Sydney", "Australia", -33.8688, 151.2093, ""),
    ("VK3", "Melbourne", "Australia", -37.8136, 144.9631, ""),
    ("VK4", "Brisbane", "Australia", -27.4698, 153.0251, ""),
    ("VK6", "Perth", "Australia", -31.9505, 115.8605, ""),
    ("VK8", "Darwin", "Australia", -12.4634, 130.8456, ""),
    ("VK7", "Hobart", "Australia", -42.8821, 147.3272, "OC-006"),
    ("ZL1", "Auckland", "New Zealand", -36.8485, 174.7633, "OC-036"),
    ("ZL2", "Wellington", "New Zealand", -41.2865, 174.7762, "OC-036"),
    ("ZL3", "Christchurch", "New Zealand", -43.5321, 172.6362, "OC-134"),
    ("3D2", "Suva", "Fiji", -18.1416, 178.4419, "OC-016"),
    ("FO5", "Papeete", "French Polynesia", -17.5516, -149.5585, "OC-046"),
    ("KH2", "Hagatna", "Guam", 13.4443, 144.7937, "OC-026"),
    ("P29", "Port Moresby", "Papua New Guinea", -9.4438, 147.1803, "OC-034"),
    ("5W1", "Apia", "Samoa", -13.8507, -171.7514, "OC-097"),
    ("T30", "Tarawa", "Western Kiribati", 1.4518, 173.0000, "OC-017"),
    ("FK8", "Noumea", "New Caledonia", -22.2558, 166.4505, "OC-032"),
    ("ZL7", "Waitangi", "Chatham Islands", -43.9535, -176.5597, "OC-038"),
    # Antarctica
    ("KC4", "Amundsen-Scott South Pole Station", "Antarctica", -89.9978, 139.2729, ""),
    ("KC4", "McMurdo Station", "Antarctica", -77.8419, 166.6863, "AN-011"),
    ("VP8", "Rothera Station", "Antarctica", -67.5681, -68.1250, "AN-001"),
    ("LU", "Esperanza Base", "Antarctica", -63.3977, -56.9973, "AN-016"),
    ("VK0", "Mawson Station", "Antarctica", -67.6027, 62.8738, "AN-016"),
]

BANDS = [  # band, a frequency in MHz inside it
    ("160M", 1.830), ("80M", 3.573), ("60M", 5.357), ("40M", 7.074), ("30M", 10.136), ("20M", 14.074),
    ("17M", 18.100), ("15M", 21.074), ("12M", 24.915), ("10M", 28.074), ("6M", 50.313), ("2M", 144.174),
]
MODES = ["SSB", "SSB", "SSB", "CW", "CW", "FT8", "FT8", "FT8", "RTTY", "PSK31", "FM", "AM"]

QSO_COUNT = 320
# Positions left out for these QSO numbers (they show up as "Unable to Plot").
WITHOUT_POSITION = {17, 58, 101, 144, 202, 263, 301}


def tag(name, value):
    return "<%s:%d>%s" % (name, len(value), value)


def invented_call(prefix, rng):
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXY"
    if not prefix[-1].isdigit():  # a prefix that ends in a letter takes a district number
        prefix += str(rng.randrange(10))
    return prefix + "ZZ" + rng.choice(letters) + rng.choice(letters)


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample.adi")
    rng = random.Random(20090214)
    lines = [
        "Sample log for Tolvane, in the style of a Logger32 ADIF export.",
        "Real places, invented call signs. APP_LOGGER32_LNG counts west as positive.",
        tag("ADIF_VER", "3.1.0"),
        tag("PROGRAMID", "TolvaneSample"),
        "<EOH>",
        "",
    ]
    # Every place once, then random ones; the Boston station comes first.
    order = list(range(len(PLACES))) + [rng.randrange(len(PLACES)) for _ in range(QSO_COUNT - len(PLACES))]
    calls = {}
    for n, index in enumerate(order, start=1):
        prefix, place, country, lat, lon, iota = PLACES[index]
        call = calls.get(index)
        if call is None or rng.random() < 0.3:  # some stations are worked more than once
            call = invented_call(prefix, rng)
            calls[index] = call
        band, freq = rng.choice(BANDS)
        mode = rng.choice(MODES)
        if band == "30M" and mode in ("SSB", "AM", "FM"):
            mode = "CW"  # no telephony on 30 m
        elif mode == "FM" and band not in ("10M", "6M", "2M"):
            mode = "SSB"
        heard = n % 23 == 0
        day = 1 + (n * 7) % 28
        month = 1 + (n * 5) % 12
        fields = [
            tag("CALL", call + ("=" if heard else "")),
            tag("QSO_DATE", "2008%02d%02d" % (month, day)),
            tag("TIME_ON", "%02d%02d%02d" % (rng.randrange(24), rng.randrange(60), rng.randrange(60))),
            tag("BAND", band),
            tag("FREQ", "%.3f" % (freq + rng.randrange(20) * 0.001)),
            tag("MODE", mode),
            tag("RST_SENT", "599" if mode in ("CW", "RTTY", "PSK31") else ("-10" if mode == "FT8" else "59")),
            tag("RST_RCVD", "579" if mode in ("CW", "RTTY", "PSK31") else ("-14" if mode == "FT8" else "57")),
            tag("COUNTRY", country),
        ]
        if iota:
            fields.append(tag("IOTA", iota))
        if not heard:
            roll = rng.random()
            fields.append(tag("QSL_SENT", "Y"))
            fields.append(tag("QSL_RCVD", "Y" if roll < 0.25 else "N"))
            fields.append(tag("EQSL_QSL_RCVD", "Y" if 0.25 <= roll < 0.40 else "N"))
            fields.append(tag("LOTW_QSL_RCVD", "Y" if 0.40 <= roll < 0.55 else "N"))
        if n not in WITHOUT_POSITION:
            fields.append(tag("APP_LOGGER32_LAT", "%.4f" % lat))
            fields.append(tag("APP_LOGGER32_LNG", "%.4f" % -lon))
        fields.append(tag("APP_LOGGER32_COUNTRY", country))
        # Two lines per record, as the exporter writes them.
        half = len(fields) // 2
        lines.append(" ".join(fields[:half]))
        lines.append(" ".join(fields[half:]) + " <EOR>")
    with open(out_path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("latin-1"))


if __name__ == "__main__":
    main()
