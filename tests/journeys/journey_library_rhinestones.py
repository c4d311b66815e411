"""A shape from the library, filled with rhinestones, the fill undone and done again.

The library window shows at the first start; the user double-clicks the heart of the basic
shapes to place it, moves the library window aside, fills the heart with rhinestones, and saves;
then undoes the fill and saves, and redoes it and saves; then exports the design to SVG.

Checked on the three saved projects: the heart from the library is on the page each time; the
first and the last carry the same stone fill (1.5 mm stones, 2 mm apart, filling the shape), the
one saved after the undo carries none. Checked on the export: the stones it holds lie inside the
exported design (a stone fill laid out away from its shape exports at negative coordinates).
"""

import sys
import time
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from shapely.geometry import MultiPolygon, Polygon

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check, parse_arguments  # noqa: E402
from outlines import svg_shapes  # noqa: E402

# Where things are, in pixels from the top-left corner of their window, at 1366x768.
LIBRARY_HEART = (487, 101)  # the sixth of the basic shapes
LIBRARY_ASIDE = (900, 500)  # where the user drags the library window, off the canvas
FILL_BOX = (25, 316)  # "Fill the shape with stones" in the rhinestones window


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        s.start_program()
        # A first start shows the library window along the bottom right of the screen.
        library = s.focus(r"^Library$", "the library window")
        left, top = s.window_origin(library)
        s.wait_until("the heart's picture in the library",
                     lambda: is_blue(s.pixel(left + LIBRARY_HEART[0], top + LIBRARY_HEART[1])))
        s.click_in(library, *LIBRARY_HEART, repeat=2)
        s.move_window(library, *LIBRARY_ASIDE)

        s.menu("s", "h")
        stones = s.focus(r"^Rhinestones$", "the rhinestones window")
        s.click_in(stones, *FILL_BOX)
        s.key("Return")
        s.wait_closed(r"^Rhinestones$", "the rhinestones window")

        project = s.work / "heart.mq4"
        s.focus(r" - Marlo$", "the main window")
        s.key("ctrl+shift+s")
        s.focus(r"^Save As$", "the save chooser")
        s.key("ctrl+a")
        s.type(str(project))
        s.key("Return")
        s.wait_window(r"^heart - Marlo$", "the window titled by the saved project")
        filled = saved_copy(s, project, "filled.mq4", None)

        s.focus(r" - Marlo$", "the main window")
        s.key("ctrl+z", "ctrl+s")
        undone = saved_copy(s, project, "undone.mq4", filled)
        s.key("ctrl+shift+z", "ctrl+s")
        redone = saved_copy(s, project, "redone.mq4", undone)

        export = s.work / "heart.svg"
        s.export_svg(export)

        s.note("checking the saved projects")
        fills = [stone_fills(s.out / name) for name in (filled, undone, redone)]
        check(fills[0] == [("Stone Round.svg", "1.5", "2", "true")],
              f"the filled heart carries {fills[0]}, not one fill of 1.5 mm stones 2 mm apart")
        check(fills[1] == [], f"after the undo the heart still carries {fills[1]}")
        check(fills[2] == fills[0], f"after the redo the heart carries {fills[2]}, not {fills[0]}")
        check_stones_in_export(export, s.out)
        s.screenshot("done.png")


def check_stones_in_export(export, out):
    """The export is cropped to the heart: every stone lies on it (a stone at its edge may stand
    out by up to its own size)."""
    (out / "exported.svg").write_bytes(export.read_bytes())
    root = ElementTree.parse(export).getroot()
    width, height = (float(v) for v in root.get("viewBox").split()[2:])
    stones = []
    for _, region in svg_shapes(export, units_per_inch=72.0):
        stones.extend(region.geoms if isinstance(region, MultiPolygon) else [region])
    stones = [stone for stone in stones if isinstance(stone, Polygon) and not stone.is_empty]
    check(len(stones) >= 30, f"the export holds {len(stones)} stones, not a filled heart")
    left, top, right, bottom = MultiPolygon(stones).bounds
    slack = 1.5 / 25.4
    check(left >= -slack and top >= -slack and right <= width / 72.0 + slack and bottom <= height / 72.0 + slack,
          f"the stones span ({left:.3f}, {top:.3f})-({right:.3f}, {bottom:.3f}) in, outside the "
          f"exported {width / 72.0:.3f} x {height / 72.0:.3f} in")


def is_blue(colour):
    """The library's shapes are light blue on white."""
    return colour is not None and colour[2] > 160 and colour[2] - colour[0] > 60


def saved_copy(s, project, name, previous):
    """Waits until the save has replaced the project file, then keeps a copy as `name`."""
    before = (s.out / previous).read_bytes() if previous else None
    s.wait_until(f"the project saved as {name}",
                 lambda: project.exists() and project.read_bytes() != before and parses(project))
    time.sleep(0.2)
    (s.out / name).write_bytes(project.read_bytes())
    return name


def parses(path):
    try:
        ElementTree.parse(path)
        return True
    except ElementTree.ParseError:
        return False


def stone_fills(path):
    """The rhinestone settings of the page's one placed shape, after checking it is the heart."""
    root = ElementTree.parse(path).getroot()
    pages = list(root.iter("page"))
    check(len(pages) == 1, f"{path.name} has {len(pages)} pages")
    shapes = list(pages[0].iter("shape"))
    check(len(shapes) == 1, f"{path.name} holds {len(shapes)} shapes, not the one heart")
    return [(fill.get("name"), fill.get("sizemm"), fill.get("spacingmm"), fill.get("fill"))
            for fill in shapes[0].iter("rhinestone")]


if __name__ == "__main__":
    main()
