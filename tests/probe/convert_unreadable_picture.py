#!/usr/bin/env python3
"""probe convert of a BMP that claims 60,000 pixels on each side says what the window says.

The window tells the user that the image could not be read; probe gives those words, on its
standard error, and not the reader's own diagnostics ("BMP_READ: Fatal error!") on its output.
"""
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from probe_report import finish, probe_program  # noqa: E402


def huge_bmp(path):
    side = 60_000
    header = struct.pack("<2sIHHI", b"BM", 54 + 16, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 24, 0, 0, 2835, 2835, 0, 0)
    path.write_bytes(header + info + bytes(16))


def main():
    probe = probe_program()
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        picture = Path(folder) / "huge.bmp"
        huge_bmp(picture)
        out = Path(folder) / "out.png"
        result = subprocess.run([probe, "convert", str(picture), str(out)],
                                capture_output=True, text=True, timeout=60, check=False)
        if result.returncode == 0:
            failures.append("the picture was converted")
        if 'The image "huge.bmp" could not be read.' not in result.stderr:
            failures.append(f"the message is not the window's: {result.stderr.strip()!r}")
        if "Fatal error" in result.stdout + result.stderr:
            failures.append(f"the reader's diagnostics reached the user: {result.stdout.strip()!r}")
        if out.exists():
            failures.append("a file was left behind")
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main())
