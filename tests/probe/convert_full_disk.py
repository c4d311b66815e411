#!/usr/bin/env python3
"""probe convert says why a project, SVG or picture could not be written: on a full disk, that the disk is full.

The disk is a 4 KiB tmpfs, which mounting needs root for; without it the test passes unrun.
"""
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from probe_report import finish, probe_program  # noqa: E402

PROJECT = Path(__file__).resolve().parent.parent / "golden" / "every_kind.mq4"


def main():
    probe = probe_program()
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4k", "tmpfs", folder],
                                 capture_output=True, check=False).returncode == 0
        if not mounted:
            print("skipped: a small tmpfs cannot be mounted here (needs root)")
            return 0
        try:
            for name in ("out.mq4", "out.svg", "out.png"):
                result = subprocess.run([probe, "convert", str(PROJECT), str(Path(folder) / name),
                                         "--dpi", "300"],
                                        capture_output=True, text=True, timeout=60, check=False)
                if result.returncode == 0:
                    failures.append(f"{name}: the write to a full disk succeeded")
                if "No space left on device" not in result.stderr:
                    failures.append(f"{name}: the message gives no reason: {result.stderr.strip()!r}")
                left = sorted(p.name for p in Path(folder).iterdir())
                if left:
                    failures.append(f"{name}: the failed write left files behind: {left}")
        finally:
            subprocess.run(["umount", "-l", folder], check=False)
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main())
