"""Where to send real input, from the places a dump gives (`set dump.places 1`): screen
pixels from the top-left, as the page's CSS pixels at device scale 1."""

import math


def turn_points(centre, grab, degrees, steps=24):
    """Points carrying the grip about the centre; positive degrees turn counter-clockwise as
    the player sees it, as the script's `turn` does."""
    (cx, cy), (gx, gy) = centre, grab
    ax, ay = gx - cx, cy - gy  # y up
    points = []
    for i in range(steps + 1):
        r = math.radians(degrees * i / steps)
        points.append((cx + ax * math.cos(r) - ay * math.sin(r), cy - (ax * math.sin(r) + ay * math.cos(r))))
    return points


def centre_of(box):
    left, top, right, bottom = box
    return (left + right) / 2, (top + bottom) / 2
