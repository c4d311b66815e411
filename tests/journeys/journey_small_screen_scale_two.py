"""The program on a 1280x720 screen at a display scale of 2 (640x360 at that scale), under a
window manager, as a user of a small high-density laptop screen meets it.

Checked: the main window and the library window each fit the screen, frame and title bar
included; the main window lays itself out for that size, its status bar along its bottom and the
properties panel's column of section buttons at its right edge, in sight.
"""

import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_desktop_windows import LIBRARY, MAIN, check_on_screen, laid_out_to_its_size, settled_frame  # noqa: E402
from marlo_session import Session, parse_arguments  # noqa: E402


def main():
    arguments = parse_arguments(__doc__)
    os.environ["QT_SCALE_FACTOR"] = "2"
    with Session(arguments.marlo, arguments.out, arguments.limit, screen=(1280, 720), window_manager=True) as s:
        main_window = s.start_program()
        library = s.wait_window(LIBRARY, "the library window")
        settled_frame(s, library)
        s.screenshot("library.png")
        check_on_screen(s, library, "the library window")
        settled_frame(s, main_window)
        check_on_screen(s, main_window, "the main window")
        s._xdotool("windowactivate", "--sync", library)
        s.key("Escape")
        s.wait_closed(LIBRARY, "the library window")
        s.wait_until("the main window laid out for its size, its side bar in sight",
                     lambda: laid_out_to_its_size(s, s.find_windows(MAIN)[-1]), timeout=10)
        s.screenshot("main.png")


if __name__ == "__main__":
    main()
