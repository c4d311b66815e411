# Reference placement of copies along a path, written with numpy: reads a polyline (storage
# units), whether to walk it backwards, and distances along it; prints for each distance the point
# there and the unit direction of the path, one "x y dx dy" line per distance.
import json
import sys

import numpy as np

job = json.load(open(sys.argv[1], encoding="utf-8"))
points = np.array(job["polyline"], dtype=float)
if job["reverse"]:
    points = points[::-1]
steps = np.diff(points, axis=0)
lengths = np.hypot(steps[:, 0], steps[:, 1])
keep = lengths > 0
steps, lengths = steps[keep], lengths[keep]
starts = points[:-1][keep]
ends = np.cumsum(lengths)
total = ends[-1]
for d in job["distances"]:
    d = d % total if job["closed"] else d
    i = min(int(np.searchsorted(ends, d, side="right")), len(ends) - 1)
    before = ends[i] - lengths[i]
    direction = steps[i] / lengths[i]
    point = starts[i] + direction * (d - before)
    print(repr(point[0]), repr(point[1]), repr(direction[0]), repr(direction[1]))
