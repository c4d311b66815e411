"""Print and cut with two pages a sheet chosen in the printer's properties: the user is asked first.

The machine has one printer, on a private print server. The user imports a drawing, places it half
an inch from the mat's corner, chooses Print and Cut in the cut window, and in the print window's
printer properties sets Pages per sheet to 2, which would print the page at about 70 % and turned,
where the cutter would never find its marks. Before anything is printed the program must say so
and offer to print one page a sheet at full size. The user takes that offer, and the sheet goes to
the printer, whose print server (it has none of the programs that turn a PDF into what a printer
takes) turns it down, which the program says too.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_print_and_cut_printer_edges import (PRINT_BUTTON, PRINT_PROPERTIES,  # noqa: E402
                                                 PROPERTIES_OK_FROM_CORNER, PrinterSession, open_print_window)
from marlo_session import check, parse_arguments  # noqa: E402

# In the printer properties' content, at 1366x768: the Page tab's Pages per sheet list.
PROPERTIES_PAGES_PER_SHEET = (237, 433)


def main():
    arguments = parse_arguments(__doc__)
    with PrinterSession(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        s.click_content(open_print_window(s), *PRINT_PROPERTIES)
        properties = s.focus(r"^Printer Properties$", "the printer's properties")
        s.click_content(properties, *PROPERTIES_PAGES_PER_SHEET)
        s.key("Down", "Return")  # 2 (2x1)
        s.screenshot("two-pages-a-sheet.png")
        _, _, width, height = s.content_of(properties)
        right, bottom = PROPERTIES_OK_FROM_CORNER
        s.click_content(properties, width - right, height - bottom)
        s.wait_closed(r"^Printer Properties$", "the printer's properties")
        s.click_content(s.focus(r"^Print$", "the print window"), *PRINT_BUTTON)

        question = s.focus(r"^Marlo$", "the question whether to print one page a sheet at full size")
        s.screenshot("asked.png")
        s.key("Return")  # Print at Full Size

        s.wait_until("the message that the print server turned the sheet down",
                     lambda: set(s.find_windows(r"^Marlo$")) - {question})
        s.screenshot("refused.png")
        s.focus(r"^Marlo$", "the message")
        s.key("Return")
        s.wait_closed(r"^Marlo$", "the message")
        check(s.find_windows(r"^Print and Cut$"), "the print-and-cut window closed")


if __name__ == "__main__":
    main()
