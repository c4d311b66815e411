"""A design given a title and tags of the user's own, dragged to a folder on another disk.

My Designs holds one design file and a folder that is a disk of its own, one that keeps file times
to the second only (as many USB sticks and older disks do). The user gives the design a title and
tags (right-click, Title and Tags…), drags it onto that folder in the Library window's tree, quits
and starts again, and searches for one of the tags, which reads that folder's designs again.

Checked: the design was moved there by a copy whose time is not the one it had; after the second
run the library's index still holds the user's title and tags for it, in one row, and the search
found it under that title.
"""

import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_library_tags_restart import (  # noqa: E402
    EXPANDER, FIRST_DESIGN, FIRST_SUBFOLDER, MY_LIBRARY, describe, quit_program, restart_and_search, show,
    write_design)
from marlo_session import SKIPPED, Session, check, in_private_mounts, library_rows, parse_arguments  # noqa: E402


def coarse_disk(image, folder):
    """Makes the folder a small disk of its own whose files keep their times in whole seconds."""
    if shutil.which("mkfs.ext4") is None:
        print("mkfs.ext4 is not installed")
        sys.exit(SKIPPED)
    with open(image, "wb") as out:
        out.truncate(8 << 20)
    # 128-byte inodes hold no fractions of a second.
    subprocess.run(["mkfs.ext4", "-q", "-F", "-I", "128", str(image)], check=True, capture_output=True)
    folder.mkdir(parents=True)
    if subprocess.run(["mount", "-o", "loop", str(image), str(folder)], capture_output=True).returncode != 0:
        print("a loop device cannot be mounted here")
        sys.exit(SKIPPED)
    os.chmod(folder, 0o755)
    shutil.rmtree(folder / "lost+found")


def rows(home):
    return library_rows(home, "path", "fname", "title", "keywords")


def main():
    arguments = parse_arguments(__doc__)
    in_private_mounts()
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        designs = s.data_folder("My Designs")
        stick = designs / "Stick"
        coarse_disk(s.work / "stick.img", stick)
        write_design(designs / "fox.talvo", "Fox", ["animal"])
        fox = designs / "fox.talvo"
        # A time with a fraction of a second, which the other disk cannot keep.
        os.utime(fox, ns=(time.time_ns(), time.time_ns() // 10**9 * 10**9 - 10**9 + 123456789))
        before = fox.stat().st_mtime_ns
        data = fox.read_bytes()

        s.start_program()
        library = s.wait_window(r"^Library$", "the Library window")
        time.sleep(1.5)
        show(s, library, MY_LIBRARY)
        describe(s, library, "Red fox", "woodland, orange")
        show(s, library, EXPANDER)
        left, top, _, _ = s.content_of(library)
        s.drag((left + FIRST_DESIGN[0], top + FIRST_DESIGN[1]), (left + FIRST_SUBFOLDER[0], top + FIRST_SUBFOLDER[1]))
        moved = stick / "fox.talvo"
        s.wait_until("the design moved to the other disk", lambda: moved.exists() and not fox.exists())
        s.screenshot("moved.png")
        check(moved.read_bytes() == data, "the moved design is not the one given tags")
        check(moved.stat().st_mtime_ns != before,
              f"the other disk kept the time to the nanosecond ({moved.stat().st_mtime_ns}), so it shows nothing")
        quit_program(s)

        restart_and_search(s, "woodland")
        quit_program(s)

        check(rows(s.home) == [(str(stick), "fox.talvo", "Red fox", "woodland orange")],
              f"the index lost the title and tags given: {rows(s.home)}")


if __name__ == "__main__":
    main()
