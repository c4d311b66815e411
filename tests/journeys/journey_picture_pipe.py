"""The user chooses, as the picture to trace, a named pipe called "x.tif": no file on a disk.
Opening a pipe for reading waits for a writer that never comes. A real picture is traced after,
then the user chooses the same pipe as the photograph of the mat in Scan to Cut.

Checked: each time the program says that the item is no file it can read, and the window stays
live: the real picture chosen after the pipe in the same trace window is traced onto the page, and
Scan to Cut stays open after its message, for another picture.
"""

import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check, parse_arguments  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

# In pixels from the top-left corner of the window's content, at 1366x768: the trace window's
# Choose Image… and OK, and Scan to Cut's Choose Picture….
CHOOSE_IMAGE, OK = (231, 50), (860, 517)
SCAN_CHOOSE_PICTURE = (90, 177)


def draw_square(path):
    picture = Image.new("RGB", (100, 100), "white")
    ImageDraw.Draw(picture).rectangle([20, 20, 79, 79], fill="black")
    picture.save(path)


def choose_picture(s, window, button, path):
    """The button of the window that opens the picture chooser, with the path typed into it."""
    s.click_content(window, *button)
    s.focus(r"^Choose an Image$", "the picture chooser")
    s.key("ctrl+a")
    s.type(str(path))
    s.key("Return")
    s.wait_closed(r"^Choose an Image$", "the picture chooser")


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        pipe, square = s.work / "x.tif", s.work / "square.png"
        os.mkfifo(pipe)
        draw_square(square)
        s.start_program()

        trace = s.open_trace_window_on(pipe, CHOOSE_IMAGE)
        s.wait_closed(r"^Choose an Image$", "the picture chooser")
        s.answer_message("the message that the pipe is no picture file", "trace-pipe.png")

        choose_picture(s, trace, CHOOSE_IMAGE, square)
        s.click_in(trace, *OK)
        s.wait_closed(r"^Trace Image$", "the trace window")
        s.wait_window(r"^\*Untitled - Marlo$", "the page with the traced square")

        s.menu("f", "c")
        scan = s.focus(r"^Scan to Cut$", "the Scan to Cut window")
        choose_picture(s, scan, SCAN_CHOOSE_PICTURE, pipe)
        s.answer_message("the message that the pipe is no photograph file", "scan-pipe.png")
        s.wait_window(r"^Scan to Cut$", "the Scan to Cut window, still open")
        check(s.program.poll() is None, f"marlo ended with status {s.program.poll()}")
        s.screenshot("done.png")


if __name__ == "__main__":
    main()
