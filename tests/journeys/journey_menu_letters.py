"""Alt and a menu's underlined letter opens that menu whichever panel the window shows.

The user works with the keyboard: with the Document panel showing, Alt+F and A choose File > Save
As…; with a drawing selected, and so its position and size showing, Alt+H and A choose Help >
About Marlo. A label of the panel with the menu's letter once took the key: Alt+F went to the
faded objects slider, Alt+H into the height, where the A was typed.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check, parse_arguments  # noqa: E402

# In the main window's content at 1366x768: the Document panel's icon down the right edge.
DOCUMENT_PANEL = (1348, 139)


def main():
    arguments = parse_arguments(__doc__)
    drawing = Path(__file__).resolve().parent / "data" / "tag.svg"
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        s.start_program()
        s.click_content(s.focus(r" - Marlo$", "the main window"), *DOCUMENT_PANEL)
        choose(s, "f", "Save As", "File > Save As…")
        s.import_file(drawing)
        s.wait_window(r"^\*.* - Marlo$", "the imported drawing")
        choose(s, "h", "About Marlo", "Help > About Marlo")
        check(s.find_windows(r"^\*.* - Marlo$"), "the main window went")


def choose(s, menu, title, what):
    """Alt and the menu's letter, then A: the window of that item opens, and Escape closes it."""
    s.focus(r" - Marlo$", "the main window")
    s.key(f"alt+{menu}", "a")
    s.screenshot(f"alt-{menu}-a.png")
    s.focus(f"^{title}$", f"{what} from Alt+{menu.upper()} and A")
    s.key("Escape")
    s.wait_closed(f"^{title}$", what)


if __name__ == "__main__":
    main()
