"""The disk fills up while the user works: the program says so once, keeps trying, and recovers.

HOME is a small file system of its own. The user draws a rectangle, then the disk fills up
and the user draws two more: the program says once that work is not being saved for recovery.
Room is made on the disk, and a little later the program is killed with -9 and started again.

Checked: the note came once; the recovered work, saved as a project, holds all three
rectangles: the automatic save went on trying and wrote them once it could.
"""

import sys
import time
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_recover_pages import ARROW_TOOL, RECTANGLE_TOOL  # noqa: E402
from marlo_session import Session, check, in_private_mounts, mount, parse_arguments  # noqa: E402

RECTANGLES = [((200, 200), (260, 250)), ((300, 200), (360, 250)), ((400, 200), (460, 250))]
RETRY = 5.0  # seconds between the automatic save's tries after a failure, and a margin


def fill(folder):
    """Writes a file until the file system is full; the file, to make room again."""
    filler = folder / "filler"
    with open(filler, "wb", buffering=0) as out:
        try:
            while True:
                out.write(b"\0" * 65536)
        except OSError:
            pass
        try:
            while True:
                out.write(b"\0")
        except OSError:
            pass
    return filler


def main():
    arguments = parse_arguments(__doc__)
    in_private_mounts()
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        mount("-t", "tmpfs", "-o", "size=16m,mode=0700", "tmpfs", s.home)
        main_window = s.start_program()
        s.click_in(main_window, *RECTANGLE_TOOL)
        s.drag(*RECTANGLES[0])
        time.sleep(1.0)  # the first step is saved for recovery at once

        filler = fill(s.home)
        for rectangle in RECTANGLES[1:]:
            s.drag(*rectangle)
        s.focus(r"^Marlo$", "the note that work is not saved for recovery")
        s.screenshot("disk-full.png")
        s.key("Return")
        s.wait_closed(r"^Marlo$", "the note")

        filler.unlink()
        s.click_in(main_window, *ARROW_TOOL)
        time.sleep(RETRY + 1.0)
        check(not s.find_windows(r"^Marlo$"), "the note came again")
        s.kill_program()

        s.start_program()
        s.accept_recovery()
        project = s.work / "recovered.mq4"
        s.save_project_as(project)
        (s.out / "recovered.mq4").write_bytes(project.read_bytes())
        shapes = list(ElementTree.parse(project).getroot().iter("shape"))
        check(len(shapes) == len(RECTANGLES), f"the recovered work holds {len(shapes)} rectangles, not {len(RECTANGLES)}")
        s.screenshot("done.png")


if __name__ == "__main__":
    main()
