#!/usr/bin/env python3
"""Draws SVG files with probe convert and with rsvg-convert and counts the files whose pictures agree.

  tools/svg_sweep.py --probe build/bin/probe --per-folder 250 --out sweep.tsv FOLDER...

Each folder gives up to --per-folder of its SVG files (every k-th of them in name order, so that
two runs draw the same files). Both pictures are cropped to what they paint on white; a file
agrees when the pictures have one size (within a pixel) and no more than 1 % of their pixels
differ by more than 96 in some channel. The table lists each file's verdict, and the last line
the counts.
"""
import argparse
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import numpy as np
from PIL import Image

Image.MAX_IMAGE_PIXELS = None


def files_of(folder, count):
    found = sorted(str(p) for p in Path(folder).rglob("*.svg") if p.is_file() and not p.is_symlink())
    step = max(1, len(found) // count) if count else 1
    return found[::step][:count] if count else found


def inked(path):
    picture = np.asarray(Image.open(path).convert("RGBA")).astype(np.int32)
    alpha = picture[:, :, 3:4]
    rgb = (picture[:, :, :3] * alpha + 255 * (255 - alpha)) // 255
    mask = (rgb < 250).any(axis=2)
    ys, xs = np.nonzero(mask)
    if len(ys) == 0:
        return rgb[:0, :0]
    return rgb[ys.min():ys.max() + 1, xs.min():xs.max() + 1]


def judge(probe, source, folder):
    theirs = Path(folder) / "theirs.png"
    ours = Path(folder) / "ours.png"
    try:
        if subprocess.run(["rsvg-convert", "-b", "white", "-o", str(theirs), source],
                          capture_output=True, timeout=60).returncode != 0:
            return "unreadable-by-reference", ""
        run = subprocess.run([probe, "convert", source, str(ours), "--dpi", "96"],
                             capture_output=True, text=True, timeout=120)
    except subprocess.TimeoutExpired:
        return "timeout", ""
    if run.returncode != 0:
        return "failed", run.stderr.strip().replace("\n", " ")[:200]
    a, b = inked(theirs), inked(ours)
    if a.size == 0 and b.size == 0:
        return "agree", "blank"
    if abs(a.shape[0] - b.shape[0]) > 1 or abs(a.shape[1] - b.shape[1]) > 1:
        return "differ", f"size {a.shape[1]}x{a.shape[0]} against {b.shape[1]}x{b.shape[0]}"
    h, w = min(a.shape[0], b.shape[0]), min(a.shape[1], b.shape[1])
    share = float((np.abs(a[:h, :w] - b[:h, :w]).max(axis=2) > 96).mean())
    return ("agree" if share <= 0.01 else "differ"), f"{share:.4f}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--per-folder", type=int, default=0)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--out", required=True)
    parser.add_argument("folders", nargs="+")
    arguments = parser.parse_args()
    sources = [f for folder in arguments.folders for f in files_of(folder, arguments.per_folder)]

    def one(source):
        with tempfile.TemporaryDirectory() as folder:
            return (source, *judge(arguments.probe, source, folder))

    counts = {}
    with ThreadPoolExecutor(arguments.jobs) as pool, open(arguments.out, "w") as out:
        for source, verdict, detail in pool.map(one, sources):
            counts[verdict] = counts.get(verdict, 0) + 1
            out.write(f"{verdict}\t{detail}\t{source}\n")
        summary = ", ".join(f"{k} {v}" for k, v in sorted(counts.items()))
        out.write(f"# {len(sources)} files: {summary}\n")
    print(f"{len(sources)} files: {summary}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
