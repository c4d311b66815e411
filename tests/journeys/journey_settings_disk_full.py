"""The disk that holds the user's settings is full when the user changes a preference.

The settings folder is a small file system of its own, filled up while the program runs. The
user turns off "Warn when very many fonts are installed" in Preferences and presses OK: the
program says that the settings could not be saved, and until when they hold. Room is made on
the disk and the user quits.

Checked: the settings file on the full disk is the one from before, whole; the program said so
in words; at the quit, with room again, the new choice is written.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_recovery_disk_full import fill  # noqa: E402
from marlo_session import Session, check, in_private_mounts, mount, parse_arguments  # noqa: E402

FONT_WARNING_BOX, OK_BUTTON = (35, 173), (401, 380)  # in the Preferences window
FONT_WARNING_KEY = "warn_too_many_fonts"


def main():
    arguments = parse_arguments(__doc__)
    in_private_mounts()
    with Session(arguments.marlo, arguments.out, arguments.limit) as s:
        s.start_program()
        s.focus(r" - Marlo$", "the main window")
        s.key("ctrl+q")
        s.wait_program_end("the first run to end")
        settings = s.home / ".config" / "marlo"
        files = {path.name: path.read_bytes() for path in settings.iterdir() if path.is_file()}
        ini = settings / "app.marlo.Marlo.ini"
        check(ini.name in files, f"the first run wrote no {ini.name}")
        mount("-t", "tmpfs", "-o", "size=256k,mode=0700", "tmpfs", settings)
        for name, content in files.items():
            (settings / name).write_bytes(content)

        s.start_program()
        filler = fill(settings)
        before = ini.read_bytes()  # as the start left it
        s.menu("e", "n")
        preferences = s.focus(r"^Preferences$", "the Preferences window")
        s.click_in(preferences, *FONT_WARNING_BOX)
        s.click_in(preferences, *OK_BUTTON)
        s.wait_closed(r"^Preferences$", "the Preferences window")
        s.focus(r"^Marlo$", "the message that the settings could not be saved")
        s.screenshot("settings-not-saved.png")
        s.key("Return")
        s.wait_closed(r"^Marlo$", "the message")
        check(ini.read_bytes() == before, "the settings file on the full disk changed")

        filler.unlink()
        s.focus(r" - Marlo$", "the main window")
        s.key("ctrl+q")
        s.wait_program_end("the program to quit")
        after = ini.read_text()
        check(f"{FONT_WARNING_KEY}=false" in after,
              f"the settings written at the quit do not hold {FONT_WARNING_KEY}=false:\n{after}")


if __name__ == "__main__":
    main()
