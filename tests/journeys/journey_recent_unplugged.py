"""A project kept on a USB stick that is not plugged in when the program starts.

The user saves a project on the stick and quits. The stick is unplugged and the program started:
File > Open Recent still lists the project. Chosen, it says that the project cannot be found and
asks whether to remove it from the list; the user keeps it. The stick is plugged in again and the
project opens from the list. Unplugged once more, the user lets the list forget it.

Checked: the project stays on the list across the start without the stick and after the first
answer, opens once the stick is back, and is gone from the settings after the second answer.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check, parse_arguments, write_squares  # noqa: E402

QUESTION = "the question whether to remove the missing project from the list"


def choose_first_recent(s):
    s.menu("f", "r")
    s.key("Return")


def settings_hold(s, name):
    return any(name.encode() in path.read_bytes() for path in (s.home / ".config").rglob("*") if path.is_file())


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        stick = s.work / "stick"
        stick.mkdir()
        away = s.work / "unplugged"
        drawing = s.work / "squares.svg"
        write_squares(drawing, 4, columns=2, pitch=2, side=1, inches=1, units=10)
        s.start_program()
        s.import_file(drawing)
        s.wait_window(r"^\*Untitled - Marlo$", "the imported drawing")
        s.save_project_as(stick / "cards.mq4")
        s.wait_window(r"^cards - Marlo$", "the window titled by the project")
        s.focus(r" - Marlo$", "the main window")
        s.key("ctrl+q")
        s.wait_program_end("the program quitting")
        check(settings_hold(s, "cards.mq4"), "the settings do not list the saved project")

        stick.rename(away)
        s.start_program()
        choose_first_recent(s)
        s.answer_message(QUESTION, "missing-kept.png")  # No, the default: keep it
        check(not s.find_windows(r"^cards - Marlo$"), "a missing project opened")

        away.rename(stick)
        choose_first_recent(s)
        s.wait_window(r"^cards - Marlo$", "the project opened from Open Recent once the stick is back")

        stick.rename(away)
        choose_first_recent(s)
        s.answer_message(QUESTION, "missing-removed.png", keys=("shift+Tab", "space"))  # Yes
        s.focus(r" - Marlo$", "the main window")
        s.key("ctrl+q")
        s.wait_program_end("the program quitting")
        check(not settings_hold(s, "cards.mq4"), "the settings still list the removed project")


if __name__ == "__main__":
    main()
