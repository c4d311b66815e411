"""Another program changes My Projects while the Library window shows it.

My Projects holds one project, "box", and a folder "Gifts". The user opens the Projects tab and
the folder list of My Projects. A shell renames box to crate, deletes Gifts and makes a folder
"Cards". The user chooses Favorites and then My Projects again, and drags the project shown onto
the folder listed below My Projects. The user closes the Library window; the shell puts a project
"later" into My Projects; the user opens the window again from the toolbar and drags the project
shown onto the same folder.

Checked: both drops moved the project into Cards, so the tree listed Cards in place of Gifts and the
grid listed crate once My Projects was chosen again, and later once the window was shown again.
"""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check, parse_arguments  # noqa: E402

PROJECT = '<?xml version="1.0"?><zorvek_file version_major="4"></zorvek_file>'
PROJECTS_TAB = (172, 21)  # in the Library window
FAVORITES = (79, 83)
MY_PROJECTS = (89, 101)
EXPANDER = (18, 101)  # the arrow that opens My Projects' folders
FIRST_FOLDER = (110, 119)
FIRST_PROJECT = (256, 100)  # the first project of the grid
CLOSE = (1355, 412)  # the Library window's close button, on the screen
LIBRARY_BUTTON = (391, 58)  # on the main window's toolbar


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        projects = s.data_folder("My Projects")
        projects.mkdir(parents=True)
        (projects / "box.drelm4").write_text(PROJECT)
        (projects / "Gifts").mkdir()

        s.start_program()
        library = s.wait_window(r"^Library$", "the Library window")
        time.sleep(1.5)
        for place in (PROJECTS_TAB, EXPANDER):
            s.click_content(library, *place)
            time.sleep(1.0)
        s.screenshot("projects.png")

        s.note("the shell changes My Projects")
        (projects / "box.drelm4").rename(projects / "crate.drelm4")
        (projects / "Gifts").rmdir()
        (projects / "Cards").mkdir()
        for place in (FAVORITES, MY_PROJECTS):
            s.click_content(library, *place)
            time.sleep(1.0)
        s.screenshot("chosen-again.png")
        s.drag(s.on_screen(library, FIRST_PROJECT), s.on_screen(library, FIRST_FOLDER))
        time.sleep(1.5)
        s.screenshot("crate-dropped.png")
        check(not s.find_windows(r"^Marlo$"), "the drop of crate onto the folder below My Projects was refused")
        check((projects / "Cards" / "crate.drelm4").exists(),
              f"crate did not move into Cards: My Projects holds {sorted(p.name for p in projects.iterdir())}")

        s.note("the window shown again")
        s.click(*CLOSE)
        s.wait_closed(r"^Library$", "the Library window")
        (projects / "later.drelm4").write_text(PROJECT)
        s.click(*LIBRARY_BUTTON)
        library = s.wait_window(r"^Library$", "the Library window again")
        time.sleep(1.5)
        s.screenshot("shown-again.png")
        s.drag(s.on_screen(library, FIRST_PROJECT), s.on_screen(library, FIRST_FOLDER))
        time.sleep(1.5)
        s.screenshot("later-dropped.png")
        check((projects / "Cards" / "later.drelm4").exists(),
              f"later did not move into Cards: My Projects holds {sorted(p.name for p in projects.iterdir())}")


if __name__ == "__main__":
    main()
