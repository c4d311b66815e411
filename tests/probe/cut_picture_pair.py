#!/usr/bin/env python3
"""probe cut and probe convert bring a PNG in as File > Import does: the picture with its traced cut
outline.

An opaque picture of 1200 x 900 pixels at 300 dpi prints 4 x 3 in; its outline is its edge, so the
cut is one closed rectangle of 4 x 3 in, within 0.01 in. The same picture converted to SVG holds
that outline at the picture's size.
"""
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

from PIL import Image, ImageDraw

sys.path.insert(0, str(Path(__file__).resolve().parent))
from probe_report import finish, probe_program  # noqa: E402

STEPS_PER_INCH = 1000  # the generic HPGL model's resolution
TOLERANCE = 0.01  # inches


def main():
    probe = probe_program()
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        folder = Path(folder)
        source = folder / "photo.png"
        picture = Image.new("RGB", (1200, 900), (200, 40, 40))
        ImageDraw.Draw(picture).ellipse([200, 100, 1000, 800], fill=(30, 30, 200))
        picture.save(source, dpi=(300, 300))
        env = {**os.environ, "HOME": str(folder)}

        plt = folder / "photo.plt"
        run = subprocess.run([probe, "cut", str(source), str(plt), "--model", "Ostral-Generic HPGL",
                              "--offset", "0", "--overcut", "0"],
                             capture_output=True, text=True, env=env, check=False)
        if run.returncode != 0:
            failures.append(f"probe cut failed: {run.stderr.strip()}")
        else:
            text = plt.read_text()
            downs = [(int(x), int(y)) for x, y in re.findall(r"PD(-?\d+),(-?\d+);", text)]
            if text.count("PU") != 2 or not downs:
                failures.append(f"the cut is not one outline: {text[:200]}")
            else:
                spans = sorted((max(p[i] for p in downs) - min(p[i] for p in downs)) / STEPS_PER_INCH
                               for i in (0, 1))
                if abs(spans[0] - 3.0) > TOLERANCE or abs(spans[1] - 4.0) > TOLERANCE:
                    failures.append(f"the cut is {spans[1]:.3f} x {spans[0]:.3f} in, not 4 x 3 in")

        svg = folder / "photo.svg"
        run = subprocess.run([probe, "convert", str(source), str(svg)],
                             capture_output=True, text=True, env=env, check=False)
        if run.returncode != 0:
            failures.append(f"probe convert failed: {run.stderr.strip()}")
        else:
            text = svg.read_text()
            if 'width="4in" height="3in"' not in text or text.count("<path") != 1:
                failures.append(f"the converted picture holds no 4 x 3 in outline: {text[:300]}")
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main())
