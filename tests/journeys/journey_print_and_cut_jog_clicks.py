"""Print and cut: every click on the jog pad moves the head, however quickly the clicks follow.

The user adds a cutter on a serial port (a pseudo-terminal here), chooses Print and Cut, and
presses Next: the head goes to where the first mark should be. They click the pad's up arrow twice
in quick succession, which the window system reports as a click and a double click, and then once
more. Each click must move the head one normal step (50 cutter steps) up, so three in all: a
click taken for nothing leaves the head short of the mark it is jogged onto.
"""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from fake_cutters import SerialCutter  # noqa: E402
from journey_print_and_cut_sheet import WIZARD_NEXT, head_stops, show_print_and_cut, start_with_design  # noqa: E402
from marlo_session import Session, check, parse_arguments  # noqa: E402

# In the print-and-cut window's content, at 1366x768: the jog pad's up arrow.
PAD_UP = (412, 42)
STEP = 50  # cutter steps of one normal jog


def main():
    arguments = parse_arguments(__doc__)
    cutter = SerialCutter()
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        start_with_design(s)
        cut = s.open_cut_window()
        s.choose_connection(cut, "Serial", cutter.path)
        wizard = show_print_and_cut(s, cut)
        s.click_content(wizard, *WIZARD_NEXT)
        s.wait_until("the head at the first mark", lambda: len(head_stops(cutter.received())) >= 1)
        # The pad takes clicks once the head has had its time to travel.
        s.wait_until("the pad ready", lambda: click_moves(s, wizard, cutter, 1) == 1, 30)
        start = head_stops(cutter.received())[-1]

        check(click_moves(s, wizard, cutter, 2) == 2, "two quick clicks did not move the head twice")
        check(click_moves(s, wizard, cutter, 1) == 1, "a single click did not move the head")
        stops = head_stops(cutter.received())
        check(stops[-1] == (start[0] + 3 * STEP, start[1]),
              f"the head stands at {stops[-1]}, not three steps up from {start}")
        s.screenshot("jogged.png")


def click_moves(s, wizard, cutter, clicks, patience=2.0):
    """Clicks the up arrow `clicks` times in quick succession; the head's moves they made. Each
    move reaches the cutter within moments: the count is taken once all came, or after `patience`."""
    before = len(head_stops(cutter.received()))
    s.click_content(wizard, *PAD_UP, repeat=clicks)
    deadline = time.monotonic() + patience
    while time.monotonic() < deadline and len(head_stops(cutter.received())) - before < clicks:
        time.sleep(0.1)
    return len(head_stops(cutter.received())) - before


if __name__ == "__main__":
    main()
