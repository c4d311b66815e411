"""A name, welded, with a shadow layer, cut colour by colour to a cutter on the network.

The user types "Ana", closes the letters up until they overlap, welds them, adds a shadow layer
0.1 in around them, adds a network cutter in Manage Cutters, and cuts each colour as a job of its
own to 127.0.0.1, where a fake cutter takes each job on its own connection. The design is also
exported to SVG, which is what it looks like.

Checked: two jobs arrive, the grey shadow first as listed; the second is one welded outline (no two
cut rings cross) that matches the letters of the export; the first matches the export's shadow and
lies 0.1 in outside the letters; both at true size and turned as the cutter's axes are.
"""

import shutil
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import private_network  # noqa: E402

CUTTER_PORT = 9100  # the network cutters' fixed port
private_network.enter(CUTTER_PORT)

import outlines  # noqa: E402
from fake_cutters import NetworkCutter  # noqa: E402
from marlo_session import Session, check, parse_arguments  # noqa: E402

# Where things are, in pixels from the top-left corner of their window's content, at 1366x768.
TEXT_TOOL = (87, 81)
ARROW_TOOL = (19, 81)
MAT_POINT = (250, 230)  # about (2 in, 2 in) on the mat at the opening zoom
TEXT_SECTION = (1347, 307)
SPACING_FIELD = (1256, 217)
STYLE_SECTION = (1347, 265)
WELD_BOX = (1105, 166)
CUT_JOBS = (555, 59)

PRADI_STEPS_PER_INCH = 1016  # the network models' resolution
TOLERANCE = 0.02  # in: how far a cut edge may run from the drawn one (the knife's corner turns)
STRAY = 0.002  # sq in: what may lie beyond that band


def main():
    arguments = parse_arguments(__doc__)
    cutter = NetworkCutter(CUTTER_PORT)
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        main_window = s.start_program()

        s.add_cutter_model("Pradi")  # the first Pradi model

        s.click_content(main_window, *TEXT_TOOL)
        s.click_content(main_window, *MAT_POINT)
        s.type("Ana")
        s.click_content(main_window, *ARROW_TOOL)
        s.click_content(main_window, *TEXT_SECTION)
        s.click_content(main_window, *SPACING_FIELD, repeat=3)
        s.type("60")
        s.key("Return")
        s.click_content(main_window, *STYLE_SECTION)
        s.click_content(main_window, *WELD_BOX)

        s.menu("s", "s")
        s.focus(r"^Shadow Layer$", "the shadow layer window")
        s.key("ctrl+a")
        s.type("0.1")
        s.key("Return")
        s.wait_closed(r"^Shadow Layer$", "the shadow layer window")

        export = s.work / "ana.svg"
        s.export_svg(export)

        cut = s.open_cut_window()
        s.choose_connection(cut, "TCP", "127.0.0.1")
        s.cut_tab(cut, "By Colour")
        s.click_content(cut, *CUT_JOBS)
        s.key("Down", "Return")
        s.key("Return")
        for job in (1, 2):
            s.focus(r"^Next Colour$", f"the prompt for colour job {job}")
            s.key("Return")
            s.wait_until(f"colour job {job} at the cutter", lambda: len(cutter.finished_jobs()) >= job, 60)
            s.focus(r"^Marlo$", f"the message that job {job} was sent")
            s.key("Return")

        s.note("checking what the cutter received")
        jobs = cutter.finished_jobs()
        (s.out / "received.plt").write_bytes(b"".join(jobs))
        check(len(jobs) == 2, f"the cutter received {len(jobs)} jobs, not one per colour")
        check_cut(jobs, export, s.out)
        s.screenshot("done.png")


def check_cut(jobs, export, out):
    drawn = outlines.svg_shapes(export, units_per_inch=72.0)
    shutil.copy(export, out / "exported.svg")
    colours = [colour for colour, _ in drawn]
    check(set(colours) == {"#606060", "#000000"}, f"the export holds the colours {colours}")
    shadow = outlines.union([region for colour, region in drawn if colour == "#606060"])
    letters = outlines.union([region for colour, region in drawn if colour == "#000000"])

    axes = outlines.mat_axes(PRADI_STEPS_PER_INCH)
    cut_rings = [outlines.closed_rings(paths, axes) for paths in outlines.hpgl_jobs(b"".join(jobs))]
    check(len(cut_rings) == 2, f"{len(cut_rings)} jobs in the bytes")
    shadow_rings, letter_rings = cut_rings
    check(letter_rings and shadow_rings, "a job without closed outlines")
    check(not outlines.rings_cross(letter_rings),
          "the letters' cut outlines cross each other: they were not welded")
    cut_shadow = outlines.even_odd_area(shadow_rings)
    cut_letters = outlines.even_odd_area(letter_rings)

    # The export is cropped to the artwork: put the cut on it by the shadow's centre.
    cut_shadow, cut_letters = outlines.align_centroids(cut_shadow, shadow, cut_letters)
    for what, cut, design in (("shadow", cut_shadow, shadow), ("letters", cut_letters, letters)):
        size = [cut.bounds[2] - cut.bounds[0], cut.bounds[3] - cut.bounds[1]]
        want = [design.bounds[2] - design.bounds[0], design.bounds[3] - design.bounds[1]]
        stray = outlines.stray_area(cut, design, TOLERANCE)
        check(stray < STRAY, f"the {what} is cut {size[0]:.3f} x {size[1]:.3f} in, drawn "
              f"{want[0]:.3f} x {want[1]:.3f} in; {stray:.4f} sq in lie off its outline")
    # The shadow is the letters grown by 0.1 in with sharp corners held to a mitre limit of 1:
    # its outline keeps that distance from theirs. The two ways of cutting a corner off differ by
    # a sliver at each, so this band is looser.
    grown = cut_letters.buffer(0.1, join_style=2, mitre_limit=1.0)
    stray = outlines.stray_area(cut_shadow, grown, TOLERANCE)
    check(stray < 3 * STRAY, f"the shadow is not the letters grown by 0.1 in: {stray:.4f} sq in differ")


if __name__ == "__main__":
    main()
