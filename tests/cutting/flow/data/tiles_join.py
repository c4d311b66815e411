# Checks the files of a saved tiled HPGL cut, one job per file in cut order: argv[1] the device
# steps per inch, argv[2] the width and height of the cut area in inches ("W,H"), argv[3] the area
# of the design in square inches, argv[4:] the files. Every pen-down run is a closed ring. Each
# tile's piece must lie on the material, inside the cut area from its corner; laid end to end in
# cut order, the pieces must join into the one rectangle of the design, each cutting its share of
# it, and together they must cut the design's area once. Prints what is wrong.
import sys
from shapely.affinity import translate
from shapely.geometry import Polygon
from shapely.ops import unary_union

steps = float(sys.argv[1])
width, height = (float(v) * steps for v in sys.argv[2].split(","))
design_area = float(sys.argv[3]) * steps * steps
files = sys.argv[4:]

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

pieces = []
for name in files:
    jobs = [j for j in open(name).read().split("IN;") if j.strip()]
    if len(jobs) != 1:
        sys.exit("%s holds %d jobs, not one" % (name, len(jobs)))
    piece = unary_union(rings(jobs[0]))
    if piece.is_empty:
        sys.exit("%s cuts nothing" % name)
    minx, miny, maxx, maxy = piece.bounds
    # The area may lie either way round on the device; the piece must fit it one way.
    fits = lambda w, h: minx >= -1 and miny >= -1 and maxx <= w + 1 and maxy <= h + 1
    if not (fits(width, height) or fits(height, width)):
        sys.exit("%s cuts off the material: %s" % (name, piece.bounds))
    pieces.append(piece)

if abs(sum(p.area for p in pieces) - design_area) > 0.01 * design_area:
    sys.exit("the tiles cut %g, the design is %g" % (sum(p.area for p in pieces), design_area))
first = pieces[0].bounds
long_x = (first[2] - first[0]) >= (first[3] - first[1]) or len(pieces) == 1
laid, at = [], None
for piece in pieces:
    minx, miny, maxx, maxy = piece.bounds
    if at is None:
        at = (maxx, miny) if long_x else (minx, maxy)
        laid.append(piece)
        continue
    moved = translate(piece, at[0] - minx, at[1] - miny)
    laid.append(moved)
    b = moved.bounds
    at = (b[2], b[1]) if long_x else (b[0], b[3])
whole = unary_union(laid)
if whole.geom_type != "Polygon" or abs(whole.area - whole.envelope.area) > 0.01 * whole.area:
    sys.exit("the tiles do not join into the design's rectangle")
