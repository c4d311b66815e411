"""The program killed with -9 half way through a cut to a cutter on a serial line.

The user adds the generic HPGL cutter, imports a drawing of 2,000 squares and cuts it to a
cutter behind a pseudo-terminal that stops taking bytes after the first few kilobytes, as a
cutter with a full buffer does. With the cut half sent, the program is killed without warning
and started again.

Checked: during the cut nothing was written into the user's folders but the cutter settings
the user confirmed before the first byte went (no record, file or message claims the cut was
sent); the next start offers the work, and the restored page, saved as a project, holds the
drawing's squares.
"""

import os
import sys
import threading
import time
import tty
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check, parse_arguments, write_squares  # noqa: E402

TAKES = 8192  # bytes the stalled cutter reads before its buffer is full
SQUARES = 2000


class StalledCutter:
    """A pseudo-terminal that reads the first TAKES bytes and then no more."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)
        self.received = 0
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        while self.received < TAKES:
            try:
                self.received += len(os.read(self.master, TAKES - self.received))
            except OSError:
                return


def user_files(home):
    """Every file of the user's folders but the recovery files and the scratch ones, with its time."""
    files = {}
    for path in home.rglob("*"):
        if path.is_file() and "ru" not in path.relative_to(home).parts:
            files[path] = path.stat().st_mtime_ns
    return files


def main():
    arguments = parse_arguments(__doc__)
    cutter = StalledCutter()
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        squares = s.work / "squares.svg"
        write_squares(squares, SQUARES, columns=50, pitch=20, side=12, inches=5, units=1000)
        s.start_program()
        s.add_generic_hpgl_cutter()

        s.import_file(squares)
        s.wait_window(r"^\*.* - Marlo$", "the imported drawing, marked as a change")
        time.sleep(3.0)  # saved for recovery
        before = user_files(s.home)

        s.cut_to_serial_port(cutter.path)
        s.wait_until("the cutter's buffer full", lambda: cutter.received >= TAKES, 60)
        time.sleep(1.0)
        s.screenshot("cutting.png")
        s.kill_program()

        changed = sorted(str(path.relative_to(s.home)) for path, stamp in user_files(s.home).items()
                         if before.get(path) != stamp)
        (s.out / "changed.txt").write_text("\n".join(changed) + "\n")
        # The cutter's settings file, kept when the user pressed Cut, is the one file allowed.
        check(all(Path(name).parent.name == "Presets" and name.endswith(".dat") for name in changed),
              f"the cut wrote into the user's folders: {changed}")

        s.start_program()
        s.accept_recovery()
        project = s.work / "recovered.mq4"
        s.save_project_as(project)
        text = project.read_text()
        check(text.count("<shape") == SQUARES, f"the recovered page holds {text.count('<shape')} squares, not {SQUARES}")
        s.screenshot("done.png")


if __name__ == "__main__":
    main()
