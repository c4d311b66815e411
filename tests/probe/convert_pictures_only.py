#!/usr/bin/env python3
"""probe convert of a page that holds only a picture, to SVG or EPS, says why nothing was written.

The formats hold no pictures: the window tells the user so, and probe gives the same reason
rather than a bare failure.
"""
import subprocess
import sys
import tempfile
from pathlib import Path

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent))
from probe_report import finish, probe_program  # noqa: E402


def main():
    probe = probe_program()
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        picture = Path(folder) / "swatch.jpg"
        Image.new("RGB", (24, 16), (200, 40, 40)).save(picture)
        for name in ("out.svg", "out.eps"):
            out = Path(folder) / name
            result = subprocess.run([probe, "convert", str(picture), str(out)],
                                    capture_output=True, text=True, timeout=60, check=False)
            if result.returncode == 0:
                failures.append(f"{name}: a page of pictures only was written")
            if "pictures are not written to SVG or EPS" not in result.stderr:
                failures.append(f"{name}: the message gives no reason: {result.stderr.strip()!r}")
            if out.exists():
                failures.append(f"{name}: a file was left behind")
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main())
