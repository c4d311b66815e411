"""Print-and-cut: the design printed with its registration marks, to a PDF file.

The user draws a rectangle and places it at (2 in, 3 in), 3 x 2 in, adds a cutter, chooses Print
and Cut in the cut window, and prints from there to a PDF file (the system has no printer).

Checked on the PDF, rendered by pdftoppm at 100 dpi: the design prints at its place on the mat and
at its size (the page is printed whole, at 100%); the registration marks stand at three corners
of a box 0.25 in outside it, each two 10 mm arms along that box's edges, and the fourth corner is
empty so that the cutter can tell the sheet's orientation.
"""

import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import numpy  # noqa: E402
from marlo_session import Session, check, parse_arguments  # noqa: E402
from PIL import Image  # noqa: E402
from scipy import ndimage  # noqa: E402

# Where things are, in pixels from the top-left corner of their window's content, at 1366x768.
RECTANGLE_TOOL, ARROW_TOOL = (19, 115), (19, 81)
POSITION_SECTION = (1347, 181)
FIELDS = {"X": (1206, 101), "Y": (1206, 129), "W": (1206, 157), "H": (1206, 185)}
CUT_PRINT_AND_CUT = (63, 465)
WIZARD_PRINT, WIZARD_CANCEL = (186, 297), (667, 297)

DESIGN = {"X": 2.0, "Y": 3.0, "W": 3.0, "H": 2.0}  # inches
MARK_OFFSET = 0.25  # in, between the design and the marks' box
MARK_ARM = 10.0 / 25.4  # in
DPI = 100
TOLERANCE = 0.03  # in


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        main_window = s.start_program()

        s.click_content(main_window, *RECTANGLE_TOOL)
        s.drag((250, 250), (330, 310))
        s.click_content(main_window, *POSITION_SECTION)
        for name in ("W", "H", "X", "Y"):
            s.click_content(main_window, *FIELDS[name], repeat=3)
            s.type(f"{DESIGN[name]:g}")
            s.key("Return")
        s.click_content(main_window, *ARROW_TOOL)

        s.add_generic_hpgl_cutter()

        s.focus(r" - Marlo$", "the main window")
        s.key("ctrl+shift+c")
        cut = s.focus(r"^Cut$", "the cut window")
        s.click_content(cut, *CUT_PRINT_AND_CUT)
        wizard = s.focus(r"^Print and Cut$", "the print-and-cut window")
        pdf = s.work / "marks.pdf"
        s.print_sheet_to_file(wizard, WIZARD_PRINT, pdf)
        s.click_content(s.focus(r"^Print and Cut$", "the print-and-cut window"), *WIZARD_CANCEL)
        s.wait_closed(r"^Print and Cut$", "the print-and-cut window")

        s.note("checking the printed PDF")
        (s.out / "marks.pdf").write_bytes(pdf.read_bytes())
        check_print(pdf, s.out)
        s.screenshot("done.png")


def check_print(pdf, out):
    pages = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True, check=True).stdout
    check("Pages:           1" in pages, f"the print is not one page:\n{pages}")
    subprocess.run(["pdftoppm", "-r", str(DPI), "-png", "-singlefile", str(pdf), str(out / "page")],
                   check=True)
    ink = numpy.array(Image.open(out / "page.png").convert("L")) < 128
    labels, count = ndimage.label(ink, structure=numpy.ones((3, 3)))
    parts = []
    for index, box in enumerate(ndimage.find_objects(labels), 1):
        rows, columns = box
        parts.append({"left": columns.start / DPI, "right": columns.stop / DPI,
                      "top": rows.start / DPI, "bottom": rows.stop / DPI,
                      "ink": int((labels[box] == index).sum())})
    check(parts, "the printed page is blank")
    design = max(parts, key=lambda part: part["ink"])
    want = {"left": DESIGN["X"], "top": DESIGN["Y"], "right": DESIGN["X"] + DESIGN["W"],
            "bottom": DESIGN["Y"] + DESIGN["H"]}
    check(all(abs(design[edge] - want[edge]) < TOLERANCE for edge in want),
          f"the design prints at {design}, drawn at {want}")

    # The marks' box, and the arms that should run from each of its corners along its edges.
    box = {"left": want["left"] - MARK_OFFSET, "top": want["top"] - MARK_OFFSET,
           "right": want["right"] + MARK_OFFSET, "bottom": want["bottom"] + MARK_OFFSET}
    marks = [part for part in parts if part is not design]
    check(all(not overlaps(part, want) for part in marks), "a registration mark prints over the design")
    corners = {}
    for name, (x_edge, y_edge) in {"top left": ("left", "top"), "top right": ("right", "top"),
                                   "bottom left": ("left", "bottom"),
                                   "bottom right": ("right", "bottom")}.items():
        x, y = box[x_edge], box[y_edge]
        near = [part for part in marks
                if part["left"] - TOLERANCE <= x + (MARK_ARM if x_edge == "left" else 0)
                and part["right"] + TOLERANCE >= x - (MARK_ARM if x_edge == "right" else 0)
                and part["top"] - TOLERANCE <= y + (MARK_ARM if y_edge == "top" else 0)
                and part["bottom"] + TOLERANCE >= y - (MARK_ARM if y_edge == "bottom" else 0)]
        corners[name] = arms(near, x, y)
    marked = [name for name, found in corners.items() if found]
    check(len(marked) == 3, f"registration marks at {marked or 'no corner'}, not at three corners")
    check(len(marks) <= 4 * 3, f"{len(marks)} printed pieces besides the design: more than the marks")


def overlaps(part, area):
    return (part["left"] < area["right"] and part["right"] > area["left"]
            and part["top"] < area["bottom"] and part["bottom"] > area["top"])


def arms(parts, x, y):
    """True when one thin piece runs about MARK_ARM along the box's horizontal edge from the
    corner (x, y) and another along its vertical edge."""
    horizontal = [p for p in parts if abs((p["top"] + p["bottom"]) / 2 - y) < TOLERANCE
                  and abs((p["right"] - p["left"]) - MARK_ARM) < 2 * TOLERANCE
                  and min(abs(p["left"] - x), abs(p["right"] - x)) < MARK_ARM / 2]
    vertical = [p for p in parts if abs((p["left"] + p["right"]) / 2 - x) < TOLERANCE
                and abs((p["bottom"] - p["top"]) - MARK_ARM) < 2 * TOLERANCE
                and min(abs(p["top"] - y), abs(p["bottom"] - y)) < MARK_ARM / 2]
    return bool(horizontal) and bool(vertical)


if __name__ == "__main__":
    main()
