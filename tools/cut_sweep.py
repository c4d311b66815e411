#!/usr/bin/python3
"""Checks that the cut of SVG and DXF files follows their drawing, and counts the files that agree.

  tools/cut_sweep.py --probe build/bin/probe --per-folder 200 --out sweep.tsv [--keep DIR] FOLDER...

Run it with /usr/bin/python3 (numpy, scipy, PIL, shapely and ezdxf from Debian). Each folder (or
file) gives up to --per-folder of its SVG and DXF files, every k-th of them in name order, so that
two runs check the same files. Each file is cut with `probe cut` on the generic HPGL model with no
blade offset and no overcut, and the strokes of the cut are read back from its bytes (PU, PD, PA
and PR; 1000 steps to the inch, the drawing page's corner at 12, 12 in on the mat, the cutter's X
along the drawing's height, both axes running back). A drawing that does not fit where it lies is
cut again moved onto the mat, and one larger than the mat is counted as too large. The outlines of
the same file, drawn by an independent reader, are laid beside the cut's strokes on one grid:

- SVG: the paths rsvg-convert writes out as SVG under a style sheet that draws every shape's
  outline (its fill closing open outlines) in a plain line, dashed as the file dashes it, and of a
  width other than none (a shape with markers keeps its own, which sizes them). Hidden
  there as the program never cuts them: pictures, and clipped and masked elements. Sizes without
  units are read at 96 to the inch on both sides (the program's preference for such files is set
  so for the run). The cut is compared where the program places the drawing.
- DXF: ezdxf's geometry of every entity of model space (of the sheet where model space is empty),
  blocks placed, at the file's units ($INSUNITS, as the program reads them: 0 is 96 to the inch,
  none is millimetres). Left out as the program leaves them out of the cut: points, construction
  lines, pattern hatches, pictures, and entities on layers that are off or frozen (a block's
  entities on layer 0 standing on its reference's). Text is drawn in installed fonts, which ezdxf
  does not measure, so its boxes are not compared. DXF has no page: the drawing is laid against
  the cut by whichever corner of their boxes agrees best.

A pixel of either side that lies more than --tolerance pixels from the other's ink counts against
the file; the grid has up to --size pixels along the drawing's longer side, at most 400 to the
inch. A file agrees when no more than 2 % of the cut's ink is off the drawing (cut where nothing
is drawn) and no more than 2 % of the drawing's ink is off the cut (drawn, never cut). The table
lists each file's verdict with those two shares, and its last line the counts. With --keep, a
picture of each file that disagrees is saved there to look at: the drawing in red, the cut in
blue, both in purple.

Known differences that are not faults of the cut: rsvg-convert 2.54 places no letters by lists of
x and y, knows no transform-origin, reads no number ending in a point ("10."), and adds no baseline
shift in ems to one in other units that it is nested in; the program
cuts an outline filled by the nonzero rule along the edge of the area it fills.
"""

import argparse
import math
import os
import re
import subprocess
import sys
import tempfile
from collections import Counter
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import numpy as np
from PIL import Image, ImageDraw
from scipy import ndimage

Image.MAX_IMAGE_PIXELS = None
STEPS_PER_INCH = 1000.0
MAT_CORNER = 12000.0  # steps: the drawing page's top-left corner on the generic model's mat
MODEL = "Ostral-Generic HPGL"
AGREE_SHARE = 0.02


def files_of(folder, count):
    if Path(folder).is_file():
        return [folder]
    found = sorted(str(p) for p in Path(folder).rglob("*")
                   if p.suffix.lower() in (".svg", ".dxf") and p.is_file() and not p.is_symlink())
    step = max(1, len(found) // count) if count else 1
    return found[::step][:count] if count else found


def cut_strokes(plt):
    """The pen-down polylines of an HPGL cut, in the drawing page's inches (x right, y down)."""
    strokes, current, pen, absolute, at = [], [], False, True, (0.0, 0.0)

    def page(point):
        return ((MAT_CORNER - point[1]) / STEPS_PER_INCH, (MAT_CORNER - point[0]) / STEPS_PER_INCH)

    for command in plt.replace("\n", "").split(";"):
        command = command.strip()
        code, numbers = command[:2], [float(n) for n in re.findall(r"-?\d+(?:\.\d+)?", command[2:])]
        if code not in ("PU", "PD", "PA", "PR"):
            continue
        if code == "PA":
            absolute = True
        elif code == "PR":
            absolute = False
        if code in ("PU", "PD"):
            down = code == "PD"
            if not down and len(current) > 1:
                strokes.append(current)
            if not down or not pen:
                current = [page(at)]
            pen = down
        for x, y in zip(numbers[0::2], numbers[1::2]):
            at = (x, y) if absolute else (at[0] + x, at[1] + y)
            if pen:
                current.append(page(at))
            else:
                current = [page(at)]
    if pen and len(current) > 1:
        strokes.append(current)
    return strokes


def run_cut(probe, source, folder, at=None):
    """The cut's strokes, or a verdict and its detail where probe gives none."""
    config = Path(folder) / "config" / "marlo"
    config.mkdir(parents=True, exist_ok=True)
    # 96 to the inch for SVG sizes without units, as rsvg-convert reads them.
    (config / "app.marlo.Marlo.ini").write_text("[General]\nsvg_dpi=2\n")
    env = {**os.environ, "HOME": folder, "XDG_CONFIG_HOME": str(Path(folder) / "config")}
    out = Path(folder) / "cut.plt"
    command = [probe, "cut", source, str(out), "--model", MODEL, "--offset", "0", "--overcut", "0"]
    try:
        run = subprocess.run(command + (["--at", at] if at else []), capture_output=True, text=True,
                             timeout=180, env=env)
    except subprocess.TimeoutExpired:
        return None, ("timeout", "")
    if run.returncode != 0:
        message = run.stderr.strip().replace("\n", " ")[:200]
        if any(empty in message for empty in ("nothing to cut", "holds no shapes", "holds nothing to import")):
            return [], None
        return None, ("failed", message)
    return cut_strokes(out.read_text(errors="replace")), None


def cut_on_mat(probe, source, folder):
    """The cut where the program places the drawing, else moved onto the mat, and whether it moved."""
    strokes, failure = run_cut(probe, source, folder)
    if failure and "beyond what the cutter can cut" in failure[1]:
        strokes, failure = run_cut(probe, source, folder, at="0.25,0.25")
        if failure and "beyond what the cutter can cut" in failure[1]:
            failure = ("too-large", "larger than the mat")
        return strokes, failure, True
    return strokes, failure, False


def draw_strokes(strokes, size, scale, shift=(0.0, 0.0)):
    """A boolean picture of polylines given in inches, scale pixels to the inch, moved by shift."""
    picture = Image.new("1", size, 0)
    pen = ImageDraw.Draw(picture)
    for stroke in strokes:
        points = [((x + shift[0]) * scale, (y + shift[1]) * scale) for x, y in stroke]
        pen.line(points, fill=1, width=1)
        if all(p == points[0] for p in points):
            pen.point(points[0], fill=1)
    return np.array(picture, dtype=bool)


def box_of(strokes):
    xs = [x for s in strokes for x, _ in s]
    ys = [y for s in strokes for _, y in s]
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def compare(reference, strokes, scale, origin, tolerance, drawn_box=None, hidden=()):
    """Lays the cut on the reference picture (origin: inches of its top-left pixel) and judges.

    With drawn_box, the cut was moved by the program: it is laid by whichever corner of its box
    on that corner of the drawing's box agrees best. hidden lists boxes (inches) compared in neither.
    """
    shifts = [(0.0, 0.0)]
    cut_box = box_of(strokes)
    if drawn_box and cut_box:
        shifts = [(drawn_box[i] - cut_box[i], drawn_box[j] - cut_box[j]) for i in (0, 2) for j in (1, 3)]
    best = None
    for dx, dy in shifts:
        cut = draw_strokes(strokes, (reference.shape[1], reference.shape[0]), scale,
                           (dx - origin[0], dy - origin[1]))
        kept = reference
        if hidden:
            kept = reference.copy()
            for box in hidden:
                a, b, c, d = (int((v - o) * scale) for v, o in zip(box, origin * 2))
                pad = max(c - a, d - b) + 2  # text laid out wider than the box
                kept[max(0, b - pad):d + pad, max(0, a - pad):c + pad] = False
                cut[max(0, b - pad):d + pad, max(0, a - pad):c + pad] = False
        extra, missing = shares(kept, cut, tolerance)
        if best is None or extra + missing < best[0] + best[1]:
            best = (extra, missing, kept, cut)
    extra, missing, kept, cut = best
    agree = extra <= AGREE_SHARE and missing <= AGREE_SHARE
    return ("agree" if agree else "differ"), f"{extra:.4f} {missing:.4f}", (kept, cut)


def shares(reference, cut, tolerance):
    """The share of the cut's ink off the drawing and of the drawing's ink off the cut."""
    def off(ink, other):
        if not ink.any():
            return 0.0
        if not other.any():
            return 1.0
        return float((ndimage.distance_transform_edt(~other)[ink] > tolerance).mean())
    return off(cut, reference), off(reference, cut)


# --- SVG -------------------------------------------------------------------------------------------

SVG_SHEET = """
svg { overflow: visible !important; }
* { fill-opacity: 0.5 !important; stroke: #000 !important; stroke-opacity: 1 !important;
    filter: none !important; }
*:not([marker-start]):not([marker-mid]):not([marker-end]):not([marker]):not([style*="marker"]) {
    stroke-width: 1px !important; }
image, [clip-path], [style*="clip-path"], [mask], [style*="mask"] { display: none !important; }
"""
XLINK = "{http://www.w3.org/1999/xlink}href"


def matrix_of(text):
    """An SVG transform list of matrix and translate entries, as (a, b, c, d, e, f)."""
    result = (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)
    for name, values in re.findall(r"(matrix|translate|scale)\s*\(([^)]*)\)", text or ""):
        v = [float(n) for n in re.split(r"[\s,]+", values.strip()) if n]
        if name == "translate":
            v = [1, 0, 0, 1, v[0], v[1] if len(v) > 1 else 0]
        elif name == "scale":
            v = [v[0], 0, 0, v[1] if len(v) > 1 else v[0], 0, 0]
        result = multiply(result, tuple(v))
    return result


def multiply(m, n):
    """m after n: the transform that applies n first, then m."""
    return (m[0] * n[0] + m[2] * n[1], m[1] * n[0] + m[3] * n[1], m[0] * n[2] + m[2] * n[3],
            m[1] * n[2] + m[3] * n[3], m[0] * n[4] + m[2] * n[5] + m[4], m[1] * n[4] + m[3] * n[5] + m[5])


def path_lines(d, m, dashes=(), offset=0.0, filled=False):
    """The polylines of a path of absolute M, L, C and Z, as cairo writes them, dashed, through m.

    A filled path's open outlines are closed by a line (not dashed), as their fill closes them.
    """
    lines, current, start, closing = [], [], None, []
    tokens = re.findall(r"[MLCZ]|-?[\d.]+(?:e[-+]?\d+)?", d)
    # Curves take a step to each 1/200 inch of their control polygon, as m scales it.
    unit = math.sqrt(abs(m[0] * m[3] - m[1] * m[2])) or 1.0
    i, command = 0, None
    while i < len(tokens):
        if tokens[i] in "MLCZ":
            command, i = tokens[i], i + 1
            if command == "Z":
                if current and start:
                    current.append(start)
                if len(current) > 1:
                    lines.append(current)
                current = [start] if start else []
                continue
        numbers = [float(t) for t in tokens[i:i + (6 if command == "C" else 2)]]
        i += len(numbers)
        if command == "M":
            if len(current) > 1:
                lines.append(current)
                closing.append([current[-1], current[0]])
            start = tuple(numbers)
            current, command = [start], "L"
        elif command == "L":
            current.append(tuple(numbers))
        elif command == "C" and current:
            p0, p1, p2, p3 = current[-1], tuple(numbers[0:2]), tuple(numbers[2:4]), tuple(numbers[4:6])
            length = (math.dist(p0, p1) + math.dist(p1, p2) + math.dist(p2, p3)) * unit
            steps = max(4, min(400, int(200 * length)))
            for k in range(1, steps + 1):
                t = k / steps
                u = 1 - t
                current.append(tuple(u ** 3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t ** 3 * e
                                     for a, b, c, e in zip(p0, p1, p2, p3)))
    if len(current) > 1:
        lines.append(current)
        closing.append([current[-1], current[0]])
    if dashes and sum(dashes) > 0:
        lines = [piece for line in lines for piece in dashed(line, dashes, offset)]
    if filled:
        lines += [line for line in closing if line[0] != line[1]]
    return [[(m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]) for x, y in line] for line in lines]


def dashed(line, dashes, offset):
    """The dashes of a polyline: pieces on, gaps off, the pattern started offset along it."""
    pattern = list(dashes) * (2 if len(dashes) % 2 else 1)
    index = 0
    offset %= sum(pattern)
    while offset >= pattern[index]:
        offset -= pattern[index]
        index = (index + 1) % len(pattern)
    left, on = pattern[index] - offset, index % 2 == 0
    pieces, piece = [], [line[0]] if on else []
    for a, b in zip(line, line[1:]):
        length, done = math.dist(a, b), 0.0
        while length - done > left:
            done += left
            point = (a[0] + (b[0] - a[0]) * done / length, a[1] + (b[1] - a[1]) * done / length)
            if on:
                pieces.append(piece + [point])
            piece, on = [point], not on
            index = (index + 1) % len(pattern)
            left = pattern[index]
        left -= length - done
        if on:
            piece.append(b)
    if on and len(piece) > 1:
        pieces.append(piece)
    return pieces


def svg_length(text):
    """A root size in CSS pixels (96 to the inch), or None where it is a percentage or absent."""
    match = re.fullmatch(r"\s*([-+]?[\d.]+(?:[eE][-+]?\d+)?)\s*(px|pt|pc|mm|cm|in)?\s*", text or "")
    if not match:
        return None
    per = {None: 1, "px": 1, "pt": 96 / 72, "pc": 16, "mm": 96 / 25.4, "cm": 96 / 2.54, "in": 96}
    return float(match.group(1)) * per[match.group(2)]


def svg_page(source):
    """The drawing page's width and height in CSS pixels (96 to the inch)."""
    head = Path(source).read_bytes()[:20000].decode("utf-8", "replace")
    root = re.search(r"<svg\b[^>]*>", head, re.S)
    attributes = dict(re.findall(r'([\w:-]+)\s*=\s*["\']([^"\']*)["\']', root.group(0))) if root else {}
    box = [float(v) for v in re.split(r"[\s,]+", attributes.get("viewBox", "").strip()) if v]
    width, height = svg_length(attributes.get("width")), svg_length(attributes.get("height"))
    if len(box) == 4 and box[2] > 0 and box[3] > 0:
        width = width or (height * box[2] / box[3] if height else box[2])
        height = height or width * box[3] / box[2]
    return width or 100.0, height or 100.0


def svg_outlines(source, folder):
    """The outlines rsvg-convert draws of the file's shapes, in the page's inches."""
    import xml.etree.ElementTree as ElementTree

    sheet = Path(folder) / "outlines.css"
    sheet.write_text(SVG_SHEET)
    # A page with twice the drawing's size around it, for what lies past its edges.
    width, height = svg_page(source)
    page = ["--page-width", f"{5 * width:.3f}px", "--page-height", f"{5 * height:.3f}px",
            "--left", f"{2 * width:.3f}px", "--top", f"{2 * height:.3f}px"]
    run = subprocess.run(["rsvg-convert", "-u", "-f", "svg", "-s", str(sheet), *page, source],
                         capture_output=True, timeout=120)
    if run.returncode != 0:
        raise ValueError(run.stderr.decode(errors="replace").strip()[:120])
    root = ElementTree.fromstring(run.stdout)
    named = {e.get("id"): e for e in root.iter() if e.get("id")}
    lines = []

    def walk(element, m, depth):
        tag = element.tag.rsplit("}", 1)[-1]
        if tag in ("defs", "mask", "clipPath", "filter", "pattern", "symbol") and depth or depth > 40:
            return
        m = multiply(m, matrix_of(element.get("transform")))
        if tag == "path":
            style = dict(re.findall(r"([\w-]+)\s*:\s*([^;]+)", element.get("style", "")))
            dashes = [float(v) for v in re.split(r"[\s,]+", style.get("stroke-dasharray", "").strip())
                      if re.fullmatch(r"[\d.]+(?:e[-+]?\d+)?", v)]
            filled = style.get("fill", "none").strip() != "none"
            lines.extend(path_lines(element.get("d", ""), m, dashes, float(style.get("stroke-dashoffset", 0)),
                                    filled))
        elif tag == "rect":
            x, y, w, h = (float(element.get(k, 0)) for k in ("x", "y", "width", "height"))
            lines.extend(path_lines(f"M {x} {y} L {x + w} {y} L {x + w} {y + h} L {x} {y + h} Z", m))
        elif tag == "use":
            target = named.get((element.get(XLINK) or element.get("href") or "").lstrip("#"))
            if target is not None:
                moved = multiply(m, (1, 0, 0, 1, float(element.get("x", 0)), float(element.get("y", 0))))
                walk(target, moved, -1 if target.tag.endswith("symbol") else depth + 1)
                return
        for child in element:
            walk(child, m, max(depth, 0) + 1)

    for child in root:
        walk(child, (1 / 96, 0, 0, 1 / 96, -2 * width / 96, -2 * height / 96), 1)
    return lines


def judge_svg(probe, source, folder, size, tolerance):
    strokes, failure, moved = cut_on_mat(probe, source, folder)
    if failure:
        return failure + (None,)
    try:
        lines = svg_outlines(source, folder)
    except (ValueError, subprocess.TimeoutExpired) as error:
        return "unreadable-by-reference", str(error)[:120], None
    return judge_lines(strokes, lines, size, tolerance, moved)


# --- DXF -------------------------------------------------------------------------------------------

def dxf_drawing(source):
    """The drawing's polylines in inches (y down, as the page runs), and the boxes of its text."""
    import ezdxf
    from ezdxf import bbox, disassemble, path, units

    document = ezdxf.readfile(source)
    code = document.header.get("$INSUNITS")
    if code is None:
        inches = 1 / 25.4
    elif code == 0:
        inches = 1 / 96
    else:  # ezdxf's table lacks microinches and mils
        inches = {8: 1e-6, 9: 1e-3}.get(code) or units.conversion_factor(code, 1)
    hidden = {layer.dxf.name.lower() for layer in document.layers if layer.is_off() or layer.is_frozen()}
    lines, texts = [], []
    skipped = {"POINT", "XLINE", "RAY", "IMAGE", "WIPEOUT", "MLINE", "MESH", "VIEWPORT", "ATTDEF"}

    def add(entity, layer):
        kind = entity.dxftype()
        if kind in skipped or layer in hidden:
            return
        if kind in ("TEXT", "MTEXT", "ATTRIB"):
            box = bbox.extents([entity])
            if box.has_data:
                texts.append((box.extmin.x, -box.extmax.y, box.extmax.x, -box.extmin.y))
            return
        if kind == "HATCH" and not entity.dxf.solid_fill and not entity.has_gradient_data:
            return
        width = entity.dxf.get("const_width", 0) if kind == "LWPOLYLINE" else 0
        try:
            outlines = path.from_hatch(entity) if kind == "HATCH" else [path.make_path(entity)]
        except (TypeError, ValueError, ezdxf.DXFError):
            return
        for outline in outlines:
            points = [(p.x, -p.y) for p in outline.flattening(0.001 / inches, segments=8)]
            if width and len(points) > 1:
                from shapely.geometry import LineString
                band = LineString(points).buffer(width / 2, cap_style=2, join_style=2)
                rings = [band.exterior, *band.interiors] if hasattr(band, "exterior") else []
                lines.extend([list(ring.coords) for ring in rings])
            elif points:
                lines.append(points)

    def walk(entities, inherited, depth):
        """Blocks placed: what stands on layer 0 in a block takes the layer of its reference."""
        for entity in entities:
            layer = entity.dxf.get("layer", "0").lower()
            if layer == "0" and inherited:
                layer = inherited
            if entity.dxftype() == "INSERT":
                if layer not in hidden and depth < 16:
                    for placed in entity.multi_insert():
                        walk(placed.virtual_entities(), layer, depth + 1)
                        walk(placed.attribs, layer, depth + 1)
            elif entity.dxftype() in ("DIMENSION", "ARC_DIMENSION", "LARGE_RADIAL_DIMENSION", "LEADER"):
                walk(disassemble.recursive_decompose([entity]), layer, depth + 1)
            else:
                add(entity, layer)

    # A drawing with nothing in model space is its sheet, the first layout's paper space.
    space = document.modelspace()
    walk(space if len(space) else document.layouts.active_layout(), "", 0)
    return ([[(x * inches, y * inches) for x, y in line] for line in lines],
            [tuple(v * inches for v in box) for box in texts])


def judge_dxf(probe, source, folder, size, tolerance):
    strokes, failure, _ = cut_on_mat(probe, source, folder)
    if failure:
        return failure + (None,)
    try:
        lines, texts = dxf_drawing(source)
    except Exception as error:  # noqa: BLE001 - any reading error of the reference reader
        return "unreadable-by-reference", str(error)[:120], None
    return judge_lines(strokes, lines, size, tolerance, True, texts)


def judge_lines(strokes, lines, size, tolerance, moved, texts=()):
    """Judges the cut against the drawing's outlines, both in inches; moved: laid by their boxes."""
    # Marks shorter than the cutter's step (the corner dots of a pattern's tile) lay no box.
    marks = [line for line in lines if sum(math.dist(a, b) for a, b in zip(line, line[1:])) >= 0.002]
    drawn = box_of(marks + [[(t[0], t[1]), (t[2], t[3])] for t in texts])
    cut_box = box_of(strokes)
    if not drawn or not cut_box:
        return ("agree" if not drawn and not cut_box else "differ"), \
            "nothing drawn" if not drawn else "nothing cut", None
    extent = max(drawn[2] - drawn[0], drawn[3] - drawn[1], 0.01)
    reach = max(cut_box[2] - cut_box[0], cut_box[3] - cut_box[1], 0.01)
    if reach > 4 * extent:
        return "differ", f"the cut is {reach / extent:.1f} times the drawing's size", None
    if moved:
        # The drawing's box with the cut's size around it, for a cut laid by any corner.
        area = (drawn[0] - reach, drawn[1] - reach, drawn[2] + reach, drawn[3] + reach)
    else:
        area = (min(drawn[0], cut_box[0]), min(drawn[1], cut_box[1]),
                max(drawn[2], cut_box[2]), max(drawn[3], cut_box[3]))
    if not moved:
        extent = max(area[2] - area[0], area[3] - area[1], 0.01)
    scale = min(400.0, size / extent)  # pixels to the inch
    margin = 4 * tolerance / scale
    origin = (area[0] - margin, area[1] - margin)
    grid = (int((area[2] - origin[0] + margin) * scale) + 2, int((area[3] - origin[1] + margin) * scale) + 2)
    reference = draw_strokes(lines, grid, scale, (-origin[0], -origin[1]))
    return compare(reference, strokes, scale, origin, tolerance, drawn if moved else None, texts)


def keep_pictures(folder, source, pictures):
    reference, cut = pictures
    picture = np.full(reference.shape + (3,), 255, np.uint8)
    picture[reference] = (255, 120, 120)
    picture[cut] = (0, 0, 255)
    picture[reference & cut] = (120, 0, 160)
    name = re.sub(r"[^\w.-]+", "_", source.strip("/"))[-120:]
    Image.fromarray(picture).save(Path(folder) / f"{name}.png")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--per-folder", type=int, default=0)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--size", type=int, default=1000)
    parser.add_argument("--tolerance", type=float, default=2.5)
    parser.add_argument("--out", required=True)
    parser.add_argument("--keep")
    parser.add_argument("folders", nargs="+")
    arguments = parser.parse_args()
    sources = [f for folder in arguments.folders for f in files_of(folder, arguments.per_folder)]

    def one(source):
        judge = judge_dxf if source.lower().endswith(".dxf") else judge_svg
        with tempfile.TemporaryDirectory() as folder:
            verdict_, detail, pictures = judge(arguments.probe, source, folder, arguments.size,
                                               arguments.tolerance)
        if arguments.keep and verdict_ == "differ" and pictures is not None:
            keep_pictures(arguments.keep, source, pictures)
        return source, verdict_, detail

    counts = Counter()
    with ThreadPoolExecutor(arguments.jobs) as pool, open(arguments.out, "w") as table:
        for source, verdict_, detail in pool.map(one, sources):
            counts[verdict_] += 1
            print(verdict_, detail, source, sep="\t", file=table, flush=True)
        line = f"{len(sources)} files: " + ", ".join(f"{k} {v}" for k, v in sorted(counts.items()))
        print(f"# {line}", file=table)
    print(line)
    return 0

if __name__ == "__main__":
    sys.exit(main())
