"""Runs the real marlo under a private Xvfb and drives it as a user would: the keyboard for menus
and windows, the mouse for the canvas.

Every journey gets its own X server (the server picks a free display and tells us through
-displayfd), a fresh empty HOME under a private temporary folder, and a hard time limit. Waits are
on conditions (a window appears, a file appears, bytes arrive), polled every tenth of a second.
When a journey fails, the screen, the program's stderr and what it waited for are kept in the
journey's output folder.
"""

import argparse
import os
import resource
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import traceback
import xml.etree.ElementTree as ElementTree
from pathlib import Path

SCREEN = (1366, 768)
POLL = 0.1
CUT_CONNECTION, CUT_PORT = (547, 146), (547, 176)  # in the Cut window's content
CUT_TABS = {"General": (401, 27), "By Colour": (490, 27), "Tiling": (575, 27)}  # in its content
PRINT_OUTPUT_FILE = (186, 119)  # the print window's output file field, in its content
# The test runner stops a journey at 180 s (tests/journeys/CMakeLists.txt) and keeps nothing of it:
# all the sessions of one journey end, and report what they waited for, before that.
WHOLE_JOURNEY_LIMIT = 170.0
_JOURNEY_STARTED = time.monotonic()


class JourneyFailure(Exception):
    """A step did not happen: the message says what the journey waited for or found."""


class TimeLimit(Exception):
    pass


def _on_alarm(signum, frame):
    raise TimeLimit()


def parse_arguments(description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--marlo", required=True, help="the built marlo executable")
    parser.add_argument("--out", required=True, help="folder for the journey's files and failure reports")
    parser.add_argument("--limit", type=float, default=120.0, help="hard time limit, seconds")
    return parser.parse_args()


class Session:
    """One X server, one private home and the program started in it (restartable)."""

    def __init__(self, marlo, out, limit, screen=SCREEN, window_manager=False):
        self.screen = screen
        self.window_manager = window_manager
        self.marlo = str(Path(marlo).resolve())
        self.out = Path(out).resolve()
        if self.out.exists():
            # Only an earlier journey's files go (its X server's log is always among them): a
            # folder of anything else is someone's own, and is never emptied.
            if any(self.out.iterdir()) and not (self.out / "xvfb.log").is_file():
                sys.exit(f"{self.out} holds files no journey wrote: name a new or empty folder for --out")
            shutil.rmtree(self.out)
        self.out.mkdir(parents=True)
        self.private = Path(tempfile.mkdtemp(prefix="marlo-journey-"))
        os.chmod(self.private, 0o700)
        self.home = self.private / "home"
        self.home.mkdir()
        self.work = self.private / "work"  # the user's own files: designs, exports, cuts
        self.work.mkdir()
        self.runtime = self.private / "run"
        self.runtime.mkdir(mode=0o700)
        self.limit = limit
        self.limit_text = f"its limit of {limit:.0f} s"
        self.step = "starting"
        self.started = time.monotonic()
        self.xvfb = None
        self.program = None
        self.program_runs = 0
        self.helpers = []
        self.display = None

    # ---- Lifetime

    def __enter__(self):
        signal.signal(signal.SIGALRM, _on_alarm)
        left = WHOLE_JOURNEY_LIMIT - (time.monotonic() - _JOURNEY_STARTED)
        if left < self.limit:
            self.limit = max(left, 0.1)
            self.limit_text = (f"the {WHOLE_JOURNEY_LIMIT:.0f} s all its sessions share "
                               f"({self.limit:.0f} s were left for this one)")
        signal.setitimer(signal.ITIMER_REAL, self.limit)
        try:
            self._start_xvfb()
            if self.window_manager:
                self._start_window_manager()
        except BaseException:
            # The with block never runs, so __exit__ would not report or clean up: do both here.
            self.__exit__(*sys.exc_info())
            raise
        return self

    def __exit__(self, kind, value, trace):
        signal.setitimer(signal.ITIMER_REAL, 0)
        if kind is not None:
            self._report_failure(kind, value, trace)
        self.stop_program()
        for helper in self.helpers:
            _stop(helper)
        _stop(self.xvfb)
        shutil.rmtree(self.private, ignore_errors=True)
        if kind is not None:
            sys.exit(1)
        return False

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.screen[0]}x{self.screen[1]}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=open(self.out / "xvfb.log", "w"))
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise JourneyFailure("Xvfb ended before it named its display")
                number += chunk
        self.display = ":" + number.decode().strip()

    def _start_window_manager(self):
        """Openbox with its default settings; ready once it names itself on the root window."""
        self.start_helper(["openbox", "--sm-disable"], env=self.environment(), stdout=subprocess.DEVNULL,
                          stderr=open(self.out / "openbox.log", "w"))

        def running():
            done = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.environment(),
                                  capture_output=True, text=True, timeout=10)
            return "window id" in done.stdout
        self.wait_until("the window manager", running)

    def start_window_manager(self):
        """Openbox, for a journey whose program shows its windows before a window manager runs."""
        self._start_window_manager()

    def environment(self):
        env = {key: value for key, value in os.environ.items() if not key.startswith("XDG_")}
        # No print server: the machine's printers stay out of the journey, which prints to files.
        env.update(HOME=str(self.home), DISPLAY=self.display, XDG_RUNTIME_DIR=str(self.runtime),
                   QT_QPA_PLATFORM="xcb", CUPS_SERVER=str(self.private / "no-print-server"))
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("SESSION_MANAGER", None)
        return env

    def data_folder(self, name):
        """A folder of the program's own below its home's data, such as "My Designs"."""
        return self.home / ".local" / "share" / "Marlo" / name

    def start_program(self, *arguments, file_size_limit=None):
        """Starts the program; with file_size_limit, under that limit on the bytes of any file it
        writes (as `ulimit -f` sets it)."""
        self.program_runs += 1
        self.stderr_path = self.out / f"marlo-{self.program_runs}.stderr"

        def limit():
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))

        self.program = subprocess.Popen([self.marlo, *map(str, arguments)], cwd=self.work,
                                        env=self.environment(), stdout=subprocess.DEVNULL,
                                        stderr=open(self.stderr_path, "w"),
                                        preexec_fn=limit if file_size_limit is not None else None)
        return self.wait_window(r" - Marlo$", "the main window")

    def stop_program(self):
        if self.program is not None:
            _stop(self.program)
            self.program = None

    def wait_program_end(self, what, timeout=20.0):
        """Waits for the program to end by itself; its exit status."""
        self.note(what)
        try:
            status = self.program.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise JourneyFailure(f"marlo still ran after {timeout:.0f} s") from None
        self.program = None
        return status

    def kill_program(self):
        """kill -9: the program gets no chance to save or clean up."""
        self.program.send_signal(signal.SIGKILL)
        self.program.wait()
        self.program = None

    def start_helper(self, command, **options):
        """A peer process (a fake cutter) that ends with the journey."""
        helper = subprocess.Popen(command, **options)
        self.helpers.append(helper)
        return helper

    # ---- Failure report

    def _report_failure(self, kind, value, trace):
        what = f"waited for: {self.step}"
        if kind is TimeLimit:
            message = f"the journey ran past {self.limit_text}; {what}"
        elif kind is JourneyFailure:
            message = f"{value} ({what})"
        else:
            message = "".join(traceback.format_exception(kind, value, trace)) + what
        if self.display is not None:  # else Xvfb never named one: there is no screen to show
            try:
                subprocess.run(["import", "-display", self.display, "-window", "root",
                                str(self.out / "failure.png")], timeout=20, check=False)
            except (OSError, subprocess.SubprocessError):
                pass
            try:
                names = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                                       env=self.environment(), capture_output=True, text=True,
                                       timeout=5).stdout.split()
                titles = [self._xdotool("getwindowname", name, check=False) for name in names]
                message += "\nvisible windows: " + ", ".join(repr(t) for t in titles if t)
            except (OSError, subprocess.SubprocessError):
                pass
        (self.out / "failure.txt").write_text(message + "\n")
        print("JOURNEY FAILED:", message, file=sys.stderr)
        print(f"screenshot, stderr and this message are in {self.out}", file=sys.stderr)
        steps = self.out / "steps.log"
        if steps.exists():
            last = steps.read_text(errors="replace").splitlines()[-12:]
            print("---- the last steps (seconds since the start) ----\n" + "\n".join(last), file=sys.stderr)
        if self.program is not None and self.stderr_path.exists():
            tail = self.stderr_path.read_text(errors="replace")[-3000:]
            print("---- marlo stderr (tail) ----\n" + tail, file=sys.stderr)

    # ---- Waiting

    def note(self, step):
        """Records the step under way: the failure report names it, steps.log times them all."""
        self.step = step
        with open(self.out / "steps.log", "a") as log:
            log.write(f"{time.monotonic() - self.started:7.2f}  {step}\n")

    def wait_until(self, what, condition, timeout=20.0, seen=None):
        """Polls `condition` until it gives a true value, which it returns. `seen`, given, tells
        what there was instead when the wait gives up."""
        self.note(what)
        deadline = time.monotonic() + timeout
        while True:
            if self.program is not None and self.program.poll() is not None:
                raise JourneyFailure(f"marlo ended with status {self.program.returncode}")
            result = condition()
            if result:
                return result
            if time.monotonic() > deadline:
                instead = f"; saw {seen()}" if seen is not None else ""
                raise JourneyFailure(f"gave up after {timeout:.0f} s{instead}")
            time.sleep(POLL)

    def find_windows(self, title):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                               env=self.environment(), capture_output=True, text=True)
        return found.stdout.split()

    def wait_window(self, title, what, timeout=20.0):
        """Waits for a visible window whose title matches the regular expression `title`."""
        return self.wait_until(f"the window {what} ({title})",
                               lambda: (self.find_windows(title) or [None])[-1], timeout)

    def wait_closed(self, title, what, timeout=20.0):
        """Waits until no visible window's title matches `title`."""
        self.wait_until(f"{what} to close", lambda: not self.find_windows(title), timeout)

    def wait_file(self, path, what, condition=lambda path: path.stat().st_size > 0, timeout=20.0):
        path = Path(path)
        return self.wait_until(what, lambda: path.exists() and condition(path), timeout)

    def wait_stable_size(self, path, what, quiet=1.5, timeout=60.0):
        """Waits until `path` has bytes and has not grown for `quiet` seconds."""
        path = Path(path)
        last = [-1, time.monotonic()]

        def settled():
            size = path.stat().st_size if path.exists() else 0
            now = time.monotonic()
            if size != last[0]:
                last[:] = [size, now]
                return False
            return size > 0 and now - last[1] >= quiet
        self.wait_until(what, settled, timeout)

    # ---- Input

    def query(self, command):
        """What a query of the X server (xprop, xwininfo) prints; empty when it fails."""
        done = subprocess.run(command, env=self.environment(), capture_output=True, text=True, timeout=20)
        return done.stdout if done.returncode == 0 else ""

    def _xdotool(self, *arguments, check=True):
        done = subprocess.run(["xdotool", *map(str, arguments)], env=self.environment(),
                              capture_output=True, text=True, timeout=20)
        if check and done.returncode != 0:
            raise JourneyFailure(f"xdotool {' '.join(map(str, arguments))}: {done.stderr.strip()}")
        return done.stdout.strip()

    def focus(self, title, what):
        """Gives the keyboard to the window titled `title` (there is no window manager to do it)."""
        window = self.wait_window(title, what)
        self.note(f"the keyboard focus on {what}")
        for _ in range(50):
            done = subprocess.run(["xdotool", "windowfocus", "--sync", window], env=self.environment(),
                                  capture_output=True, timeout=20)
            if done.returncode == 0:
                return window
            time.sleep(POLL)
            window = self.wait_window(title, what)
        raise JourneyFailure(f"could not focus {what}")

    def key(self, *keys):
        self.note("keys " + " ".join(keys))
        self._xdotool("key", "--delay", "40", *keys)
        time.sleep(0.15)  # the keys are queued; let the program take them before the next step

    def type(self, text, delay_ms=40):
        self.note(f"typing {text!r}")
        self._xdotool("type", "--delay", str(delay_ms), text)
        time.sleep(0.15)

    def click(self, x, y, button=1, repeat=1):
        self.note(f"click at {int(x)},{int(y)}")
        self.move_pointer(x, y)
        self._xdotool("click", "--repeat", repeat, "--delay", "80", button)
        time.sleep(0.2)

    def move_pointer(self, x, y):
        # --sync waits for the pointer to arrive, and for ever when it is already there.
        here = self._xdotool("getmouselocation", "--shell")
        values = dict(line.split("=", 1) for line in here.splitlines() if "=" in line)
        if (int(values["X"]), int(values["Y"])) != (int(x), int(y)):
            self._xdotool("mousemove", "--sync", int(x), int(y))

    def drag(self, start, end, steps=8):
        self.note(f"drag from {start} to {end}")
        self.move_pointer(*start)
        self._xdotool("mousedown", 1)
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i / steps
            y = start[1] + (end[1] - start[1]) * i / steps
            self.move_pointer(x, y)
            time.sleep(0.03)
        self._xdotool("mouseup", 1)
        time.sleep(0.2)

    def window_origin(self, window):
        shell = self._xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in shell.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"])

    def click_in(self, window, x, y, **options):
        """Clicks at (x, y) pixels from the window's top-left corner."""
        left, top = self.window_origin(window)
        self.click(left + x, top + y, **options)

    def content_of(self, window):
        """The window's content on the screen (x, y, width, height), without a window manager's frame."""
        info = self.query(["xwininfo", "-id", str(window)])
        values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        return tuple(int(values[key].strip()) for key in
                     ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def on_screen(self, window, point):
        """The screen position of `point`, pixels from the top-left corner of the window's content."""
        left, top, _, _ = self.content_of(window)
        return left + point[0], top + point[1]

    def click_content(self, window, x, y, **options):
        """Clicks at (x, y) pixels from the top-left corner of the window's content."""
        self.click(*self.on_screen(window, (x, y)), **options)

    def menu(self, mnemonic, *items):
        """Opens a main-menu title with Alt and its mnemonic and walks the items by their mnemonics."""
        self.focus(r" - Marlo$", "the main window")
        self.key(f"alt+{mnemonic}")
        for item in items:
            self.key(item)

    def accept_recovery(self):
        """Yes to the offer, at start, to recover the work a killed copy left."""
        self.focus(r"^Marlo$", "the offer to recover the work")
        self.key("Return")  # Yes
        self.wait_closed(r"^Marlo$", "the offer to recover the work")

    def decline_replacing_changed_project(self, whose):
        """Cancel to "Project Changed on Disk", asked by Save of `whose` work, with a screenshot
        of the question."""
        self.focus(r"^Marlo$", f"{whose} question whether to replace the changed project")
        self.screenshot("changed-on-disk.png")
        self.key("Escape")  # Cancel
        self.wait_closed(r"^Marlo$", "the question")

    def add_generic_hpgl_cutter(self):
        """Cutter > Manage Cutters…: Ostral's second model, the generic HPGL cutter, added."""
        self.menu("c", "m")
        self.focus(r"^Cutters$", "Manage Cutters")
        self.key("Down", "Tab", "Down")
        self.key("Tab", "space", "Return")
        self.wait_closed(r"^Cutters$", "Manage Cutters")

    def add_cutter_model(self, name):
        """Cutter > Manage Cutters…: the first model whose name begins with `name`, added (a space
        would open the list)."""
        self.menu("c", "m")
        self.focus(r"^Cutters$", "Manage Cutters")
        self.key("Down", "Tab")
        self.type(name)
        self.key("Tab", "space", "Return")
        self.wait_closed(r"^Cutters$", "Manage Cutters")

    def print_sheet_to_file(self, wizard, print_button, pdf, set_up=None):
        """Print in the print-and-cut window, the sheet printed into the PDF file `pdf`; `set_up`,
        given, is called with the print window first and leaves it open."""
        self.click_content(wizard, *print_button)
        printer = self.focus(r"^Print$", "the print window")
        if set_up is not None:
            set_up(printer)
            printer = self.focus(r"^Print$", "the print window")
        self.click_content(printer, *PRINT_OUTPUT_FILE, repeat=3)
        self.key("ctrl+a")
        self.type(str(pdf))
        self.key("Return")
        self.wait_closed(r"^Print$", "the print window")
        self.wait_stable_size(pdf, "the printed PDF")

    def open_cut_window(self):
        """Cutter > Cut (Ctrl+Shift+C): the Cut window, with the keyboard."""
        self.focus(r" - Marlo$", "the main window")
        self.key("ctrl+shift+c")
        return self.focus(r"^Cut$", "the cut window")

    def choose_connection(self, cut, kind, port):
        """On the Cut window's General tab: the connection kind typed into its list, then the port
        (or the address) typed into its field."""
        self.click_content(cut, *CUT_CONNECTION)
        self.type(kind)
        self.key("Return")
        self.click_content(cut, *CUT_PORT)
        self.type(port)

    def start_with_squares(self, count, columns, pitch, side, inches):
        """Starts the program, adds the generic HPGL cutter and imports a drawing of `count`
        squares (see write_squares, in a view box 1000 units wide)."""
        squares = self.work / "squares.svg"
        write_squares(squares, count, columns=columns, pitch=pitch, side=side, inches=inches, units=1000)
        self.start_program()
        self.add_generic_hpgl_cutter()
        self.import_file(squares)
        self.wait_window(r"^\*.* - Marlo$", "the imported drawing")

    def press_working_button(self, window, button):
        """Clicks the Working window's Pause (the left) or Cancel (the right) button."""
        _, _, width, height = self.content_of(window)
        self.click_content(window, width - 18 - (45 if button == "cancel" else 140), height - 14 - 14)

    def cut_tab(self, cut, title):
        """Picks the Cut window's tab of that title."""
        self.click_content(cut, *CUT_TABS[title])

    def cut_to_serial_port(self, port):
        """The Cut window: the connection Serial with the port's path, and Cut."""
        self.choose_connection(self.open_cut_window(), "Serial", port)
        self.key("Tab", "Return")

    def import_file(self, path):
        """File > Import… (Ctrl+I) with the file's path typed into the chooser."""
        self._choose_file("ctrl+i", r"^Import$", "the import file chooser", path)

    def open_file(self, path):
        """File > Open… (Ctrl+O) of an unchanged project, with the file's path typed into the chooser."""
        self._choose_file("ctrl+o", r"^Open$", "the project chooser", path)

    def _choose_file(self, shortcut, title, what, path):
        self.focus(r" - Marlo$", "the main window")
        self.key(shortcut)
        self.focus(title, what)
        self.key("ctrl+a")
        self.type(str(path))
        self.key("Return")
        self.wait_closed(title, what)

    def answer_message(self, what, shot, keys=("Return",)):
        """The program's message or question titled "Marlo": a screenshot of it, then the keys
        (Return takes its default button)."""
        self.focus(r"^Marlo$", what)
        self.screenshot(shot)
        self.key(*keys)
        self.wait_closed(r"^Marlo$", what)

    def open_trace_window_on(self, path, choose_image=(231, 50)):
        """File > Trace Image… with the picture at `path` chosen through Choose Image… (at
        `choose_image` in the trace window's content at 1366x768); returns the trace window."""
        self.menu("f", "t")
        trace = self.focus(r"^Trace Image$", "the trace window")
        # In the content: under a window manager, the window's own place (xdotool's) lies a title
        # bar lower than its content, and a click there missed the button.
        self.click_content(trace, *choose_image)
        self.focus(r"^Choose an Image$", "the picture chooser")
        self.type(str(path))
        self.key("Return")
        return trace

    def save_project_as(self, path):
        """File > Save of a project without a file: the chooser, the name typed, the file written."""
        self.choose_save_name(path)
        self.wait_file(path, f"the saved {Path(path).name}")

    def choose_save_name(self, path):
        """File > Save of a project without a file: the chooser, the name typed, the chooser closed."""
        self.focus(r" - Marlo$", "the main window")
        self.key("ctrl+s")
        self.focus(r"^Save As$", "the save chooser")
        self.key("ctrl+a")
        self.type(str(path))
        self.key("Return")
        self.wait_closed(r"^Save As$", "the save chooser")

    def save_in_place(self, path):
        """File > Save of a project that has its file: written where it was, without a chooser."""
        saved = Path(path).stat().st_mtime_ns
        self.focus(r" - Marlo$", "the main window")
        self.key("ctrl+s")
        self.wait_file(path, "the project saved in place", lambda path: path.stat().st_mtime_ns != saved)
        check(not self.find_windows(r"^Save As$"), "Save asked for a name")

    def quit_and_stay(self):
        """Ctrl+Q, which must ask whether to save the work; Cancel keeps the program running."""
        self.focus(r" - Marlo$", "the main window")
        self.key("ctrl+q")
        self.focus(r"^Marlo$", "the question whether to save the work")
        self.key("Escape")  # Cancel: stay
        self.wait_closed(r"^Marlo$", "the save question")

    def choose_file_to_add(self, library, path, my_library):
        """My Library's menu > Add Files… (the folder right-clicked at `my_library` in the Library
        window), with the file's path typed into the chooser; the chooser is left to the caller."""
        self.click_in(library, *my_library, button=3)
        time.sleep(0.5)
        self.key("Down", "Down", "Return")  # New Folder…, Add Files…
        self.focus(r"^Open$", "the chooser of files to add")
        self.key("ctrl+a")
        self.type(str(path))

    def add_page(self):
        """Page > New Page with the page window's defaults."""
        self.menu("a", "n")
        self.focus(r"^Page$", "the new page window")
        self.key("Return")
        self.wait_closed(r"^Page$", "the new page window")

    def export_svg(self, path):
        """File > Export with the default options, to `path`; waits until the file is written."""
        self.focus(r" - Marlo$", "the main window")
        self.key("ctrl+e")
        self.focus(r"^Export$", "the export file chooser")
        self.key("ctrl+a")
        self.type(str(path))
        self.key("Return")
        self.focus(r"^Export Options$", "the export options")
        self.key("Return")
        self.wait_stable_size(path, f"the exported {Path(path).name}")

    def move_window(self, window, x, y):
        """Puts a window's top-left corner at (x, y), as the user drags it by its title bar."""
        self.note(f"moving window {window} to {x},{y}")
        self._xdotool("windowmove", "--sync", window, x, y)

    def pixel(self, x, y):
        """The (red, green, blue) of the screen at (x, y)."""
        shot = subprocess.run(["import", "-display", self.display, "-window", "root", "-crop",
                               f"1x1+{int(x)}+{int(y)}", "-depth", "8", "rgb:-"],
                              capture_output=True, timeout=20).stdout
        return tuple(shot[:3]) if len(shot) >= 3 else None

    def screenshot(self, name):
        subprocess.run(["import", "-display", self.display, "-window", "root", str(self.out / name)],
                       check=False, timeout=20)


def _stop(process):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


SKIPPED = 77  # the exit status ctest reads as a journey that could not run here


def in_private_mounts():
    """Runs the journey again inside a mount namespace of its own, where it may mount read-only
    folders and small file systems that no other process sees. Returns in the namespace; exits
    with SKIPPED where the system does not allow one (no privilege to make it)."""
    if os.environ.get("MARLO_JOURNEY_MOUNTS") == "private":
        return
    probe = subprocess.run(["unshare", "--mount", "--propagation", "private", "true"], capture_output=True)
    if probe.returncode != 0:
        print("a private mount namespace is not allowed here:", probe.stderr.decode().strip())
        sys.exit(SKIPPED)
    env = dict(os.environ, MARLO_JOURNEY_MOUNTS="private")
    done = subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable, *sys.argv], env=env)
    sys.exit(done.returncode)


def mount(*arguments):
    subprocess.run(["mount", *map(str, arguments)], check=True)


def small_disk(folder, size):
    """Makes the folder a file system of its own of `size` (as tmpfs takes it: "256k"), empty;
    inside in_private_mounts only."""
    Path(folder).mkdir(parents=True, exist_ok=True)
    mount("-t", "tmpfs", "-o", f"size={size},mode=0700", "tmpfs", folder)


def write_squares(path, count, columns, pitch, side, inches, units):
    """An SVG drawing `inches` square whose view box is `units` wide: `count` squares of `side`
    units, `columns` to a row, `pitch` units apart."""
    with open(path, "w") as svg:
        svg.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{inches}in" height="{inches}in" '
                  f'viewBox="0 0 {units} {units}">\n')
        for i in range(count):
            svg.write(f'<rect x="{(i % columns) * pitch}" y="{(i // columns) * pitch}" width="{side}" '
                      f'height="{side}"/>\n')
        svg.write("</svg>\n")


def recovery_sets(home):
    """The recovery sets the program keeps below `home`, each as the objects (XML elements) of its
    pages in page order; a set whose files are being written aside and renamed is passed over."""
    sets = []
    for index in (home / ".local" / "state").rglob("_talvoauto_0"):
        try:
            files = [index.parent / page.get("f") for page in ElementTree.parse(index).getroot().iter("page")]
            sets.append([page_file_objects(path) for path in files])
        except (ElementTree.ParseError, OSError, TypeError):
            continue
    return sets


def page_file_objects(path):
    """The objects of a recovery page file, in order."""
    objects = ElementTree.parse(path).getroot().find(".//page/objects")
    return [] if objects is None else list(objects)


def library_rows(home, *columns):
    """The rows of My Library's index below `home`, sorted, each the named columns, leaving out the
    built-in basic shapes."""
    index = next(home.rglob("Designs.dat"))
    with sqlite3.connect(index) as db:
        return sorted(db.execute(f"SELECT {', '.join(columns)} FROM files WHERE fname NOT LIKE 'Basic%'"))


def check(condition, message):
    if not condition:
        raise JourneyFailure(message)
