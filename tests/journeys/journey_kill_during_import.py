"""The program killed with -9 while it imports a drawing of 100,000 objects.

The user draws a rectangle, then imports an SVG of 100,000 small squares. While the import
runs, the program is killed without warning, and started again; the user accepts the offer to
restore the work and saves it as a project.

Checked: the work from before the import comes back whole (the rectangle), and nothing of the
import half read: the project holds the one shape, or, where the import had finished and been
saved for recovery before the kill, the shape and the whole group of squares.
"""

import sys
import time
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_recover_pages import FIRST_RECTANGLE, RECTANGLE_TOOL  # noqa: E402
from marlo_session import Session, check, parse_arguments, write_squares  # noqa: E402

SQUARES = 100_000


def recovery_holds_a_shape(home):
    for page in (home / ".local" / "state").rglob("_sa_*"):
        try:
            if any(element.tag == "shape" for element in ElementTree.parse(page).getroot().iter()):
                return True
        except (ElementTree.ParseError, OSError):
            continue  # a file being written aside and renamed; look again
    return False


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        squares = s.work / "squares.svg"
        write_squares(squares, SQUARES, columns=316, pitch=6, side=4, inches=20, units=2000)
        main_window = s.start_program()
        s.click_in(main_window, *RECTANGLE_TOOL)
        s.drag(*FIRST_RECTANGLE)
        s.wait_until("the rectangle saved for recovery", lambda: recovery_holds_a_shape(s.home))

        s.import_file(squares)
        # A fast machine reads the 100,000 squares in some tenths of a second: the kill comes a
        # tenth of a second into the import, before any screenshot could be taken.
        time.sleep(0.1)
        s.kill_program()

        s.start_program()
        s.accept_recovery()
        project = s.work / "recovered.mq4"
        s.save_project_as(project)
        (s.out / "recovered.mq4").write_bytes(project.read_bytes())
        objects = ElementTree.parse(project).getroot().find(".//page/objects")
        kept = [(element.tag, sum(1 for _ in element.iter("shape"))) for element in objects] \
            if objects is not None else []
        # A machine that finished the import and saved it for recovery before the kill brings it
        # back whole; never a part of it.
        check(kept in ([("shape", 1)], [("shape", 1), ("group", SQUARES)]),
              f"the recovered page holds {kept}, not the rectangle alone nor the rectangle and "
              f"the whole import")
        s.screenshot("done.png")


if __name__ == "__main__":
    main()
