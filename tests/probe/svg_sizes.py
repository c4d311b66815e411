#!/usr/bin/env python3
"""probe sizes an SVG drawing as File > Import does: a drawing in millimetres at its size, one
without units at the user's setting for such files, 72 to the inch unless Options says otherwise.

Each drawing is a rectangle over its whole page. probe convert draws the page at 50 dots per inch,
and probe cut cuts the rectangle on the generic model, whose extent in its steps (1000 to the inch)
gives the size, turned or not as the mat takes it. Both answer for the program's default and for
96 to the inch.
"""
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent))
from probe_report import finish, probe_program  # noqa: E402

DPI = 50
STEPS_PER_INCH = 1000
UNITLESS = '<svg xmlns="http://www.w3.org/2000/svg" width="288" height="144">' \
           '<rect width="288" height="144"/></svg>'
MILLIMETRES = '<svg xmlns="http://www.w3.org/2000/svg" width="101.6mm" height="50.8mm" ' \
              'viewBox="0 0 288 144"><rect width="288" height="144"/></svg>'
# (drawing, "svg_dpi" index or None for no preferences at all, width and height in inches)
CASES = (
    ("unitless", UNITLESS, None, (4.0, 2.0)),
    ("unitless", UNITLESS, 2, (3.0, 1.5)),
    ("millimetres", MILLIMETRES, None, (4.0, 2.0)),
    ("millimetres", MILLIMETRES, 2, (4.0, 2.0)),
)


def cut_size(plt):
    """The longer and shorter side in inches of what the cut file cuts, pen down."""
    points = [tuple(map(int, p)) for p in re.findall(r"PD(-?\d+),(-?\d+)", plt)]
    if not points:
        return (0.0, 0.0)
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    sides = ((max(xs) - min(xs)) / STEPS_PER_INCH, (max(ys) - min(ys)) / STEPS_PER_INCH)
    return max(sides), min(sides)


def main():
    probe = probe_program()
    failures = []
    for name, drawing, setting, expected in CASES:
        label = f"{name} at {'the default' if setting is None else f'svg_dpi {setting}'}"
        with tempfile.TemporaryDirectory() as folder:
            config = Path(folder) / "config"
            if setting is not None:
                (config / "marlo").mkdir(parents=True)
                (config / "marlo" / "app.marlo.Marlo.ini").write_text(f"[General]\nsvg_dpi={setting}\n")
            env = {**os.environ, "HOME": folder, "XDG_CONFIG_HOME": str(config)}
            source, picture, cut = (Path(folder) / n for n in ("drawing.svg", "drawing.png", "drawing.plt"))
            source.write_text(drawing)
            runs = [subprocess.run(command, capture_output=True, text=True, env=env, check=False)
                    for command in ([probe, "convert", str(source), str(picture), "--dpi", str(DPI)],
                                    [probe, "cut", str(source), str(cut), "--model", "Ostral-Generic HPGL",
                                     "--offset", "0", "--overcut", "0"])]
            if any(run.returncode != 0 for run in runs):
                failures.append(f"{label}: " + "; ".join(run.stderr.strip() for run in runs))
                continue
            with Image.open(picture) as image:
                drawn = (image.width / DPI, image.height / DPI)
            for what, size in (("convert", drawn), ("cut", cut_size(cut.read_text()))):
                if any(abs(a - b) > 0.03 for a, b in zip(size, expected)):
                    failures.append(f"{label}: probe {what} gives {size[0]:.3f} x {size[1]:.3f} in, "
                                    f"not {expected[0]} x {expected[1]}")
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main())
