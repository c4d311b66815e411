"""Writes a DXF drawing of wide polylines with ezdxf and prints which points ezdxf's drawing add-on
paints.

Usage: dxf_wide_reference.py OUT.dxf. Every printed line is "x y inside" in millimetres, drawing
frame (y up): a point of a grid over the painted area and 2 mm about it, more than 0.05 mm from the edge of what the
add-on fills, and 1 when it lies inside, 0 when outside.
"""
import sys

import ezdxf
from ezdxf.addons.drawing.debug_backend import BasicBackend
from ezdxf.addons.drawing.frontend import Frontend
from ezdxf.addons.drawing.properties import RenderContext
from shapely.geometry import Point, Polygon
from shapely.ops import unary_union
from shapely.prepared import prep

doc = ezdxf.new("R2010")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
# A frame whose corners fix the drawing's vertical extent to -60 ... 60, so the import's mirror
# about the middle of that extent is a plain change of sign.
msp.add_line((-60, -60), (-60, 60))
# A zigzag of constant width, with a sharp corner.
msp.add_lwpolyline([(0, 0), (20, 0), (10, 12), (30, 14)], dxfattribs={"const_width": 2})
# Tapers, one of them along a bulge, and a bulge of more than half a circle.
msp.add_lwpolyline([(-40, 20, 0.5, 3, 0.6), (-20, 20, 3, 0.5, 0), (-10, 35, 1, 4, -1.4), (5, 40, 0, 0, 0)],
                   format="xyseb")
# A closed ring of constant width with one curved side.
msp.add_lwpolyline([(20, -40, 0), (45, -40, 0.7), (45, -20, 0), (20, -20, 0)], format="xyb",
                   close=True, dxfattribs={"const_width": 1.5})
# An old-style polyline: its default widths, one vertex that sets its own, and a bulge.
poly = msp.add_polyline2d([(-40, -40), (-20, -45), (-15, -25), (-35, -20)], close=True,
                          dxfattribs={"default_start_width": 1.0, "default_end_width": 1.0})
poly.vertices[1].dxf.start_width = 4.0
poly.vertices[1].dxf.end_width = 0.5
poly.vertices[2].dxf.bulge = 0.4
doc.saveas(sys.argv[1])

backend = BasicBackend()
Frontend(RenderContext(doc), backend).draw_layout(msp, finalize=True)
polygons = [Polygon([(p.x, p.y) for p in item[1]]).buffer(0)
            for item in backend.collector if item[0] == "filled_polygon"]
painted = unary_union(polygons)
edge = prep(painted.boundary.buffer(0.05))
near = prep(painted.buffer(2.0))
inside = prep(painted)
x0, y0, x1, y1 = painted.bounds
step = 0.25
y = y0 - 1
while y <= y1 + 1:
    x = x0 - 1
    while x <= x1 + 1:
        point = Point(x, y)
        if near.contains(point) and not edge.intersects(point):
            print(f"{x:.3f} {y:.3f} {1 if inside.contains(point) else 0}")
        x += step
    y += step
