"""Recovered work never silently replaces a save another copy made while it lay in recovery.

Copy A draws a rectangle and saves it as "shared"; copy B opens "shared" too. A draws a second
rectangle, which only its recovery set holds, and is killed with -9. B draws a third rectangle,
saves and quits: "shared" now holds B's work. The program is started again, offers A's work and
the user takes it. Save must then ask first, as it asks when another copy writes the project
while this one has it open: the recovered work was based on the file as A last knew it, not on
what B saved since. The user cancels.

Checked: Save asks; "shared" still holds the first rectangle and B's after the cancel.
"""

import signal
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_recover_pages import RECTANGLE_TOOL  # noqa: E402
from journey_two_copies import open_in_second_copy, shapes, use  # noqa: E402
from marlo_session import Session, check, parse_arguments  # noqa: E402

RECTANGLES = [((200, 200), (260, 250)), ((300, 200), (360, 250)), ((400, 200), (460, 250))]


def recovery_shapes(home, project):
    """The shapes of the recovery set that names `project`, or -1 while none does."""
    for index in (home / ".local" / "state").rglob("_talvoauto_0"):
        try:
            top = ElementTree.parse(index).getroot().find("talvo_auto")
            if top is None or top.get("file") != str(project):
                continue
            return sum(len(list(ElementTree.parse(index.parent / page.get("f")).getroot().iter("shape")))
                       for page in top.iter("page"))
        except (ElementTree.ParseError, OSError, TypeError):
            continue  # a file being written aside and renamed; look again
    return -1


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        shared = s.work / "shared.mq4"
        a_window = s.start_program()
        s.click_in(a_window, *RECTANGLE_TOOL)
        s.drag(*RECTANGLES[0])
        s.save_project_as(shared)
        s.wait_window(r"^shared - Marlo$", "copy A titled by the project")

        s.note("copy B opens the same project")
        b, b_window = open_in_second_copy(s, shared, a_window)

        s.note("copy A draws, and is killed before it saves")
        use(s, a_window, b_window)
        s.click_in(a_window, *RECTANGLE_TOOL)
        s.drag(*RECTANGLES[1])
        s.wait_until("copy A's second rectangle in its recovery set", lambda: recovery_shapes(s.home, shared) == 2)
        s.kill_program()

        s.note("copy B draws, saves and quits")
        s.query(["xdotool", "windowmap", "--sync", b_window])
        use(s, b_window, b_window)
        s.click_in(b_window, *RECTANGLE_TOOL)
        s.drag(*RECTANGLES[2])
        s.save_in_place(shared)
        check(shapes(shared) == 2, f"copy B's save holds {shapes(shared)} rectangles, not 2")
        s.key("ctrl+q")
        b.wait(timeout=20)

        s.note("started again, copy A's work recovered and saved")
        s.start_program()
        s.accept_recovery()
        s.wait_window(r"^\*?shared - Marlo$", "the recovered work titled by its project")
        s.focus(r" - Marlo$", "the main window")
        s.key("ctrl+s")
        s.decline_replacing_changed_project("the recovered copy's")
        check(shapes(shared) == 2, f"the project holds {shapes(shared)} rectangles, not the 2 copy B saved")
        s.program.send_signal(signal.SIGTERM)
        s.wait_program_end("the recovered copy to end")


if __name__ == "__main__":
    main()
