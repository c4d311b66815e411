"""The user chooses, as the picture to trace, a named pipe called "x.tif": no file on a disk.
Opening a pipe for reading waits for a writer that never comes.

Checked: the program says that the item is no file it can read, and the window stays live: a real
picture chosen after in the same trace window is traced onto the page.
"""

import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check, parse_arguments  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

# In the trace window, in pixels from the top-left corner of its content, at 1366x768.
CHOOSE_IMAGE, OK = (231, 50), (860, 517)


def draw_square(path):
    picture = Image.new("RGB", (100, 100), "white")
    ImageDraw.Draw(picture).rectangle([20, 20, 79, 79], fill="black")
    picture.save(path)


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

        s.click_content(trace, *CHOOSE_IMAGE)
        s.focus(r"^Choose an Image$", "the picture chooser")
        s.key("ctrl+a")
        s.type(str(square))
        s.key("Return")
        s.wait_closed(r"^Choose an Image$", "the picture chooser")
        s.click_in(trace, *OK)
        s.wait_closed(r"^Trace Image$", "the trace window")
        s.wait_window(r"^\*Untitled - Marlo$", "the page with the traced square")
        check(s.program.poll() is None, f"marlo ended with status {s.program.poll()}")
        s.screenshot("done.png")


if __name__ == "__main__":
    main()
