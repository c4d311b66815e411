"""Steady typing, the program killed with -9 straight after the last key, the work recovered.

The user types thirty letters into a new text at five letters a second: the typing never pauses,
so the work is never idle. The program is killed without warning right after the last key and
started again; the user accepts the offer to restore the work and saves it as a project.

Checked: the project's text is the start of what was typed and lacks at most the letters of the
last few seconds.
"""

import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_recover_pages import ARROW_TOOL, TEXT_TOOL  # noqa: E402
from marlo_session import Session, check, parse_arguments  # noqa: E402

TYPED = "thequickbrownfoxjumpsoverlazyd"
LETTER_MS = 200
LOST_AT_MOST = 3.0 * 1000 / LETTER_MS  # letters typed in the last three seconds


def main():
    arguments = parse_arguments(__doc__)
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        main_window = s.start_program()
        s.click_in(main_window, *TEXT_TOOL)
        s.click_in(main_window, 300, 300)
        s.type(TYPED, delay_ms=LETTER_MS)
        s.kill_program()

        main_window = s.start_program()
        s.accept_recovery()
        s.click_in(main_window, *ARROW_TOOL)
        project = s.work / "typed.mq4"
        s.save_project_as(project)

        s.note("checking the saved project")
        (s.out / "typed.mq4").write_bytes(project.read_bytes())
        texts = ["".join(chr(int(glyph.get("glyph_id"))) for glyph in text.iter("glyph"))
                 for text in ElementTree.parse(project).getroot().iter("group_text")]
        check(len(texts) == 1, f"the project holds {len(texts)} texts, not 1")
        check(TYPED.startswith(texts[0]), f"the recovered text {texts[0]!r} is not what was typed")
        check(len(TYPED) - len(texts[0]) <= LOST_AT_MOST,
              f"the recovered text {texts[0]!r} lacks {len(TYPED) - len(texts[0])} of {len(TYPED)} letters")
        s.screenshot("done.png")


if __name__ == "__main__":
    main()
