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

CUT_CONNECTION, CUT_PORT = (547, 146), (547, 176)
SQUARES = 400
ENDING = b"PU0,0;!PG;"


def write_squares(path):
    with open(path, "w") as svg:
        svg.write('<svg xmlns="http://www.w3.org/2000/svg" width="5in" height="5in" viewBox="0 0 1000 1000">\n')
        for i in range(SQUARES):
            svg.write(f'<rect x="{(i % 20) * 50}" y="{(i // 20) * 50}" width="30" height="30"/>\n')
        svg.write("</svg>\n")


def content_of(s, window):
    """The window's content on the screen (x, y, width, height), without the frame openbox adds."""
    info = s.query(["xwininfo", "-id", str(window)])
    values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    return tuple(int(values[key].strip()) for key in
                 ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def click_content(s, window, x, y):
    left, top, _, _ = content_of(s, window)
    s.click(left + x, top + y)


def press(s, window, button):
    """Clicks the Working window's Pause (the left) or Cancel (the right) button."""
    _, _, width, height = content_of(s, window)
    click_content(s, window, width - 18 - (45 if button == "cancel" else 140), height - 14 - 14)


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
        squares = s.work / "squares.svg"
        write_squares(squares)
        s.start_program()
        s.add_generic_hpgl_cutter()
        s.import_file(squares)
        s.wait_window(r"^\*.* - Marlo$", "the imported drawing")

        s.focus(r" - Marlo$", "the main window")
        s.key("ctrl+shift+c")
        cut = s.focus(r"^Cut$", "the cut window")
        click_content(s, cut, *CUT_CONNECTION)
        s.type("Serial")
        s.key("Return")
        click_content(s, cut, *CUT_PORT)
        s.type(cutter.path)
        s.key("Tab", "Return")

        working = s.wait_window(r"^Working$", "the Working window")
        s.wait_until("the first kilobytes at the cutter", lambda: len(cutter.received()) >= 2000, 60)
        s.screenshot("sending.png")
        press(s, working, "pause")
        paused = wait_still(s, cutter, "the bytes to stop after Pause")
        time.sleep(2.0)
        check(len(cutter.received()) == paused, "bytes reached the cutter while the cut was paused")
        s.screenshot("paused.png")

        press(s, working, "pause")  # now Resume
        s.wait_until("the bytes to come again after Resume", lambda: len(cutter.received()) > paused + 1000, 30)
        press(s, working, "pause")
        wait_still(s, cutter, "the bytes to stop after the second Pause")
        press(s, working, "cancel")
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
