"""Print and cut: Escape closes the print-and-cut window before the cutter is reached.

The user adds a cutter, chooses Print and Cut in the cut window and, before pressing Next, changes
their mind: Escape must close the window as Cancel does, wherever the keyboard is, in the window's
own controls or in a value of its material. The jog pad, idle until the cutter is reached, once
took every key.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_print_and_cut_sheet import show_print_and_cut, start_with_design  # noqa: E402
from marlo_session import Session, check, parse_arguments  # noqa: E402

# In the print-and-cut window's content, at 1366x768: the blade offset of its material.
BLADE_OFFSET = (706, 152)


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        start_with_design(s)
        for where in ("the window", "the blade offset"):
            cut = s.open_cut_window()
            wizard = show_print_and_cut(s, cut)
            if where == "the blade offset":
                s.click_content(wizard, *BLADE_OFFSET)
            s.screenshot(f"before-escape-in-{where.split()[-1]}.png")
            s.key("Escape")
            s.wait_closed(r"^Print and Cut$", f"the print-and-cut window, Escape in {where}", timeout=5)
            check(s.find_windows(r" - Marlo$"), "the main window went")


if __name__ == "__main__":
    main()
