"""Print and cut of a sheet the printer fitted to its paper: the blade falls on the printed edges.

The user imports the drawing of an L, a triangle and a disc, adds a cutter on a serial port (a
pseudo-terminal here), chooses Print and Cut, sets the blade offset and the overcut to nothing, and
prints the sheet to a PDF file. Their printer fits every page inside its unprintable edges (a
setting left on): the sheet comes out 3.5 mm smaller at each edge of A4, shrunk evenly about its
middle, and this journey makes that sheet from the PDF. The head stops where the unshrunk marks
would be, or where the marks found so far put the next one; the user jogs it onto each printed
mark with the arrow keys (Shift for long steps, Ctrl for short ones), confirms it, and cuts.

Checked on the fitted sheet at 300 dpi: the three registration marks are found; the head's three
confirmed places, in cutter steps, are mapped onto them; every point the blade passes down, mapped
the same way, lies within 0.3 mm of a printed edge; and the design is cut once.
"""

import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import numpy  # noqa: E402
from fake_cutters import SerialCutter  # noqa: E402
from journey_print_and_cut_sheet import (WIZARD_NEXT, WIZARD_PRINT, check_blade_on_edges,  # noqa: E402
                                         finish_cut, head_stops, mark_corners, open_print_and_cut,
                                         start_with_design)
from marlo_session import JourneyFailure, Session, check, parse_arguments  # noqa: E402
from PIL import Image  # noqa: E402

# What each arrow key does to the head, in cutter steps: Up and Down move it along x, Left and
# Right along y. A step of each kind, with the modifiers that choose it, largest first.
ARROW_AXIS = {"Up": (0, 1), "Down": (0, -1), "Left": (1, 1), "Right": (1, -1)}
STEPS = [(300, ["shift"]), (50, []), (10, ["ctrl"]), (2, ["ctrl", "shift"])]
STEPS_PER_INCH = 1000
MAT_STEPS = 12 * STEPS_PER_INCH  # the 12 inch mat's width and height

DPI = 300
EDGE_MM = 3.5  # the printer's unprintable edge, which the fitted page keeps clear of


def main():
    arguments = parse_arguments(__doc__)
    cutter = SerialCutter()
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        start_with_design(s)

        cut = s.open_cut_window()
        s.choose_connection(cut, "Serial", cutter.path)
        wizard = open_print_and_cut(s, cut)
        pdf = s.work / "sheet.pdf"
        s.print_sheet_to_file(wizard, WIZARD_PRINT, pdf)

        s.note("fitting the printed page to the printer's paper")
        printed = render(pdf, s.out / "printed")
        sheet, scale, middle = fit_to_paper(printed)
        Image.fromarray(sheet.astype(numpy.uint8)).save(s.out / "fitted.png")
        printed_marks = mark_corners(printed.max(axis=2) < 110)
        check(len(printed_marks) == 3, f"{len(printed_marks)} marks printed, not three")

        # Marks in the order the wizard asks for them: top-left, top-right, bottom-right.
        order = sorted(printed_marks, key=lambda mark: (round(mark[1], 1), mark[0]))
        wizard = s.focus(r"^Print and Cut$", "the print-and-cut window")
        s.click_content(wizard, *WIZARD_NEXT)
        confirmed = []
        s.wait_until("the head at the first mark", lambda: moves(cutter))
        for number, (x, y) in enumerate(order, 1):
            fitted = (middle[0] + (x - middle[0]) * scale, middle[1] + (y - middle[1]) * scale)
            target = (MAT_STEPS - round(fitted[1] * STEPS_PER_INCH),
                      MAT_STEPS - round(fitted[0] * STEPS_PER_INCH))
            jog_to(s, cutter, target)
            confirmed.append(moves(cutter)[-1])
            if number < len(order):
                before = len(moves(cutter))
                s.click_content(wizard, *WIZARD_NEXT)
                s.wait_until(f"the head sent on from mark {number}", lambda: len(moves(cutter)) > before)
        finish_cut(s, wizard, cutter)

        s.note("checking the cut against the fitted sheet")
        received = cutter.received()
        (s.out / "received.plt").write_bytes(received)
        check_cut(sheet, confirmed, received)
        s.screenshot("done.png")


def render(pdf, base):
    subprocess.run(["pdftoppm", "-r", str(DPI), "-png", "-singlefile", str(pdf), str(base)], check=True)
    return numpy.array(Image.open(f"{base}.png").convert("RGB")).astype(int)


def fit_to_paper(printed):
    """The page as a printer that fits it inside its unprintable edges prints it: shrunk evenly
    about its middle until it clears EDGE_MM at every edge, white around. Returns the sheet, the
    scale and the middle (inches)."""
    height, width = printed.shape[:2]
    edge = EDGE_MM / 25.4 * DPI
    scale = min((width - 2 * edge) / width, (height - 2 * edge) / height)
    middle = (width / 2, height / 2)
    # Each pixel of the sheet takes the printed pixel it shows, nearest.
    rows, columns = numpy.mgrid[0:height, 0:width]
    source_rows = numpy.rint(middle[1] + (rows + 0.5 - middle[1]) / scale - 0.5).astype(int)
    source_columns = numpy.rint(middle[0] + (columns + 0.5 - middle[0]) / scale - 0.5).astype(int)
    inside = (source_rows >= 0) & (source_rows < height) & (source_columns >= 0) & (source_columns < width)
    sheet = numpy.full_like(printed, 255)
    sheet[inside] = printed[source_rows[inside], source_columns[inside]]
    return sheet, scale, (middle[0] / DPI, middle[1] / DPI)


def moves(cutter):
    """The head's pen-up moves so far, before anything is cut."""
    return head_stops(cutter.received())


def jog_to(s, cutter, target):
    """Jogs the head from where it stands onto `target` (cutter steps) with the arrow keys, the
    largest steps first."""
    for axis in (0, 1):
        for size, modifiers in STEPS:
            while abs(target[axis] - moves(cutter)[-1][axis]) >= size:
                sign = 1 if target[axis] > moves(cutter)[-1][axis] else -1
                arrow = next(name for name, (a, d) in ARROW_AXIS.items() if a == axis and d == sign)
                press(s, cutter, arrow, modifiers)
    here = moves(cutter)[-1]
    if max(abs(here[0] - target[0]), abs(here[1] - target[1])) > 1:
        raise JourneyFailure(f"the head stands at {here}, jogged for {target}")


def press(s, cutter, arrow, modifiers, patience=5.0):
    """One arrow key with its modifiers, waited for: a press while the head still travels to the
    first mark does nothing and is made again."""
    before = len(moves(cutter))
    for _ in range(10):
        s.key("+".join([*modifiers, arrow]))
        try:
            s.wait_until(f"the head jogged {arrow}", lambda: len(moves(cutter)) > before, patience)
            return
        except JourneyFailure:
            continue
    raise JourneyFailure(f"the {arrow} arrow does not move the head")


def check_cut(sheet, confirmed, received):
    marks = mark_corners(sheet.max(axis=2) < 110)
    check(len(marks) == 3, f"{len(marks)} registration marks found on the fitted sheet, not three")
    # The pairing of confirmed places and marks that maps steps onto the sheet without a turn
    # beyond a few degrees: each place was jogged onto its own mark.
    best = None
    source = numpy.array([[x, y, 1.0] for x, y in confirmed])
    for order in ([0, 1, 2], [0, 2, 1], [1, 0, 2], [1, 2, 0], [2, 0, 1], [2, 1, 0]):
        mapping = numpy.linalg.solve(source, numpy.array([marks[i] for i in order]))
        stretch = numpy.linalg.svd(mapping[:2, :], compute_uv=False) * STEPS_PER_INCH
        error = abs(stretch[0] - stretch[1])
        if best is None or error < best[0]:
            best = (error, mapping, stretch)
    check(best[0] < 0.01, f"the confirmed places do not match the fitted marks (stretches {best[2]})")
    check_blade_on_edges(sheet, best[1], received)


if __name__ == "__main__":
    main()
