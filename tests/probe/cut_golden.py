#!/usr/bin/env python3
"""probe cut of the checked-in project of every object kind sends the checked-in cut.

The project's dashed outline used to be cut whole: the probe opened projects without the
program's line styles, so the dash was dropped on reading.
"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from probe_report import finish, probe_program  # noqa: E402

GOLDEN = Path(__file__).resolve().parent.parent / "golden"


def main():
    probe = probe_program()
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        out = Path(folder) / "cut.plt"
        run = subprocess.run([probe, "cut", str(GOLDEN / "every_kind.mq4"), str(out)],
                             capture_output=True, text=True, env={**os.environ, "HOME": folder}, check=False)
        if run.returncode != 0:
            failures.append(f"exit {run.returncode}: {run.stderr.strip()}")
        elif out.read_bytes() != (GOLDEN / "every_kind.plt").read_bytes():
            failures.append("the cut differs from tests/golden/every_kind.plt")
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main())
