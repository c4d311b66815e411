"""The installed program, with the source and build trees out of its reach, opens a project and
imports a drawing given on its command line, and saves.

check_install.sh runs this inside a private mount namespace in which the source and build folders
are empty, so the program can find its string tables, windows, help and web view only where it
was installed. The user starts it as the desktop's menu entry does, with a project and an SVG
drawing; the project asks for a font to stand in for one it uses, and the drawing joins the
project, which the window's title marks as changed. Ctrl+S writes
the project where it was.

Checked: the saved project holds the page's objects it had and the drawing as one more object.
"""

import argparse
import shutil
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check  # noqa: E402


def page_objects(project):
    page = next(ElementTree.parse(project).getroot().iter("page"))
    return [element.tag for element in page.find("objects")]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--marlo", required=True, help="the installed marlo")
    parser.add_argument("--out", required=True, help="folder for the journey's files and failure reports")
    parser.add_argument("--project", required=True, help="a project to open")
    parser.add_argument("--drawing", required=True, help="an SVG drawing to import")
    parser.add_argument("--limit", type=float, default=120.0)
    arguments = parser.parse_args()

    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        project = s.work / "Shop sign.mq4"
        drawing = s.work / "tag.svg"
        shutil.copyfile(arguments.project, project)
        shutil.copyfile(arguments.drawing, drawing)
        before = page_objects(project)

        s.start_program(project, drawing)
        # The project's text uses a font this machine lacks: the user takes the proposed stand-in.
        s.focus(r"^Missing Font$", "the question for a font to stand in")
        s.key("Return")
        s.wait_closed(r"^Missing Font$", "the question for a font to stand in")
        s.wait_window(r"^\*Shop sign - Marlo$", "the project, changed by the imported drawing")
        s.screenshot("imported.png")

        s.save_in_place(project)
        s.wait_window(r"^Shop sign - Marlo$", "the window without the changed mark")

        s.note("checking the saved project")
        after = page_objects(project)
        check(after[:len(before)] == before and len(after) == len(before) + 1,
              f"the page held {before} and holds {after}, not one object more")
        (s.out / "saved.mq4").write_bytes(project.read_bytes())


if __name__ == "__main__":
    main()
