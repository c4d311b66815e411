#!/usr/bin/python3
"""Traces pictures with probe trace and counts the pixels where the traced outlines and the
thresholded picture disagree.

  tools/trace_sweep.py --probe build/bin/probe --per-folder 100 --out sweep.tsv [--keep DIR] FOLDER...

Run it with /usr/bin/python3 (numpy and PIL from Debian). Each folder (or file) gives up to
--per-folder of its PNG, JPEG, GIF, BMP and SVG files, every k-th of them in name order, so that two
runs check the same files; an SVG drawing is first drawn to a PNG by rsvg-convert at its own size
and laid on white. Each picture is thresholded here as the trace window does by default: a picture
with see-through pixels by its opacity (ink where a pixel is at least half opaque), any other by its
shades, each pixel's grey the mean of its red, green and blue, ink where the grey is at most 127.
The traced SVG is drawn filled by rsvg-convert at the picture's own size in pixels and read as ink
where it is darker than the middle grey. potrace traces the same thresholded bitmap with its own
defaults (the window's too) as a second opinion, reading its rows in the order we read them.

Every line of the table gives the share of the picture's pixels where our trace differs from the
bitmap, the same for potrace, the share where the two traces differ, the size, and the file; a file
where ours differs from potrace on more than --limit of its pixels is marked "differ". Curves smooth
the stairs of a pixel edge, so neither trace matches the bitmap exactly. --keep DIR keeps, for each
file that differs, the bitmap, both renderings and a picture of where they differ (red: ink only
in ours, blue: ink only in the bitmap).
"""
import argparse
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import numpy as np
from PIL import Image, ImageOps

Image.MAX_IMAGE_PIXELS = None
KINDS = {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".svg"}


def files_of(folder, count):
    root = Path(folder)
    if root.is_file():
        return [str(root)]
    found = sorted(str(p) for p in root.rglob("*")
                   if p.suffix.lower() in KINDS and p.is_file() and not p.is_symlink())
    step = max(1, len(found) // count) if count else 1
    return found[::step][:count] if count else found


def thresholded(path):
    """The ink of the picture as the window's default traces it: True where the picture has
    see-through pixels and the pixel is at least half opaque; otherwise where its mean grey is at
    most 127. A JPEG is turned as its EXIF orientation says, as the program shows it."""
    picture = Image.open(path)
    if picture.format == "JPEG":
        picture = ImageOps.exif_transpose(picture)
    rgba = np.asarray(picture.convert("RGBA")).astype(np.int32)
    if picture.mode in ("I", "I;16", "I;16B", "I;16L"):
        grey = np.asarray(picture).astype(np.int64) >> 8
        rgba = np.dstack([grey, grey, grey, np.full_like(grey, 255)]).astype(np.int32)
    alpha = rgba[:, :, 3:4]
    if (alpha < 255).any():
        return alpha[:, :, 0] >= 128
    rgb = (rgba[:, :, :3] * alpha + 255 * (255 - alpha) + 127) // 255
    return rgb.sum(axis=2) // 3 <= 127


def drawn(svg, width, height, png):
    subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-b", "white", "-o", str(png),
                    str(svg)], check=True, capture_output=True, timeout=120)
    return np.asarray(Image.open(png).convert("L")) < 128


def judge(probe, source, folder, keep, limit):
    folder = Path(folder)
    picture = source
    if source.lower().endswith(".svg"):
        picture = folder / "drawing.png"
        if subprocess.run(["rsvg-convert", "-o", str(picture), source],
                          capture_output=True, timeout=60).returncode != 0:
            return "unreadable", ""
        # Laid on white here: rsvg-convert's own white would come with a background chunk, which
        # the program reads as a colour to key out.
        drawing = Image.open(picture).convert("RGBA")
        Image.alpha_composite(Image.new("RGBA", drawing.size, "white"), drawing).convert("RGB").save(picture)
    try:
        bitmap = thresholded(picture)
    except Exception as error:  # PIL cannot read it either: not a picture to judge by
        return "unreadable", str(error)[:100]
    height, width = bitmap.shape
    ours_svg = folder / "ours.svg"
    try:
        run = subprocess.run([probe, "trace", str(picture), str(ours_svg)], capture_output=True,
                             text=True, timeout=300)
    except subprocess.TimeoutExpired:
        return "timeout", ""
    if run.returncode != 0:
        return "failed", run.stderr.strip().replace("\n", " ")[:200]
    # potrace reads a PBM's last row as its first line, we read the top row first; the trace
    # depends on that order, so potrace is given the picture upside down and drawn back.
    pbm = folder / "bitmap.pbm"
    Image.fromarray(~bitmap[::-1]).convert("1").save(pbm)
    theirs_svg = folder / "potrace.svg"
    subprocess.run(["potrace", "-s", "-u", "1000", "-o", str(theirs_svg), str(pbm)], check=True, capture_output=True,
                   timeout=300)
    ours = drawn(ours_svg, width, height, folder / "ours.png")
    theirs = drawn(theirs_svg, width, height, folder / "potrace.png")[::-1]
    ours_off = float((ours != bitmap).mean())
    theirs_off = float((theirs != bitmap).mean())
    between = float((ours != theirs).mean())
    verdict = "differ" if between > limit else "agree"
    if keep and verdict == "differ":
        stem = Path(keep) / Path(source).stem
        Image.fromarray(~bitmap).save(f"{stem}.bitmap.png")
        Image.open(folder / "ours.png").save(f"{stem}.ours.png")
        Image.fromarray(~theirs).save(f"{stem}.potrace.png")
        where = np.full((height, width, 3), 255, np.uint8)
        where[bitmap] = (200, 200, 200)
        where[ours & ~bitmap] = (255, 0, 0)
        where[~ours & bitmap] = (0, 0, 255)
        Image.fromarray(where).save(f"{stem}.where.png")
    return verdict, f"{ours_off:.4f}\t{theirs_off:.4f}\t{between:.4f}\t{width}x{height}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--per-folder", type=int, default=0)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--limit", type=float, default=0.002)
    parser.add_argument("--keep")
    parser.add_argument("--out", required=True)
    parser.add_argument("folders", nargs="+")
    arguments = parser.parse_args()
    sources = [f for folder in arguments.folders for f in files_of(folder, arguments.per_folder)]
    if arguments.keep:
        Path(arguments.keep).mkdir(parents=True, exist_ok=True)

    def one(source):
        with tempfile.TemporaryDirectory() as folder:
            return (source, *judge(arguments.probe, source, folder, arguments.keep, arguments.limit))

    counts = {}
    sums = np.zeros(3)
    judged = 0
    with ThreadPoolExecutor(arguments.jobs) as pool, open(arguments.out, "w") as out:
        for source, verdict, detail in pool.map(one, sources):
            counts[verdict] = counts.get(verdict, 0) + 1
            if verdict in ("agree", "differ"):
                sums += [float(v) for v in detail.split("\t")[:3]]
                judged += 1
            out.write(f"{verdict}\t{detail}\t{source}\n")
        summary = ", ".join(f"{k} {v}" for k, v in sorted(counts.items()))
        means = sums / max(judged, 1)
        line = (f"{len(sources)} files: {summary}; mean share off the bitmap: ours {means[0]:.4f}, "
                f"potrace {means[1]:.4f}; between them {means[2]:.4f}")
        out.write(f"# {line}\n")
    print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
