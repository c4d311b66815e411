"""How the probe tests end: each failure on a line of its own, and the exit status."""
import argparse
import sys


def finish(failures):
    """Prints the failures to stderr; 1 when there are any, else 0."""
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


def probe_argument():
    """The probe program named by the test's --probe argument."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    return parser.parse_args().probe
