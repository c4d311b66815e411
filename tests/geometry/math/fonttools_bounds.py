"""Tight boxes of Bezier segments by fontTools, one line of input each.

Input lines: "C x0 y0 x1 y1 x2 y2 x3 y3" (cubic) or "Q x0 y0 x1 y1 x2 y2" (quadratic).
Output lines: "left top right bottom".
"""
import sys

from fontTools.misc.bezierTools import calcCubicBounds, calcQuadraticBounds

with open(sys.argv[1]) as source:
    for line in source:
        kind, *numbers = line.split()
        values = [float(n) for n in numbers]
        points = list(zip(values[0::2], values[1::2]))
        box = calcCubicBounds(*points) if kind == "C" else calcQuadraticBounds(*points)
        print(" ".join(repr(float(v)) for v in box))
