#!/usr/bin/python3
"""Exports drawings to every format Export writes, draws each export with another program and reads
it back, and counts the exports that agree with the drawing.

  tools/export_sweep.py --probe build/bin/probe --per-folder 200 --out sweep.tsv [--formats svg,eps]
                        [--keep DIR] FOLDER_OR_FILE...

Run it with /usr/bin/python3 (numpy, scipy and PIL from Debian; rsvg-convert, Ghostscript and
ImageMagick on the path). Each folder gives up to --per-folder of its SVG, DXF, PDF and EPS files,
every k-th of them in name order, so that two runs check the same files. Each file is opened with
`probe convert`, saved as a project and drawn from it as the canvas draws it (`ours.png`, 96 dots
an inch, all of the artwork), written as the program's own SVG (`drawing.svg`, the outlines the
exports are held to), and exported to each format. Every export is checked twice:

- drawn, at 96 dots an inch, both pictures cropped to what they paint on white (a picture Export
  wrote is cropped to the artwork by the program, and taken whole), one size within a pixel, and no more than 1 % of the pixels farther than 96 in a channel from every pixel around
  them in the other picture (at the best shift of a pixel): the SVG by rsvg-convert and the PNG, TIFF,
  BMP and JPEG pictures by ImageMagick against the canvas; the EPS by Ghostscript (-dEPSCrop, drawn
  at four times the size and reduced, so that hairlines are as faint as on the canvas) against
  `drawing.svg` drawn by rsvg-convert as EPS holds it, each gradient in the plain colour written
  beside it, nothing see-through and each unpainted cut line the thinnest black line. A plot file holds only lines: its PU and PD strokes are drawn
  here and laid over rsvg-convert's drawing of every cut outline of `drawing.svg` in a plain line
  (at the best shift of three pixels); no more than 2 % of either side's ink may lie more than two
  pixels from the other's. FCM files have no other reader and are only read back.
- read back: the export is imported again with `probe convert` and written as SVG, and its
  outlines are set beside those of `drawing.svg`, both in inches from the corner of their
  outlines' box: the number of subpaths (specks under a hundredth of an inch aside), how many are
  closed (plot and FCM files keep no such mark: a subpath whose ends lie within half a storage
  unit is closed), the box of each against the nearest box of the other within --tolerance inches,
  and for SVG and EPS every plain fill and stroke colour (EPS writes a gradient as its plain
  colour, an unpainted outline as a black hairline and a fill of no area as a line). Plot and FCM
  files are cut files: the outlines only printed (ids ending in .P2CP) and what clips show are
  left out of the reference. Pictures come back as pictures: the imported picture drawn again
  must be the exported one, pixel for pixel, at the same size (a JPEG more than 2,000 pixels wide
  at 300 dots an inch, as such pictures are read).

The table lists each file's verdict per format (drawn/read back: agree, differ, or - where there is
no other reader) with the first difference, and its last lines the counts per format. With --keep,
the files of each export that differs are kept there to look at.

Known differences that are not faults of the export: picture exports draw a dashed outline as its
dashes, without its fill or pen; a pattern fill is written to SVG and EPS as its plain colour; the
readers place the mitres of very sharp corners between curves and the dashes of round-capped
lines differently at this size, and text in installed fonts.
"""

import argparse
import math
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from collections import Counter
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import numpy as np
from PIL import Image, ImageDraw
from scipy import ndimage
from scipy.spatial import cKDTree

Image.MAX_IMAGE_PIXELS = None
DPI = 96
FORMATS = ("svg", "eps", "plt", "fcm", "png", "tif", "bmp", "jpg")
PICTURES = ("png", "tif", "bmp", "jpg")
UNMARKED_CLOSE = ("plt", "fcm")  # formats that keep no closing mark
COLOURED = ("svg", "eps")
FLAT_STYLE = "* { opacity: 1 !important; fill-opacity: 1 !important; stroke-opacity: 1 !important;" \
    " mix-blend-mode: normal !important; }\n"
# Every outline in a plain line of `width` user units, a pixel of the picture.
OUTLINE_STYLE = "* {{ fill: none !important; stroke: #000 !important; stroke-width: {width} !important;" \
    " stroke-dasharray: none !important; stroke-opacity: 1 !important; opacity: 1 !important; }}\n"


def files_of(folder, count):
    if Path(folder).is_file():
        return [folder]
    found = sorted(str(p) for p in Path(folder).rglob("*")
                   if p.suffix.lower() in (".svg", ".dxf", ".pdf", ".eps") and p.is_file()
                   and not p.is_symlink())
    step = max(1, len(found) // count) if count else 1
    return found[::step][:count] if count else found


def run(command, timeout=120):
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return False, "timeout"
    except OSError as error:
        return False, str(error)
    return done.returncode == 0, done.stderr.strip().replace("\n", " ")[:160]


# --- pictures --------------------------------------------------------------------------------------

def whole(path):
    """The picture's RGB on white, uncropped."""
    picture = np.asarray(Image.open(path).convert("RGBA")).astype(np.int32)
    alpha = picture[:, :, 3:4]
    return (picture[:, :, :3] * alpha + 255 * (255 - alpha)) // 255


def inked(path):
    """The picture's RGB on white, cropped to what it paints."""
    rgb = whole(path)
    ys, xs = np.nonzero((rgb < 250).any(axis=2))
    if len(ys) == 0:
        return rgb[:0, :0]
    return rgb[ys.min():ys.max() + 1, xs.min():xs.max() + 1]


def pictures_agree(ours, theirs, crop=True):
    a, b = (inked(ours), inked(theirs)) if crop else (whole(ours), whole(theirs))
    if a.size == 0 and b.size == 0:
        return True, "blank"
    if abs(a.shape[0] - b.shape[0]) > 1 or abs(a.shape[1] - b.shape[1]) > 1:
        return False, f"size {a.shape[1]}x{a.shape[0]} against {b.shape[1]}x{b.shape[0]}"
    h, w = max(a.shape[0], b.shape[0]), max(a.shape[1], b.shape[1])
    share = min(max(off_colour(a, b, dy, dx, h, w), off_colour(b, a, -dy, -dx, h, w))
                for dy in (-1, 0, 1) for dx in (-1, 0, 1))
    return share <= 0.01, f"{share:.4f} of pixels apart"


def off_colour(a, b, dy, dx, h, w):
    """The share of a's pixels farther than 96 in some channel from every pixel of b around them
    (b moved by dy, dx), so that edges drawn a fraction of a pixel apart do not count."""
    def placed(picture, y, x):
        canvas = np.full((h + 4, w + 4, 3), 255, np.int32)
        canvas[2 + y:2 + y + picture.shape[0], 2 + x:2 + x + picture.shape[1]] = picture
        return canvas
    a, b = placed(a, 0, 0), placed(b, dy, dx)
    low = ndimage.minimum_filter(b, size=(3, 3, 1))
    high = ndimage.maximum_filter(b, size=(3, 3, 1))
    return float(((a < low - 96) | (a > high + 96)).any(axis=2).mean() * (h + 4) * (w + 4) / (h * w))


def plot_strokes(text):
    """The pen-down polylines of a plot file of absolute PU and PD moves, in its own units (y up)."""
    strokes, current = [], []
    for command in text.replace("\n", "").split(";"):
        code = command.strip()[:2]
        numbers = [float(n) for n in re.findall(r"-?\d+(?:\.\d+)?", command.strip()[2:])]
        pairs = list(zip(numbers[0::2], numbers[1::2]))
        if code == "PU" and pairs:
            if len(current) > 1:
                strokes.append(current)
            current = [pairs[-1]]
        elif code == "PD":
            current += pairs
    if len(current) > 1:
        strokes.append(current)
    return strokes


def draw_lines(strokes, box, scale):
    """A boolean picture of polylines in inches (y down), `box`'s corner at the top left."""
    size = (int(math.ceil((box[2] - box[0]) * scale)) + 5, int(math.ceil((box[3] - box[1]) * scale)) + 5)
    picture = Image.new("1", size, 0)
    pen = ImageDraw.Draw(picture)
    for stroke in strokes:
        pen.line([((x - box[0]) * scale + 2, (y - box[1]) * scale + 2) for x, y in stroke], fill=1)
    return np.array(picture, dtype=bool)


def off_share(ink, other, tolerance=2.0):
    if not ink.any():
        return 0.0
    if not other.any():
        return 1.0
    return float((ndimage.distance_transform_edt(~other)[ink] > tolerance).mean())


def plot_agrees(plot, outline_png):
    """The plot's strokes against the outlines rsvg-convert drew, both cropped to their ink."""
    strokes = [[(x / 1016.0, -y / 1016.0) for x, y in s] for s in plot_strokes(Path(plot).read_text())]
    drawn = inked(outline_png)
    if not strokes:
        return drawn.size == 0, "no strokes"
    xs = [x for s in strokes for x, _ in s]
    ys = [y for s in strokes for _, y in s]
    lines = draw_lines(strokes, (min(xs), min(ys), max(xs), max(ys)), DPI)
    ys_, xs_ = np.nonzero(lines)
    lines = lines[ys_.min():ys_.max() + 1, xs_.min():xs_.max() + 1]
    theirs = (drawn < 200).any(axis=2)
    h, w = max(lines.shape[0], theirs.shape[0]) + 6, max(lines.shape[1], theirs.shape[1]) + 6
    best = None
    # The two crops start at their first inked pixel, which antialiasing may move by a few.
    for dy in range(-3, 4):
        for dx in range(-3, 4):
            ours, other = np.zeros((h, w), bool), np.zeros((h, w), bool)
            ours[3:3 + lines.shape[0], 3:3 + lines.shape[1]] = lines
            other[3 + dy:3 + dy + theirs.shape[0], 3 + dx:3 + dx + theirs.shape[1]] = theirs
            shares = off_share(ours, other), off_share(other, ours)
            if best is None or sum(shares) < sum(best):
                best = shares
    extra, missing = best
    return extra <= 0.02 and missing <= 0.02, f"{extra:.4f} off, {missing:.4f} missing"


# --- outlines --------------------------------------------------------------------------------------

NUMBER = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?"


def subpaths_of(d):
    """(points, closed) of each subpath of path data in absolute M, L, C and Z, cubics sampled."""
    found, points, closed = [], [], False
    for command, args in re.findall(r"([MLCZmlcz])([^MLCZmlcz]*)", d):
        numbers = [float(n) for n in re.findall(NUMBER, args)]
        pairs = list(zip(numbers[0::2], numbers[1::2]))
        if command == "M":
            if points:
                found.append((points, closed))
            points, closed = pairs[:1], False
            points += pairs[1:]
        elif command == "L":
            points += pairs
        elif command == "C":
            for i in range(0, len(pairs) - 2, 3):
                p0, (p1, p2, p3) = points[-1], pairs[i:i + 3]
                for t in (k / 16 for k in range(1, 17)):
                    u = 1 - t
                    points.append(tuple(u ** 3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t ** 3 * e
                                        for a, b, c, e in zip(p0, p1, p2, p3)))
        elif command in "Zz":
            closed = True
    if points:
        found.append((points, closed))
    return found


def compose(m, n):
    """The matrix that applies n, then m (SVG's a b c d e f)."""
    return (m[0] * n[0] + m[2] * n[1], m[1] * n[0] + m[3] * n[1], m[0] * n[2] + m[2] * n[3],
            m[1] * n[2] + m[3] * n[3], m[0] * n[4] + m[2] * n[5] + m[4], m[1] * n[4] + m[3] * n[5] + m[5])


def matrix_of(transform):
    """A transform attribute of matrix, translate and scale terms, as one matrix."""
    matrix = (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)
    for name, args in re.findall(r"(\w+)\s*\(([^)]*)\)", transform):
        v = [float(n) for n in re.findall(NUMBER, args)]
        if name == "matrix":
            term = tuple(v)
        elif name == "translate":
            term = (1.0, 0.0, 0.0, 1.0, v[0], v[1] if len(v) > 1 else 0.0)
        elif name == "scale":
            term = (v[0], 0.0, 0.0, v[1] if len(v) > 1 else v[0], 0.0, 0.0)
        else:
            raise ValueError(f"transform {name} not read here")
        matrix = compose(matrix, term)
    return matrix


def style_of(element):
    style = dict(part.split(":", 1) for part in element.get("style", "").split(";") if ":" in part)
    return style.get("fill", element.get("fill", "#000000")), style.get("stroke", element.get("stroke", "none"))


def units_per_inch(svg):
    root = ET.parse(svg).getroot()
    return float(root.get("viewBox").split()[2]) / float(re.match(NUMBER, root.get("width")).group())


def outlines(svg, cut_only=False):
    """Each subpath of the program's SVG in inches: (box, closed, ends at its start, colours of its
    path); with cut_only, none of the paths that are printed and not cut (ids ending in .P2CP, and
    what clips show), which plot and FCM files leave out."""
    root = ET.parse(svg).getroot()
    per_inch = units_per_inch(svg)
    skipped = {"clipPath", "defs", "mask", "pattern", "linearGradient", "radialGradient"}
    found = []

    def walk(element, matrix=(1.0, 0.0, 0.0, 1.0, 0.0, 0.0), clipped=False):
        if element.tag.split("}")[-1] in skipped:
            return
        if element.get("transform"):
            matrix = compose(matrix, matrix_of(element.get("transform")))
        # What a clip shows is printed, not cut: cut files leave it out.
        clipped = clipped or bool(element.get("clip-path"))
        if cut_only and clipped:
            return
        if element.tag.split("}")[-1] == "path" and not (cut_only and element.get("id", "").endswith(".P2CP")):
            for points, closed in subpaths_of(element.get("d", "")):
                a, b, c, d, e, f = matrix
                points = [(a * x + c * y + e, b * x + d * y + f) for x, y in points]
                xs, ys = [x for x, _ in points], [y for _, y in points]
                if max(xs) - min(xs) < SPECK / 2 * per_inch and max(ys) - min(ys) < SPECK / 2 * per_inch:
                    continue  # a speck, which a reader may round away
                box = tuple(v / per_inch for v in (min(xs), min(ys), max(xs), max(ys)))
                # Half a storage unit apart, each way, and the plot's rounding: the reader closes it.
                ends_at_start = all(abs(a - b) / per_inch < 0.006 for a, b in zip(points[0], points[-1]))
                found.append((box, closed, ends_at_start, style_of(element)))
        for child in element:
            walk(child, matrix, clipped)
    walk(root)
    return found


SPECK = 0.01  # inches: outlines smaller than this across may be rounded away; no blade cuts them
SURE = 0.015  # inches: outlines at least this large must come back


def outlines_agree(reference, back, extension, tolerance):
    def shut(item):
        return item[1] or item[2] if extension in UNMARKED_CLOSE else item[1]

    def count(items, size, closed=False):
        return sum(1 for item in items if max(item[0][2] - item[0][0], item[0][3] - item[0][1]) >= size
                   and (not closed or shut(item)))
    # Outlines near the size of a speck may fall either side of it once rounded: each side's
    # sure outlines must be found among the other's outlines larger than a speck.
    for closed in (False, True):
        word = "closed " if closed else ""
        for one, other, what in ((reference, back, "lost"), (back, reference, "gained")):
            if count(one, SURE, closed) > count(other, SPECK, closed):
                return False, (f"{count(one, SURE, closed)} {word}subpaths against "
                               f"{count(other, SPECK, closed)} ({what})")
    if not reference or not back:
        return not reference and not back, f"{len(reference)} subpaths against {len(back)}"

    def boxes(items):
        left, top = min(i[0][0] for i in items), min(i[0][1] for i in items)
        return np.array([(b[0] - left, b[1] - top, b[2] - left, b[3] - top) for b, *_ in items])
    a, b = boxes(reference), boxes(back)

    def sure(box):
        return np.maximum(box[:, 2] - box[:, 0], box[:, 3] - box[:, 1]) >= SURE

    # Each sure outline's box against the nearest box of the other side, both ways.
    worst = max([float(cKDTree(other).query(one[sure(one)], p=np.inf)[0].max())
                 for one, other in ((a, b), (b, a)) if sure(one).any()] or [0.0])
    # A plot's curves are chords within 0.004 in of them, which may move each edge, and so the
    # corner the boxes are measured from, by as much.
    if worst > tolerance + (0.008 if extension == "plt" else 0.0):
        return False, f"a box {worst:.3f} in apart"
    if extension in COLOURED:
        def paints(items):
            # EPS strokes an unpainted outline as a hairline, so that other readers keep it.
            # and a fill of no area as the thinnest line, as PostScript paints it.
            def flat(box):
                return min(box[2] - box[0], box[3] - box[1]) < 0.001
            return Counter(c for box, *_, c in items if "url(" not in c[0] and "url(" not in c[1]
                           and not (extension == "eps" and (c == ("none", "none") or flat(box))))
        # A gradient read back comes as a plain colour: only the plain paints must all return.
        if lost := paints(reference) - paints(back):
            gained = paints(back) - paints(reference)
            return False, f"paints {sorted(lost)[:2]} read back as {sorted(gained)[:2]}"
    return True, ""


def write_cut_only(svg, out):
    """The SVG without what is printed and not cut (print-only paths, what clips show), as a plot
    holds it."""
    ET.register_namespace("", "http://www.w3.org/2000/svg")
    tree = ET.parse(svg)
    for parent in tree.iter():
        for child in list(parent):
            if child.get("id", "").endswith(".P2CP") or child.get("clip-path"):
                parent.remove(child)
    tree.write(out)


def write_flat(svg, out):
    """The SVG as EPS holds it: without its gradients, so that their shapes take the plain colour
    written beside them, and with each unpainted cut line as the thinnest black line (a pixel of
    Ghostscript's large drawing)."""
    ET.register_namespace("", "http://www.w3.org/2000/svg")
    tree = ET.parse(svg)
    hairline = units_per_inch(svg) / (DPI * 4)
    for parent in tree.iter():
        for child in list(parent):
            if child.tag.split("}")[-1] in ("linearGradient", "radialGradient"):
                parent.remove(child)
            elif style_of(child) == ("none", "none"):
                child.set("style", f"fill:none;stroke:#000000;stroke-width:{hairline}")
    tree.write(out)


# --- one file --------------------------------------------------------------------------------------

def judge_export(probe, folder, extension, tolerance):
    out = folder / f"export.{extension}"
    drawn = ("-", "")
    if extension == "svg":
        ok, why = run(["rsvg-convert", "-b", "white", "-o", str(folder / "theirs.png"), str(out)])
        drawn = pictures_agree(folder / "ours.png", folder / "theirs.png") if ok else (False, why)
    elif extension == "eps":
        # EPS holds a gradient as its base colour and no transparency: the reference is the SVG
        # export drawn so.
        write_flat(folder / "drawing.svg", folder / "flat.svg")
        (folder / "flat.css").write_text(FLAT_STYLE)
        run(["rsvg-convert", "-b", "white", "-s", str(folder / "flat.css"), "-o", str(folder / "flat.png"),
             str(folder / "flat.svg")])
        # Drawn at four times the size and reduced, so that a hairline is as faint as the
        # canvas draws it, not widened to a whole pixel.
        ok, why = run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", f"-r{DPI * 4}",
                       "-sDEVICE=png16m", f"-sOutputFile={folder / 'theirs.png'}", str(out)])
        if ok:
            large = Image.open(folder / "theirs.png")
            large.reduce(4).save(folder / "theirs.png")
        drawn = pictures_agree(folder / "flat.png", folder / "theirs.png") if ok else (False, why)
    elif extension in PICTURES:
        ok, why = run(["convert", str(out), str(folder / "theirs.png")])
        # Both are cropped to the artwork by the program itself, which the picture must be: faint
        # JPEG noise about it is no reason to crop again.
        drawn = pictures_agree(folder / "ours.png", folder / "theirs.png", crop=False) if ok else (False, why)
    elif extension == "plt":
        drawn = plot_agrees(out, folder / "outlines.png")
    if extension in PICTURES:
        # A JPEG picture more than 2,000 pixels wide is read as a print's 300 dots an inch.
        wide = extension == "jpg" and Image.open(out).size[0] > 2000
        ok, why = run([probe, "convert", str(out), str(folder / "back.png"), "--dpi", "300" if wide else str(DPI)])
        if not ok:
            return drawn, (False, why)
        a = np.asarray(Image.open(folder / "theirs.png").convert("RGB")).astype(int)
        b = np.asarray(Image.open(folder / "back.png").convert("RGB")).astype(int)
        if a.shape != b.shape:
            return drawn, (False, f"size {a.shape[1]}x{a.shape[0]} read back as {b.shape[1]}x{b.shape[0]}")
        return drawn, (bool((a == b).all()), f"{int((a != b).any(axis=2).sum())} pixels changed")
    ok, why = run([probe, "convert", str(out), str(folder / "back.svg")])
    if not ok:
        return drawn, (False, why)
    reference = outlines(folder / "drawing.svg", cut_only=extension in UNMARKED_CLOSE)
    return drawn, outlines_agree(reference, outlines(folder / "back.svg"),
                                 extension, tolerance)


def judge(probe, source, tolerance, keep, formats=FORMATS):
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        # The canvas's picture of what the file brought in, all of it, as a project shows it.
        ok, why = run([probe, "convert", source, str(folder / "drawing.mq4")])
        if ok:
            ok, why = run([probe, "convert", str(folder / "drawing.mq4"), str(folder / "ours.png"), "--dpi", str(DPI)])
        if not ok:
            return {"open": ("failed", why)}
        ok, why = run([probe, "convert", source, str(folder / "drawing.svg")])
        if not ok:
            return {"open": ("no outlines", why)}
        (folder / "outline.css").write_text(OUTLINE_STYLE.format(width=units_per_inch(folder / "drawing.svg") / DPI))
        write_cut_only(folder / "drawing.svg", folder / "cut.svg")
        run(["rsvg-convert", "-b", "white", "-s", str(folder / "outline.css"), "-o",
             str(folder / "outlines.png"), str(folder / "cut.svg")])
        verdicts = {}
        for extension in formats:
            # A PNG as Export writes it, not as probe draws the canvas.
            exported = ["--exported"] if extension == "png" else []
            ok, why = run([probe, "convert", source, str(folder / f"export.{extension}"), "--dpi", str(DPI),
                           *exported])
            if not ok:
                verdicts[extension] = ("export failed", why)
                continue
            try:
                drawn, back = judge_export(probe, folder, extension, tolerance)
            except Exception as error:  # a file no reader here could make sense of
                drawn, back = (False, f"{type(error).__name__}: {error}"), (False, "")
            word = {True: "agree", False: "differ", "-": "-"}
            verdicts[extension] = (f"{word[drawn[0]]}/{word[back[0]]}", "; ".join(
                x[1] for x in (drawn, back) if x[0] is False and x[1]))
            if keep and (drawn[0] is False or back[0] is False):
                target = Path(keep) / (Path(source).stem + "." + extension)
                target.mkdir(parents=True, exist_ok=True)
                for kept in folder.iterdir():
                    (target / kept.name).write_bytes(kept.read_bytes())
        return verdicts


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--per-folder", type=int, default=200)
    parser.add_argument("--tolerance", type=float, default=0.01, help="inches")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--formats", default=",".join(FORMATS), help="of " + ",".join(FORMATS))
    parser.add_argument("--keep")
    parser.add_argument("--out", required=True)
    parser.add_argument("folders", nargs="+")
    options = parser.parse_args()
    files = [f for folder in options.folders for f in files_of(folder, options.per_folder)]
    with ThreadPoolExecutor(options.jobs) as pool:
        results = list(pool.map(lambda f: judge(options.probe, f, options.tolerance, options.keep,
                                               options.formats.split(",")), files))
    formats = ["open"] + options.formats.split(",")
    counts = {extension: Counter() for extension in formats}
    rows = [(source, extension, verdict, detail) for source, verdicts in zip(files, results)
            for extension, (verdict, detail) in verdicts.items()]
    for _, extension, verdict, _ in rows:
        counts[extension][verdict] += 1
    summary = [f"{extension}: " + ", ".join(f"{n} {v}" for v, n in sorted(counts[extension].items()))
               for extension in formats]
    Path(options.out).write_text("".join("\t".join(row) + "\n" for row in rows)
                                 + "".join(f"# {line}\n" for line in summary))
    print("\n".join(summary))
    return 0


if __name__ == "__main__":
    sys.exit(main())
