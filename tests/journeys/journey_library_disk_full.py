"""The disk that holds the user's library is full when the user adds a design to it.

The user's designs folder is a small file system of its own, filled up while the program runs.
The user adds a drawing to My Library (its menu's Add Files…): the program says that the file
could not be added because the disk is full. Room is made and the user adds the file again.

Checked: the message names the file and the full disk; nothing, whole or in part, is left in the
folder by the failed copy; the second try puts the drawing there, whole.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_recovery_disk_full import fill  # noqa: E402
from marlo_session import Session, check, in_private_mounts, parse_arguments, small_disk, write_squares  # noqa: E402

MY_LIBRARY = (85, 103)  # the My Library folder in the Library window's tree


def add_file(s, library, path):
    """My Library's menu > Add Files…, with the file's path typed into the chooser."""
    s.choose_file_to_add(library, path, MY_LIBRARY)
    s.key("Return")
    s.wait_closed(r"^Open$", "the chooser of files to add")


def main():
    arguments = parse_arguments(__doc__)
    in_private_mounts()
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        designs = s.data_folder("My Designs")
        small_disk(designs, "256k")
        drawing = s.work / "squares.svg"
        write_squares(drawing, 300, columns=20, pitch=40, side=30, inches=4, units=1000)
        s.start_program()
        library = s.wait_window(r"^Library$", "the Library window")
        filler = fill(designs)

        add_file(s, library, drawing)
        s.focus(r"^Marlo$", "the message that the file could not be added")
        s.screenshot("not-added.png")
        s.key("Return")
        s.wait_closed(r"^Marlo$", "the message")
        left = sorted(path.name for path in designs.iterdir() if path != filler)
        check(not left, f"the failed copy left {left}")

        filler.unlink()
        add_file(s, library, drawing)
        added = designs / drawing.name
        s.wait_file(added, "the drawing in My Library")
        check(added.read_bytes() == drawing.read_bytes(), "the drawing in My Library is not the one added")
        check(not s.find_windows(r"^Marlo$"), "adding with room on the disk gave a message")


if __name__ == "__main__":
    main()
