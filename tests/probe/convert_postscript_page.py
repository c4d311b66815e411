#!/usr/bin/env python3
"""probe convert stands a PostScript page on its bottom-left corner, as PostScript devices do.

A page 10.2 points high is 13.6 pixels at 96 dots per inch and makes a picture of 14 rows; a bar
3 points (4 pixels) high on its bottom edge must fill the last four rows whole, with nothing
above them, and not straddle rows as it would if the page hung from its top edge.
"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent))
from probe_report import finish, probe_program  # noqa: E402

PAGE = """%!PS-Adobe-3.0
%%EndComments
<< /PageSize [72 10.2] >> setpagedevice
0 0 72 3 rectfill
showpage
"""


def main():
    probe = probe_program()
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        source = Path(folder) / "bar.ps"
        source.write_text(PAGE)
        out = Path(folder) / "bar.png"
        run = subprocess.run([probe, "convert", str(source), str(out), "--dpi", "96"], capture_output=True,
                             text=True, env={**os.environ, "HOME": folder}, check=False)
        if run.returncode != 0:
            return finish([f"probe convert failed: {run.stderr.strip()}"])
        picture = Image.open(out).convert("L")
        if picture.size != (96, 14):
            return finish([f"the page is {picture.size[0]} x {picture.size[1]} pixels"])
        for row in range(14):
            value = picture.getpixel((48, row))
            inked = row >= 10
            if inked and value > 10 or not inked and value < 245:
                failures.append(f"row {row} is {value}")
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main())
