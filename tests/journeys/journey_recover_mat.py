"""A project on a tall mat, edited, the program killed with -9, the work recovered at the next start.

The user saves a project with a rectangle and quits. Outside the program the project is set up as
a 12 x 24 in mat carries it: the rectangle far along the mat, past its first 12 inches, a material of
8.5 x 11 in, millimetres, and a title in the project's notes. Opened again, the project gets a
second rectangle; once the recovery files hold it the program is killed without warning. The
next start has the default mat (12 x 12 in, inches) and offers to restore the work; the user
says yes and saves.

Checked: the saved project holds the mat, the material, the units and the title it was opened
with, and both rectangles, the first still where it lay, on the mat.
"""

import re
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_recover_pages import FIRST_RECTANGLE, RECTANGLE_TOOL  # noqa: E402
from marlo_session import Session, check, parse_arguments, recovery_sets  # noqa: E402

SECOND_RECTANGLE = ((420, 220), (480, 280))
MAT = ("12000", "24000")  # thousandths of an inch, as the project holds it
MATERIAL = ("8500", "11000")
FAR = 18 * 96  # the first rectangle's left edge, in 1/96 inch: past the default mat's edge
TITLE = "Tall banner"


def set_up_tall_mat(project):
    """The project as a 12 x 24 in mat with a custom material and millimetres holds it."""
    text = project.read_text()
    settings = {"mat_wu": MAT[0], "mat_hu": MAT[1], "material_wu": MATERIAL[0],
                "material_hu": MATERIAL[1], "mat_units": "mm"}
    for name, value in settings.items():
        text, count = re.subn(rf' {name}="[^"]*"', f' {name}="{value}"', text, count=1)
        check(count == 1, f"the saved project has no {name}")
    text, count = re.subn(r'(<project_notes title=)"[^"]*"', rf'\1"{TITLE}"', text, count=1)
    check(count == 1, "the saved project has no notes")
    # The rectangle moved along the mat by its own matrix: (g, h) is its offset in 1/96 inch.
    text, count = re.subn(r'(<transform [^>]*\bg=")[^"]*"', rf'\g<1>{FAR}"', text, count=1)
    check(count == 1, "the saved rectangle has no placement")
    project.write_text(text)


def recovery_shapes(home):
    """The shapes on the first page of each recovery set."""
    return [sum(1 for o in pages[0] if o.tag == "shape") for pages in recovery_sets(home) if pages]


def save_a_rectangle(s, project):
    """A first run: a rectangle drawn, saved as `project`, and the program quit."""
    main_window = s.start_program()
    s.click_in(main_window, *RECTANGLE_TOOL)
    s.drag(*FIRST_RECTANGLE)
    s.save_project_as(project)
    s.wait_window(r"^banner - Marlo$", "the window titled by the saved project")
    s.key("ctrl+q")
    s.wait_program_end("the program to quit")


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        project = s.work / "banner.mq4"
        save_a_rectangle(s, project)
        set_up_tall_mat(project)

        main_window = s.start_program(project)
        s.wait_window(r"^banner - Marlo$", "the opened project")
        s.click_in(main_window, *RECTANGLE_TOOL)
        s.drag(*SECOND_RECTANGLE)
        s.wait_until("the second rectangle in the recovery files", lambda: 2 in recovery_shapes(s.home), 20)
        s.screenshot("before-kill.png")
        s.kill_program()

        s.start_program()
        s.accept_recovery()
        s.wait_window(r"^\*?banner - Marlo$", "the recovered work titled by its project")
        s.screenshot("recovered.png")
        s.save_in_place(project)

        s.note("checking the saved project")
        (s.out / "saved.mq4").write_bytes(project.read_bytes())
        root = ElementTree.parse(project).getroot()
        data = root.find(".//talvo4_data")
        check((data.get("mat_wu"), data.get("mat_hu")) == MAT,
              f"the mat came back {data.get('mat_wu')} x {data.get('mat_hu')}, not {MAT[0]} x {MAT[1]}")
        check((data.get("material_wu"), data.get("material_hu")) == MATERIAL,
              f"the material came back {data.get('material_wu')} x {data.get('material_hu')}")
        check(data.get("mat_units") == "mm", f"the units came back as {data.get('mat_units')}")
        title = root.find(".//project_notes").get("title")
        check(title == TITLE, f"the project's title came back as {title!r}")
        shapes = [o for o in root.find(".//page/objects") if o.tag == "shape"]
        check(len(shapes) == 2, f"the project holds {len(shapes)} rectangles, not 2")
        left = float(shapes[0].find("transform").get("g"))
        check(abs(left - FAR) < 1e-6, f"the first rectangle's left edge moved to {left / 96:.3f} in")
        s.screenshot("done.png")


if __name__ == "__main__":
    main()
