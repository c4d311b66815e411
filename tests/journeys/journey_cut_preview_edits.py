"""Cut Preview left open while the user goes on working in the main window: whatever edits the page
or its windows ends the preview first, and the canvas shows the page as it is afterwards.

The user draws a filled square with the library window open and takes the arrow tool. Cut Preview hides the library and
draws the square as its cut line only, hollow. Window > Library (Ctrl+L) then ends the preview and
shows the library, which the user asked for (it must not come back only to be hidden again). Then,
each time with the preview open and the main window given the keyboard by a click on the empty
canvas, Ctrl+Z, Ctrl+Y, Ctrl+A, Delete and Ctrl+Z: each ends the preview and acts on the page, and
the inside of the square is black exactly when the square is there.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check, parse_arguments  # noqa: E402

MAIN = r" - Marlo$"
PREVIEW = r"^Cut Preview$"
LIBRARY = r"^Library$"
# In the main window's content, pixels, at 1366x768 with the window maximised.
ARROW_TOOL = (19, 81)
RECTANGLE_TOOL = (19, 114)
SQUARE = ((250, 231), (330, 311))
INSIDE = (268, 250)  # inside the square, clear of its outline and of the selection's centre mark
EMPTY_CANVAS = (900, 600)  # beside the mat


def inside_of_square(s, main):
    """'black' where the square is drawn filled, 'white' where the mat shows (no square, or only
    its cut line in the preview)."""
    left, top, _, _ = s.content_of(main)
    red, green, blue = s.pixel(left + INSIDE[0], top + INSIDE[1])
    if max(red, green, blue) < 80:
        return "black"
    return "white" if min(red, green, blue) > 200 else f"rgb({red}, {green}, {blue})"


def open_preview(s, main):
    s.focus(MAIN, "the main window")
    s.key("ctrl+shift+p")
    s.wait_window(PREVIEW, "cut preview")
    s.wait_until("the preview drawn on the canvas", lambda: inside_of_square(s, main) == "white", timeout=5)


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        main_window = int(s.start_program())
        s.wait_window(LIBRARY, "the library window")
        s.focus(MAIN, "the main window")
        s.click_content(main_window, *RECTANGLE_TOOL)
        left, top, _, _ = s.content_of(main_window)
        s.drag((left + SQUARE[0][0], top + SQUARE[0][1]), (left + SQUARE[1][0], top + SQUARE[1][1]))
        s.wait_window(r"^\*Untitled - Marlo$", "the square drawn")
        s.wait_until("the square drawn filled", lambda: inside_of_square(s, main_window) == "black", timeout=5)
        s.click_content(main_window, *ARROW_TOOL)  # the tool whose Delete deletes the selection

        s.note("Window > Library while the preview hides the library")
        check(bool(s.find_windows(LIBRARY)), "the library window is not shown before the preview")
        open_preview(s, main_window)
        check(not s.find_windows(LIBRARY), "the preview left the library window shown")
        s.focus(MAIN, "the main window")
        s.key("ctrl+l")
        s.wait_closed(PREVIEW, "cut preview ended by Window > Library")
        s.wait_window(LIBRARY, "the library window shown by Window > Library", timeout=5)
        s.wait_until("the page drawn again", lambda: inside_of_square(s, main_window) == "black", timeout=5)

        for keys, square in ((["ctrl+z"], "white"), (["ctrl+y"], "black"), (["ctrl+a"], "black"),
                             (["Delete"], "white"), (["ctrl+z"], "black")):
            s.note(f"{'+'.join(keys)} while the preview is open")
            open_preview(s, main_window)
            s.click_content(main_window, *EMPTY_CANVAS)
            s.key(*keys)
            s.wait_closed(PREVIEW, f"cut preview ended by {keys}", timeout=5)
            s.wait_until(f"the square {'there' if square == 'black' else 'gone'} after {keys}",
                         lambda: inside_of_square(s, main_window) == square, timeout=5)
        s.screenshot("after-edits.png")


if __name__ == "__main__":
    main()
