#!/usr/bin/env python3
"""probe cut cuts with the model it is given, and refuses a model name the cutter does not have.

A misspelt --model used to cut silently with the default model and exit 0.
"""
import argparse
import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from probe_report import finish  # noqa: E402

SQUARE = """<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="1in" height="1in" viewBox="0 0 96 96">
  <rect x="10" y="10" width="76" height="76" fill="none" stroke="black"/>
</svg>
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    args = parser.parse_args()
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        source = Path(folder) / "square.svg"
        source.write_text(SQUARE)
        env = {**os.environ, "HOME": folder}
        for model, code in (("Kestra K-26", 0), ("Kestra K-2600", 2)):
            out = Path(folder) / "cut.plt"
            out.unlink(missing_ok=True)
            run = subprocess.run([args.probe, "cut", str(source), str(out), "--model", model],
                                 capture_output=True, text=True, env=env, check=False)
            if run.returncode != code:
                failures.append(f"--model {model!r}: exit {run.returncode}, not {code}: {run.stderr.strip()}")
            if code == 0 and not (out.exists() and out.stat().st_size > 0):
                failures.append(f"--model {model!r}: no cut was saved")
            if code != 0 and out.exists():
                failures.append(f"--model {model!r}: a cut was saved all the same")
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main())
