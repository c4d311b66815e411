"""The library's own design file named on the command line: its designs come onto the mat.

The user starts the program with "Basic Shapes.talvo", the design file the library shows as
"Basic Shapes (10)", and saves what opened as a project.

Checked: no error came, and the project holds one group of the ten designs.
"""

import shutil
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check, parse_arguments  # noqa: E402

SHIPPED = Path(__file__).resolve().parents[2] / "resources" / "library" / "Library" / "Basic Shapes.talvo"


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        design = s.work / SHIPPED.name
        shutil.copyfile(SHIPPED, design)
        s.start_program(design)
        s.wait_window(r"^\*Untitled - Marlo$", "the designs placed on the mat")
        check(not s.find_windows(r"^Marlo$"), "an error came with the design file")
        project = s.work / "shapes.mq4"
        s.save_project_as(project)
        objects = ElementTree.parse(project).getroot().find(".//page/objects")
        check(objects is not None and len(objects) == 1, "the page does not hold one group of designs")
        shapes = len(list(objects[0].iter("shape")))
        check(shapes >= 10, f"the group holds {shapes} shapes, not the ten designs")
        s.screenshot("done.png")


if __name__ == "__main__":
    main()
