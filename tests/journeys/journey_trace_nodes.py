"""A picture traced, one of its nodes moved, the project saved and opened again, exported as SVG.

The user traces a 300 x 300 pixel picture at 100 pixels per inch holding a black square 2.01 in
wide, drags the square's lower right corner out with the node tool, saves the project, quits,
starts the program again with the project, and exports it as SVG.

Checked on the SVG: one outline, the traced square with its corner where the user dropped it,
the other corners where the picture has them.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import outlines  # noqa: E402
from marlo_session import Session, check, parse_arguments  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402
from shapely.affinity import translate  # noqa: E402
from shapely.geometry import Point, Polygon, box  # noqa: E402

# Where things are, in pixels from the top-left corner of their window, at 1366x768.
TRACE_CHOOSE_IMAGE, TRACE_OK = (231, 50), (860, 517)
NODE_TOOL = (53, 81)
MAT_LEFT, MAT_TOP = 166, 146  # the mat's (0 in, 0 in) at the opening zoom
PIXELS_PER_INCH = 42.25  # the opening zoom (44%) at 1366x768

PICTURE_DPI = 100
SQUARE_PIXELS = (50, 250)  # the first and last black column and row
SQUARE = (SQUARE_PIXELS[0] / PICTURE_DPI, (SQUARE_PIXELS[1] + 1) / PICTURE_DPI)  # its edges, in
DROPPED = (4.2, 4.2)  # in: where the user drops the lower right corner

SVG_UNITS_PER_INCH = 72  # the export's default resolution
TOLERANCE = 0.03  # in: the node is dropped to the nearest screen pixel, 1/42 in


def on_screen(x, y):
    """The screen pixel of a point of the mat, in inches."""
    return round(MAT_LEFT + x * PIXELS_PER_INCH), round(MAT_TOP + y * PIXELS_PER_INCH)


def draw_picture(path):
    picture = Image.new("RGB", (300, 300), "white")
    first, last = SQUARE_PIXELS
    ImageDraw.Draw(picture).rectangle([first, first, last, last], fill="black")
    picture.save(path, dpi=(PICTURE_DPI, PICTURE_DPI))


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        picture = s.work / "square.png"
        draw_picture(picture)
        main_window = s.start_program()

        trace = s.open_trace_window_on(picture, TRACE_CHOOSE_IMAGE)
        s.wait_closed(r"^Choose an Image$", "the picture chooser")
        s.click_in(trace, *TRACE_OK)
        s.wait_closed(r"^Trace Image$", "the trace window")

        # The trace lands where the square is in the picture, at the picture's resolution.
        low, high = SQUARE
        s.click_in(main_window, *NODE_TOOL)
        s.click(*on_screen((low + high) / 2, (low + high) / 2))
        dropped = on_screen(*DROPPED)
        s.drag(on_screen(high, high), dropped)

        project = s.work / "traced.mq4"
        s.menu("f", "a")
        s.focus(r"^Save As$", "the save chooser")
        s.key("ctrl+a")
        s.type(str(project))
        s.key("Return")
        s.wait_window(r"^traced - Marlo$", "the window titled by the saved project")
        s.menu("f", "q")
        status = s.wait_program_end("the program to quit")
        check(status == 0, f"marlo quit with status {status}")

        s.start_program(project)
        s.wait_window(r"^traced - Marlo$", "the reopened project")
        exported = s.work / "traced.svg"
        s.menu("f", "e")
        s.focus(r"^Export$", "the export chooser")
        s.key("ctrl+a")
        s.type(str(exported))
        s.key("Return")
        s.focus(r"^Export Options$", "the export options")
        s.key("Return")
        s.wait_stable_size(exported, "the exported SVG", quiet=0.5, timeout=20)

        s.note("checking the exported SVG")
        (s.out / "traced.svg").write_bytes(exported.read_bytes())
        drop = ((dropped[0] - MAT_LEFT) / PIXELS_PER_INCH, (dropped[1] - MAT_TOP) / PIXELS_PER_INCH)
        check_export(exported, drop)
        s.screenshot("done.png")


def check_export(path, drop):
    shapes = outlines.svg_shapes(path, SVG_UNITS_PER_INCH)
    check(len(shapes) == 1, f"the SVG holds {len(shapes)} outlines, not the one traced")
    _, region = shapes[0]
    check(isinstance(region, Polygon) and not region.interiors, "the traced outline is not one ring")
    # The export is cropped to the artwork, whose top left corner is the square's.
    low, high = SQUARE
    region = translate(region, low - region.bounds[0], low - region.bounds[1])
    nodes = [Point(xy) for xy in region.exterior.coords[:-1]]
    square = box(low, low, high, high).exterior

    moved = min(nodes, key=lambda node: node.distance(Point(drop)))
    check(moved.distance(Point(drop)) < TOLERANCE,
          f"no node where the corner was dropped ({drop[0]:.3f}, {drop[1]:.3f} in); the nearest is at "
          f"({moved.x:.3f}, {moved.y:.3f})")
    for corner in ((low, low), (high, low), (low, high)):
        nearest = min(node.distance(Point(corner)) for node in nodes)
        check(nearest < TOLERANCE, f"the square's corner {corner} is {nearest:.3f} in from the nearest node")
    for node in nodes:
        if node is not moved:
            check(node.distance(square) < TOLERANCE,
                  f"a node at ({node.x:.3f}, {node.y:.3f}) in is off the traced square's outline")
    # What the moved corner adds is a triangle beyond the square, and nothing of the square is lost.
    lost = box(low, low, high, high).difference(region.buffer(TOLERANCE)).area
    check(lost < 0.01, f"{lost:.4f} sq in of the traced square are missing from the export")


if __name__ == "__main__":
    main()
