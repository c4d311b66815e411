"""A PDF of three pages named on the command line: the page chooser, all pages in one step.

The user starts the program with a PDF of three cards (a blue square, a red bar and a green
column, each on a page 4 inches square) while the Library window opens beside the main window.
The page chooser comes up over them as File > Import brings it; the user chooses every page with
Ctrl+A and imports them, then undoes and redoes the import, saving after each.

Checked: no message came, the three pages are on the page, one undo takes all three away and
one redo brings them all back.
"""

import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check, parse_arguments  # noqa: E402

CARDS = [
    "0 0 1 rg 36 36 72 72 re f",
    "1 0 0 rg 36 36 144 72 re f",
    "0 1 0 rg 36 36 72 144 re f",
]


def write_pdf(path, contents, side=288, bulk=0):
    """A PDF with one page `side` points square for each content stream and, with `bulk`, an
    object no page refers to: a stream of that many bytes, as a large attachment is."""
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [%s] /Count %d >>"
               % (" ".join(f"{3 + 2 * i} 0 R" for i in range(len(contents))).encode(), len(contents))]
    for i, content in enumerate(contents):
        objects.append(f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {side} {side}] /Resources << >> "
                       f"/Contents {4 + 2 * i} 0 R >>".encode())
        objects.append(f"<< /Length {len(content)} >>\nstream\n{content}\nendstream".encode())
    if bulk:
        objects.append(b"<< /Length %d >>\nstream\n" % bulk + b"%" * bulk + b"\nendstream")
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode()
    out += "".join(f"{offset:010d} 00000 n \n" for offset in offsets).encode()
    out += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
    Path(path).write_bytes(bytes(out))


def placed_objects(project):
    objects = ElementTree.parse(project).getroot().find(".//page/objects")
    return list(objects) if objects is not None else []


def import_every_page(s, project):
    """Chooses every page in the chooser that is up and imports them, checks that no message came
    and that the three pages are placed, and saves the project as `project`."""
    s.key("ctrl+a", "Return")
    s.wait_closed(r"^Import PDF$", "the page chooser")
    s.wait_window(r"^\*Untitled - Marlo$", "the imported pages")
    check(not s.find_windows(r"^Marlo$"), "a message came with the import")
    s.save_project_as(project)
    pages = placed_objects(project)
    check(len(pages) == 3, f"the page holds {len(pages)} objects, not the three PDF pages")


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        pdf = s.work / "cards.pdf"
        write_pdf(pdf, CARDS)
        s.start_program(pdf)
        s.focus(r"^Import PDF$", "the page chooser the command line's PDF opens")
        project = s.work / "cards.mq4"
        import_every_page(s, project)
        s.screenshot("imported.png")

        s.focus(r" - Marlo$", "the main window")
        s.key("ctrl+z")
        s.save_in_place(project)
        left = placed_objects(project)
        check(not left, f"one undo left {len(left)} of the pages")

        s.focus(r" - Marlo$", "the main window")
        s.key("ctrl+y")
        s.save_in_place(project)
        back = placed_objects(project)
        check(len(back) == 3, f"one redo brought back {len(back)} of the three pages")


if __name__ == "__main__":
    main()
