#!/usr/bin/env python3
"""probe convert sets words in a font's contextual kerning as rsvg-convert's shaper sets them.

A test font of our own, installed for both programs through a font configuration of the test's
own, kerns "AB" more after a "B" and widens an "a" before two more, through chained contextual
lookups whose rules name their glyphs by coverage tables, by glyphs and by classes. Both pictures,
cropped to their ink, must be of one size and agree in all but a few edge pixels.
"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

import numpy as np
from fontTools.ttLib import TTFont
from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent))
from probe_report import finish, probe_program  # noqa: E402

FONT_SCRIPT = Path(__file__).resolve().parents[1] / "objects" / "text" / "make_test_font.py"
FAMILY = "Marlo Context"
DRAWING = f"""<svg xmlns="http://www.w3.org/2000/svg" width="900" height="260">
<text x="10" y="100" font-family="{FAMILY}" font-size="100">BAB AB aaaa</text>
<text x="10" y="220" font-family="{FAMILY}" font-size="100">aa BaAB BBAB</text>
</svg>"""


def inked(path):
    """The picture's pixels (grey, on white) cropped to what is not near white."""
    picture = np.asarray(Image.open(path).convert("RGBA")).astype(np.int32)
    alpha = picture[:, :, 3]
    grey = (picture[:, :, :3].mean(axis=2) * alpha + 255 * (255 - alpha)) / 255
    ys, xs = np.nonzero(grey < 250)
    return grey[ys.min():ys.max() + 1, xs.min():xs.max() + 1] if len(ys) else grey[:0, :0]


def make_font(folder, kind):
    """The test font, named so that the font configuration finds it by its family alone."""
    path = Path(folder) / f"{kind}.ttf"
    subprocess.run(["/usr/bin/python3", str(FONT_SCRIPT), str(path), FAMILY, "Regular", kind], check=True)
    font = TTFont(path)
    for platform, encoding, language in ((3, 1, 0x409), (1, 0, 0)):
        font["name"].setName(FAMILY, 4, platform, encoding, language)
        font["name"].setName("MarloContext-Regular", 6, platform, encoding, language)
    font.save(path)


def main():
    probe = probe_program()
    failures = []
    for kind in ("context", "context1", "context2"):
        with tempfile.TemporaryDirectory() as folder:
            fonts = Path(folder) / "fonts"
            fonts.mkdir()
            make_font(fonts, kind)
            config = Path(folder) / "fonts.conf"
            config.write_text(f"""<?xml version="1.0"?>
<fontconfig><dir>{fonts}</dir><cachedir>{folder}/cache</cachedir>
<include ignore_missing="yes">/etc/fonts/fonts.conf</include></fontconfig>""")
            env = {**os.environ, "HOME": folder, "FONTCONFIG_FILE": str(config)}
            source = Path(folder) / "words.svg"
            source.write_text(DRAWING)
            theirs, ours = Path(folder) / "theirs.png", Path(folder) / "ours.png"
            subprocess.run(["rsvg-convert", "-b", "white", "-o", str(theirs), str(source)], env=env, check=True)
            # The drawing has no units: read at the default 72 to the inch, a user unit is a pixel
            # at 72 dots per inch, as rsvg-convert draws it.
            run = subprocess.run([probe, "convert", str(source), str(ours), "--dpi", "72"],
                                 capture_output=True, text=True, env=env, check=False)
            if run.returncode != 0:
                failures.append(f"{kind}: probe convert failed: {run.stderr.strip()}")
                continue
            a, b = inked(theirs), inked(ours)
            if a.shape != b.shape:
                failures.append(f"{kind}: the words are {b.shape[1]} x {b.shape[0]} pixels, "
                                f"not {a.shape[1]} x {a.shape[0]}")
                continue
            share = float((np.abs(a - b) > 96).mean())
            if share > 0.005:
                failures.append(f"{kind}: {share:.2%} of the pixels differ")
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main())
