"""A folder of designs dragged onto a folder that is another disk, first full, then with room.

My Designs holds a folder Cards (a design and a sub-folder with another) and a folder Stick that
is a small disk of its own, full at first. The user gives the design in Cards a title and tags
(right-click, Title and Tags…) and drags Cards onto Stick in the Library window's tree: the
program says the disk is full. Room is made on Stick and the user drags Cards there again, quits,
starts again and searches for one of the tags.

Checked: the refused move left Cards whole and nothing of it on Stick; the second move put Cards
with its sub-folder on Stick, byte for byte, and took it from My Designs; after the restart the
index holds the user's title and tags for the design at its new place, in one row.
"""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_library_move_other_disk import coarse_disk, rows  # noqa: E402
from journey_library_tags_restart import (  # noqa: E402
    EXPANDER, FIRST_DESIGN, FIRST_SUBFOLDER, MY_LIBRARY, describe, quit_program, restart_and_search, show,
    write_design)
from journey_recovery_disk_full import fill  # noqa: E402
from marlo_session import Session, check, in_private_mounts, parse_arguments  # noqa: E402

SECOND_SUBFOLDER = (105, 139)


def contents(folder):
    return {path.relative_to(folder): path.read_bytes() if path.is_file() else None
            for path in sorted(folder.rglob("*"))}


def drag_cards_onto_stick(s, library):
    left, top, _, _ = s.content_of(library)
    s.drag((left + FIRST_SUBFOLDER[0], top + FIRST_SUBFOLDER[1]),
           (left + SECOND_SUBFOLDER[0], top + SECOND_SUBFOLDER[1]))


def main():
    arguments = parse_arguments(__doc__)
    in_private_mounts()
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        designs = s.data_folder("My Designs")
        cards, stick = designs / "Cards", designs / "Stick"
        coarse_disk(s.work / "stick.img", stick)
        (cards / "Inner").mkdir(parents=True)
        write_design(cards / "owl.talvo", "Owl", ["bird"])
        write_design(cards / "Inner" / "bee.talvo", "Bee", ["insect"])
        before = contents(cards)
        filler = fill(stick)

        s.start_program()
        library = s.wait_window(r"^Library$", "the Library window")
        time.sleep(1.5)
        show(s, library, MY_LIBRARY, EXPANDER, FIRST_SUBFOLDER)
        describe(s, library, "Snowy owl", "winter, white")

        drag_cards_onto_stick(s, library)
        s.focus(r"^Marlo$", "the message that the folder could not be moved")
        s.screenshot("not-moved.png")
        s.key("Return")
        s.wait_closed(r"^Marlo$", "the message")
        check(contents(cards) == before, "the refused move changed Cards")
        left = sorted(path.name for path in stick.iterdir() if path != filler)
        check(not left, f"the refused move left {left} on the other disk")

        filler.unlink()
        drag_cards_onto_stick(s, library)
        moved = stick / "Cards"
        s.wait_until("the folder moved to the other disk", lambda: moved.exists() and not cards.exists())
        s.screenshot("moved.png")
        check(contents(moved) == before, "the folder on the other disk is not the one moved")
        check(not s.find_windows(r"^Marlo$"), "the move with room on the disk gave a message")
        quit_program(s)

        restart_and_search(s, "winter")
        quit_program(s)

        described = [row for row in rows(s.home) if row[1] == "owl.talvo"]
        check(described == [(str(moved), "owl.talvo", "Snowy owl", "winter white")],
              f"the index lost the title and tags given: {rows(s.home)}")


if __name__ == "__main__":
    main()
