#!/usr/bin/env python3
"""probe cut --page P cuts page P of a PDF, and a page whose text runs past its edge is still cut.

The second page holds a small square and, after it, a curve across the page's right edge, as a
line of text that runs past the page. The square used to be clipped with the curve and printed
only, so that the page had nothing to cut; now the square alone is cut, and the curve, clipped
at the edge, is printed. A page that the file does not have, and a page number that is no whole
number, are refused.
"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
from pdf_sweep import read_cut, write_pdf  # noqa: E402
from probe_report import finish, probe_program  # noqa: E402

STEPS_PER_POINT = 1000 / 72  # the default model cuts in thousandths of an inch


TWO_PAGES = [("/MediaBox [0 0 100 100]", "10 10 40 40 re f"),
             ("/MediaBox [0 0 100 72] /CropBox [0 0 72 72]", "10 10 10 10 re f 60 30 m 90 30 90 60 60 60 c f")]


def main():
    probe = probe_program()
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        source = Path(folder) / "two.pdf"
        write_pdf(source, TWO_PAGES)
        env = {**os.environ, "HOME": folder}
        out = Path(folder) / "cut.plt"
        for page, side in (("1", 40), ("2", 10)):
            out.unlink(missing_ok=True)
            run = subprocess.run([probe, "cut", str(source), str(out), "--page", page, "--offset", "0",
                                  "--overcut", "0"], capture_output=True, text=True, env=env, check=False)
            if run.returncode != 0:
                failures.append(f"page {page}: exit {run.returncode}: {run.stderr.strip()}")
                continue
            cut = read_cut(out.read_text())
            if len(cut) != 1:
                failures.append(f"page {page}: {len(cut)} outlines cut, not the square alone")
                continue
            square = cut[0]
            extents = [max(p[i] for p in square) - min(p[i] for p in square) for i in (0, 1)]
            if any(abs(e - side * STEPS_PER_POINT) > 2 for e in extents) or square[0] != square[-1]:
                failures.append(f"page {page}: the cut spans {extents} steps, not a closed square of "
                                f"{side * STEPS_PER_POINT:.0f}")
        for page in ("3", "1.5"):
            run = subprocess.run([probe, "cut", str(source), str(out), "--page", page],
                                 capture_output=True, text=True, env=env, check=False)
            if run.returncode == 0:
                failures.append(f"--page {page} was cut")
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main())
