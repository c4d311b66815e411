"""The user's session limits the size of the files a program may write (`ulimit -f`), and the
user's work outgrows it.

The program starts under a limit of 1 MB and the user imports a drawing of 5,000 squares: the
working copies kept for recovery pass the limit, and the program says that work is not being
saved for recovery. The user saves the work as a project, which passes the limit too.

Checked: the program keeps running and holds the work (its title still marks it as changed);
it says in words that the project could not be saved; no file, whole or in part, is left in the
user's folder.
"""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check, parse_arguments, write_squares  # noqa: E402

LIMIT = 1_000_000  # bytes
SQUARES = 5_000


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        squares = s.work / "squares.svg"
        write_squares(squares, SQUARES, columns=100, pitch=9, side=6, inches=10, units=1000)
        s.start_program(file_size_limit=LIMIT)
        s.import_file(squares)
        s.wait_window(r"^\*.* - Marlo$", "the imported drawing")
        s.answer_message("the note that work is not saved for recovery", "not-saved-for-recovery.png")

        project = s.work / "squares.mq4"
        s.choose_save_name(project)
        s.answer_message("the message that the project could not be saved", "not-saved.png")

        time.sleep(1.0)
        check(s.program.poll() is None, f"marlo ended with status {s.program.poll()}")
        s.wait_window(r"^\*Untitled - Marlo$", "the main window, its work still marked as changed")
        left = sorted(path.name for path in s.work.iterdir() if path != squares)
        check(not left, f"the failed save left {left}")
        s.screenshot("done.png")


if __name__ == "__main__":
    main()
