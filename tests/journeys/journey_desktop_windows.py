"""The program's windows under a window manager, as a new user meets them on two screen sizes.

At 1366x768 the first start shows the main window maximised, title bar and status bar on the
screen, and the library window in front of it as its tool window, inside the screen and beside the
mat, hiding none of it; the main window has the keyboard. The main window's shortcuts work from the
library window (Ctrl+I opens the import chooser, titled after the command). Escape closes the
library window and Ctrl+L shows it again where it was. An edit puts "*" before the project's name in the
title; Ctrl+Z takes it back and Ctrl+Y does it again.

At 1920x1080 the library window opens beside the mat too. The user moves it, restores the main
window from maximised, makes it smaller, which lays itself out for its new size (the status bar
along its bottom, the properties panel at its right), moves it to the lower right and quits. Started again, both windows are
where the user left them. The user closes the library window and quits: the next start shows it
no more, and Ctrl+L opens it where it was. Started on the smaller screen with the
same settings, it is moved and shrunk onto that screen.
"""

import shutil
import sys
import time
from pathlib import Path

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check, parse_arguments  # noqa: E402

SMALL = (1366, 768)
LARGE = (1920, 1080)
MAIN = r" - Marlo$"
LIBRARY = r"^Library$"
PLACED = (1000, 480, 880, 560)  # x, y, width and height of the main window's content, pixels
LIBRARY_PLACED = (40, 60)  # where the user drags the library window's frame on the large screen
MAT = (195, 218, 234)  # the mat's colour round its cutting area
STATUS_BAR = (153, 153, 153)
SIDE_BAR = (191, 186, 165)  # the properties panel's column of section buttons, at the right edge


def xprop(s, window, name):
    return s.query(["xprop", "-id", str(window), name])


def frame_of(s, window):
    """The window's outer frame on the screen (x, y, width, height), title bar included."""
    info = s.query(["xwininfo", "-id", str(window)])
    values = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    x, y = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
    width, height = int(values["Width"]), int(values["Height"])
    extents = xprop(s, window, "_NET_FRAME_EXTENTS").partition("=")[2]
    left, right, top, bottom = (int(v) for v in extents.split(",")) if extents.strip() else (0, 0, 0, 0)
    return x - left, y - top, width + left + right, height + top + bottom


def settled_frame(s, window, quiet=0.5, read=None):
    """The window's frame (or what `read` gives of it) once it has kept still for `quiet` seconds:
    a window that has just shown or moved is framed by the window manager and may then be fitted
    again by the program."""
    read = read or frame_of
    seen = {"frame": None, "since": 0.0}

    def still():
        frame = read(s, window)
        if frame != seen["frame"]:
            seen.update(frame=frame, since=time.monotonic())
        return frame if time.monotonic() - seen["since"] >= quiet else None
    return s.wait_until("the window to keep still", still, timeout=20,
                        seen=lambda: f"it last moved to {seen['frame']}")


def content_of(s, window):
    info = s.query(["xwininfo", "-id", str(window)])
    values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    return tuple(int(values[key].strip()) for key in
                 ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def fits(s, window):
    x, y, width, height = frame_of(s, window)
    return x >= 0 and y >= 0 and x + width <= s.screen[0] and y + height <= s.screen[1]


def check_on_screen(s, window, what):
    """Waits a moment for the window manager to frame the window and the program to fit it."""
    try:
        s.wait_until(f"{what} inside the screen", lambda: fits(s, window), timeout=10)
    except Exception:
        x, y, width, height = frame_of(s, window)
        check(False, f"{what} at {x},{y} {width}x{height} does not fit the {s.screen[0]}x{s.screen[1]} screen")


def is_maximised(s, window):
    state = xprop(s, window, "_NET_WM_STATE")
    return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state


def wait_maximised(s, window, what, maximised=True):
    s.wait_until(f"{what} {'maximised' if maximised else 'restored'}",
                 lambda: is_maximised(s, window) == maximised,
                 seen=lambda: xprop(s, window, "_NET_WM_STATE").strip() or "no window state")


def wait_frame(s, window, frame, what):
    """Waits for the window's frame to be `frame` (x, y, width, height)."""
    s.wait_until(what, lambda: frame_of(s, window) == frame, timeout=10,
                 seen=lambda: f"the frame at {frame_of(s, window)}, not at {frame}")


def transient_for(s, window):
    """The window that the window is transient for, or None."""
    found = xprop(s, window, "WM_TRANSIENT_FOR").partition("#")[2].strip()
    return int(found, 16) if found else None


def stacking(s):
    """The managed windows from bottom to top, as decimal ids."""
    listed = s.query(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]).partition("#")[2]
    return [int(v, 16) for v in listed.replace(",", " ").split()]


def mat_right_edge(s, y, name):
    """The rightmost pixel of the mat's colour on row y of a screenshot, or None."""
    s.screenshot(name)
    with Image.open(s.out / name) as shot:
        row = shot.convert("RGB").crop((0, y, shot.width, y + 1)).getdata()
        found = [x for x, colour in enumerate(row) if colour == MAT]
    return found[-1] if found else None


def layout_pixels(s, window):
    """Where the status bar and the properties panel's side bar belong in the window's content:
    the colour there, and the colour each should have."""
    x, y, width, height = content_of(s, window)
    return ((s.pixel(x + 50, y + height - 8), STATUS_BAR), (s.pixel(x + width - 8, y + 200), SIDE_BAR))


def laid_out_to_its_size(s, window):
    """The status bar runs along the bottom of the window's content and the properties panel's
    side bar down its right edge: the window laid itself out for the size it has."""
    return all(found == wanted for found, wanted in layout_pixels(s, window))


def check_beside_mat(s, main, library, name):
    """The library window's frame lies right of the mat: with the window closed, the mat's row
    through the frame's middle ends left of where the frame stood. Ctrl+L shows it there again."""
    placed = settled_frame(s, library)
    check(fits(s, library), f"the library window at {placed} does not fit the {s.screen[0]}x{s.screen[1]} screen")
    s._xdotool("windowactivate", "--sync", library)
    s.key("Escape")
    s.wait_closed(LIBRARY, "the library window")
    s.focus(MAIN, "the main window")
    right = mat_right_edge(s, placed[1] + placed[3] // 2, name)
    check(right is not None, "no mat on the row through the library window")
    check(right < placed[0], f"the library window's frame at x={placed[0]} hides the mat, which reaches x={right}")
    s.key("ctrl+l")
    shown = int(s.wait_window(LIBRARY, "the library window shown again"))
    wait_frame(s, shown, placed, "the library window where it was")
    s.focus(MAIN, "the main window")
    return shown


def first_start(arguments):
    with Session(arguments.marlo, Path(arguments.out) / "first-start", arguments.limit,
                 screen=SMALL, window_manager=True) as s:
        main = int(s.start_program())
        library = int(s.wait_window(LIBRARY, "the library window"))
        wait_maximised(s, main, "the main window")
        check_on_screen(s, main, "the main window")
        check_on_screen(s, library, "the library window")
        s.wait_until("the library window in front of the main window",
                     lambda: stacking(s).index(library) > stacking(s).index(main), timeout=5,
                     seen=lambda: f"the stacking {stacking(s)}, bottom first, main {main}, library {library}")
        check(transient_for(s, library) == main, "the library window is not transient for the main window")
        check("_NET_WM_WINDOW_TYPE_UTILITY" in xprop(s, library, "_NET_WM_WINDOW_TYPE"),
              "the library window is not a tool window")
        s.wait_until("the keyboard with the main window",
                     lambda: s._xdotool("getactivewindow", check=False) == str(main), timeout=5,
                     seen=lambda: f"window {s._xdotool('getactivewindow', check=False)!r} active, not {main}")
        s.screenshot("first-start.png")

        # The main window's shortcuts from the library window.
        s._xdotool("windowactivate", "--sync", library)
        s.key("ctrl+i")
        s.wait_window(r"^Import$", "the import chooser opened from the library window")
        s.key("Escape")
        s.wait_closed(r"^Import$", "the import chooser")
        check_beside_mat(s, main, library, "first-start-without-library.png")

        # An edit marks the title; undo and redo, by their standard keys, follow it.
        s.focus(MAIN, "the main window")
        s.key("t")
        x, y = content_of(s, main)[:2]
        s.click(x + 300, y + 300)  # on the mat, clear of the library window
        s.type("Hi")
        s.key("Escape")
        s.wait_window(r"^\*Untitled - Marlo$", "the modified mark in the title")
        for _ in range(10):
            if s.find_windows(r"^Untitled - Marlo$"):
                break
            s.key("ctrl+z")
        s.wait_window(r"^Untitled - Marlo$", "the title without the mark after undo")
        s.key("ctrl+y")
        s.wait_window(r"^\*Untitled - Marlo$", "the mark again after Ctrl+Y")


def moved_and_restored(arguments):
    kept_home = Path(arguments.out) / "home-left-at-1920"
    with Session(arguments.marlo, Path(arguments.out) / "large-screen", arguments.limit,
                 screen=LARGE, window_manager=True) as s:
        main = int(s.start_program())
        wait_maximised(s, main, "the main window")
        library = check_beside_mat(s, main, int(s.wait_window(LIBRARY, "the library window")),
                                   "large-screen-without-library.png")
        s.move_window(library, *LIBRARY_PLACED)
        library_placed = settled_frame(s, library)
        frame = frame_of(s, main)
        # A double click on the title bar restores the window from maximised.
        s.click(frame[0] + frame[2] // 2, frame[1] + 6, repeat=2)
        wait_maximised(s, main, "the main window", maximised=False)
        check_on_screen(s, main, "the restored main window")
        s._xdotool("windowsize", "--sync", main, PLACED[2], PLACED[3])
        s.move_window(main, PLACED[0], PLACED[1])
        placed = settled_frame(s, main, read=content_of)
        s.wait_until("the main window laid out to the size the user gave it",
                     lambda: laid_out_to_its_size(s, main), timeout=10,
                     seen=lambda: "colours (found, wanted) " + str(layout_pixels(s, main)))
        s.focus(MAIN, "the main window")
        s.key("ctrl+q")
        s.wait_program_end("marlo to quit")

        main = int(s.start_program())
        s.wait_until("the main window where it was left",
                     lambda: content_of(s, main) == placed and not is_maximised(s, main), timeout=10,
                     seen=lambda: f"its content at {content_of(s, main)}, not at {placed}, "
                                  f"state {xprop(s, main, '_NET_WM_STATE').strip()}")
        library = int(s.wait_window(LIBRARY, "the library window"))
        wait_frame(s, library, library_placed, "the library window where it was left")
        s.screenshot("restored.png")
        s.stop_program()
        if kept_home.exists():
            shutil.rmtree(kept_home)
        shutil.copytree(s.home, kept_home, symlinks=True)

        # Closed when the program ends, the library window stays closed at the next start, and
        # Ctrl+L opens it where the user left it.
        s.start_program()
        library = int(s.wait_window(LIBRARY, "the library window"))
        s._xdotool("windowactivate", "--sync", library)
        s.key("Escape")
        s.wait_closed(LIBRARY, "the library window")
        s.focus(MAIN, "the main window")
        s.key("ctrl+q")
        s.wait_program_end("marlo to quit")
        s.start_program()
        s.focus(MAIN, "the main window")
        check(not s.find_windows(LIBRARY), "the library window closed at the end of the last run shows again")
        s.key("ctrl+l")
        library = int(s.wait_window(LIBRARY, "the library window opened by Ctrl+L"))
        wait_frame(s, library, library_placed, "the library window where it was left")

    with Session(arguments.marlo, Path(arguments.out) / "smaller-screen", arguments.limit,
                 screen=SMALL, window_manager=True) as s:
        shutil.rmtree(s.home)
        shutil.copytree(kept_home, s.home, symlinks=True)
        main = int(s.start_program())
        time.sleep(1.0)
        check_on_screen(s, main, "the main window left on a larger screen")
        library = s.find_windows(LIBRARY)
        if library:
            check_on_screen(s, int(library[-1]), "the library window left on a larger screen")
        s.screenshot("smaller-screen.png")


def main():
    arguments = parse_arguments(__doc__)
    Path(arguments.out).mkdir(parents=True, exist_ok=True)
    first_start(arguments)
    moved_and_restored(arguments)


if __name__ == "__main__":
    main()
