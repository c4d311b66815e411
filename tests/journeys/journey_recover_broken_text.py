"""A text broken into its letters on a page of many shapes, everything nudged, the program killed
with -9: the recovered letters stand where a save put them.

The user imports a drawing of 150 squares and ungroups it, pastes a line of text and ungroups that
into a folder of its letters, selects everything and nudges it with an arrow key. In one run the
work is saved as a project; in another the program is killed after the automatic save had its
quiet spell, started again, the work recovered and saved.

Checked: every letter of the recovered project has the transform of the saved one, the first one
of the folder too (it once came back at the mat's corner).
"""

import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import Session, check, parse_arguments  # noqa: E402

LINE = "A long line of text that runs on well past the width"
QUIET = 3.0  # seconds: well past the automatic save's quiet spell after a change


def break_text_and_nudge_everything(s):
    s.start_with_squares(150, columns=15, pitch=60, side=40, inches=8)
    s.focus(r" - Marlo$", "the main window")
    s.key("ctrl+a")
    s.key("ctrl+shift+g")  # the imported drawing's squares, each on the page
    subprocess.run(["xclip", "-selection", "clipboard"], input=LINE, text=True, env=s.environment(),
                   check=True, timeout=20)
    s.key("ctrl+v")
    time.sleep(1.0)  # the clipboard is read from xclip, which answers in its own time
    s.key("ctrl+shift+g")  # the text, into a folder of its letters
    s.key("ctrl+a")
    s.key("Right")
    time.sleep(QUIET)


def letter_transforms(project):
    root = ElementTree.parse(project).getroot()
    return [(transform.get("g"), transform.get("h")) for text in root.iter("group_text")
            for transform in text.findall("transform")]


def main():
    arguments = parse_arguments(__doc__)
    out = Path(arguments.out)
    saved = out / "saved.mq4"
    recovered = out / "recovered.mq4"
    for run in ("saved", "recovered"):
        (out / run).mkdir(parents=True, exist_ok=True)
    # A run before this one left its projects: the save would first ask to replace them.
    for project in (saved, recovered):
        project.unlink(missing_ok=True)
    with Session(arguments.marlo, out / "saved", arguments.limit / 2) as s:
        break_text_and_nudge_everything(s)
        s.save_project_as(saved)
    with Session(arguments.marlo, out / "recovered", arguments.limit / 2) as s:
        break_text_and_nudge_everything(s)
        s.screenshot("before-kill.png")
        s.kill_program()
        s.start_program()
        s.accept_recovery()
        s.screenshot("recovered.png")
        s.save_project_as(recovered)

        s.note("checking the recovered letters")
        expected = letter_transforms(saved)
        actual = letter_transforms(recovered)
        check(len(expected) == len(LINE), f"the saved project holds {len(expected)} letters, not {len(LINE)}")
        moved = [i for i, (a, b) in enumerate(zip(expected, actual)) if a != b]
        check(len(actual) == len(expected) and not moved,
              f"the recovered letters {moved} stand elsewhere: {[actual[i] for i in moved]}, "
              f"saved at {[expected[i] for i in moved]}")


if __name__ == "__main__":
    main()
