"""Two copies of the program on one project: neither save silently replaces the other's work.

Copy A draws a rectangle and saves it as "shared". Copy B opens "shared" from the command line
and says at once that copy A has it open. A draws a second rectangle and saves; then B draws a
third and saves: the project changed on disk since B opened it, so B asks first, and the user
cancels. B then saves its work under another name.

Checked: B's note names A; "shared" holds A's two rectangles after B's save was cancelled; B's
own file holds the first rectangle and B's; A's lock file goes when A quits.
"""

import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_recover_pages import RECTANGLE_TOOL  # noqa: E402
from marlo_session import JourneyFailure, Session, check, parse_arguments  # noqa: E402

RECTANGLES = [((200, 200), (260, 250)), ((300, 200), (360, 250)), ((400, 200), (460, 250))]


def shapes(project):
    return len(list(ElementTree.parse(project).getroot().iter("shape")))


def other_main_window(s, known):
    """The main window that is not `known`: both copies' are titled by the project."""
    def found():
        return next((window for window in s.find_windows(r" - Marlo$") if window != known), None)
    return s.wait_until("the second copy's main window", found)


def note_of(s):
    """The one window titled "Marlo" once it is a message box: the splash, also titled so, is
    wider, and goes once the main window is up."""
    windows = s.find_windows(r"^Marlo$")
    if len(windows) != 1:
        return None
    shell = s.query(["xdotool", "getwindowgeometry", "--shell", windows[0]])
    geometry = {key: int(value) for key, value in (line.split("=", 1) for line in shell.split() if "=" in line)}
    return windows[0] if geometry and geometry["WIDTH"] < 500 else None


def open_in_second_copy(s, project, first_window, shot=None):
    """Starts a second copy on `project`, which the first copy has open, and answers its note that
    the project is open elsewhere: the second copy's process and main window."""
    second = s.start_helper([s.marlo, str(project)], cwd=s.work, env=s.environment(), stdout=subprocess.DEVNULL,
                            stderr=open(s.out / "marlo-b.stderr", "w"))
    window = other_main_window(s, first_window)
    s.wait_until("copy B's note that copy A has the project open, its splash gone", lambda: note_of(s))
    s.focus(r"^Marlo$", "copy B's note")
    if shot:
        s.screenshot(shot)
    s.key("Return")
    s.wait_closed(r"^Marlo$", "the note")
    return second, window


def use(s, window, other):
    """Shows the copy's window alone (both lie at one place) and gives it the keyboard."""
    s.query(["xdotool", "windowunmap", "--sync", other])
    s.query(["xdotool", "windowmap", "--sync", window])
    done = subprocess.run(["xdotool", "windowfocus", "--sync", window], env=s.environment(), timeout=20)
    if done.returncode != 0:
        raise JourneyFailure(f"could not focus window {window}")


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        shared = s.work / "shared.mq4"
        a_window = s.start_program()
        a = s.program
        s.click_in(a_window, *RECTANGLE_TOOL)
        s.drag(*RECTANGLES[0])
        s.save_project_as(shared)
        s.wait_window(r"^shared - Marlo$", "copy A titled by the project")
        lock = s.work / ".shared.mq4.lock"
        check(lock.exists() and lock.read_text().split()[0] == str(a.pid), "copy A holds no lock on the project")

        s.note("copy B opens the same project")
        b, b_window = open_in_second_copy(s, shared, a_window, "open-elsewhere.png")

        s.note("copy A draws and saves")
        use(s, a_window, b_window)
        s.click_in(a_window, *RECTANGLE_TOOL)
        s.drag(*RECTANGLES[1])
        saved = shared.stat().st_mtime_ns
        s.key("ctrl+s")
        s.wait_file(shared, "copy A's save", lambda path: path.stat().st_mtime_ns != saved)

        s.note("copy B draws and saves")
        use(s, b_window, a_window)
        s.click_in(b_window, *RECTANGLE_TOOL)
        s.drag(*RECTANGLES[2])
        s.key("ctrl+s")
        s.decline_replacing_changed_project("copy B's")
        check(shapes(shared) == 2, f"the project holds {shapes(shared)} rectangles, not copy A's 2")

        use(s, b_window, a_window)
        own = s.work / "b.mq4"
        s.key("ctrl+shift+s")
        s.focus(r"^Save As$", "the save chooser")
        s.key("ctrl+a")
        s.type(str(own))
        s.key("Return")
        s.wait_file(own, "copy B's own file")
        check(shapes(own) == 2, f"copy B's file holds {shapes(own)} rectangles, not 2")
        check(shapes(shared) == 2, "copy B's Save As changed the shared project")

        s.note("copy A quits")
        use(s, a_window, b_window)
        s.key("ctrl+q")
        s.wait_program_end("copy A to end")
        check(not lock.exists(), "copy A left its lock behind")


if __name__ == "__main__":
    main()
