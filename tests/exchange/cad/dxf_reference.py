"""Writes a DXF drawing of curved entities with ezdxf and prints ezdxf's own flattening of it.

Usage: dxf_reference.py OUT.dxf [OUT-BINARY.dxf]. The second file, when named, holds the same
drawing in binary DXF. Every printed line is "x y" in millimetres, drawing frame (y up),
of a point on the true curve of one entity; the importer's outlines must pass through them all.
"""
import sys

import ezdxf
from ezdxf import path as ezpath

doc = ezdxf.new("R2010")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
# A frame whose corners fix the drawing's vertical extent to -60 ... 60, so the import's mirror
# about the middle of that extent is a plain change of sign.
msp.add_line((-60, -60), (-60, 60))
shapes = [
    msp.add_lwpolyline([(0, 0, 0.5), (20, 0, 1.0), (20, 10, -2.0), (30, 10, 0.0), (30, 30, 0.3)],
                       format="xyb", close=True),
    msp.add_rational_spline([(40, 0), (45, 20), (55, 20), (60, 0), (70, -10)], [1, 3, 0.5, 2, 1]),
    msp.add_ellipse((0, 40), (12, 4), 0.4, start_param=0.3, end_param=4.0),
    msp.add_arc((-20, -20), 8, 30, 300, dxfattribs={"extrusion": (0, 0, -1)}),
    # Splines given only by the points they pass through, with and without end tangents.
    msp.add_spline(fit_points=[(10, -50), (20, -45), (30, -50), (40, -42), (50, -48)]),
    msp.add_spline(fit_points=[(-50, -50), (-40, -40), (-30, -45), (-25, -55)]),
]
shapes[-1].dxf.start_tangent = (0, 1, 0)
shapes[-1].dxf.end_tangent = (1, -1, 0)
block = doc.blocks.new("FLOWER", base_point=(1, 1))
block.add_circle((3, 1), 2)
block.add_lwpolyline([(1, 1, 0.8), (6, 1)], format="xyb")
insert = msp.add_blockref("FLOWER", (-30, 30), dxfattribs={"xscale": 2, "yscale": 0.5, "rotation": 35})
# An arc length dimension, drawn by the block of lines, arrows and text it names.
arc_dimension = msp.add_arc_dim_cra(center=(20, 45), radius=10, start_angle=20, end_angle=120, distance=3)
arc_dimension.render()
doc.saveas(sys.argv[1])
if len(sys.argv) > 2:
    doc.saveas(sys.argv[2], fmt="bin")

entities = shapes + list(insert.virtual_entities())
entities += [e for e in arc_dimension.dimension.virtual_entities() if e.dxftype() in ("LINE", "ARC")]
for entity in entities:
    for point in ezpath.make_path(entity).flattening(0.001):
        print(f"{point.x:.6f} {point.y:.6f}")
