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

from journey_print_and_cut_printer_edges import (POSITION_X, POSITION_Y, PRINT_BUTTON,  # noqa: E402
                                                 PrinterSession)
from journey_print_and_cut_sheet import CUT_PRINT_AND_CUT, WIZARD_PRINT, start_with_design  # noqa: E402
from marlo_session import check, parse_arguments  # noqa: E402


def main():
    arguments = parse_arguments(__doc__)
    with PrinterSession(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        s.start_print_server()
        main_window = start_with_design(s)
        for field in (POSITION_X, POSITION_Y):  # half an inch in: the marks fit the printable area
            s.click_content(main_window, *field, repeat=3)
            s.type("0.5")
            s.key("Return")

        cut = s.open_cut_window()
        s.click_content(cut, *CUT_PRINT_AND_CUT)
        wizard = s.focus(r"^Print and Cut$", "the print-and-cut window")
        s.click_content(wizard, *WIZARD_PRINT)
        s.click_content(s.focus(r"^Print$", "the print window"), *PRINT_BUTTON)

        s.focus(r"^Marlo$", "the message that the print server turned the sheet down")
        s.screenshot("refused.png")
        s.key("Return")
        s.wait_closed(r"^Marlo$", "the message")
        check(s.find_windows(r"^Print and Cut$"), "the print-and-cut window closed with the message")
        s.screenshot("after.png")


if __name__ == "__main__":
    main()
