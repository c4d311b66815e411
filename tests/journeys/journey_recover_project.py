"""A saved project worked on across two pages, the program killed with -9 and started again at once.

The user draws a rectangle and saves the project as "Spring cards". Then a second page gets a
text, which the user nudges three times: fewer steps than the automatic save counts, so only the
save after a few idle seconds keeps them. The program is killed without warning, and it is not
reaped before the next start: the dead copy still shows in the process list, as it does while the
desktop has not yet noticed the crash. Started again at once with the project named, as a file
manager opens it, it offers to restore the work.

Checked: the restored window is titled by the project, the project's file does not then ask
whether to save the restored work (the restored work is that project), Save writes the project
where it was without asking for a name, and the project then holds both pages: the rectangle,
and the text moved by the nudges.
"""

import signal
import sys
import time
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_recover_pages import (  # noqa: E402
    ARROW_TOOL, FIRST_RECTANGLE as RECTANGLE, NUDGE_RIGHT, POSITION_SECTION, RECTANGLE_TOOL, TEXT_TOOL)
from marlo_session import (  # noqa: E402
    JourneyFailure, Session, check, page_file_objects, parse_arguments, recovery_sets)

NUDGES = 3
TEXT_AT = (300, 300)


def recovery_holds_nudged_text(home, nudged_left):
    """True once the recovery set lists two pages and the second holds the text nudged right."""
    for pages in recovery_sets(home):
        texts = [o for o in pages[1] if o.tag == "group_text"] if len(pages) == 2 and pages[0] else []
        if texts and _left(texts[0]) > nudged_left:
            return True
    return False


def _left(element):
    placed = element.find("transform")
    return float(placed.get("g")) if placed is not None else float("-inf")


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        main_window = s.start_program()
        s.click_in(main_window, *RECTANGLE_TOOL)
        s.drag(*RECTANGLE)

        project = s.work / "Spring cards.mq4"
        s.save_project_as(project)
        s.wait_window(r"^\*?Spring cards - Marlo$", "the window titled by the project")

        s.add_page()
        s.click_in(main_window, *TEXT_TOOL)
        s.click_in(main_window, *TEXT_AT)
        s.type("Big")
        s.click_in(main_window, *ARROW_TOOL)
        s.wait_until("the text written to the recovery set",
                     lambda: recovery_holds_nudged_text(s.home, float("-inf")), 20)
        typed_left = max(_left(o) for index in (s.home / ".local" / "state").rglob("_sa_*")
                         for o in page_file_objects(index) if o.tag == "group_text")
        s.click_in(main_window, *POSITION_SECTION)
        for _ in range(NUDGES):
            s.click_in(main_window, *NUDGE_RIGHT)
        s.wait_until("the nudges kept once the work is idle",
                     lambda: recovery_holds_nudged_text(s.home, typed_left), 15)

        s.note("kill -9, the dead copy left unreaped")
        dead = s.program
        dead.send_signal(signal.SIGKILL)
        deadline = time.monotonic() + 5
        while Path(f"/proc/{dead.pid}/stat").read_text().split(") ")[1][0] != "Z":
            if time.monotonic() > deadline:
                raise JourneyFailure("the killed program did not end")
            time.sleep(0.05)
        s.program = None
        s.wait_closed(r"Marlo", "the killed program's windows")
        try:
            s.start_program(project)
            s.accept_recovery()
        finally:
            dead.wait()
        s.wait_window(r"^\*?Spring cards - Marlo$", "the recovered work titled by its project")
        time.sleep(1.5)  # the project named on the command line comes in after the offer
        s.screenshot("recovered.png")
        check(not s.find_windows(r"^Marlo$"), "opening the project asked about the restored work")

        s.save_in_place(project)

        s.note("checking the saved project")
        (s.out / "saved.mq4").write_bytes(project.read_bytes())
        pages = list(ElementTree.parse(project).getroot().iter("page"))
        check(len(pages) == 2, f"the project has {len(pages)} pages, not 2")
        first = [o.tag for o in pages[0].find("objects")]
        second = list(pages[1].find("objects"))
        check(first == ["shape"], f"page 1 holds {first}, not the rectangle")
        check(len(second) == 1 and second[0].tag == "group_text",
              f"page 2 holds {[o.tag for o in second]}, not the text")
        check(_left(second[0]) > typed_left, "the nudges on the text were lost")
        s.screenshot("done.png")


if __name__ == "__main__":
    main()
