"""Two copies of the program show the same folders of My Library; the second changes them.

My Designs holds a folder "Cards" with two design files and an empty folder "Trip". Copy A shows
Cards. Copy B moves the first design of Cards to My Library (dragging it onto My Library in the
tree) and deletes Trip (right-click, Delete Folder). In copy A, which still lists both designs, the
user drags the second design onto Trip: A says that folder is no longer there and drops it from
its tree. The user chooses My Library and then Cards again, which lists what Cards holds now, and
drags the first design shown onto My Library. Another program puts a design into Cards while
A's library window is closed (Ctrl+L); shown again, A lists it, and the user drags it onto My
Library too.

Checked: the design dropped on the deleted folder stayed in Cards, and A said why in a message; the
design A moved at the end is the one Cards still held (the one B moved is not shown any more), so
both designs are in My Designs and Cards is empty; the design put in while the window was closed
is moved as well.
"""

import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_library_tags_restart import EXPANDER, FIRST_DESIGN, FIRST_SUBFOLDER, MY_LIBRARY, show, write_design  # noqa: E402
from marlo_session import Session, check, parse_arguments  # noqa: E402

SECOND_SUBFOLDER = (105, 139)
SECOND_DESIGN = (FIRST_DESIGN[0] + 50, FIRST_DESIGN[1])


def second_library(s, known):
    def found():
        return next((window for window in s.find_windows(r"^Library$") if window != known), None)
    return s.wait_until("copy B's Library window", found)


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        designs = s.data_folder("My Designs")
        cards = designs / "Cards"
        cards.mkdir(parents=True)
        (designs / "Trip").mkdir()
        write_design(cards / "fox.talvo", "Fox", ["animal"])
        write_design(cards / "owl.talvo", "Owl", ["bird"])

        s.start_program()
        library_a = s.wait_window(r"^Library$", "copy A's Library window")
        time.sleep(1.5)
        show(s, library_a, MY_LIBRARY, EXPANDER, FIRST_SUBFOLDER)
        s.screenshot("a-shows-cards.png")

        s.start_helper([s.marlo], cwd=s.work, env=s.environment(), stdout=subprocess.DEVNULL,
                       stderr=open(s.out / "marlo-b.stderr", "w"))
        library_b = second_library(s, library_a)
        time.sleep(2.0)
        s.note("copy B")
        show(s, library_b, MY_LIBRARY, EXPANDER, FIRST_SUBFOLDER)
        s.screenshot("b-shows-cards.png")
        s.drag(s.on_screen(library_b, FIRST_DESIGN), s.on_screen(library_b, MY_LIBRARY))
        s.wait_until("copy B moved the first design", lambda: not (cards / "fox.talvo").exists())
        s.click_content(library_b, *SECOND_SUBFOLDER, button=3)
        time.sleep(0.7)
        s.screenshot("b-folder-menu.png")
        s.key("Up", "Return")  # Delete Folder, the menu's last item
        s.focus(r"^Marlo$", "copy B's question whether to delete Trip")
        time.sleep(0.5)
        s.key("shift+Tab", "space")  # Yes
        s.wait_until("copy B deleted Trip", lambda: not (designs / "Trip").exists())
        s.screenshot("b-done.png")
        s.key("ctrl+q")

        s.note("copy A")
        s.wait_until("copy B gone", lambda: library_b not in s.find_windows(r"^Library$"))
        s.drag(s.on_screen(library_a, SECOND_DESIGN), s.on_screen(library_a, SECOND_SUBFOLDER))
        s.wait_until("copy A's message", lambda: s.find_windows(r"^Marlo$"))
        time.sleep(0.7)
        s.screenshot("a-folder-gone.png")
        s.key("Return")
        s.wait_closed(r"^Marlo$", "the message")
        check((cards / "owl.talvo").exists(), "the design dropped on the deleted folder left Cards")
        s.screenshot("a-after-message.png")
        show(s, library_a, MY_LIBRARY, FIRST_SUBFOLDER)
        s.screenshot("a-cards-again.png")
        s.drag(s.on_screen(library_a, FIRST_DESIGN), s.on_screen(library_a, MY_LIBRARY))
        time.sleep(1.5)
        s.screenshot("a-moved.png")
        check(not s.find_windows(r"^Marlo$"), "copy A refused the move of the design Cards showed first")
        check(sorted(path.name for path in designs.iterdir() if path.is_file()) == ["fox.talvo", "owl.talvo"]
              and not any(cards.iterdir()),
              f"My Designs holds {sorted(p.name for p in designs.iterdir())}, Cards {sorted(p.name for p in cards.iterdir())}")

        # Another program puts a design into Cards while the library window is closed; shown
        # again, the window lists it, and it can be moved.
        s.focus(r" - Marlo$", "copy A's main window")
        s.key("ctrl+l")
        s.wait_until("copy A's library window closed", lambda: not s.find_windows(r"^Library$"))
        write_design(cards / "kite.talvo", "Kite", ["toy"])
        s.key("ctrl+l")
        library_a = s.wait_window(r"^Library$", "copy A's Library window again")
        time.sleep(1.0)
        s.screenshot("a-shown-again.png")
        s.drag(s.on_screen(library_a, FIRST_DESIGN), s.on_screen(library_a, MY_LIBRARY))
        s.wait_until("the design put in while the window was closed moved by copy A",
                     lambda: (designs / "kite.talvo").exists())


if __name__ == "__main__":
    main()
