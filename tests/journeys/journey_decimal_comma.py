"""Sizes typed with a decimal comma, by a user whose numbers are German and whose language is not.

The program runs with LANG=C.UTF-8 and LC_NUMERIC=de_DE.UTF-8, a mix many desktops set. The user
imports a one-inch square, types "1,5" into the width of the position and size section (proportions
kept), then exports the design to SVG and saves the project.

Checked: the export holds one square 1.5 in on each side; the saved project writes no number with a
comma.
"""

import os
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

os.environ.pop("LC_ALL", None)
os.environ.update(LANG="C.UTF-8", LC_NUMERIC="de_DE.UTF-8")

import outlines  # noqa: E402
from marlo_session import Session, check, parse_arguments, write_squares  # noqa: E402

# In the main window's content at 1366x768.
WIDTH_FIELD = (1205, 157)  # the position and size section's width
PASTEBOARD = (900, 300)  # beside the mat: a click there takes the keys back from the field


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        square = s.work / "square.svg"
        write_squares(square, 1, columns=1, pitch=1000, side=1000, inches=1, units=1000)
        main_window = s.start_program()
        s.import_file(square)
        s.wait_window(r"^\*.* - Marlo$", "the imported square")

        s.click_content(main_window, *WIDTH_FIELD)
        s.key("ctrl+a")
        s.type("1,5")
        s.key("Return")
        s.screenshot("typed.png")
        s.click_content(main_window, *PASTEBOARD)

        export = s.work / "square-out.svg"
        s.export_svg(export)
        shapes = outlines.svg_shapes(export, units_per_inch=72.0)
        check(len(shapes) == 1, f"the export holds {len(shapes)} shapes, not the square")
        left, top, right, bottom = shapes[0][1].bounds
        check(abs((right - left) - 1.5) < 0.005 and abs((bottom - top) - 1.5) < 0.005,
              f"the exported square is {right - left:.3f} x {bottom - top:.3f} in, not 1.5 in square")

        project = s.work / "square.mq4"
        s.save_project_as(project)
        commas = re.findall(rb'="-?\d+,\d+"', project.read_bytes())
        check(not commas, f"the project writes numbers with a comma: {commas[:3]}")


if __name__ == "__main__":
    main()
