"""Print and cut from the print to the cut: the blade falls on the printed edges.

The user imports a drawing of an L, a triangle and a disc, none of them symmetric to the others,
adds a cutter on a serial port (a pseudo-terminal here), and leaves the cut window as an earlier
cut of iron-on vinyl left it: Mirror left to right ticked and the design repeated twice down the
media. They choose Print and Cut, set the blade offset and the overcut to nothing (so that the
blade's path is the outline itself), print the sheet to a PDF file, confirm each mark where the
head stops (the sheet lies where the program expects it), and cut.

Checked on the PDF, rendered by pdftoppm at 300 dpi: the three registration marks are found as the
crossings of their arms; the head's three stops, in cutter steps, are mapped onto them, which
gives where every cutter step lies on the sheet; every point the blade passes down, mapped the
same way, lies within 0.3 mm of a printed edge; and the design is cut once.
"""

import re
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import numpy  # noqa: E402
from fake_cutters import SerialCutter  # noqa: E402
from marlo_session import Session, check, parse_arguments  # noqa: E402
from PIL import Image  # noqa: E402
from scipy import ndimage  # noqa: E402

DESIGN = """<svg xmlns="http://www.w3.org/2000/svg" width="6in" height="4in" viewBox="0 0 600 400">
<path d="M 50 50 L 250 50 L 250 100 L 100 100 L 100 300 L 50 300 Z" fill="#2040c0"/>
<path d="M 300 80 L 550 120 L 380 250 Z" fill="#c02020"/>
<circle cx="480" cy="320" r="60" fill="#20a040"/>
</svg>
"""
OUTLINES = 3

# Where things are, in pixels from the top-left corner of their window's content, at 1366x768.
CUT_MIRROR_LEFT_RIGHT = (491, 297)
CUT_REPEAT_TAB, CUT_REPEAT_BOX, CUT_COPIES_DOWN = (653, 29), (386, 59), (530, 234)
CUT_PRINT_AND_CUT = (63, 465)
WIZARD_PRINT, WIZARD_NEXT = (186, 297), (871, 297)
WIZARD_BLADE_OFFSET, WIZARD_OVERCUT = (707, 143), (707, 171)

DPI = 300
TOLERANCE_MM = 0.3


def main():
    arguments = parse_arguments(__doc__)
    cutter = SerialCutter()
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        start_with_design(s)

        cut = s.open_cut_window()
        s.choose_connection(cut, "Serial", cutter.path)
        s.click_content(cut, *CUT_MIRROR_LEFT_RIGHT)
        s.click_content(cut, *CUT_REPEAT_TAB)
        s.click_content(cut, *CUT_REPEAT_BOX)
        s.click_content(cut, *CUT_COPIES_DOWN, repeat=3)
        s.type("2")
        s.key("Tab")
        s.screenshot("cut-window.png")
        wizard = open_print_and_cut(s, cut)
        pdf = s.work / "sheet.pdf"
        s.print_sheet_to_file(wizard, WIZARD_PRINT, pdf)

        confirm_marks_and_cut(s, cutter)

        s.note("checking the cut against the printed sheet")
        received = cutter.received()
        (s.out / "received.plt").write_bytes(received)
        (s.out / "sheet.pdf").write_bytes(pdf.read_bytes())
        check_cut(pdf, received, s.out)
        s.screenshot("done.png")


def start_with_design(s):
    """Starts the program, adds the stand-in cutter and imports the drawing of the L, the triangle
    and the disc; returns the main window."""
    drawing = s.work / "design.svg"
    drawing.write_text(DESIGN)
    s.start_program()
    s.add_generic_hpgl_cutter()
    s.import_file(drawing)
    return s.wait_window(r"^\*.* - Marlo$", "the imported drawing")


def show_print_and_cut(s, cut):
    """Print and Cut in the Cut window; returns the print-and-cut window, focused."""
    s.click_content(cut, *CUT_PRINT_AND_CUT)
    return s.focus(r"^Print and Cut$", "the print-and-cut window")


def open_print_and_cut(s, cut):
    """Print and Cut in the Cut window, with the blade offset and the overcut set to nothing, so
    that the blade's path is the outline itself; returns the print-and-cut window."""
    wizard = show_print_and_cut(s, cut)
    for field in (WIZARD_BLADE_OFFSET, WIZARD_OVERCUT):
        s.click_content(wizard, *field, repeat=3)
        s.type("0")
        s.key("Tab")
    return wizard


def finish_cut(s, wizard, cutter):
    """The last Next starts the cut; the message that it was sent is answered."""
    s.screenshot("last-mark.png")
    s.click_content(wizard, *WIZARD_NEXT)
    s.wait_until("the cut at the cutter", lambda: b"PD" in cutter.received(), 60)
    s.focus(r"^Marlo$", "the message that the cut was sent")
    s.key("Return")


def confirm_marks_and_cut(s, cutter):
    """Next sends the head to the first mark; each Next after it confirms a mark where the head
    stands and sends it to the next, the last one starts the cut. The buttons wait while the head
    travels to the first mark, so Next is pressed until the head moves on."""
    wizard = s.focus(r"^Print and Cut$", "the print-and-cut window")
    s.click_content(wizard, *WIZARD_NEXT)
    s.wait_until("the head at the first mark", lambda: len(head_stops(cutter.received())) >= 1)
    for mark in (1, 2):
        def moved_on(mark=mark):
            return len(head_stops(cutter.received())) > mark
        s.wait_until(f"the head sent on from mark {mark}", lambda: press_until(s, wizard, moved_on), 60)
    finish_cut(s, wizard, cutter)


def press_until(s, wizard, moved_on, patience=5.0):
    """Presses Next once and gives the head time to move on; true when it did. A press while the
    buttons still wait for the head does nothing, and the next press is made after `patience`."""
    s.click_content(wizard, *WIZARD_NEXT)
    deadline = time.monotonic() + patience
    while time.monotonic() < deadline:
        if moved_on():
            return True
        time.sleep(0.1)
    return False


def hpgl(received):
    """The jobs in the bytes, each as its pen-up moves and its pen-down paths (cutter steps)."""
    jobs = []
    for body in received.decode("ascii", errors="replace").split("IN;")[1:]:
        moves, paths = [], []
        for command in body.split(";"):
            match = re.fullmatch(r"(PU|PD)((?:-?\d+,-?\d+,?)*)", command.strip())
            if not match:
                continue
            numbers = [int(n) for n in re.findall(r"-?\d+", match.group(2))]
            points = list(zip(numbers[0::2], numbers[1::2]))
            if match.group(1) == "PU" and points:
                moves.append(points[-1])
                paths.append([points[-1]])
            elif match.group(1) == "PD" and paths:
                paths[-1].extend(points)
        jobs.append((moves, [path for path in paths if len(path) > 1]))
    return jobs


def head_stops(received):
    """Where the head went to the marks: the pen-up moves before anything is cut."""
    stops = []
    for moves, paths in hpgl(received):
        if paths:
            break
        stops.extend(move for move in moves if move != (0, 0))
    return stops


def check_cut(pdf, received, out):
    subprocess.run(["pdftoppm", "-r", str(DPI), "-png", "-singlefile", str(pdf), str(out / "sheet")],
                   check=True)
    rgb = numpy.array(Image.open(out / "sheet.png").convert("RGB")).astype(int)
    black = rgb.max(axis=2) < 110
    corners = mark_corners(black)
    check(len(corners) == 3, f"{len(corners)} registration marks found on the sheet, not three")
    stops = head_stops(received)
    check(len(stops) == 3, f"the head stopped at {stops}, not at three marks")

    # The one pairing of stops and marks that maps steps onto the sheet without a stretch.
    best = None
    for order in ([0, 1, 2], [0, 2, 1], [1, 0, 2], [1, 2, 0], [2, 0, 1], [2, 1, 0]):
        source = numpy.array([[x, y, 1.0] for x, y in stops])
        mapping = numpy.linalg.solve(source, numpy.array([corners[i] for i in order]))
        stretch = numpy.linalg.svd(mapping[:2, :], compute_uv=False) * 1000.0  # inches per 1000 steps
        error = abs(stretch - 1.0).sum()
        if best is None or error < best[0]:
            best = (error, mapping)
    check(best[0] < 0.01, f"the head's stops do not match the printed marks (stretch off by {best[0]:.4f})")
    check_blade_on_edges(rgb, best[1], received)


def check_blade_on_edges(sheet, mapping, received):
    """Every point the blade passes down, mapped from cutter steps onto the sheet (RGB at DPI) by
    `mapping`, lies within TOLERANCE_MM of an edge of the sheet's ink, and the design is cut once,
    each of its outlines closed."""
    ink = (sheet.max(axis=2) - sheet.min(axis=2) > 60) & ~(sheet.max(axis=2) < 110)
    edges = ink ^ ndimage.binary_erosion(ink)
    to_edge = ndimage.distance_transform_edt(~edges) / DPI * 25.4  # mm
    cut = [paths for _, paths in hpgl(received) if paths]
    check(len(cut) == 1, f"{len(cut)} cut jobs, not one")
    closed = [path for path in cut[0]
              if abs(path[0][0] - path[-1][0]) <= 2 and abs(path[0][1] - path[-1][1]) <= 2]
    check(len(closed) == OUTLINES, f"{len(closed)} outlines cut, the sheet shows {OUTLINES}")
    worst = 0.0
    for path in cut[0]:
        for a, b in zip(path[:-1], path[1:]):
            steps = max(1, int(numpy.hypot(b[0] - a[0], b[1] - a[1]) / 5))
            for t in numpy.linspace(0.0, 1.0, steps + 1):
                x, y = numpy.array([a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, 1.0]) @ mapping
                row, column = int(y * DPI), int(x * DPI)
                inside = 0 <= row < to_edge.shape[0] and 0 <= column < to_edge.shape[1]
                worst = max(worst, to_edge[row, column] if inside else float("inf"))
    check(worst <= TOLERANCE_MM, f"the blade runs up to {worst:.2f} mm from the printed edges")


def mark_corners(black):
    """Each printed mark's corner (inches): where the line of its horizontal arm meets the line of
    its vertical arm, the arms being the long thin dark pieces of the sheet."""
    labels, _ = ndimage.label(black, structure=numpy.ones((3, 3)))
    across, down = [], []
    for index, (rows, columns) in enumerate(ndimage.find_objects(labels), 1):
        ys, xs = numpy.nonzero(labels[rows, columns] == index)
        middle = (xs.mean() + columns.start + 0.5, ys.mean() + rows.start + 0.5)
        height, width = rows.stop - rows.start, columns.stop - columns.start
        if width > 60 and height < 15:
            across.append((middle, columns.start, columns.stop))
        elif height > 60 and width < 15:
            down.append((middle, rows.start, rows.stop))
    corners = []
    for (_, y), left, right in across:
        near = [(min(abs(x - left), abs(x - right)) + min(abs(y - top), abs(y - bottom)), x)
                for (x, _), top, bottom in down]
        near = [pair for pair in near if pair[0] < 80]
        if near:
            corners.append((min(near)[1] / DPI, y / DPI))
    return corners


if __name__ == "__main__":
    main()
