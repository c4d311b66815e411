#!/usr/bin/env python3
"""probe convert places a picture as File > Import does, and probe trace outlines it.

The picture is 300 x 200 pixels at 100 dpi, white with a black square of 100 pixels at (50, 50).
Placed and drawn at 50 dpi it measures 3 by 2 inches, about 150 x 100 pixels, with the square dark at
its middle and white around it. Traced as the trace window traces by default, its SVG drawn by
rsvg-convert is black inside the square and white outside.
"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

from PIL import Image, ImageDraw

sys.path.insert(0, str(Path(__file__).resolve().parent))
from probe_report import finish, probe_program  # noqa: E402


def grey(picture, x, y):
    """The pixel's mean of R, G and B, laid on white."""
    pixel = picture.convert("RGBA").getpixel((x, y))
    alpha = pixel[3] / 255.0
    return sum(channel * alpha + 255 * (1 - alpha) for channel in pixel[:3]) / 3


def main():
    probe = probe_program()
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        source = Path(folder) / "square.png"
        picture = Image.new("RGB", (300, 200), "white")
        ImageDraw.Draw(picture).rectangle([50, 50, 149, 149], fill="black")
        picture.save(source, dpi=(100, 100))
        env = {**os.environ, "HOME": folder}

        placed = Path(folder) / "placed.png"
        run = subprocess.run([probe, "convert", str(source), str(placed), "--dpi", "50"],
                             capture_output=True, text=True, env=env, check=False)
        if run.returncode != 0:
            failures.append(f"probe convert failed: {run.stderr.strip()}")
        else:
            shown = Image.open(placed)
            # The drawing is cropped to what painting covers, which may take a pixel more each side.
            if not (150 <= shown.size[0] <= 152 and 100 <= shown.size[1] <= 102):
                failures.append(f"the placed picture is {shown.size[0]} x {shown.size[1]} pixels, not 150 x 100")
            elif grey(shown, 50, 50) > 60 or grey(shown, 110, 50) < 200:
                failures.append("the placed picture does not show the square where it is")

        traced = Path(folder) / "traced.svg"
        run = subprocess.run([probe, "trace", str(source), str(traced)],
                             capture_output=True, text=True, env=env, check=False)
        if run.returncode != 0:
            failures.append(f"probe trace failed: {run.stderr.strip()}")
        else:
            drawn = Path(folder) / "traced.png"
            subprocess.run(["rsvg-convert", "-w", "300", "-h", "200", "-b", "white", "-o", str(drawn), str(traced)],
                           check=True)
            outline = Image.open(drawn)
            for x, y, dark in ((100, 100, True), (60, 60, True), (200, 100, False), (40, 40, False)):
                if (grey(outline, x, y) < 128) != dark:
                    failures.append(f"the trace is {'light' if dark else 'dark'} at ({x}, {y})")
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main())
