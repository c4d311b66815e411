"""The terminal the program was started from closes while the user works.

The user draws a rectangle and, once its recovery copy is written, a second one; at once the
terminal goes away, which sends the program SIGHUP. Started again, the program offers the work; the
user accepts and saves it as a project.

Checked: the program ended by itself (as on the desktop's request to end), and the project holds
both rectangles: the one drawn just before the terminal closed was kept too.
"""

import signal
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_recover_pages import FIRST_RECTANGLE, RECTANGLE_TOOL, THIRD_RECTANGLE  # noqa: E402
from marlo_session import Session, check, parse_arguments, recovery_sets  # noqa: E402


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        main_window = s.start_program()
        for corners in (FIRST_RECTANGLE, THIRD_RECTANGLE):
            s.click_in(main_window, *RECTANGLE_TOOL)
            s.drag(*corners)
            if corners == FIRST_RECTANGLE:
                s.wait_until("the first rectangle kept for recovery",
                             lambda: any(len(pages) == 1 and len(pages[0]) == 1 for pages in recovery_sets(s.home)))
        s.program.send_signal(signal.SIGHUP)
        status = s.wait_program_end("the program to end on the terminal's hang-up")
        check(status == 0, f"the program was ended by the signal (status {status})")

        s.start_program()
        s.accept_recovery()
        project = s.work / "recovered.mq4"
        s.save_project_as(project)
        objects = ElementTree.parse(project).getroot().find(".//page/objects")
        shapes = [] if objects is None else [element for element in objects if element.tag == "shape"]
        check(len(shapes) == 2, f"the recovered page holds {len(shapes)} rectangles, not 2")


if __name__ == "__main__":
    main()
