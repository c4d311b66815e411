"""The user opens things that are named like drawings but are no files on a disk: named pipes
called "x.mq4" and "x.svg". Opening a pipe for reading waits for a writer that never comes.

A pipe named "x.ttf" lies in My Fonts, which the program reads as it starts. The program starts
with the pipe "x.mq4" on its command line, then the user imports the pipe "x.svg" and opens
"x.mq4" again through File > Open.

Checked: the window comes up; each time the program says that the item cannot be opened, and the
window stays live: a real drawing imported after comes onto the page.
"""

import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check, parse_arguments, write_squares  # noqa: E402


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        project, drawing = s.work / "x.mq4", s.work / "x.svg"
        os.mkfifo(project)
        os.mkfifo(drawing)
        fonts = s.data_folder("My Fonts")
        fonts.mkdir(parents=True)
        os.mkfifo(fonts / "x.ttf")

        s.start_program(project)
        s.answer_message("the message that the pipe on the command line cannot be opened", "command-line.png")
        s.import_file(drawing)
        s.answer_message("the message that the pipe cannot be imported", "import.png")

        s.open_file(project)
        s.answer_message("the message that the pipe cannot be opened", "open.png")

        squares = s.work / "squares.svg"
        write_squares(squares, 4, columns=2, pitch=2, side=1, inches=1, units=10)
        s.import_file(squares)
        s.wait_window(r"^\*Untitled - Marlo$", "the real drawing imported after the pipes")
        check(s.program.poll() is None, f"marlo ended with status {s.program.poll()}")
        s.screenshot("done.png")


if __name__ == "__main__":
    main()
