#!/usr/bin/env python3
"""probe cut --tiles C,R writes one file per tile job, and hp2xx finds each tile's piece on the mat.

A strip 18 in long on the 12 x 12 in mat, in two columns of tiles: each file holds one job that
hp2xx draws within the mat's corners, and the two pieces are half the strip each, so together they
cut it once. A tile larger than the mat is refused with the program's message, and so is the strip
cut without tiles, which would lose what lies beyond the mat. A triangle cut in four tiles leaves
a sliver in one, whose outline closes with a step of a cutter step or two: every closed piece ends
where it began.
"""
import argparse
import os
import subprocess
import sys
import tempfile
from pathlib import Path

from PIL import Image, ImageOps

sys.path.insert(0, str(Path(__file__).resolve().parent))
from probe_report import finish  # noqa: E402

STRIP = """<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="20in" height="3in" viewBox="0 0 1920 288">
  <rect x="96" y="96" width="1728" height="96" fill="black"/>
</svg>
"""
TRIANGLE = """<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="4in" height="4in" viewBox="0 0 384 384">
  <polygon points="185,97 222,44 57,294" fill="none" stroke="black"/>
</svg>
"""
STEPS_PER_INCH = 1000  # the generic HPGL model's resolution
HP2XX_STEPS_PER_INCH = 1016  # what hp2xx takes for true size
MAT_CORNERS = "PU0,0;PD0,20;PU12000,12000;PD12000,11980;"  # two dots, 12 in apart both ways
DPI = 50


def drawn_size(plt, scratch):
    """The width and height in inches of what hp2xx draws of the file, at true size."""
    subprocess.run(["hp2xx", "-q", "-t", "-m", "png", "-d", str(DPI), "-f", str(scratch), str(plt)],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    box = ImageOps.invert(Image.open(scratch).convert("L")).getbbox()
    inch = DPI * STEPS_PER_INCH / HP2XX_STEPS_PER_INCH  # pixels per inch of the cutter's
    return (0.0, 0.0) if box is None else ((box[2] - box[0]) / inch, (box[3] - box[1]) / inch)


def open_ends(text):
    """The outlines of an HPGL file, pen up to pen up, whose last point is not their first."""
    ends = []
    for stroke in text.split("PU")[1:]:
        points = [tuple(map(int, p.split(","))) for p in stroke.replace("PD", "").split(";") if "," in p]
        if len(points) > 2 and points[0] != points[-1]:
            ends.append((points[0], points[-1]))
    return ends


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    args = parser.parse_args()
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        folder = Path(folder)
        source = folder / "strip.svg"
        source.write_text(STRIP)
        env = {**os.environ, "HOME": str(folder)}
        cut = [args.probe, "cut", str(source), str(folder / "strip.plt"), "--model", "Ostral-Generic HPGL",
               "--offset", "0", "--overcut", "0"]
        run = subprocess.run(cut + ["--tiles", "2,1"], capture_output=True, text=True, env=env, check=False)
        if run.returncode != 0:
            failures.append(f"--tiles 2,1: exit {run.returncode}: {run.stderr.strip()}")
        if (folder / "strip.plt").exists():
            failures.append("a tiled cut wrote the untiled file")
        lengths = []
        for n in (1, 2):
            plt = folder / f"strip-{n}.plt"
            if not plt.exists():
                failures.append(f"no {plt.name}")
                continue
            text = plt.read_text()
            if text.count("IN;") != 1:
                failures.append(f"{plt.name} holds {text.count('IN;')} jobs, not one")
            marked = folder / f"marked-{n}.plt"
            marked.write_text(text.replace("IN;PA;SP1;", "IN;PA;SP1;" + MAT_CORNERS, 1))
            mat = drawn_size(marked, folder / "mat.png")
            if max(mat) > 12.0 + 3.0 / DPI:
                failures.append(f"{plt.name}: the piece lies off the mat ({mat[0]:.2f} x {mat[1]:.2f} in with its corners)")
            lengths.append(max(drawn_size(plt, folder / "piece.png")))
        if len(lengths) == 2 and any(abs(length - 9.0) > 0.05 for length in lengths):
            failures.append(f"the pieces are {lengths[0]:.2f} and {lengths[1]:.2f} in, not half the strip each")

        untiled = folder / "untiled.plt"
        run = subprocess.run(cut[:3] + [str(untiled)] + cut[4:], capture_output=True, text=True, env=env,
                             check=False)
        if run.returncode == 0 or "beyond what the cutter can cut" not in run.stderr or untiled.exists():
            failures.append(f"untiled: exit {run.returncode}, file {untiled.exists()}: {run.stderr.strip()}")

        run = subprocess.run(cut + ["--tiles", "1,2"], capture_output=True, text=True, env=env, check=False)
        if run.returncode == 0 or "larger than the cut area" not in run.stderr:
            failures.append(f"--tiles 1,2 (tiles 18 in wide): exit {run.returncode}: {run.stderr.strip()}")

        triangle = folder / "triangle.svg"
        triangle.write_text(TRIANGLE)
        run = subprocess.run([args.probe, "cut", str(triangle), str(folder / "triangle.plt")] + cut[4:]
                             + ["--tiles", "2,2"], capture_output=True, text=True, env=env, check=False)
        if run.returncode != 0:
            failures.append(f"triangle --tiles 2,2: exit {run.returncode}: {run.stderr.strip()}")
        for n in (1, 2, 3, 4):
            plt = folder / f"triangle-{n}.plt"
            if not plt.exists():
                failures.append(f"no {plt.name}")
            elif open_ends(plt.read_text()):
                failures.append(f"{plt.name}: closed pieces end off their start: {open_ends(plt.read_text())}")
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main())
