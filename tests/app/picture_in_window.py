#!/usr/bin/env python3
"""Whether a window dump of xwd shows a picture of the game (an F10 TGA):
the picture is fitted into the dump as the game fits it into its window
(scaled by the smaller of the two ratios, nearest pixel, centred between
black bars) and compared at a grid of points, each channel within 48 (the
display's 16-bit conversions round). Prints "WIDTHxHEIGHT: N of M points
agree"; exits with 0 when at least PERCENT of them agree (90 unless given),
otherwise not with 0: fewer agree, the picture itself is nearly all black
(nothing to tell it from a black window by), or a file does not read (named
in the message).

Usage: picture_in_window.py PICTURE.TGA WINDOW.xwd [PERCENT]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picture_to_png import read_tga, xwd_colours  # noqa: E402

GRID = 16
TOLERANCE = 48


def xwd_reader(path):
    """The dump's size and a function giving the (r, g, b) of a point."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as error:
        print(f"{path}: {error.strerror}")
        sys.exit(2)
    if len(data) < 100:
        print(f"{path}: too short for a window dump")
        sys.exit(2)
    return xwd_colours(path, data)


def main():
    if len(sys.argv) not in (3, 4):
        print("usage: picture_in_window.py PICTURE.TGA WINDOW.xwd [PERCENT]")
        sys.exit(2)
    percent = int(sys.argv[3]) if len(sys.argv) == 4 else 90
    width, height, rows = read_tga(sys.argv[1])
    window_w, window_h, window_colour = xwd_reader(sys.argv[2])
    scale = min(window_w / width, window_h / height)
    area_w, area_h = max(1, int(width * scale)), max(1, int(height * scale))
    left, top = (window_w - area_w) // 2, (window_h - area_h) // 2
    agree = total = lit = 0
    for y in range(GRID // 2, height, GRID):
        for x in range(GRID // 2, width, GRID):
            want = tuple(rows[y][x * 3:x * 3 + 3])
            # The window pixel whose centre shows the picture pixel's centre.
            wx = left + ((2 * x + 1) * area_w) // (2 * width)
            wy = top + ((2 * y + 1) * area_h) // (2 * height)
            total += 1
            lit += max(want) > TOLERANCE
            if wx < window_w and wy < window_h:
                got = window_colour(wx, wy)
                agree += all(abs(a - b) <= TOLERANCE for a, b in zip(want, got))
    print(f"{window_w}x{window_h}: {agree} of {total} points agree")
    if lit * 4 < total:
        print(f"{sys.argv[1]}: the picture is nearly all black ({lit} of {total} points lit)")
        sys.exit(1)
    sys.exit(0 if agree * 100 >= percent * total else 1)


if __name__ == "__main__":
    main()
