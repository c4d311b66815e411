"""A cut sent through a print queue that hands it to another computer, whose queue holds it.

The machine reaches its cutter through a queue whose device is another computer's print server;
that computer's queue holds every job until someone releases it there. The user cuts through the
near queue, waits, then cancels.

Checked: the Working window stays while the other computer holds the cut, rather than telling it
as sent once the near queue has handed it over; Cancel takes it off there, and the message says
that nothing reached the cutter. The held cut is never cut.
"""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_print_and_cut_printer_edges import PrinterSession, print_queue  # noqa: E402
from marlo_session import check, parse_arguments  # noqa: E402

QUEUE = "Cutter_Queue"

# The other computer's cutter writes what it is sent to the file its device names.
CAPTURE_BACKEND = """#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "File capture"'; exit 0; fi
cat "${6:-/dev/stdin}" >"${DEVICE_URI#capture:}"
"""
# The print system's own backend for queues whose device is another print server.
IPP_BACKEND = """#!/bin/sh
exec /usr/lib/cups/backend/ipp "$@"
"""


def printers(cut_file):
    return (print_queue("Far_Queue", f"capture:{cut_file}", "job-hold-until indefinite")
            + print_queue(QUEUE, "ipp://127.0.0.1:PRINT_SERVER_PORT/printers/Far_Queue"))


def main():
    arguments = parse_arguments(__doc__)
    with PrinterSession(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        cut_file = s.work / "cut.prn"
        s.start_print_server(printers(cut_file), {"capture": CAPTURE_BACKEND, "ipp": IPP_BACKEND})
        s.cut_squares_through(QUEUE)
        working = s.wait_window(r"^Working$", "the Working window")
        time.sleep(6.0)  # the near queue hands the cut over within a second or two
        check(s.find_windows(r"^Working$") and not s.find_windows(r"^Marlo$"),
              "the cut was told as sent while the other computer held it")
        s.screenshot("held.png")

        s.press_working_button(working, "cancel")
        s.wait_closed(r"^Working$", "the Working window", timeout=30)
        s.focus(r"^Marlo$", "the message that the cut was taken off")
        s.screenshot("cancelled.png")
        s.key("Return")
        s.wait_closed(r"^Marlo$", "the message")
        time.sleep(1.0)
        check(not cut_file.exists(), "the held cut was cut after it was cancelled")


if __name__ == "__main__":
    main()
