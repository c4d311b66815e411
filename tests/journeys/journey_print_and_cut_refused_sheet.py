"""Print and cut on a printer whose print system cannot print the sheet: the user is told.

The machine has one printer, on a private print server that has none of the programs that turn a
document into what a printer takes: it takes no PDF. The user imports a drawing, places it half an
inch from the mat's corner, chooses Print and Cut in the cut window, and prints on that printer. The print server turns the sheet down; the
program must say so in words, rather than let the user go on to find marks on a sheet that never
came out, and the print-and-cut window stays open for another try.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_print_and_cut_printer_edges import PRINT_BUTTON, PrinterSession, open_print_window  # noqa: E402
from marlo_session import check, parse_arguments  # noqa: E402


def main():
    arguments = parse_arguments(__doc__)
    with PrinterSession(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        s.click_content(open_print_window(s), *PRINT_BUTTON)

        s.focus(r"^Marlo$", "the message that the print server turned the sheet down")
        s.screenshot("refused.png")
        s.key("Return")
        s.wait_closed(r"^Marlo$", "the message")
        check(s.find_windows(r"^Print and Cut$"), "the print-and-cut window closed with the message")
        s.screenshot("after.png")


if __name__ == "__main__":
    main()
