"""The first view of a design named on the command line is the one Zoom to Fit gives.

The program fits the mat to the window as it starts, while the window manager may still be
framing, placing or maximising the window. Whenever that comes, the screen the user first sees
is the one View > Zoom to Fit (Ctrl+0) gives afterwards, pixel for pixel, with no scroll bar to
show that the fit was of another size: once on a small screen, where the window manager
maximises the window, and once on a larger one whose window manager starts only after the
window showed, so that it frames the window late. On the larger screen with the window manager
running from the start, over a few first starts, the library window stands 8 pixels right of the
mat the window manager's framing left, whenever the framing came.
"""

import shutil
import sys
import time
from pathlib import Path

import numpy
from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check, parse_arguments, write_squares  # noqa: E402

MAT = (195, 218, 234)  # the mat's colour round its cutting area


def settled_screen(s, name, quiet=1.5):
    """The screen once it has kept still for `quiet` seconds: a large page is drawn sharply a
    slice at a time after a zoom."""
    seen = {"pixels": None, "since": 0.0}

    def still():
        s.screenshot(name)
        pixels = numpy.asarray(Image.open(s.out / name).convert("RGB"))
        if seen["pixels"] is None or not numpy.array_equal(pixels, seen["pixels"]):
            seen.update(pixels=pixels, since=time.monotonic())
            return False
        return time.monotonic() - seen["since"] >= quiet
    s.wait_until(f"the screen to keep still ({name})", still, timeout=40)
    return seen["pixels"]


def mat_box(pixels):
    """The mat's box on the screen (left, top, right, bottom), or None."""
    rows, columns = numpy.nonzero(numpy.all(pixels == MAT, axis=2))
    return (int(columns.min()), int(rows.min()), int(columns.max()), int(rows.max())) if len(rows) else None


def first_view_is_the_fit(s, design, window_manager_late):
    # The pointer rests off the canvas, so that neither view shows it on the rulers.
    s.move_pointer(s.screen[0] - 1, s.screen[1] - 1)
    s.start_program(design)
    if window_manager_late:
        time.sleep(1.0)
        s.start_window_manager()
    window = s.wait_window(r"^\*Untitled - Marlo$", "the design placed on the mat")
    first = settled_screen(s, "first.png")
    s.focus(r" - Marlo$", "the main window")
    s.key("ctrl+0")
    fitted = settled_screen(s, "fitted.png")
    # The window's content: its title bar shows whether it has the keyboard, which the late
    # window manager leaves to the focus given for the key.
    left, top, width, height = s.content_of(window)
    first, fitted = (pixels[top:top + height, left:left + width] for pixels in (first, fitted))
    check(mat_box(first) is not None, "the first view shows no mat")
    check(mat_box(first) == mat_box(fitted),
          f"the first view shows the mat at {mat_box(first)}, Zoom to Fit at {mat_box(fitted)}")
    differing = numpy.argwhere(numpy.any(first != fitted, axis=2))
    check(len(differing) == 0, f"the first view differs from Zoom to Fit's in {len(differing)} pixels, "
          f"from {tuple(differing.min(axis=0)[::-1]) if len(differing) else ()} "
          f"to {tuple(differing.max(axis=0)[::-1]) if len(differing) else ()}")
    s.stop_program()


def library_frame_left(s):
    """The left edge of the library window's frame, title bar and border included."""
    library = s.wait_window(r"^Library$", "the library window")
    info = s.query(["xwininfo", "-id", library])
    values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    extents = s.query(["xprop", "-id", library, "_NET_FRAME_EXTENTS"]).partition("=")[2]
    return int(values["Absolute upper-left X"]) - (int(extents.split(",")[0]) if extents.strip() else 0)


def library_beside_mat(s, design, starts):
    for start in range(starts):
        shutil.rmtree(s.home)
        s.home.mkdir()
        s.move_pointer(s.screen[0] - 1, s.screen[1] - 1)
        s.start_program(design)
        s.wait_window(r"^\*Untitled - Marlo$", "the design placed on the mat")
        pixels = settled_screen(s, f"beside-{start}.png")
        left = library_frame_left(s)
        mat = mat_box(pixels[:, :left])
        check(mat is not None, "no mat left of the library window")
        # The mat's colour ends at its one-pixel outline.
        outline = mat[2] + 1
        check(left - outline == 8, f"start {start}: the library window's frame at x={left}, "
              f"{left - outline} pixels right of the mat's outline at x={outline}")
        s.stop_program()


def main():
    arguments = parse_arguments(__doc__)
    for screen, late in (((1366, 768), False), ((1600, 1000), True)):
        out = Path(arguments.out) / f"{screen[0]}x{screen[1]}"
        with Session(arguments.marlo, out, arguments.limit, screen=screen, window_manager=not late) as s:
            design = s.work / "squares.svg"
            write_squares(design, 2000, 50, 20, 14, 10, 1000)
            first_view_is_the_fit(s, design, late)
    with Session(arguments.marlo, Path(arguments.out) / "library", arguments.limit, screen=(1600, 1000),
                 window_manager=True) as s:
        design = s.work / "squares.svg"
        write_squares(design, 2000, 50, 20, 14, 10, 1000)
        library_beside_mat(s, design, 4)


if __name__ == "__main__":
    main()
