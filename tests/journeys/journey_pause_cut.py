"""A cut sent to a cutter on a serial line is paused, resumed and, paused again, cancelled.

The user adds the generic HPGL cutter, imports a drawing of 400 squares and cuts it to a cutter
behind a pseudo-terminal that takes every byte it is sent. While the cut is sent, the Working
window's bar moves and its Pause button is available; the user presses Pause, waits, presses
Resume, presses Pause again and then Cancel.

Checked: the Working window shows the bar part way and Pause available while the cut is sent;
while paused no byte reaches the cutter, the status line says the cut is paused and the button
offers Resume; after Resume the bytes come again; the cancelled cut stops well short of the
whole cut, every command it sent is complete, and it ends with the blade lifted at home and
the page ended.
"""

import re
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from fake_cutters import SerialCutter  # noqa: E402
from marlo_session import Session, check, parse_arguments  # noqa: E402

SQUARES = 400
ENDING = b"PU0,0;!PG;"


def wait_still(s, cutter, what, quiet=1.0):
    """Waits until no byte has come for `quiet` seconds; the count then."""
    state = {"count": -1, "since": time.monotonic()}

    def still():
        count = len(cutter.received())
        if count != state["count"]:
            state["count"], state["since"] = count, time.monotonic()
        return time.monotonic() - state["since"] >= quiet
    s.wait_until(what, still, 30)
    return state["count"]


def main():
    arguments = parse_arguments(__doc__)
    cutter = SerialCutter()
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        s.start_with_squares(SQUARES, columns=20, pitch=50, side=30, inches=5)

        s.cut_to_serial_port(cutter.path)

        working = s.wait_window(r"^Working$", "the Working window")
        s.wait_until("the first kilobytes at the cutter", lambda: len(cutter.received()) >= 2000, 60)
        s.screenshot("sending.png")
        s.press_working_button(working, "pause")
        paused = wait_still(s, cutter, "the bytes to stop after Pause")
        time.sleep(2.0)
        check(len(cutter.received()) == paused, "bytes reached the cutter while the cut was paused")
        s.screenshot("paused.png")

        s.press_working_button(working, "pause")  # now Resume
        s.wait_until("the bytes to come again after Resume", lambda: len(cutter.received()) > paused + 1000, 30)
        s.press_working_button(working, "pause")
        wait_still(s, cutter, "the bytes to stop after the second Pause")
        s.press_working_button(working, "cancel")
        s.wait_closed(r"^Working$", "the Working window")
        s.focus(r"^Marlo$", "the note that the cut was cancelled")
        s.screenshot("cancelled.png")
        s.key("Return")

        sent = cutter.received()
        (s.out / "sent.plt").write_bytes(sent)
        check(sent.endswith(ENDING), f"the cancelled cut ends with {sent[-24:]!r}, not the blade lifted at home")
        body = sent[: -len(ENDING)]
        check(body.startswith(b"IN;") and body.endswith(b";"), "a command of the cancelled cut was broken off")
        squares_sent = len(re.findall(rb"PU", body))
        check(0 < squares_sent < SQUARES * 3 // 4, f"{squares_sent} of {SQUARES} squares were started")


if __name__ == "__main__":
    main()
