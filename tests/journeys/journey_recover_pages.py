"""Three pages edited, the program killed with -9, the work recovered at the next start.

The user draws a rectangle on the first page, adds a page and types "Two" on it, adds a third page,
draws a larger rectangle there and nudges it into place. The program writes its recovery files
as it goes; once they hold the three pages it is killed without warning. Started again with the
same home, it offers to restore the work; the user says yes, and adds a fourth page with the
page window's defaults.

Checked: the restored work still counts as unsaved (quitting asks to save), and saved as a
project it holds the three pages in order: a rectangle, the text "Two", and the larger rectangle
moved by the nudges, then the new page, named "Page 4" after its place.
"""

import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check, parse_arguments, recovery_sets  # noqa: E402

# Where things are, in pixels from the top-left corner of the main window, at 1366x768.
ARROW_TOOL, TEXT_TOOL, RECTANGLE_TOOL = (19, 81), (87, 81), (19, 115)
POSITION_SECTION = (1347, 181)
NUDGE_RIGHT = (1203, 242)
NUDGES = 16
FIRST_RECTANGLE = ((220, 200), (300, 260))
THIRD_RECTANGLE = ((200, 400), (400, 500))
MAT_LEFT = 166  # x of the mat's 0 in mark at the opening zoom
PIXELS_PER_INCH = 42.25  # the opening zoom (44%) at 1366x768


def recovery_files_hold_three_pages(home):
    """True once the newest recovery set lists three pages and each page file holds an object."""
    return any(len(pages) == 3 and all(pages) for pages in recovery_sets(home))


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        main_window = s.start_program()

        s.click_in(main_window, *RECTANGLE_TOOL)
        s.drag(*FIRST_RECTANGLE)

        s.add_page()
        s.click_in(main_window, *TEXT_TOOL)
        s.click_in(main_window, 300, 300)
        s.type("Two")
        s.click_in(main_window, *ARROW_TOOL)

        s.add_page()
        s.click_in(main_window, *RECTANGLE_TOOL)
        s.drag(*THIRD_RECTANGLE)
        s.click_in(main_window, *POSITION_SECTION)
        for _ in range(NUDGES):
            s.click_in(main_window, *NUDGE_RIGHT)

        s.wait_until("recovery files that hold all three pages",
                     lambda: recovery_files_hold_three_pages(s.home), 20)
        s.kill_program()

        s.start_program()
        s.accept_recovery()

        s.quit_and_stay()
        s.add_page()

        project = s.work / "recovered.mq4"
        s.save_project_as(project)
        s.wait_window(r"^recovered - Marlo$", "the window titled by the saved project")

        s.note("checking the saved project")
        (s.out / "recovered.mq4").write_bytes(project.read_bytes())
        check_project(project)
        s.screenshot("done.png")


def check_project(project):
    root = ElementTree.parse(project).getroot()
    pages = list(root.iter("page"))
    names = [page.get("name") for page in pages]
    check(names == ["Page 1", "Page 2", "Page 3", "Page 4"], f"the recovered project's pages are {names}")
    contents = [[(element.tag, element.get("name")) for element in (page.find("objects") or [])] for page in pages]
    check(len(contents[0]) == 1 and contents[0][0][0] == "shape",
          f"page 1 holds {contents[0]}, not the rectangle")
    check(contents[1] == [("group_text", "Two")], f"page 2 holds {contents[1]}, not the text Two")
    check(len(contents[2]) == 1 and contents[2][0][0] == "shape",
          f"page 3 holds {contents[2]}, not the rectangle")
    # The rectangles keep the sizes they were drawn at, and the nudges moved the second one
    # right of where it was drawn. A placement is the unit square scaled to the size in inches
    # and moved by (g, h) in 1/96 inch.
    for page, (start, end) in ((pages[0], FIRST_RECTANGLE), (pages[2], THIRD_RECTANGLE)):
        placed = page.find("objects")[0].find("transform")
        check(placed is not None, f"the rectangle on {page.get('name')} has no placement")
        size = (float(placed.get("a")), float(placed.get("e")))
        drawn = ((end[0] - start[0]) / PIXELS_PER_INCH, (end[1] - start[1]) / PIXELS_PER_INCH)
        check(all(abs(a - b) < 0.05 for a, b in zip(size, drawn)),
              f"the rectangle on {page.get('name')} is {size[0]:.3f} x {size[1]:.3f} in, drawn "
              f"{drawn[0]:.3f} x {drawn[1]:.3f} in")
    left = float(pages[2].find("objects")[0].find("transform").get("g")) / 96.0
    drawn_left = (THIRD_RECTANGLE[0][0] - MAT_LEFT) / PIXELS_PER_INCH
    check(left > drawn_left + 0.005,
          f"the nudged rectangle's left edge is at {left:.3f} in, where it was drawn ({drawn_left:.3f} in)")

if __name__ == "__main__":
    main()
