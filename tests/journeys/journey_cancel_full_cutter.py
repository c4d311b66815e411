"""A cut is cancelled while the cutter's buffer is full, and the blade is still lifted.

The user adds the generic HPGL cutter, imports a drawing of 2000 squares and cuts it to a cutter
behind a pseudo-terminal. The cutter stops taking bytes, as one whose buffer is full, so the line
fills and the program's write waits; the user presses Cancel; a little later the cutter takes
bytes again. Then the user cuts a single square to the same cutter, which takes every byte.

Checked: after Cancel, while the cutter still takes nothing, the Working window stays open and
says that the cut is cancelling; once the cutter takes bytes again the cut ends with the command
under way whole, then the blade lifted at home and the page ended, and the note says the blade
was lifted. For the small cut, the window stays open after the last byte and says what it waits
for, with Cancel greyed. Screenshots show both status texts in the window.
"""

import re
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from fake_cutters import SerialCutter  # noqa: E402
from marlo_session import Session, check, parse_arguments, write_squares  # noqa: E402

SQUARES = 2000
ENDING = b"PU0,0;!PG;"


def main():
    arguments = parse_arguments(__doc__)
    cutter = SerialCutter()
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        s.start_with_squares(SQUARES, columns=50, pitch=20, side=12, inches=8)

        cutter.hold()
        s.cut_to_serial_port(cutter.path)
        working = s.wait_window(r"^Working$", "the Working window")
        time.sleep(2.0)  # the line fills and the write waits for the cutter
        held = len(cutter.received())
        s.press_working_button(working, "cancel")
        time.sleep(1.5)
        check(s.find_windows(r"^Working$"), "the Working window closed while the cutter still held the line")
        s.screenshot("cancelling.png")

        cutter.drain()
        s.wait_closed(r"^Working$", "the Working window", timeout=60)
        s.focus(r"^Marlo$", "the note that the cut was cancelled")
        s.screenshot("cancelled.png")
        s.key("Return")

        sent = cutter.received()
        (s.out / "sent.plt").write_bytes(sent)
        check(len(sent) > held, "nothing reached the cutter once it took bytes again")
        check(sent.endswith(ENDING), f"the cancelled cut ends with {sent[-24:]!r}, not the blade lifted at home")
        body = sent[: -len(ENDING)]
        check(body.startswith(b"IN;") and body.endswith(b";"), "a command of the cancelled cut was broken off")
        squares_sent = len(re.findall(rb"PU", body))
        check(0 < squares_sent < SQUARES // 2, f"{squares_sent} of {SQUARES} squares were started")

        # A small cut that the cutter takes at once: the window says what it waits for at the end.
        before = len(cutter.received())
        s.focus(r" - Marlo$", "the main window")
        s.key("ctrl+a", "Delete")
        single = s.work / "single.svg"
        write_squares(single, 1, columns=1, pitch=500, side=500, inches=1, units=1000)
        s.import_file(single)
        s.open_cut_window()
        s.key("Return")  # Cut, to the serial port the window remembers
        s.wait_window(r"^Working$", "the Working window of the small cut")
        s.wait_until("the small cut's page end", lambda: cutter.received()[before:].endswith(b"!PG;"), 30)
        time.sleep(0.3)
        check(s.find_windows(r"^Working$"), "the Working window closed with no wait after the last byte")
        s.screenshot("settling.png")
        s.wait_closed(r"^Working$", "the Working window of the small cut")


if __name__ == "__main__":
    main()
