"""Repeat copies typed with a decimal comma, by a user whose numbers are German.

The program runs with LANG=C.UTF-8 and LC_NUMERIC=de_DE.UTF-8. The user imports a 2-inch square,
which lands 3 inches in from the mat's left edge, opens the cut window, ticks Repeat copies and
types a lone comma into the space across, then "0,5". Then the user asks for 4 copies across: by
their size they fit the 12-inch media, but from where the square lies the fourth would be cut past
its edge. The user cuts 3 copies to a serial cutter.

Checked: the lone comma is refused; 4 copies across are refused before anything is cut; the cutter
gets three squares, each 2.5 inches from the one before (the space read as half an inch, not 0 or
5).
"""

import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

os.environ.pop("LC_ALL", None)
os.environ.update(LANG="C.UTF-8", LC_NUMERIC="de_DE.UTF-8")

import outlines  # noqa: E402
from fake_cutters import SerialCutter  # noqa: E402
from marlo_session import Session, check, parse_arguments, write_squares  # noqa: E402

# In the Cut window's content, at 1366x768.
REPEAT_TAB = (653, 28)
REPEAT_BOX = (386, 59)
ACROSS_FIELD = (530, 203)
SPACE_ACROSS_FIELD = (530, 263)
CUT_BUTTON = (1065, 464)

GENERIC_STEPS_PER_INCH = 1000


def type_into(s, cut, field, text):
    s.click_content(cut, *field)
    s.key("ctrl+a")
    s.type(text)
    s.key("Tab")


def main():
    arguments = parse_arguments(__doc__)
    cutter = SerialCutter()
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        square = s.work / "square.svg"
        write_squares(square, 1, columns=1, pitch=1000, side=1000, inches=2, units=1000)
        s.start_program()
        s.add_generic_hpgl_cutter()
        s.import_file(square)
        s.wait_window(r"^\*.* - Marlo$", "the imported square")

        cut = s.open_cut_window()
        s.choose_connection(cut, "Serial", cutter.path)
        s.click_content(cut, *REPEAT_TAB)
        s.click_content(cut, *REPEAT_BOX)

        s.note("a lone comma for the space across")
        type_into(s, cut, SPACE_ACROSS_FIELD, ",")
        s.answer_message("the space it cannot read", "lone-comma.png")
        type_into(s, cut, SPACE_ACROSS_FIELD, "0,5")
        s.note("four copies across, from 3 inches in on 12 inches of media")
        type_into(s, cut, ACROSS_FIELD, "4")
        s.answer_message("the copies past the media's edge", "four-across.png")

        type_into(s, cut, ACROSS_FIELD, "3")
        s.screenshot("three-across.png")
        s.click_content(cut, *CUT_BUTTON)
        s.wait_until("the cut at the cutter", lambda: cutter.received().endswith(b"!PG;"), 30)
        s.focus(r"^Marlo$", "the message that the cut was sent")
        s.key("Return")

        jobs = outlines.hpgl_jobs(cutter.received())
        check(len(jobs) == 1, f"{len(jobs)} jobs for one cut")
        rings = outlines.closed_rings(jobs[0], outlines.mat_axes(GENERIC_STEPS_PER_INCH))
        check(len(rings) == 3, f"{len(rings)} squares cut for three copies")
        lefts = sorted(min(x for x, _ in ring) for ring in rings)
        steps = [round(b - a, 2) for a, b in zip(lefts, lefts[1:])]
        check(steps == [2.5, 2.5], f"the copies are cut {steps} inches apart, not 2.5 (2 + 0,5)")


if __name__ == "__main__":
    main()
