"""A title and tags given to design files in My Library, found again after a restart.

My Designs holds two design files, one of them in a folder the user may not write to. The user
gives each a title and tags of their own (right-click, Title and Tags…), quits and starts again,
searches for a tag, which reads the designs of both folders again, and shows My Library.

Checked: after the second run, which read both files again, the library's index still holds the
user's title and tags for each design, in one row per file, and neither design file was written.
"""

import os
import shutil
import struct
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check, library_rows, parse_arguments  # noqa: E402

SHIPPED = Path(__file__).resolve().parents[2] / "resources" / "library" / "Library" / "Basic Shapes.talvo"
MY_LIBRARY = (85, 103)  # the My Library folder in the Library window's tree
EXPANDER = (11, 103)  # the arrow that opens My Library's sub-folders
FIRST_SUBFOLDER = (105, 121)
FIRST_DESIGN = (237, 101)  # the first thumbnail of the grid
SEARCH = (531, 57)  # the search box
TITLE_FIELD = (206, 26)  # in the Title and Tags window
TAGS_FIELD = (206, 56)


def text(value):
    data = value.encode()
    return struct.pack("<H", len(data)) + data


def shipped_contents():
    """The contents tag (its objects) of the first design of the shipped bundle."""
    bundle = SHIPPED.read_bytes()
    offset, size = struct.unpack_from("<II", bundle, 14)
    design = bundle[offset:offset + size]
    count = struct.unpack_from("<H", design, 18)[0]
    for i in range(count):
        tag, start, length = struct.unpack_from("<HII", design, 20 + 10 * i)
        if tag == 5:
            return design[start:start + length]
    sys.exit("the shipped bundle's first design has no contents")


def write_design(path, title, keywords):
    """A single design file: header, keywords and the shipped design's objects."""
    bodies = [(1, text(title) + text("") * 3),
              (2, struct.pack("<H", len(keywords)) + b"".join(text(k) for k in keywords)),
              (5, shipped_contents())]
    head = b"QVMRN" + struct.pack("<HHIBBHB", 1, 0, 0, 0, 0, 0, 0) + struct.pack("<H", len(bodies))
    at = len(head) + 10 * len(bodies)
    directory, blob = b"", b""
    for tag, body in bodies:
        directory += struct.pack("<HII", tag, at + len(blob), len(body))
        blob += body
    path.write_bytes(head + directory + blob)


def describe(s, library, title, tags):
    """Title and Tags… of the grid's first design, both fields typed anew, and OK."""
    s.click_content(library, *FIRST_DESIGN, button=3)
    time.sleep(0.7)
    s.key("Down", "Down", "Return")  # Add to Favorites, Title and Tags…
    window = s.focus(r"^Title and Tags$", "the Title and Tags window")
    time.sleep(0.5)
    for field, value in ((TITLE_FIELD, title), (TAGS_FIELD, tags)):
        s.click_content(window, *field, repeat=3)
        s.key("ctrl+a")
        s.type(value)
    s.key("Return")
    s.wait_closed(r"^Title and Tags$", "the Title and Tags window")


def show(s, library, *places):
    for place in places:
        s.click_content(library, *place)
        time.sleep(1.5)


def restart_and_search(s, text):
    """Starts the program again and searches the library for the text; the Library window."""
    s.start_program()
    library = s.wait_window(r"^Library$", "the Library window")
    time.sleep(1.5)
    s.click_content(library, *SEARCH, repeat=3)
    s.type(text)
    s.key("Return")
    time.sleep(1.5)
    s.screenshot("search-after-restart.png")
    return library


def quit_program(s):
    s.focus(r" - Marlo$", "the main window")
    s.key("ctrl+q")
    s.wait_program_end("the program to quit")


def rows(home):
    return library_rows(home, "fname", "title", "keywords")


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        designs = s.data_folder("My Designs")
        locked = designs / "Locked"
        locked.mkdir(parents=True)
        write_design(designs / "fox.talvo", "Fox", ["animal"])
        write_design(locked / "kettle.talvo", "Kettle", ["kitchen"])
        os.chmod(locked, 0o555)
        before = {path: path.read_bytes() for path in (designs / "fox.talvo", locked / "kettle.talvo")}

        s.start_program()
        library = s.wait_window(r"^Library$", "the Library window")
        time.sleep(1.5)
        show(s, library, MY_LIBRARY)
        describe(s, library, "Red fox", "woodland, orange")
        show(s, library, EXPANDER, FIRST_SUBFOLDER)
        describe(s, library, "Tea kettle", "steam")
        quit_program(s)

        library = restart_and_search(s, "woodland")
        show(s, library, MY_LIBRARY)
        quit_program(s)

        os.chmod(locked, 0o755)
        check(rows(s.home) == [("fox.talvo", "Red fox", "woodland orange"),
                               ("kettle.talvo", "Tea kettle", "steam")],
              f"the index lost the titles and tags given: {rows(s.home)}")
        for path, data in before.items():
            check(path.read_bytes() == data, f"{path.name} was written")


if __name__ == "__main__":
    main()
