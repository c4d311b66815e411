#!/usr/bin/env python3
"""Imports the pages of PDF, PostScript and EPS files as probe does and checks them against
independent renderers, page by page: the picture and the cut.

  tools/pdf_sweep.py --probe build/bin/probe --per-file 40 --out sweep.tsv [--jobs 2] [--keep DIR] FILE...

Files may be gzipped (name.pdf.gz, name.ps.gz). Of a PDF, up to --per-file pages are taken
(every k-th, so that two runs sweep the same pages); of a PostScript or EPS file, its first page,
which is what the program imports.

Picture: probe convert at 72 dots per inch against pdftoppm (PDF) or Ghostscript (PostScript,
EPS on a page of its bounding box) at the same resolution, each cropped to what it paints on
white. Both must have one size, within 2 pixels; the solid ink of each (grey under 160) must lie
within 2 pixels of paint in the other (under 250) for all but 3 % of it, and the colours averaged
over 8-pixel blocks may differ by more than 64 in no more than 2 % of the blocks.

Cut: probe cut of the same page, with no blade offset and no overcut, read from its bytes (the
default model's DMPL: "U x,y" lifts and moves, "D x,y" cuts) and drawn as 1-pixel lines. Its
steps are put on the page through a calibration: a page of our own is cut first and the
transform from the model's steps to page points is read off its known outline. The reference is
the page's outlines: pdftocairo -svg of the page (PostScript and EPS first made into PDF by
Ghostscript), its fills and pictures removed and every outline drawn as a 1-pixel line. Each set
of lines must lie within 2 pixels of the other for all but 5 % of its length. A page with nothing
to cut agrees when its outlines are empty too. What the program prints and does not cut, as
the guide says (artwork under a clip other than an upright rectangle, the cells of a tiling
pattern), shows here as missing lines: look at such a page before taking it for a fault.

The table lists each page: file, page, picture verdict and figures, cut verdict and figures.
Its last line counts the pages and those that agree. With --keep, the pictures of each page
that disagrees are kept in DIR (ours, theirs, and the cut over the outlines) for a look.
"""
import argparse
import gzip
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import numpy as np
from PIL import Image, ImageDraw

Image.MAX_IMAGE_PIXELS = None

DPI = 72
REACH = 2  # pixels
INK = 160


def kind_of(name):
    name = name.lower().removesuffix(".gz")
    if name.endswith(".pdf"):
        return "pdf"
    if name.endswith(".eps") or name.endswith(".epsf"):
        return "eps"
    return "ps" if name.endswith(".ps") else None


def unpacked(source, cache):
    """The file itself, or its gunzipped copy in CACHE."""
    if not source.endswith(".gz"):
        return Path(source)
    target = Path(cache) / re.sub(r"[^\w.-]", "_", source.strip("/")).removesuffix(".gz")
    if not target.exists():
        with gzip.open(source, "rb") as packed, open(target, "wb") as plain:
            shutil.copyfileobj(packed, plain)
    return target


def page_count(path):
    info = subprocess.run(["pdfinfo", str(path)], capture_output=True, text=True, timeout=60)
    found = re.search(r"^Pages:\s+(\d+)", info.stdout, re.M)
    return int(found.group(1)) if found else 0


def pages_of(path, kind, count):
    if kind != "pdf":
        return [1]
    total = page_count(path)
    step = max(1, total // count) if count else 1
    pages = list(range(1, total + 1))[::step]
    return pages[:count] if count else pages


def grey(path):
    picture = np.asarray(Image.open(path).convert("RGBA")).astype(np.int32)
    alpha = picture[:, :, 3:4]
    return (picture[:, :, :3] * alpha + 255 * (255 - alpha)) // 255


def near(mask, reach=REACH):
    """MASK grown by REACH pixels in every direction (a square)."""
    grown = mask.copy()
    h, w = mask.shape
    for dy in range(-reach, reach + 1):
        for dx in range(-reach, reach + 1):
            grown[max(0, dy):h + min(0, dy), max(0, dx):w + min(0, dx)] |= \
                mask[max(0, -dy):h + min(0, -dy), max(0, -dx):w + min(0, -dx)]
    return grown


def stray(a, b):
    """The share of A's ink that lies farther than REACH from B's."""
    total = int(a.sum())
    return 0.0 if total == 0 else float((a & ~near(b)).sum()) / total


def blocks(rgb, size=8):
    h, w = (rgb.shape[0] // size) * size, (rgb.shape[1] // size) * size
    return rgb[:h, :w].reshape(h // size, size, w // size, size, 3).mean(axis=(1, 3))


def run(arguments, timeout=180):
    return subprocess.run(arguments, capture_output=True, text=True, timeout=timeout)


def ghostscript_page(path, kind):
    """Ghostscript's last arguments for the file: an EPS drawing on a page of its bounding box
    (the one in its header, or where that says "(atend)", the last one), other files as they are."""
    if kind != "eps":
        return [str(path)]
    with open(path, "rb") as source:
        text = source.read().decode("latin-1")
    boxes = re.findall(r"^%%BoundingBox:[ \t]*(\(atend\)|-?[\d.]+[ \t]+-?[\d.]+[ \t]+-?[\d.]+[ \t]+-?[\d.]+)",
                       text, re.M)
    box = boxes[-1] if boxes and boxes[0] == "(atend)" else boxes[0] if boxes else "(atend)"
    if box == "(atend)":
        return ["-dEPSCrop", str(path)]
    left, bottom, right, top = (float(n) for n in box.split())
    return ["-c", f"<< /PageSize [{right - left} {top - bottom}] >> setpagedevice {-left} {-bottom} translate",
            "-f", str(path)]


def reference_picture(path, kind, page, out):
    if kind == "pdf":
        stem = out.with_suffix("")
        run(["pdftoppm", "-r", str(DPI), "-f", str(page), "-l", str(page), "-singlefile", "-png",
             str(path), str(stem)])
    else:
        run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", f"-r{DPI}",
             "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4", "-dFirstPage=1", "-dLastPage=1",
             f"-sOutputFile={out}", *ghostscript_page(path, kind)])
    return out.exists()


def inked(rgb):
    ys, xs = np.nonzero((rgb < 250).any(axis=2))
    return rgb[:0, :0] if len(ys) == 0 else rgb[ys.min():ys.max() + 1, xs.min():xs.max() + 1]


def judge_picture(ours, theirs):
    a, b = inked(grey(ours)), inked(grey(theirs))
    if a.size == 0 and b.size == 0:
        return "agree", "blank"
    if abs(a.shape[0] - b.shape[0]) > 2 or abs(a.shape[1] - b.shape[1]) > 2:
        return "differ", f"size {a.shape[1]}x{a.shape[0]} against {b.shape[1]}x{b.shape[0]}"
    h, w = min(a.shape[0], b.shape[0]), min(a.shape[1], b.shape[1])
    a, b = a[:h, :w], b[:h, :w]
    # Solid ink of one must lie near any paint of the other: a hairline one renderer draws a solid
    # pixel wide and the other in grey is no difference.
    solid_a, solid_b = a.min(axis=2) < INK, b.min(axis=2) < INK
    paint_a, paint_b = a.min(axis=2) < 250, b.min(axis=2) < 250
    missing, extra = stray(solid_b, paint_a), stray(solid_a, paint_b)
    colour = float((np.abs(blocks(a) - blocks(b)).max(axis=2) > 64).mean())
    verdict = "agree" if missing <= 0.03 and extra <= 0.03 and colour <= 0.02 else "differ"
    return verdict, f"missing {missing:.3f} extra {extra:.3f} colour {colour:.3f}"


def read_cut(data):
    """The strokes of a DMPL cut: lists of (x, y) steps, one list from each lift to the next."""
    strokes, pen = [], None
    for command, x, y in re.findall(r"([UD])\s*(-?\d+),(-?\d+)", data):
        point = (int(x), int(y))
        if command == "U":
            pen = [point]
            strokes.append(pen)
        elif pen is not None:
            pen.append(point)
    return [s for s in strokes if len(s) > 1]


# The calibration page: 200 x 100 points, one outline of six corners, no two alike by symmetry.
CALIBRATION_CORNERS = [(20, 20), (80, 20), (80, 30), (30, 30), (30, 70), (20, 80)]


def write_pdf(path, pages):
    """A PDF of the pages given, each as its entries (its boxes) and its content stream."""
    objects = ["<< /Type /Catalog /Pages 2 0 R >>",
               "<< /Type /Pages /Kids [%s] /Count %d >>"
               % (" ".join(f"{3 + 2 * i} 0 R" for i in range(len(pages))), len(pages))]
    for entries, content in pages:
        objects.append(f"<< /Type /Page /Parent 2 0 R {entries} /Contents {len(objects) + 2} 0 R >>")
        objects.append(f"<< /Length {len(content)} >>\nstream\n{content}\nendstream")
    data, offsets = b"%PDF-1.4\n", []
    for number, body in enumerate(objects, 1):
        offsets.append(len(data))
        data += f"{number} 0 obj\n{body}\nendobj\n".encode()
    start = len(data)
    data += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode()
    data += "".join(f"{o:010d} 00000 n \n" for o in offsets).encode()
    data += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{start}\n%%EOF\n".encode()
    Path(path).write_bytes(data)


def calibrate(probe, folder):
    """The affine map (a 2 x 3 matrix) from the cut's steps to points from the page's top-left."""
    source, cut = Path(folder) / "calibration.pdf", Path(folder) / "calibration.plt"
    corners = CALIBRATION_CORNERS
    outline = " ".join(f"{x} {y} {'m' if i == 0 else 'l'}" for i, (x, y) in enumerate(corners)) + " h S"
    write_pdf(source, [("/MediaBox [0 0 200 100]", outline)])
    done = run([probe, "cut", str(source), str(cut), "--offset", "0", "--overcut", "0"])
    if done.returncode != 0:
        sys.exit(f"the calibration page cannot be cut: {done.stderr.strip()}")
    steps = np.array([p for s in read_cut(cut.read_text()) for p in s], dtype=float)
    page = np.array([(x, 100 - y) for x, y in corners], dtype=float)  # from the top-left
    # Each corner's steps: the cut's corner that answers it once the model's axes are found, by
    # trying the eight ways of laying one square on another.
    best = None
    for swap in (False, True):
        for sx in (1, -1):
            for sy in (1, -1):
                turned = steps[:, ::-1] if swap else steps
                turned = turned * (sx, sy)
                scale = np.ptp(page, axis=0) / np.ptp(turned, axis=0)
                if not np.allclose(scale[0], scale[1], rtol=0.02):
                    continue
                placed = (turned - turned.min(axis=0)) * scale + page.min(axis=0)
                error = max(np.min(np.hypot(*(placed - c).T)) for c in page)
                if best is None or error < best[0]:
                    best = (error, swap, sx, sy, scale, turned.min(axis=0))
    error, swap, sx, sy, scale, low = best
    if error > 1.0:
        sys.exit(f"the calibration cut does not match its page (off by {error:.1f} points)")
    linear = np.array([[0, 1], [1, 0]] if swap else [[1, 0], [0, 1]], dtype=float) * np.array([[sx], [sy]])
    linear = linear * scale[:, None]
    offset = page.min(axis=0) - low * scale
    return np.hstack([linear, offset[:, None]])


MARGIN = 4  # pixels round the page, so that a line on its very edge still shows


def draw_cut(strokes, calibration, size):
    picture = Image.new("L", (size[0] + 2 * MARGIN, size[1] + 2 * MARGIN), 255)
    pen = ImageDraw.Draw(picture)
    scale = DPI / 72
    for stroke in strokes:
        points = np.array(stroke, dtype=float)
        placed = (points @ calibration[:, :2].T + calibration[:, 2]) * scale + MARGIN
        pen.line([tuple(p) for p in placed], fill=0, width=1)
    return np.asarray(picture) < INK


OUTLINES_ONLY = ('<style>* { fill: none !important; stroke: #000 !important; stroke-width: 1px !important;'
                 ' stroke-dasharray: none !important; mask: none !important; opacity: 1 !important;'
                 ' stroke-opacity: 1 !important; } image { display: none !important; }</style>')


def one_pixel_lines(match):
    """The tag with a line width that its own transform draws one pixel wide."""
    tag = match.group(0)
    numbers = re.search(r'transform="matrix\(([^)]*)\)"', tag)
    if not numbers:
        return tag
    a, b, c, d = (float(n) for n in re.split(r"[ ,]+", numbers.group(1).strip())[:4])
    scale = abs(a * d - b * c) ** 0.5
    if scale == 0:
        return tag
    width = f"stroke-width: {1 / scale:.6g}px !important;"
    if 'style="' in tag:
        return tag.replace('style="', f'style="{width}', 1)
    return tag.replace(" ", f' style="{width}" ', 1)


def closed_if_filled(match):
    """The path tag with its subpaths closed where it is filled, as a fill closes them (and so does
    the program's cut), so that drawn as lines it shows each closing edge."""
    tag = match.group(0)
    if "fill:none" in tag.replace(" ", ""):
        return tag
    return re.sub(r' d="([^"]*)"', lambda d: ' d="' + re.sub(r"\s*M", " Z M", d.group(1)).lstrip(" Z") + ' Z"',
                  tag, count=1)


def reference_outlines(path, kind, page, folder):
    pdf = path
    if kind != "pdf":
        pdf = Path(folder) / "page.pdf"
        run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-dFirstPage=1",
             "-dLastPage=1", f"-sOutputFile={pdf}", *ghostscript_page(path, kind)])
        page = 1
    svg = Path(folder) / "outlines.svg"
    run(["pdftocairo", "-svg", "-f", str(page), "-l", str(page), str(pdf), str(svg)])
    if not svg.exists():
        return None
    text = svg.read_text(errors="replace")
    text = re.sub(r"(<svg[^>]*>)", lambda m: m.group(1) + OUTLINES_ONLY, text, count=1)
    text = re.sub(r"<path\b[^>]*>", closed_if_filled, text)
    text = re.sub(r"<(path|use)\b[^>]*>", one_pixel_lines, text)
    svg.write_text(text)
    png = Path(folder) / "outlines.png"
    run(["rsvg-convert", "-b", "white", "-d", str(DPI), "-p", str(DPI), "-o", str(png), str(svg)])
    # Any paint: a line under a transform of its group may come out fainter than a pixel.
    return np.pad(grey(png).min(axis=2) < 250, MARGIN) if png.exists() else None


def judge_cut(probe, path, kind, page, calibration, folder):
    outlines = reference_outlines(path, kind, page, folder)
    if outlines is None:
        return "unreadable-by-reference", "", None
    cut = Path(folder) / "cut.plt"
    done = run([probe, "cut", str(path), str(cut), "--offset", "0", "--overcut", "0", "--page", str(page)])
    if done.returncode != 0 and "nothing to cut" not in done.stderr:
        return "failed", done.stderr.strip().replace("\n", " ")[:200], None
    strokes = read_cut(cut.read_text(errors="replace")) if cut.exists() else []
    lines = draw_cut(strokes, calibration, (outlines.shape[1] - 2 * MARGIN, outlines.shape[0] - 2 * MARGIN))
    if not lines.any() and not outlines.any():
        return "agree", "nothing to cut", None
    missing, extra = stray(outlines, lines), stray(lines, outlines)
    verdict = "agree" if missing <= 0.05 and extra <= 0.05 else "differ"
    overlay = np.full(outlines.shape + (3,), 255, dtype=np.uint8)
    overlay[outlines] = (120, 160, 255)
    overlay[lines] = (220, 0, 0)
    overlay[outlines & lines] = (0, 0, 0)
    return verdict, f"missing {missing:.3f} extra {extra:.3f}", overlay


def sweep_page(probe, source, path, kind, page, calibration, keep):
    with tempfile.TemporaryDirectory() as folder:
        ours, theirs = Path(folder) / "ours.png", Path(folder) / "theirs.png"
        try:
            if not reference_picture(path, kind, page, theirs):
                picture = ("unreadable-by-reference", "")
            else:
                done = run([probe, "convert", str(path), str(ours), "--dpi", str(DPI), "--page", str(page)])
                picture = (("failed", done.stderr.strip().replace("\n", " ")[:200]) if done.returncode != 0
                           else judge_picture(ours, theirs))
            cut = judge_cut(probe, path, kind, page, calibration, folder)
        except subprocess.TimeoutExpired:
            return source, page, "timeout", "", "timeout", ""
        if keep and "differ" in (picture[0], cut[0]):
            name = re.sub(r"[^\w.-]", "_", Path(source).name)
            stem = Path(keep) / f"{name}-{page}"
            for name, picture_file in (("ours", ours), ("theirs", theirs)):
                if picture_file.exists():
                    shutil.copy(picture_file, f"{stem}-{name}.png")
            if cut[2] is not None:
                Image.fromarray(cut[2]).save(f"{stem}-cut.png")
        return source, page, picture[0], picture[1], cut[0], cut[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--per-file", type=int, default=0)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--out", required=True)
    parser.add_argument("--keep")
    parser.add_argument("files", nargs="+")
    arguments = parser.parse_args()
    if arguments.keep:
        Path(arguments.keep).mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as cache:
        calibration = calibrate(arguments.probe, cache)
        work = []
        for source in arguments.files:
            kind = kind_of(source)
            if kind:
                path = unpacked(source, cache)
                work += [(source, path, kind, page) for page in pages_of(path, kind, arguments.per_file)]
        with ThreadPoolExecutor(arguments.jobs) as pool:
            rows = list(pool.map(lambda w: sweep_page(arguments.probe, *w, calibration, arguments.keep), work))
    counts = {"picture": {}, "cut": {}, "both": 0}
    with open(arguments.out, "w", encoding="utf-8") as table:
        for source, page, picture, picture_note, cut, cut_note in rows:
            table.write(f"{source}\t{page}\t{picture}\t{picture_note}\t{cut}\t{cut_note}\n")
            counts["picture"][picture] = counts["picture"].get(picture, 0) + 1
            counts["cut"][cut] = counts["cut"].get(cut, 0) + 1
            counts["both"] += picture == "agree" and cut == "agree"
        summary = (f"# {len(rows)} pages; pictures {counts['picture']}; cuts {counts['cut']}; "
                   f"both agree on {counts['both']}")
        table.write(summary + "\n")
    print(summary)
    return 0


if __name__ == "__main__":
    sys.exit(main())
