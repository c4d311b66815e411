"""Print and cut on a turned mat and a landscape sheet: the blade falls on the printed edges.

The user imports the drawing of an L, a triangle and a disc, turns the mat horizontal with its
objects (Cutter > Horizontal Mat, Yes), adds a cutter on a serial port (a pseudo-terminal here),
chooses Print and Cut, sets the blade offset and the overcut to nothing, and prints the sheet to a
PDF file with the page turned to landscape in the print window's printer properties. They confirm
each mark where the head stops and cut.

Checked as for the upright sheet: the PDF's page is landscape; rendered by pdftoppm at 300 dpi,
its three registration marks are found, the head's three stops are mapped onto them, and every
point the blade passes down lies within 0.3 mm of a printed edge, the design cut once.
"""

import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from fake_cutters import SerialCutter  # noqa: E402
from journey_print_and_cut_sheet import (WIZARD_PRINT, check_cut, confirm_marks_and_cut,  # noqa: E402
                                         open_print_and_cut, start_with_design)
from marlo_session import Session, check, parse_arguments  # noqa: E402

# Where things are, in pixels from the top-left corner of their window's content, at 1366x768.
PRINT_PROPERTIES = (276, 61)
PROPERTIES_LANDSCAPE = (41, 237)


def main():
    arguments = parse_arguments(__doc__)
    cutter = SerialCutter()
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        start_with_design(s)
        s.menu("c", "h")
        s.focus(r"^Marlo$", "the question whether to turn the objects with the mat")
        s.key("Return")  # Yes
        s.wait_closed(r"^Marlo$", "the question")
        s.screenshot("turned.png")

        cut = s.open_cut_window()
        s.choose_connection(cut, "Serial", cutter.path)
        wizard = open_print_and_cut(s, cut)
        pdf = s.work / "sheet.pdf"
        print_landscape_to_file(s, wizard, pdf)

        confirm_marks_and_cut(s, cutter)

        s.note("checking the cut against the printed sheet")
        received = cutter.received()
        (s.out / "received.plt").write_bytes(received)
        (s.out / "sheet.pdf").write_bytes(pdf.read_bytes())
        info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True, check=True).stdout
        size = next(line for line in info.splitlines() if line.startswith("Page size:")).split()
        check(float(size[2]) > float(size[4]), f"the sheet was not printed landscape: {' '.join(size)}")
        check_cut(pdf, received, s.out)
        s.screenshot("done.png")


def print_landscape_to_file(s, wizard, pdf):
    """Print in the print-and-cut window: the page turned to landscape in the printer's
    properties, and the sheet printed into the PDF file `pdf`."""
    def turn_page(printer):
        s.click_content(printer, *PRINT_PROPERTIES)
        properties = s.focus(r"^Printer Properties$", "the printer's properties")
        s.click_content(properties, *PROPERTIES_LANDSCAPE)
        s.key("Return")
        s.wait_closed(r"^Printer Properties$", "the printer's properties")
    s.print_sheet_to_file(wizard, WIZARD_PRINT, pdf, set_up=turn_page)


if __name__ == "__main__":
    main()
