"""A large PDF of three pages named on the command line: the page chooser holds the file once.

The user starts the program with a PDF of three cards, and again with the same cards in a file
that also carries 96 MB its pages never use (as a file with a large attachment does). The page
chooser comes up over the main window each time; the program's resident size while it is up
grows by the file once, not twice: the count of pages that sent the file to the chooser let go
of its own copy of the file. Then every page is chosen and imported from the large file.

Checked: the resident size with the chooser up, against the small file's, grows by less than one
and a half times the bulk; the three pages are on the page and no message came.
"""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_pdf_pages import CARDS, import_every_page, write_pdf  # noqa: E402
from marlo_session import Session, check, parse_arguments  # noqa: E402

BULK = 96 << 20


def resident_bytes(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) * 1024
    raise AssertionError("no VmRSS line")


def resident_with_chooser(s, pdf):
    """The program's resident size once the chooser of `pdf` has come up and settled."""
    s.start_program(pdf)
    s.focus(r"^Import PDF$", "the page chooser the command line's PDF opens")
    # The chooser reads its pages' thumbnails after it shows: wait until the size stays put.
    size = resident_bytes(s.program.pid)
    for _ in range(50):
        time.sleep(0.3)
        now = resident_bytes(s.program.pid)
        if abs(now - size) < (1 << 20):
            break
        size = now
    return now


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        small = s.work / "cards.pdf"
        large = s.work / "cards-and-attachment.pdf"
        write_pdf(small, CARDS)
        write_pdf(large, CARDS, bulk=BULK)

        without = resident_with_chooser(s, small)
        s.key("Escape")
        s.wait_closed(r"^Import PDF$", "the page chooser")
        s.stop_program()

        held = resident_with_chooser(s, large) - without
        check(held < BULK * 3 // 2,
              f"with the chooser up the program holds {held >> 20} MB more for a file "
              f"{BULK >> 20} MB larger: the file is held twice")

        import_every_page(s, s.work / "cards.mq4")


if __name__ == "__main__":
    main()
