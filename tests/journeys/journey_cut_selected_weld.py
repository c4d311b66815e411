"""Two overlapping squares set to weld, one of them cut alone with "Cut the selected objects only".

The user adds a serial cutter, draws two squares that overlap, selects both and ticks Weld, and
cuts everything: one outline round both. Then the user clicks the second square alone, ticks "Cut
the selected objects only" in the cut window and cuts again; then the first square alone.

Checked from the bytes: the first cut is one outline, the two squares welded; each cut of the
selection is one outline, that square's own, of its size and in its place, and nothing of the
other square that it overlaps.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import outlines  # noqa: E402
from fake_cutters import SerialCutter  # noqa: E402
from marlo_session import Session, check, parse_arguments  # noqa: E402
from shapely.geometry import box  # noqa: E402

# Where things are, in pixels from the top-left corner of their window's content, at 1366x768.
ARROW_TOOL = (19, 81)
RECTANGLE_TOOL = (19, 114)
SQUARES = (((250, 231), (330, 311)), ((290, 271), (370, 351)))  # the second overlaps the first
INSIDE = ((262, 243), (358, 339))  # a point of each square that the other does not cover
EMPTY_MAT = (600, 560)
STYLE_SECTION = (1347, 265)
WELD_BOX = (1105, 166)
SELECTED_ONLY_BOX = (492, 349)  # in the cut window's content
CUT_BUTTON = (1065, 464)

GENERIC_STEPS_PER_INCH = 1000
TOLERANCE = 0.02  # in: the knife's corner turns
STRAY = 0.004  # sq in


def cut_rings(s, cutter, shot, toggle_selected_only=False):
    """Cuts to the serial port (the cut window keeps the connection from the first cut, and the
    tick of "Cut the selected objects only" from the last, unless asked to click it); the closed
    outlines cut, in mat inches."""
    before = len(cutter.received())
    cut = s.open_cut_window()
    if before == 0:
        s.choose_connection(cut, "Serial", cutter.path)
    if toggle_selected_only:
        s.click_content(cut, *SELECTED_ONLY_BOX)
    s.screenshot(shot)
    s.click_content(cut, *CUT_BUTTON)
    s.wait_until("the cut at the cutter",
                 lambda: len(cutter.received()) > before and cutter.received().endswith(b"!PG;"), 30)
    s.focus(r"^Marlo$", "the message that the cut was sent")
    s.key("Return")
    jobs = outlines.hpgl_jobs(cutter.received()[before:])
    check(len(jobs) == 1, f"{len(jobs)} jobs for one cut")
    return outlines.closed_rings(jobs[0], outlines.mat_axes(GENERIC_STEPS_PER_INCH))


def main():
    arguments = parse_arguments(__doc__)
    cutter = SerialCutter()
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        main_window = s.start_program()
        s.add_generic_hpgl_cutter()
        for start, end in SQUARES:
            s.click_content(main_window, *RECTANGLE_TOOL)
            s.drag(s.on_screen(main_window, start), s.on_screen(main_window, end))
        s.click_content(main_window, *ARROW_TOOL)
        s.click_content(main_window, *EMPTY_MAT)
        s.key("ctrl+a")
        s.click_content(main_window, *STYLE_SECTION)
        s.click_content(main_window, *WELD_BOX)

        s.note("cutting everything: the two squares welded")
        s.click_content(main_window, *EMPTY_MAT)
        welded = cut_rings(s, cutter, "cut-everything.png")
        check(len(welded) == 1, f"{len(welded)} outlines cut for two welded squares")
        union = outlines.even_odd_area(welded)
        # The cutter's axes give the mat up to a shift: the squares are told apart by their place
        # in the welded outline, the first at its top-left corner, the second at its bottom-right.
        left, top, right, bottom = union.bounds
        side = (right - left + bottom - top) / 2 * 80 / 120  # each square is 80 of the 120 pixels
        squares = (box(left, top, left + side, top + side), box(right - side, bottom - side, right, bottom))
        stray = outlines.stray_area(union, squares[0].union(squares[1]), TOLERANCE)
        check(stray < STRAY, f"the welded cut is not the two squares: {stray:.4f} sq in lie off them")

        for which in (1, 0):
            s.note(f"cutting square {which + 1} alone")
            s.click_content(main_window, *EMPTY_MAT)
            s.click_content(main_window, *INSIDE[which])
            rings = cut_rings(s, cutter, f"cut-square-{which + 1}.png", toggle_selected_only=which == 1)
            check(len(rings) == 1, f"{len(rings)} outlines cut for square {which + 1} alone")
            cut = outlines.even_odd_area(rings)
            stray = outlines.stray_area(cut, squares[which], TOLERANCE)
            check(stray < STRAY, f"square {which + 1} alone is cut as {cut.bounds}, drawn as "
                  f"{squares[which].bounds}: {stray:.4f} sq in lie off its outline")
        s.screenshot("done.png")


if __name__ == "__main__":
    main()
