# Checks a saved HPGL cut of tiles: argv[1] the .plt, argv[2] the number of tiles expected.
# Every pen-down run is a closed ring; the rings of all tiles must unite into the one rectangle of
# the design, and the rings of each tile must stay within its own half. Prints what is wrong.
import sys
from shapely.geometry import Polygon
from shapely.ops import unary_union

text = open(sys.argv[1]).read()
jobs = [j for j in text.split("IN;") if j.strip()]
if len(jobs) != int(sys.argv[2]):
    sys.exit("expected %s jobs, found %d" % (sys.argv[2], len(jobs)))

def rings(job):
    out, run = [], []
    for command in job.split(";"):
        if command.startswith("PU"):
            if len(run) > 2:
                out.append(run)
            x, y = command[2:].split(",")
            run = [(int(x), int(y))]
        elif command.startswith("PD"):
            x, y = command[2:].split(",")
            run.append((int(x), int(y)))
    if len(run) > 2:
        out.append(run)
    return [Polygon(r).buffer(0) for r in out]

pieces = [unary_union(rings(j)) for j in jobs]
whole = unary_union(pieces)
if whole.geom_type != "Polygon":
    sys.exit("the tiles do not join: %s" % whole.geom_type)
if abs(whole.area - whole.envelope.area) > 0.01 * whole.area:
    sys.exit("the joined tiles are not the design's rectangle")
minx, miny, maxx, maxy = whole.bounds
long_x = (maxx - minx) > (maxy - miny)
length = max(maxx - minx, maxy - miny)
if abs(length / min(maxx - minx, maxy - miny) - 6.0) > 0.05:
    sys.exit("the design's proportions changed")
for piece in pieces:
    a, _, b, _ = piece.bounds if long_x else (piece.bounds[1], 0, piece.bounds[3], 0)
    if abs((b - a) - length / len(pieces)) > 0.02 * length:
        sys.exit("a tile cut beyond its own part: %g of %g" % (b - a, length))
    if abs(piece.area - whole.area / len(pieces)) > 0.02 * whole.area:
        sys.exit("a tile cut the wrong area")
