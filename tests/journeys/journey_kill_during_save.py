"""The program is killed with -9 in the middle of a Save As under a new name, and again in the
middle of a copy into My Library.

The user saves a small project and quits. At the next start the user imports a large photo (noise
that does not compress, about 10 MB) and saves it under a new name in the same folder; the program
is killed while the new file is still being written beside its name. The hidden file of that
save is left in the folder. At the next start the user adds the photo to My Library (its menu's
Add Files…), and the program is killed in the middle of the copy.

Checked: each next start removes the hidden file the kill left, before anything is saved: the
project's folder is a recent project's, and My Library's is always looked at. The small project
is untouched, and no file of the new name appears in either folder.
"""

import os
import signal
import struct
import sys
import threading
import time
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check, parse_arguments  # noqa: E402

RECTANGLE_TOOL = (19, 115)
RECTANGLE = ((220, 200), (300, 260))
PHOTO_SIDE = 3200  # pixels
MY_LIBRARY = (85, 103)  # the My Library folder in the Library window's tree


def write_noise_png(path, side):
    """A grey picture of random pixels, stored without compression."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + os.urandom(side) for _ in range(side))
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 0, 0, 0, 0))
                     + chunk(b"IDAT", zlib.compress(rows, 0)) + chunk(b"IEND", b""))


def side_files(folder):
    return sorted(path.name for path in folder.iterdir() if ".saving-" in path.name)


def kill_once_written(program, folder, seen, timeout=20.0):
    """Kills the program as soon as a side file in the folder holds a megabyte."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for name in side_files(folder):
            try:
                if (folder / name).stat().st_size >= 1 << 20:
                    program.send_signal(signal.SIGKILL)
                    seen.append(name)
                    return
            except OSError:
                continue  # renamed into place meanwhile
        time.sleep(0.001)


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        projects = s.work / "projects"
        projects.mkdir()
        main_window = s.start_program()
        s.click_in(main_window, *RECTANGLE_TOOL)
        s.drag(*RECTANGLE)
        first = projects / "first.mq4"
        s.save_project_as(first)
        s.wait_window(r"^first - Marlo$", "the window titled by the saved project")
        kept = first.read_bytes()
        s.focus(r" - Marlo$", "the main window")
        s.key("ctrl+q")
        s.wait_program_end("the program to quit")

        photo = s.work / "photo.png"
        write_noise_png(photo, PHOTO_SIDE)
        s.start_program()
        s.import_file(photo)
        s.wait_window(r"^\*.* - Marlo$", "the imported photo")
        s.focus(r" - Marlo$", "the main window")
        s.key("ctrl+shift+s")
        s.focus(r"^Save As$", "the save chooser")
        s.key("ctrl+a")
        s.type(str(projects / "photo.mq4"))
        seen = []
        watcher = threading.Thread(target=kill_once_written, args=(s.program, projects, seen))
        watcher.start()
        s.key("Return")
        s.note("the new file being written beside its name")
        watcher.join()
        s.kill_program()
        check(seen, "no side file was seen while the project was saved")
        check(side_files(projects), "the killed save left no side file to check")

        time.sleep(2.5)  # the side file is then clearly no save just begun
        s.start_program()
        s.wait_until("the killed save's side file removed", lambda: not side_files(projects), 10)
        check(first.read_bytes() == kept, "the small project changed")
        check(not (projects / "photo.mq4").exists(), "the killed save left a file of its new name")

        s.accept_recovery()
        designs = s.data_folder("My Designs")
        library = s.wait_window(r"^Library$", "the Library window")
        s.choose_file_to_add(library, photo, MY_LIBRARY)
        watcher = threading.Thread(target=kill_once_written, args=(s.program, designs, seen))
        watcher.start()
        s.key("Return")
        s.note("the photo being copied into My Library")
        watcher.join()
        s.kill_program()
        check(side_files(designs), "the killed copy left no side file to check")

        time.sleep(2.5)
        s.start_program()
        s.wait_until("the killed copy's side file removed", lambda: not side_files(designs), 10)
        check(not (designs / photo.name).exists(), "the killed copy left a file of the photo's name")
        s.screenshot("done.png")


if __name__ == "__main__":
    main()
