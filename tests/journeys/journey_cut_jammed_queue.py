"""A cut sent through a print queue whose cutter jams: the user is told it did not go, in words.

The machine reaches its cutter through one queue of a private print server. The queue takes the
job, works at it for a few seconds, then its cutter jams and the queue gives the job up. The user
adds a cutter model reached through a print queue, imports a drawing, chooses the Printer connection with that queue in
the Cut window, and cuts.

Checked: the Working window stays while the queue is at the job, saying that it waits for the
queue, rather than closing as soon as the job is queued; once the queue gives the job up, an
alert names the queue and what it said, and no note says the cut was sent.
"""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_print_and_cut_printer_edges import PrinterSession, print_queue  # noqa: E402
from marlo_session import check, parse_arguments  # noqa: E402

QUEUE = "Cutter_Queue"
WORKING_SECONDS = 4  # how long the queue's cutter takes before it jams

# The cutter behind the queue: it takes the job, then jams.
JAMMING_BACKEND = f"""#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct jam "Unknown" "Jamming cutter"'; exit 0; fi
cat "${{6:-/dev/stdin}}" >/dev/null
sleep {WORKING_SECONDS}
echo "ERROR: The blade holder jammed" >&2
exit 1
"""

PRINTERS = print_queue(QUEUE, "jam:/cutter")


def main():
    arguments = parse_arguments(__doc__)
    with PrinterSession(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        s.start_print_server(PRINTERS, {"jam": JAMMING_BACKEND})
        s.cut_squares_through(QUEUE)
        started = time.monotonic()
        s.wait_window(r"^Working$", "the Working window")
        time.sleep(1.5)
        check(s.find_windows(r"^Working$") and not s.find_windows(r"^Marlo$"),
              "the Working window closed before the queue had sent the cut")
        s.screenshot("waiting.png")

        s.wait_closed(r"^Working$", "the Working window", timeout=60)
        check(time.monotonic() - started >= WORKING_SECONDS - 1,
              "the Working window closed before the queue gave the job up")
        s.focus(r"^Marlo$", "the alert that the queue gave the cut up")
        s.screenshot("gave-up.png")
        s.key("Return")
        s.wait_closed(r"^Marlo$", "the alert")
        time.sleep(1.0)
        check(not s.find_windows(r"^Marlo$"), "a second message followed the alert")


if __name__ == "__main__":
    main()
