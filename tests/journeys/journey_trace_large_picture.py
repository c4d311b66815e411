"""A large, noisy picture traced: the Working window shows while the trace runs, then the trace.

The user opens the trace window and chooses a 3000 x 3000 pixel picture of grey noise, which takes
seconds to trace. Checked: the Working window comes up over the trace window while the trace
runs and goes when it is done, and OK then places the traced outlines.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import numpy as np  # noqa: E402
from marlo_session import Session, check, parse_arguments  # noqa: E402
from PIL import Image  # noqa: E402

# Where things are, in pixels from the top-left corner of their window, at 1366x768.
TRACE_CHOOSE_IMAGE, TRACE_OK = (231, 50), (860, 517)


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        picture = s.work / "noise.png"
        noise = np.random.default_rng(1).integers(0, 256, (3000, 3000), dtype=np.uint8)
        Image.fromarray(noise).save(picture)
        s.start_program()

        trace = s.open_trace_window_on(picture, TRACE_CHOOSE_IMAGE)
        s.wait_window(r"^Working$", "the Working window over the trace", timeout=10)
        s.screenshot("working.png")
        s.wait_closed(r"^Working$", "the Working window", timeout=60)
        trace = s.focus(r"^Trace Image$", "the trace window after its trace")
        s.click_in(trace, *TRACE_OK)
        s.wait_window(r"^Working$", "the Working window over the trace OK places", timeout=10)
        s.wait_closed(r"^Working$", "the Working window", timeout=60)
        s.wait_closed(r"^Trace Image$", "the trace window", timeout=60)
        s.screenshot("done.png")
        check(not s.find_windows(r"^Trace Image$"), "the trace window is still open")


if __name__ == "__main__":
    main()
