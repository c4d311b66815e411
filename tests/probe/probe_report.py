"""How the probe tests start and end: the probe they run, each failure on a line of its own, and
the exit status."""
import argparse
import sys


def probe_program():
    """The probe program that --probe names."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    return parser.parse_args().probe


def finish(failures):
    """Prints the failures to stderr; 1 when there are any, else 0."""
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0
