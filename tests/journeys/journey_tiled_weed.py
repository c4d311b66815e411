"""An imported SVG, sized, with weed lines, cut in two tiles to a serial cutter.

The user adds a serial cutter, imports a 3.5 x 2 in tag drawn beside a small flag, makes it 7 in
wide at (1 in, 1 in), adds a weed box 0.25 in around it with one line below the tag and one
between the tag and the flag, splits the design into two columns of tiles, and cuts it to the
port the fake cutter's pseudo-terminal opened.

Checked from the bytes: one job per tile, each on the material from the same corner, each within
its own column; put back side by side, the tag's pieces of both tiles join into the tag at twice
its size, its hole and the flag in place; the weed box has the right margin, and no weed line
enters the design.
"""

import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import outlines  # noqa: E402
from fake_cutters import SerialCutter  # noqa: E402
from marlo_session import Session, check, parse_arguments  # noqa: E402
from shapely.affinity import scale, translate  # noqa: E402

from shapely.geometry import Point, Polygon, box  # noqa: E402

DESIGN = Path(__file__).resolve().parent / "data" / "tag.svg"

# Where things are, in pixels from the top-left corner of their window's content, at 1366x768.
POSITION_SECTION = (1347, 181)
X_FIELD, Y_FIELD, W_FIELD = (1206, 101), (1206, 129), (1206, 157)
WEED_BELOW_TAG = (413, 346)  # in the weed preview: the waste below the tag
WEED_VERTICAL_KIND = (41, 187)
WEED_BETWEEN = (759, 206)  # in the weed preview: the gap between the tag and the flag
TILE_COLUMNS = (212, 83)
CUT_TILE_BOX = (391, 62)  # on the Tiling tab

GENERIC_STEPS_PER_INCH = 1000  # the generic HPGL model's resolution in the cutter catalogue
MAT_INCHES = 12.0
TILE_MARGIN = 0.1  # in: the space the tiles leave around the page's content
TOLERANCE = 0.02  # in: how far a cut edge may run from the drawn one (the knife's corner turns)
STRAY = 0.004  # sq in: what may lie beyond that band


def drawn_design():
    """The tag and flag as drawn in tag.svg, 100 units per inch, made 7 in wide at (1, 1) in."""
    tag = Polygon([(0, 75), (100, 0), (300, 0), (300, 150), (100, 150)]).difference(
        Point(220, 75).buffer(30, 64))
    flag = Polygon([(320, 20), (350, 100), (320, 200)])
    factor = 7.0 / 350.0
    place = lambda shape: translate(scale(shape, factor, factor, origin=(0, 0)), 1.0, 1.0)  # noqa: E731
    return place(tag), place(flag)


def main():
    arguments = parse_arguments(__doc__)
    cutter = SerialCutter()
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        main_window = s.start_program()

        s.add_generic_hpgl_cutter()

        s.import_file(DESIGN)
        # The design is read on a worker; the window takes clicks again once it is placed.
        s.wait_window(r"^\*.* - Marlo$", "the imported design, marked as a change")

        s.click_content(main_window, *POSITION_SECTION)
        for field, value in ((W_FIELD, "7"), (X_FIELD, "1"), (Y_FIELD, "1")):
            s.click_content(main_window, *field, repeat=3)
            s.type(value)
            s.key("Return")

        s.menu("s", "d")
        weed = s.focus(r"^Weeding$", "the weeding window")
        s.key("ctrl+a")
        s.type("0.25")
        s.key("Tab")
        s.click_content(weed, *WEED_BELOW_TAG)
        s.click_content(weed, *WEED_VERTICAL_KIND)
        s.click_content(weed, *WEED_BETWEEN)
        s.key("Return")
        s.wait_closed(r"^Weeding$", "the weeding window")

        s.menu("s", "g")
        tiles = s.focus(r"^Tiles$", "the tiling window")
        s.click_content(tiles, *TILE_COLUMNS, repeat=3)
        s.type("2")
        s.key("Tab", "Return")
        s.wait_closed(r"^Tiles$", "the tiling window")

        cut = s.open_cut_window()
        s.cut_tab(cut, "Tiling")
        s.click_content(cut, *CUT_TILE_BOX)
        s.cut_tab(cut, "General")
        s.choose_connection(cut, "Serial", cutter.path)
        s.key("Tab", "Return")
        for tile in (1, 2):
            s.focus(r"^Next Tile$", f"the prompt for tile {tile}")
            s.key("Return")
            s.wait_until(f"tile {tile} at the cutter",
                         lambda: cutter.received().count(b"IN;") >= tile, 60)
            s.focus(r"^Marlo$", f"the message that tile {tile} was sent")
            s.key("Return")
        s.note("the last bytes of tile 2")
        s.wait_until("the end of tile 2", lambda: cutter.received().rstrip().endswith(b";"), 30)

        s.note("checking what the cutter received")
        (s.out / "received.plt").write_bytes(cutter.received())
        check_cut(cutter.received())
        s.screenshot("done.png")


def check_cut(data):
    jobs = outlines.hpgl_jobs(data)
    check(len(jobs) == 2, f"the cutter received {len(jobs)} jobs, not one per tile")
    tag, flag = drawn_design()
    design = tag.union(flag)
    weed_box = box(*design.bounds).buffer(0.25, join_style=2)

    # Each tile is cut on the material, the whole mat being 12 in either way; the knife's turns may
    # run a little past a cut that starts at the mat's corner.
    limit = MAT_INCHES * GENERIC_STEPS_PER_INCH
    slack = TOLERANCE * GENERIC_STEPS_PER_INCH
    for tile, paths in enumerate(jobs, 1):
        xs = [x for path in paths for x, _ in path]
        ys = [y for path in paths for _, y in path]
        check(min(xs) >= -slack and min(ys) >= -slack and max(xs) <= limit + slack and max(ys) <= limit + slack,
              f"tile {tile} cuts off the mat: steps x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}")

    axes = outlines.mat_axes(GENERIC_STEPS_PER_INCH)
    pieces = [outlines.closed_rings(paths, axes) for paths in jobs]
    lines = [outlines.open_lines(paths, axes) for paths in jobs]
    check(all(pieces), "a tile without closed outlines")

    # Each tile cuts its piece of the weed box, the largest thing in it, and the design's pieces.
    box_pieces, design_pieces = [], []
    for rings in pieces:
        rings = sorted(rings, key=lambda ring: Polygon(ring).buffer(0).area, reverse=True)
        box_pieces.append(Polygon(rings[0]).buffer(0))
        design_pieces.append(outlines.even_odd_area(rings[1:]))

    # Both tiles are cut from the same corner of the mat: the left tile's box piece starts the
    # tiles' margin in from it, the right tile's at the corner itself, where the tile begins.
    first, second = box_pieces[0].bounds, box_pieces[1].bounds
    check(abs(first[0] - second[0] - TILE_MARGIN) < TOLERANCE and abs(first[1] - second[1]) < TOLERANCE,
          f"the tiles start from different corners: {first[:2]} and {second[:2]} in")
    # Put the right tile back beside the left one, as the user joins the pieces: one tile's width
    # on. The tiles split the page's content (the weed box), widened by their margin, evenly in
    # whole 1/96 inches.
    low = math.floor(weed_box.bounds[0] * 96 + 0.5) - int(TILE_MARGIN * 96)
    high = math.floor(weed_box.bounds[2] * 96 + 0.5) + int(TILE_MARGIN * 96)
    shift = (((high - low) // 2) / 96.0, 0.0)
    box_pieces[1] = translate(box_pieces[1], *shift)
    design_pieces[1] = translate(design_pieces[1], *shift)
    lines[1] = [translate(line, *shift) for line in lines[1]]
    cut_box = outlines.union(box_pieces)
    # Put the cut on the drawing by the weed box's centre.
    counts = [len(job) for job in lines]
    cut_box, *moved = outlines.align_centroids(cut_box, weed_box, *box_pieces, *design_pieces, *[
        line for job in lines for line in job])
    box_pieces, design_pieces, all_lines = moved[:2], moved[2:4], moved[4:]
    lines = [all_lines[:counts[0]], all_lines[counts[0]:]]

    stray = outlines.stray_area(cut_box, weed_box, TOLERANCE)
    check(stray < STRAY, f"the weed box is not 0.25 in around the design: {stray:.4f} sq in lie off it")
    cut_design = outlines.union(design_pieces)
    width = cut_design.bounds[2] - cut_design.bounds[0]
    stray = outlines.stray_area(cut_design, design, TOLERANCE)
    check(stray < STRAY, f"the tiles' pieces ({width:.3f} in wide) do not join into the 7 in design: "
          f"{stray:.4f} sq in lie off its outline")

    # Each tile keeps to its own column, its weed lines too.
    extents = [box_piece.bounds for box_piece in box_pieces]
    left, right = sorted(extents, key=lambda e: e[0])
    check(left[2] <= right[0] + 2 * TOLERANCE,
          f"the tiles overlap: one ends at x={left[2]:.3f} in, the other starts at {right[0]:.3f} in")
    for tile, (extent, job, piece) in enumerate(zip(extents, lines, design_pieces), 1):
        for shape in (*job, piece):
            check(extent[0] - TOLERANCE <= shape.bounds[0] and shape.bounds[2] <= extent[2] + TOLERANCE,
                  f"tile {tile} cuts outside its column x={extent[0]:.3f}..{extent[2]:.3f} in: "
                  f"{shape.geom_type} from x={shape.bounds[0]:.3f} to {shape.bounds[2]:.3f} in")

    # Both weed lines are cut, and neither enters the design.
    inside = design.buffer(-TOLERANCE)
    for line in all_lines:
        crossing = line.intersection(inside).length
        check(crossing < 0.005, f"a weed line runs {crossing:.3f} in through the design")
    across = sum(line.length for line in all_lines if line.bounds[3] - line.bounds[1] < 0.01)
    down = sum(line.length for line in all_lines if line.bounds[2] - line.bounds[0] < 0.01)
    check(across > 5.0 and down > 3.0,
          f"the weed lines cut {across:.2f} in across and {down:.2f} in down, not the two placed")

if __name__ == "__main__":
    main()
