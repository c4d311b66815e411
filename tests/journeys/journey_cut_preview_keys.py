"""Cut Preview opened and closed every way while a field of the properties panel has the keyboard;
afterwards the keys edit the page again.

The user draws a square, selects it, clicks into the X field of the Position and Size section, and opens Cut
Preview by its shortcut (Ctrl+Shift+P), by the Cutter menu and by the tool bar's preview button;
each time it closes it by Escape, by its End Preview button (Return) or by its close box. After
each round Ctrl+Z takes the square back (the title loses its "*") and Ctrl+Y brings it again: the
keyboard is back with the page, not with the status bar's zoom box, which would take Ctrl+Z as an
undo of its own text.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check, parse_arguments  # noqa: E402

MAIN = r" - Marlo$"
PREVIEW = r"^Cut Preview$"
# In the main window's content, pixels, at 1366x768 with the window maximised.
RECTANGLE_TOOL = (19, 114)
SQUARE = ((250, 231), (330, 311))
PREVIEW_BUTTON = (435, 39)
X_FIELD_FROM_RIGHT = 161  # the Position and Size section's X field, from the window's right edge
X_FIELD_Y = 101


def frame_extents(s, window):
    """The window manager's frame round the window: left, right, top and bottom, pixels."""
    found = s.query(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"]).partition("=")[2]
    return tuple(int(v) for v in found.split(",")) if found.strip() else (0, 0, 0, 0)


def close_box(s, window):
    """Clicks the close box at the right end of the window's title bar."""
    x, y, width, _ = s.content_of(window)
    _, right, top, _ = frame_extents(s, window)
    s.click(x + width + right - 10, y - top // 2)


def open_preview(s, main, way):
    s.focus(MAIN, "the main window")
    if way == "shortcut":
        s.key("ctrl+shift+p")
    elif way == "menu":
        s.menu("c", "v")
    else:
        s.click_content(main, *PREVIEW_BUTTON)
    return int(s.wait_window(PREVIEW, f"cut preview opened by the {way}"))


def close_preview(s, preview, way):
    if way == "close box":
        close_box(s, preview)
    else:
        s._xdotool("windowactivate", "--sync", preview)
        s.key("Escape" if way == "Escape" else "Return")
    s.wait_closed(PREVIEW, f"cut preview closed by {way}")


def title(s, main):
    return s._xdotool("getwindowname", main)


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        main_window = int(s.start_program())
        library = int(s.wait_window(r"^Library$", "the library window"))
        s._xdotool("windowactivate", "--sync", library)
        s.key("Escape")
        s.wait_closed(r"^Library$", "the library window")
        s.focus(MAIN, "the main window")
        s.click_content(main_window, *RECTANGLE_TOOL)
        left, top, width, _ = s.content_of(main_window)
        s.drag((left + SQUARE[0][0], top + SQUARE[0][1]), (left + SQUARE[1][0], top + SQUARE[1][1]))
        s.wait_window(r"^\*Untitled - Marlo$", "the square drawn")
        for into in ("shortcut", "menu", "tool bar button"):
            for out in ("Escape", "End Preview", "close box"):
                s.note(f"cut preview by the {into}, closed by {out}")
                s.focus(MAIN, "the main window")
                s.key("ctrl+a")  # the square selected: the panel shows its Position and Size
                s.click_content(main_window, width - X_FIELD_FROM_RIGHT, X_FIELD_Y)
                preview = open_preview(s, main_window, into)
                close_preview(s, preview, out)
                s.key("ctrl+z")
                s.wait_until(f"Ctrl+Z after cut preview by the {into}, closed by {out}",
                             lambda: title(s, main_window) == "Untitled - Marlo", timeout=5)
                s.key("ctrl+y")
                s.wait_until(f"Ctrl+Y after cut preview by the {into}, closed by {out}",
                             lambda: title(s, main_window) == "*Untitled - Marlo", timeout=5)
        check(not s.find_windows(PREVIEW), "cut preview still open")
        s.screenshot("after-previews.png")


if __name__ == "__main__":
    main()
