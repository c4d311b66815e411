"""Projects saved under names that hold a dot of their own.

The user draws a rectangle and saves the project, typing "Card v1.2" as its name. Then the user
draws a second rectangle and picks File > Save As, typing "card.svg" (the name of the drawing it
will become).

Checked: both are saved as projects, "Card v1.2.mq4" with the rectangle and "card.svg.mq4" with
both, and the window is titled by the second; no error was shown and no file went under the names
as typed.
"""

import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_recover_pages import FIRST_RECTANGLE, RECTANGLE_TOOL, THIRD_RECTANGLE  # noqa: E402
from marlo_session import Session, check, parse_arguments  # noqa: E402


def shapes_in(project):
    objects = ElementTree.parse(project).getroot().find(".//page/objects")
    return [] if objects is None else [element for element in objects if element.tag == "shape"]


def draw_rectangle(s, window, corners):
    s.click_in(window, *RECTANGLE_TOOL)
    s.drag(*corners)


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        main_window = s.start_program()
        draw_rectangle(s, main_window, FIRST_RECTANGLE)
        s.choose_save_name(s.work / "Card v1.2")
        s.wait_file(s.work / "Card v1.2.mq4", "the project saved as Card v1.2.mq4")
        s.wait_window(r"^Card v1\.2 - Marlo$", "the window titled by the saved project")

        draw_rectangle(s, main_window, THIRD_RECTANGLE)
        s.focus(r" - Marlo$", "the main window")
        s.key("ctrl+shift+s")
        s.focus(r"^Save As$", "the save chooser")
        s.key("ctrl+a")
        s.type(str(s.work / "card.svg"))
        s.key("Return")
        s.wait_closed(r"^Save As$", "the save chooser")
        copy = s.work / "card.svg.mq4"
        s.wait_file(copy, "the project saved as card.svg.mq4")
        s.wait_window(r"^card\.svg - Marlo$", "the window titled by the second project")
        s.screenshot("saved.png")

        check(not s.find_windows(r"^Marlo$") and not s.find_windows(r"^Error$"), "a message was shown")
        for typed in ("Card v1.2", "card.svg"):
            check(not (s.work / typed).exists(), f"a file went under the name typed, {typed!r}")
        check(len(shapes_in(s.work / "Card v1.2.mq4")) == 1, "Card v1.2.mq4 does not hold the rectangle")
        check(len(shapes_in(copy)) == 2, "card.svg.mq4 does not hold both rectangles")


if __name__ == "__main__":
    main()
