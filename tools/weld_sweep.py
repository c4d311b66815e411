#!/usr/bin/python3
"""Checks that Union and Offset give the outline of what a drawing fills, and measures how far not.

  tools/weld_sweep.py --probe build/bin/probe --count 300 --out weld.tsv [--offset IN | --op OP] [--keep DIR] FOLDER...

Run it with /usr/bin/python3 (numpy, scipy and PIL from Debian). The folders give up to --count
SVG files, every k-th of them in name order, so that two runs check the same files. Each file is
welded with `probe weld` (the drawing selected whole and united as Path > Union unites it, with the
default preferences), and the filled result is laid over an independent rendering of the file by
rsvg-convert under a style sheet that fills every shape black with no stroke, shows no picture and
lets no clip or mask hide anything (a union joins clipped shapes whole); a stroke painted with a
gradient or pattern stays, black, as the program brings it in as a shape of the area it covers; a
shape the drawing leaves unfilled is filled by the even-odd rule, as the program fills outlines
that the drawing gives no fill rule of its own. With --offset, each
drawing is outlined instead as Path > Offset outlines it with round corners, and the reference
is the rendering grown (or shrunk, for a negative offset) by that distance, pixel by pixel.

With --op (intersect, exclude, minus-front, minus-back), `probe weld` parts each drawing's members
into a back and a front group and combines them with the Path menu's command of that name; the
reference is then the same boolean of the renderings of the two groups' own outlines, as the
program flattened them, pixel by pixel: this checks the combination, not the import. With --op
union the weld is laid over the rendering of the drawing's outlines as the program flattened them,
each filled on its own, which checks drawings with text too.

Both are rendered at --dpi over the drawing's page. A pixel of either side that lies more than one
pixel from the other's ink counts as differing; the table gives, per file, the area that only the
result fills and the area that only the drawing fills (square inches), and their sum as a share
of the drawing's filled area. A file agrees when that share is at most --agree. Files with text are
left out (the program sets text in its own fonts), as are files that fill nothing and, for
Union, drawings of one outline, which it leaves as they are. An inset shrinks each outline on its
own, where the reference shrinks what they fill together, so insets are checked on drawings of
one outline only. With --keep, a
picture of each file that disagrees is saved there: the drawing in red, the result in blue, both
in purple.

The operations take open paths as lines, which fill nothing, where the drawing fills them as if
closed: what the drawing's open paths fill (grown by the offset) is compared in neither.
"""

import argparse
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import numpy as np
from PIL import Image
from scipy import ndimage

Image.MAX_IMAGE_PIXELS = None

SHEET = """
* { fill: #000 !important; fill-opacity: 1 !important; opacity: 1 !important; filter: none !important;
    clip-path: none !important; mask: none !important; stroke: none !important; }
image { display: none !important; }
[style*="stroke:url"], [style*="stroke: url"], [stroke^="url"] { stroke: #000 !important; stroke-opacity: 1 !important; }
[fill="none"], [style*="fill:none"], [style*="fill: none"] { fill-rule: evenodd !important; }
"""


def files_of(folders, count):
    found = sorted(str(p) for folder in folders for p in Path(folder).rglob("*.svg")
                   if p.is_file() and not p.is_symlink())
    step = max(1, len(found) // count) if count else 1
    return found[::step][:count] if count else found


def render(svg, png, dpi, sheet=None, coverage=127):
    """Which pixels the drawing covers more than coverage (of 255) of."""
    # rsvg-convert 2.54 draws the user units of a drawing without a view box at 96 to the inch
    # whatever its resolution, so the resolution stays at 96 and the zoom scales.
    command = ["rsvg-convert", "-d", "96", "-p", "96", "-z", str(dpi / 96.0), "-o", png]
    if sheet:
        command += ["-s", sheet]
    run = subprocess.run(command + [svg], capture_output=True, timeout=180)
    if run.returncode != 0:
        return None
    return np.array(Image.open(png).convert("RGBA"))[:, :, 3] > coverage


def compare(reference, result, excused, reach, tolerance=1):
    """The pictures cut to a common size, and the pixels only one of them fills, outside what the
    drawing's open outlines fill (grown by reach pixels)."""
    height = min(reference.shape[0], result.shape[0], excused.shape[0])
    width = min(reference.shape[1], result.shape[1], excused.shape[1])
    reference, result, excused = (p[:height, :width] for p in (reference, result, excused))
    near = np.ones((2 * tolerance + 1,) * 2, dtype=bool)
    if excused.any():
        excused = ndimage.binary_dilation(excused, np.ones((2 * (reach + tolerance) + 1,) * 2, dtype=bool))
    only_result = result & ~ndimage.binary_dilation(reference, near) & ~excused
    only_reference = reference & ~ndimage.binary_dilation(result, near) & ~excused
    return reference, result, only_result, only_reference


def offset_picture(filled, pixels):
    """What a round-cornered offset of the filled pixels by that distance fills (negative insets)."""
    if pixels > 0:
        return ndimage.distance_transform_edt(~filled) <= pixels
    # Nothing is filled beyond the page, so a shape that reaches its edge shrinks from there too.
    return ndimage.distance_transform_edt(np.pad(filled, 1))[1:-1, 1:-1] > -pixels


PIXEL_OPERATIONS = {
    "intersect": lambda back, front: back & front,
    "exclude": lambda back, front: back ^ front,
    "minus-front": lambda back, front: back & ~front,
    "minus-back": lambda back, front: front & ~back,
}


def reference_of(source, folder, dpi, offset, op):
    """The independent picture of what the result should fill, or None where it cannot be made."""
    if op == "union":
        return render(str(Path(folder) / "inputs-all.svg"), str(Path(folder) / "all.png"), dpi)
    if op:
        back = render(str(Path(folder) / "inputs-back.svg"), str(Path(folder) / "back.png"), dpi)
        front = render(str(Path(folder) / "inputs-front.svg"), str(Path(folder) / "front.png"), dpi)
        if back is None or front is None:
            return None
        height, width = min(back.shape[0], front.shape[0]), min(back.shape[1], front.shape[1])
        return PIXEL_OPERATIONS[op](back[:height, :width], front[:height, :width])
    sheet = Path(folder) / "sheet.css"
    sheet.write_text(SHEET)
    # An offset grows from every pixel the drawing touches: the tip of a spike narrower than a
    # pixel covers little of it, and would start the grown reference short of the tip.
    reference = render(source, str(Path(folder) / "reference.png"), dpi, str(sheet), 0 if offset > 0 else 127)
    if reference is not None and offset and reference.any():
        reference = offset_picture(reference, offset * dpi)
    return reference


def check(probe, source, dpi, offset, op, agree, keep):
    text = Path(source).read_bytes()
    if (b"<text" in text or b"<svg:text" in text) and op != "union":
        return source, "text", "", None
    with tempfile.TemporaryDirectory(prefix="weld-sweep-") as folder:
        config = Path(folder) / "config" / "marlo"
        config.mkdir(parents=True)
        (config / "app.marlo.Marlo.ini").write_text("[General]\nsvg_dpi=2\n")  # 96 to the inch
        env = {**os.environ, "HOME": folder, "XDG_CONFIG_HOME": str(Path(folder) / "config")}
        welded = str(Path(folder) / "welded.svg")
        opened = str(Path(folder) / "open.svg")
        command = [probe, "weld", source, welded, "--open", opened]
        command += ["--offset", str(offset)] if offset else []
        command += ["--inputs", str(Path(folder) / "inputs")] if op else []
        command += ["--op", op] if op and op != "union" else []
        try:
            run = subprocess.run(command, capture_output=True, text=True, timeout=300, env=env)
        except subprocess.TimeoutExpired:
            return source, "timeout", "", None
        except OSError as error:  # the probe being built again meanwhile
            return source, "failed", str(error), None
        if run.returncode != 0:
            message = run.stderr.strip().replace("\n", " ")[:160]
            if "holds no shapes" in message or "holds nothing" in message:
                return source, "empty", "", None
            if "one outline" in message or "one member" in message:
                return source, "single", "", None
            return source, "failed", message, None
        if offset < 0 and run.stdout.split()[-1:] != ["1"]:
            return source, "several", "", None
        reference = reference_of(source, folder, dpi, offset, op)
        result = render(welded, str(Path(folder) / "result.png"), dpi)
        excused = render(opened, str(Path(folder) / "open.png"), dpi, coverage=0)
        if reference is None or result is None or excused is None:
            return source, "unreadable", "rsvg-convert failed", None
        if not reference.any() and not op:
            return source, "empty", "", None
        reach = int(np.ceil(abs(offset) * dpi))
        reference, result, only_result, only_reference = compare(reference, result, excused, reach)
        square_inch = float(dpi * dpi)
        differing = only_result.sum() + only_reference.sum()
        share = differing / reference.sum() if reference.any() else float(differing > 0)
        detail = f"{only_result.sum() / square_inch:.4f} {only_reference.sum() / square_inch:.4f} {share:.4f}"
        verdict = "agree" if share <= agree else "differ"
        if keep and verdict == "differ":
            picture = np.full(reference.shape + (3,), 255, dtype=np.uint8)
            picture[reference] = (230, 60, 60)
            picture[result] = (60, 60, 230)
            picture[reference & result] = (150, 60, 150)
            name = Path(source).stem + ".png"
            Image.fromarray(picture).save(Path(keep) / name)
        return source, verdict, detail, share


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--probe", required=True, help="the probe program to weld with")
    parser.add_argument("--count", type=int, default=300, help="files to check, 0 for all")
    parser.add_argument("--dpi", type=float, default=50, help="pixels to the inch of the comparison")
    parser.add_argument("--offset", type=float, default=0.0, help="inches to offset by; 0 welds")
    parser.add_argument("--op", choices=sorted(PIXEL_OPERATIONS) + ["union"],
                        help="combine two halves instead, or unite against the program's own outlines")
    parser.add_argument("--agree", type=float, default=0.01, help="the largest share that agrees")
    parser.add_argument("--jobs", type=int, default=2, help="files checked at once")
    parser.add_argument("--out", required=True, help="the table to write")
    parser.add_argument("--keep", help="a folder for pictures of the files that differ")
    parser.add_argument("folders", nargs="+", help="folders of SVG files")
    options = parser.parse_args()
    if options.keep:
        Path(options.keep).mkdir(parents=True, exist_ok=True)
    probe = str(Path(options.probe).resolve())
    sources = files_of(options.folders, options.count)
    rows = []
    # Each file's line goes to OUT.partial as it is checked, so that a long run cut short still
    # tells what it found.
    with ThreadPoolExecutor(options.jobs) as pool, open(options.out + ".partial", "w") as partial:
        for row in pool.map(lambda s: check(probe, s, options.dpi, options.offset, options.op,
                                            options.agree, options.keep), sources):
            rows.append(row)
            partial.write(f"{row[0]}\t{row[1]}\t{row[2]}\n")
            partial.flush()
    os.remove(options.out + ".partial")
    counts = {}
    with open(options.out, "w") as out:
        for source, verdict, detail, _ in sorted(rows, key=lambda r: -(r[3] or 0)):
            out.write(f"{source}\t{verdict}\t{detail}\n")
            counts[verdict] = counts.get(verdict, 0) + 1
        summary = " ".join(f"{k} {v}" for k, v in sorted(counts.items()))
        out.write(f"# {summary}\n")
    print(summary)
    return 0 if counts.get("differ", 0) == 0 and counts.get("failed", 0) == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
