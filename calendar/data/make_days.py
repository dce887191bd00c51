#!/usr/bin/env python3
"""Recomputes the sun columns of days.tsv in place; the keys, name days and the five fixed
reference rows stay as they are.

One computation per day: the sun's declination and equation of time (NOAA's solar equations)
at 12:00 of the table's clock (UTC+1), the middle of the day's events, so that sunrise and
dusk alike lie within about six hours of the instant used. From those two values: sunrise and
sunset at zenith 90.85 degrees, dawn and dusk at civil twilight (96 degrees), each rounded to
the second; day length is sunset minus sunrise.

    python3 calendar/data/make_days.py calendar/data/days.tsv
"""
import datetime
import math
import sys

LATITUDE, LONGITUDE, YEAR = 49.994, 19.005, 2024
UTC_OFFSET_MIN = 60
SAMPLE_UT_MIN = 12 * 60 - UTC_OFFSET_MIN
SUNRISE_ZENITH, TWILIGHT_ZENITH = 90.85, 96.0
# The program's own values, kept as they are.
REFERENCE_KEYS = {101, 229, 621, 1226, 1231}

DEG = math.pi / 180.0


def sun(julian_day):
    """Declination (radians) and equation of time (minutes)."""
    t = (julian_day - 2451545.0) / 36525.0
    l0 = math.fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0)
    m = 357.52911 + t * (35999.05029 - 0.0001537 * t)
    e = 0.016708634 - t * (0.000042037 + 0.0000001267 * t)
    c = (math.sin(m * DEG) * (1.914602 - t * (0.004817 + 0.000014 * t))
         + math.sin(2 * m * DEG) * (0.019993 - 0.000101 * t) + math.sin(3 * m * DEG) * 0.000289)
    omega = 125.04 - 1934.136 * t
    apparent = l0 + c - 0.00569 - 0.00478 * math.sin(omega * DEG)
    mean_obliquity = 23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0
    obliquity = mean_obliquity + 0.00256 * math.cos(omega * DEG)
    declination = math.asin(math.sin(obliquity * DEG) * math.sin(apparent * DEG))
    y = math.tan(obliquity * DEG / 2.0) ** 2
    eot = 4.0 / DEG * (y * math.sin(2 * l0 * DEG) - 2 * e * math.sin(m * DEG)
                       + 4 * e * y * math.sin(m * DEG) * math.cos(2 * l0 * DEG)
                       - 0.5 * y * y * math.sin(4 * l0 * DEG) - 1.25 * e * e * math.sin(2 * m * DEG))
    return declination, eot


def seconds(declination, eot, zenith, rising):
    cos_h = (math.cos(zenith * DEG) / (math.cos(LATITUDE * DEG) * math.cos(declination))
             - math.tan(LATITUDE * DEG) * math.tan(declination))
    h = math.acos(cos_h) / DEG
    minutes_ut = 720.0 - 4.0 * (LONGITUDE + (h if rising else -h)) - eot
    return round((minutes_ut + UTC_OFFSET_MIN) * 60.0)


def day_times(month, day):
    jd = datetime.date(YEAR, month, day).toordinal() + 1721424.5 + SAMPLE_UT_MIN / 1440.0
    decl, eot = sun(jd)
    rise = seconds(decl, eot, SUNRISE_ZENITH, True)
    sets = seconds(decl, eot, SUNRISE_ZENITH, False)
    dawn = seconds(decl, eot, TWILIGHT_ZENITH, True)
    dusk = seconds(decl, eot, TWILIGHT_ZENITH, False)
    return [rise, sets, sets - rise, dawn, dusk]


def main(path):
    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    out = []
    for line in lines:
        if not line[:1].isdigit():
            out.append(line)
            continue
        fields = line.split("\t", 6)
        key = int(fields[0])
        if key not in REFERENCE_KEYS:
            fields[1:6] = [str(v) for v in day_times(key // 100, key % 100)]
        out.append("\t".join(fields))
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
