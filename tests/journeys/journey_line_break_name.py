"""A project whose file name holds a line break, as another program may name it.

The user saves a project, another program renames its file to "Two", a line break and "Lines",
and the user opens it from the file manager (the command line). The window's title shows the name
on one line, the break as the return key's symbol. The user quits and opens the project again
from File > Open Recent.

Checked: the title reads "Two⏎Lines - Marlo" both times, so the recent list kept the file's
real name and the symbol was only shown; the file itself keeps its name.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_recover_mat import save_a_rectangle  # noqa: E402
from marlo_session import Session, check, parse_arguments  # noqa: E402

TITLE = "^Two\u23ceLines - Marlo$"


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        plain = s.work / "banner.mq4"
        save_a_rectangle(s, plain)

        broken = s.work / "Two\nLines.mq4"
        plain.rename(broken)
        s.start_program(broken)
        s.wait_window(TITLE, "titled by the name on one line")
        s.screenshot("title.png")
        s.key("ctrl+q")
        s.wait_program_end("the program to quit")

        s.start_program()
        s.focus(r"^Untitled - Marlo$", "the main window")
        s.key("alt+f")
        s.key("Down", "Down", "Right", "Return")  # Open..., Open Recent, its first project
        s.wait_window(TITLE, "the recent project opened")
        check(broken.is_file(), "the project's file lost its name")


if __name__ == "__main__":
    main()
