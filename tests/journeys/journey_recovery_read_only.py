"""The recovery folder refuses writes: the work still counts as unsaved, Undo works, Quit asks.

The user's recovery folder is a read-only mount (as a full or locked-down home can leave it). The
program says once that work is not being saved for recovery. The user draws two rectangles,
undoes the second and asks to quit.

Checked: the title carries the unsaved mark, Quit asks whether to save, and saved as a project
the work holds the one rectangle left after the undo.
"""

import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_recover_pages import FIRST_RECTANGLE, RECTANGLE_TOOL, THIRD_RECTANGLE  # noqa: E402
from marlo_session import Session, check, in_private_mounts, mount, parse_arguments  # noqa: E402


def main():
    arguments = parse_arguments(__doc__)
    in_private_mounts()
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        recovery = s.home / ".local" / "state" / "marlo" / "ru"
        recovery.mkdir(parents=True)
        mount("--bind", recovery, recovery)
        mount("-o", "remount,bind,ro", recovery)

        main_window = s.start_program()
        s.focus(r"^Marlo$", "the note that work is not saved for recovery")
        s.screenshot("recovery-off.png")
        s.key("Return")
        s.wait_closed(r"^Marlo$", "the note")

        s.click_in(main_window, *RECTANGLE_TOOL)
        s.drag(*FIRST_RECTANGLE)
        s.drag(*THIRD_RECTANGLE)
        s.wait_window(r"^\*Untitled - Marlo$", "the unsaved mark in the title")
        s.focus(r" - Marlo$", "the main window")
        s.key("ctrl+z")

        s.quit_and_stay()

        project = s.work / "kept.mq4"
        s.save_project_as(project)
        (s.out / "kept.mq4").write_bytes(project.read_bytes())
        shapes = [element for element in ElementTree.parse(project).getroot().iter("shape")]
        check(len(shapes) == 1, f"the project holds {len(shapes)} shapes, not the one left after the undo")
        check(not any(recovery.iterdir()), "something was written into the read-only recovery folder")
        s.screenshot("done.png")


if __name__ == "__main__":
    main()
