#!/usr/bin/env python3
"""Recomputes the sun columns of days.tsv in place; the keys, name days and the five fixed
reference rows stay as they are.

One computation per day: the sun's declination and equation of time (NOAA's solar equations)
at 12:00 of the table's clock (UTC+1), the middle of the day's events, so that sunrise and
dusk alike lie within about six hours of the instant used. From those two values: sunrise and
sunset at zenith 90.85 degrees, dawn and dusk at civil twilight (96 degrees), each rounded to
the second.

The table then has to keep its own rules, which the computed days alone do not:
- the reference rows are fixed, and 29 February lies about 40 s below the computed days around
  it, so the step into it would be 162 s;
- the earliest sunrise is 12843 on 15 June and the latest sunset 71846 on 24 June, each on that
  day only; sunrise never passes 27744 nor sunset 56532, those two reached on the day the
  computation puts the extreme (30 December, 11 December);
- consecutive days differ by at most 133 s in each of the four times, which the computed dawn
  and dusk pass by up to 3 s on the steepest weeks (late March, September).
So the morning (sunrise and dawn) and the evening (sunset and dusk) are each moved as a pair by
a whole number of seconds per day: the pair keeps its computed twilight amount, which keeps
the amounts equal morning and evening and within their bounds. The shift is 0 where nothing
forces it; each row gets the least shift that lets its neighbours keep the step rule and the
bounds, spread over the steep weeks so that no row moves more than it must.

Against NOAA at the table's place and year (the sun taken at each event) the computed days are
within 44 s. Over 60 s are only rows the reference rows force there:
- 29 February itself (sunrise 74 s early: the program's own value);
- 28 February (sunrise 63 s early): it may be at most 133 s above the reference sunrise of
  29 February, and NOAA's is 196 s above it.
The script checks every rule at the end and stops with a message when one is broken.

    python3 calendar/data/make_days.py calendar/data/days.tsv
"""
import datetime
import math
import sys

LATITUDE, LONGITUDE, YEAR = 49.994, 19.005, 2024
UTC_OFFSET_MIN = 60
SAMPLE_UT_MIN = 12 * 60 - UTC_OFFSET_MIN
SUNRISE_ZENITH, TWILIGHT_ZENITH = 90.85, 96.0
NOAA_SUNRISE_ZENITH = 90.833
# The program's own values, kept as they are.
REFERENCE_KEYS = {101, 229, 621, 1226, 1231}
# The table's rules.
MAX_STEP = 133
EARLIEST_SUNRISE = (615, 12843)
LATEST_SUNSET = (624, 71846)
LATEST_SUNRISE, EARLIEST_SUNSET = 27744, 56532
AMOUNT_RANGE = (1923, 2674)
# The allowed distance from NOAA; the rows listed in the docstring are forced past it.
NOAA_TOLERANCE = 60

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


def event_minutes_ut(declination, eot, zenith, rising):
    cos_h = (math.cos(zenith * DEG) / (math.cos(LATITUDE * DEG) * math.cos(declination))
             - math.tan(LATITUDE * DEG) * math.tan(declination))
    h = math.acos(cos_h) / DEG
    return 720.0 - 4.0 * (LONGITUDE + (h if rising else -h)) - eot


def midnight_jd(key):
    return datetime.date(YEAR, key // 100, key % 100).toordinal() + 1721424.5


def day_times(key):
    """Sunrise, sunset, dawn and dusk in seconds of the table's clock, from one computation."""
    decl, eot = sun(midnight_jd(key) + SAMPLE_UT_MIN / 1440.0)
    return [round((event_minutes_ut(decl, eot, zenith, rising) + UTC_OFFSET_MIN) * 60.0)
            for zenith, rising in ((SUNRISE_ZENITH, True), (SUNRISE_ZENITH, False),
                                   (TWILIGHT_ZENITH, True), (TWILIGHT_ZENITH, False))]


def noaa_seconds(key, zenith, rising):
    """NOAA's calculator: the sun taken at the event itself, found by iterating."""
    minutes = 720.0 - 4.0 * LONGITUDE
    for _ in range(5):
        decl, eot = sun(midnight_jd(key) + minutes / 1440.0)
        minutes = event_minutes_ut(decl, eot, zenith, rising)
    return (minutes + UTC_OFFSET_MIN) * 60.0


def narrowed(domains, step_ranges):
    """Each day's interval of shifts cut to those its neighbours can follow within the step
    ranges; None when some day is left without one. On a chain one pass each way is enough."""
    doms = [list(d) for d in domains]
    for i in range(1, len(doms)):
        lo, hi = step_ranges[i]
        doms[i][0] = max(doms[i][0], doms[i - 1][0] + lo)
        doms[i][1] = min(doms[i][1], doms[i - 1][1] + hi)
    for i in range(len(doms) - 1, 0, -1):
        lo, hi = step_ranges[i]
        doms[i - 1][0] = max(doms[i - 1][0], doms[i][0] - hi)
        doms[i - 1][1] = min(doms[i - 1][1], doms[i][1] - lo)
    return None if any(lo > hi for lo, hi in doms) else doms


def least_shift(columns, domains):
    """Whole-second shifts, one a day, that move every column of a pair so that consecutive days
    differ by at most MAX_STEP; each day's shift lies in its domain (pins and bounds). The
    largest shift not forced by a domain is as small as it can be, and each day's is the one
    nearest 0 that its neighbours allow."""
    n = len(domains)
    step_ranges = [(0, 0)] + [
        (max(-MAX_STEP - (c[i] - c[i - 1]) for c in columns), min(MAX_STEP - (c[i] - c[i - 1]) for c in columns))
        for i in range(1, n)]
    doms = narrowed(domains, step_ranges)
    if doms is None:
        sys.exit("make_days: the fixed rows cannot be joined within %d s a day" % MAX_STEP)
    forced = [0 if lo <= 0 <= hi else min(abs(lo), abs(hi)) for lo, hi in doms]
    for limit in range(MAX_STEP + 1):
        capped = narrowed([(max(lo, -max(limit, f)), min(hi, max(limit, f)))
                           for (lo, hi), f in zip(doms, forced)], step_ranges)
        if capped is not None:
            break
    shifts = []
    for i, (lo, hi) in enumerate(capped):
        if i:
            lo = max(lo, shifts[-1] + step_ranges[i][0])
            hi = min(hi, shifts[-1] + step_ranges[i][1])
        shifts.append(min(max(0, lo), hi))
    return shifts


def pinned_domains(keys, base, pins, low, high):
    """Shift intervals: 0 on the reference rows, the pinned value's distance on a pinned day,
    otherwise whatever keeps the value within [low, high]."""
    doms = []
    for key, value in zip(keys, base):
        if key in REFERENCE_KEYS:
            doms.append((0, 0))
        elif key in pins:
            doms.append((pins[key] - value, pins[key] - value))
        else:
            doms.append((low - value, high - value))
    return doms


def build(keys, fixed):
    """The four times (sunrise, sunset, dawn, dusk) of every day."""
    times = [list(fixed[k]) if k in REFERENCE_KEYS else day_times(k) for k in keys]
    rise = [t[0] for t in times]
    sets = [t[1] for t in times]
    dawn = [t[2] for t in times]
    dusk = [t[3] for t in times]
    computed = [k for k in keys if k not in REFERENCE_KEYS]
    latest_rise_day = max(computed, key=lambda k: rise[keys.index(k)])
    earliest_set_day = min(computed, key=lambda k: sets[keys.index(k)])

    morning = least_shift([rise, dawn], pinned_domains(
        keys, rise, {EARLIEST_SUNRISE[0]: EARLIEST_SUNRISE[1], latest_rise_day: LATEST_SUNRISE},
        EARLIEST_SUNRISE[1] + 1, LATEST_SUNRISE - 1))
    evening = least_shift([sets, dusk], pinned_domains(
        keys, sets, {LATEST_SUNSET[0]: LATEST_SUNSET[1], earliest_set_day: EARLIEST_SUNSET},
        EARLIEST_SUNSET + 1, LATEST_SUNSET[1] - 1))
    return [[r + m, s + e, d + m, u + e] for r, s, d, u, m, e in zip(rise, sets, dawn, dusk, morning, evening)]


def broken_rules(keys, rows, fixed):
    """What the table breaks, as texts; rows are [key, rise, set, length, dawn, dusk]."""
    broken = []
    expected = []
    day = datetime.date(YEAR, 1, 1)
    while day.year == YEAR:
        expected.append(day.month * 100 + day.day)
        day += datetime.timedelta(days=1)
    if keys != expected:
        broken.append("the keys are not the 366 days in order")
    for key, rise, sets, length, dawn, dusk in rows:
        if key in REFERENCE_KEYS and [rise, sets, dawn, dusk] != fixed[key]:
            broken.append("%d: reference row changed" % key)
        if length != sets - rise:
            broken.append("%d: day length is not sunset - sunrise" % key)
        for amount in (rise - dawn, dusk - sets):
            if not AMOUNT_RANGE[0] <= amount <= AMOUNT_RANGE[1]:
                broken.append("%d: twilight amount %d out of range" % (key, amount))
        if abs((rise - dawn) - (dusk - sets)) > 1:
            broken.append("%d: morning and evening twilight differ" % key)
        if not EARLIEST_SUNRISE[1] <= rise <= LATEST_SUNRISE:
            broken.append("%d: sunrise %d out of range" % (key, rise))
        if not EARLIEST_SUNSET <= sets <= LATEST_SUNSET[1]:
            broken.append("%d: sunset %d out of range" % (key, sets))
    for column, value, day in ((1, EARLIEST_SUNRISE[1], EARLIEST_SUNRISE[0]), (2, LATEST_SUNSET[1], LATEST_SUNSET[0]),
                               (1, LATEST_SUNRISE, None), (2, EARLIEST_SUNSET, None)):
        on = [r[0] for r in rows if r[column] == value]
        if len(on) != 1 or (day is not None and on != [day]):
            broken.append("%d is reached on %s" % (value, on or "no day"))
    # The year's last day is followed by the first.
    for prev, row in zip(rows[-1:] + rows[:-1], rows):
        for column in (1, 2, 4, 5):
            if abs(row[column] - prev[column]) > MAX_STEP:
                broken.append("%d: column %d steps by %d" % (row[0], column + 1, row[column] - prev[column]))
    return broken


def main(path):
    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    split = [line.split("\t", 6) for line in lines if line[:1].isdigit()]
    keys = [int(fields[0]) for fields in split]
    fixed = {int(f[0]): [int(f[1]), int(f[2]), int(f[4]), int(f[5])] for f in split if int(f[0]) in REFERENCE_KEYS}
    times = dict(zip(keys, build(keys, fixed)))
    rows = [[k, t[0], t[1], t[1] - t[0], t[2], t[3]] for k, t in times.items()]
    broken = broken_rules(keys, rows, fixed)
    if broken:
        sys.exit("make_days: table not written:\n  " + "\n  ".join(broken))

    out = []
    for line in lines:
        if line[:1].isdigit():
            fields = line.split("\t", 6)
            key = int(fields[0])
            fields[1:6] = [str(v) for v in rows[keys.index(key)][1:]]
            line = "\t".join(fields)
        out.append(line)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("\n".join(out))

    worst = (0.0, None)
    over = []
    for key, rise, sets, _, dawn, dusk in rows:
        offs = [value - noaa_seconds(key, zenith, rising)
                for value, zenith, rising in ((rise, NOAA_SUNRISE_ZENITH, True), (sets, NOAA_SUNRISE_ZENITH, False),
                                              (dawn, TWILIGHT_ZENITH, True), (dusk, TWILIGHT_ZENITH, False))]
        off = max(offs, key=abs)
        if abs(off) > abs(worst[0]):
            worst = (off, key)
        if abs(off) > NOAA_TOLERANCE:
            over.append("%d (%+.0f s)" % (key, off))
    print("largest difference from NOAA: %+.1f s on %d" % worst)
    print("over %d s: %s" % (NOAA_TOLERANCE, ", ".join(over) or "none"))


if __name__ == "__main__":
    main(sys.argv[1])
