#!/usr/bin/env python3
"""Reference values for map/tests/solar_position_test.cpp, from an independent ephemeris.

PyEphem (Debian: python3-ephem) computes the sun from VSOP87 with IAU precession and nutation and TT - UT,
a different road from the NOAA equations that map/SolarPosition.cpp evaluates. Run by hand; the output is
pasted into the test's tables.

  subsolar point: the sun's apparent geocentric right ascension and declination of date, and Greenwich
                  apparent sidereal time (longitude = RA - GAST)
  sunrise/sunset: the sun's upper limb 34' below a horizon without refraction (its centre 0.833 degrees
                  below, the NOAA convention); the first event in the UTC day, or none
"""
import datetime
import math

import ephem

INSTANTS = [
    # equinoxes and solstices of several years, found by the ephemeris itself
    *[(kind, y) for y in (1950, 1987, 2000, 2024, 2051, 2099) for kind in ("march", "june", "september", "december")],
]
ORDINARY = [
    "1950/1/1 00:00:00", "1963/8/14 06:30:00", "1987/11/3 15:45:00", "2013/5/5 12:00:00",
    "2026/12/18 20:31:00", "2037/2/10 18:20:00", "2066/10/1 03:10:00", "2100/12/31 23:00:00",
]
PLACES = {
    "Boston": (42.36, -71.06), "London": (51.5, -0.13), "Tokyo": (35.68, 139.69),
    "Sydney": (-33.87, 151.21), "Honolulu": (21.3, -157.86), "Quito": (-0.18, -78.47),
    "Reykjavik": (64.15, -21.94), "Tromso": (69.65, 18.96), "McMurdo": (-77.85, 166.67),
}
DAYS = ["1955/3/21", "1979/6/21", "2000/12/21", "2024/3/20", "2024/6/20", "2024/9/22", "2024/12/21",
        "2031/4/17", "2075/8/2", "2099/11/9"]


def subsolar(date):
    obs = ephem.Observer()
    obs.lat, obs.lon, obs.elevation, obs.pressure = "0", "0", 0, 0
    obs.date = date
    obs.epoch = date
    sun = ephem.Sun(obs)
    lon = math.degrees(sun.g_ra - obs.sidereal_time())
    lon = (lon + 180) % 360 - 180
    return math.degrees(sun.g_dec), lon


def event(obs, day, rising):
    sun = ephem.Sun()
    obs.date = day
    try:
        t = obs.next_rising(sun) if rising else obs.next_setting(sun)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None
    minutes = (t - ephem.Date(day)) * 1440
    return minutes if minutes < 1440 else None


def main():
    find = {"march": ephem.next_vernal_equinox, "june": ephem.next_summer_solstice,
            "september": ephem.next_autumnal_equinox, "december": ephem.next_winter_solstice}
    print("// instant (UTC), declination, subsolar longitude")
    dates = [find[k]("%d/1/1" % y) for k, y in INSTANTS] + [ephem.Date(s) for s in ORDINARY]
    for d in dates:
        t = (ephem.Date(d).datetime() + datetime.timedelta(microseconds=500000)).replace(microsecond=0)
        dec, lon = subsolar(ephem.Date(t))  # at the whole second that the table names
        print('{"%sZ", %.4f, %.4f},' % (t.isoformat(), dec, lon))
    print("// place, latitude, longitude, day, sunrise minutes, sunset minutes (-1: none)")
    for name, (lat, lon) in PLACES.items():
        obs = ephem.Observer()
        obs.lat, obs.lon, obs.elevation, obs.pressure, obs.horizon = str(lat), str(lon), 0, 0, "-0:34"
        for day in DAYS:
            r, s = event(obs, day, True), event(obs, day, False)
            y, mo, da = (int(p) for p in day.split("/"))
            print('{"%s", %.2f, %.2f, {%d, %d, %d}, %.2f, %.2f},' %
                  (name, lat, lon, y, mo, da, -1 if r is None else r, -1 if s is None else s))


if __name__ == "__main__":
    main()
