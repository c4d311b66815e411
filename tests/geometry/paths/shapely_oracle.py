"""Answers containment and hit questions about outlines with Shapely.

Input lines:
  "P x y x y ..."   a closed polygon (ring)
  "B x y x y ..."   an outline as a fine polyline
  "Q x y"           a query point
Output lines:
  "inner b b ..."       per polygon: 1 when another polygon contains it
  "parity n n ..."      per point: how many polygons contain it, modulo 2
  "distance d d ..."    per point: distance to the nearest outline
"""
import sys

from shapely.geometry import LineString, Point, Polygon

polygons, outlines, points = [], [], []
with open(sys.argv[1]) as source:
    for line in source:
        kind, *numbers = line.split()
        values = [float(n) for n in numbers]
        coordinates = list(zip(values[0::2], values[1::2]))
        if kind == "P":
            polygons.append(Polygon(coordinates))
        elif kind == "B":
            outlines.append(LineString(coordinates))
        else:
            points.append(Point(coordinates[0]))

inner = [int(any(j != i and other.contains(polygon) for j, other in enumerate(polygons)))
         for i, polygon in enumerate(polygons)]
parity = [sum(polygon.contains(point) for polygon in polygons) % 2 for point in points]
distance = [min(outline.distance(point) for outline in outlines) if outlines else 0.0 for point in points]
print("inner", *inner)
print("parity", *parity)
print("distance", *(repr(d) for d in distance))
