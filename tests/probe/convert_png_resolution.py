#!/usr/bin/env python3
"""probe convert writes its pictures with the resolution they were drawn at, as Export does.

A square of one inch drawn at 150 dots per inch is 150 pixels wide and records 150 dpi (5906
pixels per metre) in its pHYs chunk, so that other programs open it at one inch.
"""
import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from probe_report import finish  # noqa: E402

SQUARE = """<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="1in" height="1in" viewBox="0 0 96 96">
  <rect width="96" height="96" fill="#0055aa"/>
</svg>
"""


def chunks(data):
    """The (type, body) of each chunk, each checked against its CRC."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ValueError(f"bad CRC in {kind!r}")
        yield kind, body
        at += 12 + length


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    args = parser.parse_args()
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        source = Path(folder) / "square.svg"
        source.write_text(SQUARE)
        for dpi, per_metre in ((150, 5906), (96, 3780)):
            out = Path(folder) / f"square-{dpi}.png"
            run = subprocess.run([args.probe, "convert", str(source), str(out), "--dpi", str(dpi)],
                                 capture_output=True, text=True, env={**os.environ, "HOME": folder}, check=False)
            if run.returncode != 0:
                failures.append(f"{dpi} dpi: probe convert failed: {run.stderr.strip()}")
                continue
            found = dict(chunks(out.read_bytes()))
            width, height = struct.unpack(">II", found[b"IHDR"][:8])
            if (width, height) != (dpi, dpi):
                failures.append(f"{dpi} dpi: {width} x {height} pixels")
            if b"pHYs" not in found:
                failures.append(f"{dpi} dpi: no pHYs chunk")
                continue
            x, y, unit = struct.unpack(">IIB", found[b"pHYs"])
            if (x, y, unit) != (per_metre, per_metre, 1):
                failures.append(f"{dpi} dpi: pHYs says {x} x {y} per unit {unit}")
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main())
