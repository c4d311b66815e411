"""Jobs from the local network for a network cutter that has gone: the window stays the user's.

The user's cutter hangs off the network at a fixed port. It cuts one job, then goes: its address
now drops every connection request unanswered, as a cutter switched off behind a router does. The
user starts the Local Network Server, and a sender on the network keeps sending cut jobs for that
cutter, one every two seconds.

Checked: the first job brings up the Working window while the cutter is tried, then the one
"Cutter Not Found" window. Once it is answered, the jobs that keep arriving are tried again
without a word: no Working window and no message comes up for them, so the main window stays
the user's all the while it is watched. A cutter that comes back then takes the next job.
"""

import os
import shutil
import socket
import subprocess
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from marlo_session import SKIPPED, Session, check, parse_arguments, write_squares  # noqa: E402

CUTTER_PORT = 9100  # the network cutters' fixed port
WATCHED_SECONDS = 45  # three holds; a retry run through the Working window takes 15 s of them
SOURCE = Path(__file__).resolve().parents[2]


def enter_private_network():
    """Returns in network and mount namespaces of the journey's own, beside a private Avahi daemon
    (the server publishes itself through one) and with a loopback where the cutter's port is ours."""
    if os.environ.get("MARLO_PRIVATE_AVAHI") == "1":
        return
    needed = ("unshare", "dbus-daemon", "avahi-daemon", "avahi-browse", "ss")
    if os.geteuid() != 0 or not all(shutil.which(program) for program in needed):
        print("needs root, " + ", ".join(needed) + ": the journey cannot run")
        sys.exit(SKIPPED)
    script = SOURCE / "tests" / "cutting" / "network" / "private_avahi.sh"
    done = subprocess.run(["unshare", "-n", "-m", "bash", str(script), sys.executable, *sys.argv])
    sys.exit(done.returncode)


class GoneCutter:
    """The cutter's port once the cutter has gone: its queue of connections waiting to be
    accepted is full, so the system drops every further request unanswered."""

    def __init__(self, port):
        self.listener = socket.socket()
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", port))
        self.listener.listen(0)
        self.waiting = []
        for _ in range(2):
            waiting = socket.socket()
            waiting.setblocking(False)
            waiting.connect_ex(("127.0.0.1", port))
            self.waiting.append(waiting)

    def close(self):
        for waiting in self.waiting:
            waiting.close()
        self.listener.close()


class BackCutter:
    """The cutter back on the network: it takes connections and keeps their bytes."""

    def __init__(self, port):
        self.server = socket.create_server(("127.0.0.1", port))
        self.received = bytearray()
        self.lock = threading.Lock()
        threading.Thread(target=self._serve, daemon=True).start()

    def close(self):
        self.server.shutdown(socket.SHUT_RDWR)  # wakes the accept, which ends the thread
        self.server.close()

    def _serve(self):
        while True:
            try:
                connection, _ = self.server.accept()
            except OSError:
                return
            with connection:
                while chunk := connection.recv(65536):
                    with self.lock:
                        self.received.extend(chunk)

    def bytes(self):
        with self.lock:
            return bytes(self.received)


def cut_job(data):
    session = (f'<xml><talvo_cut_session><cutter company="ostral" /><data c="{data}" />'
               '</talvo_cut_session></xml>')
    return f"cmd:cutjob;{len(session)};{session}".encode()


def server_port(pid):
    """The port the program's server listens on."""
    listed = subprocess.run(["ss", "-Hltnp"], capture_output=True, text=True).stdout
    for line in listed.splitlines():
        if f"pid={pid}," in line:
            return int(line.split()[3].rsplit(":", 1)[1])
    return None


def main():
    arguments = parse_arguments(__doc__)
    enter_private_network()
    with Session(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        drawing = s.work / "squares.svg"
        write_squares(drawing, 1, columns=1, pitch=400, side=300, inches=2, units=1000)
        s.start_program()
        s.add_cutter_model("Pradi")  # the first Pradi model, a cutter with a network port
        s.import_file(drawing)
        s.wait_window(r"^\*.* - Marlo$", "the imported drawing")

        # One cut while the cutter is there, which keeps its connection in the cutter's settings.
        cutter = BackCutter(CUTTER_PORT)
        s.choose_connection(s.open_cut_window(), "TCP", "127.0.0.1")
        s.key("Tab", "Return")
        s.wait_until("the cut at the cutter", lambda: b"IN" in cutter.bytes(), 30)
        s.focus(r"^Marlo$", "the message that the cut was sent")
        s.key("Return")
        s.wait_closed(r"^Marlo$", "the message")
        cutter.close()
        gone = GoneCutter(CUTTER_PORT)

        s.menu("c", "l")
        window = s.focus(r"^Local Network Server$", "the server window")
        s.click_content(window, 57, 158)  # Start Server
        s.wait_closed(r"^Local Network Server$", "the server window")
        port = server_port(s.program.pid)
        check(port is not None, "the server listens on no port")

        sender = socket.create_connection(("127.0.0.1", port))
        sending = threading.Event()
        sending.set()

        def keep_sending():
            while sending.is_set():
                sender.sendall(cut_job("SU47"))
                time.sleep(2)

        threading.Thread(target=keep_sending, daemon=True).start()
        s.wait_window(r"^Working$", "the Working window for the first job")
        s.wait_window(r"^Cutter Not Found$", "the message that the cutter was not found", timeout=40)
        s.screenshot("not-found.png")
        s.focus(r"^Cutter Not Found$", "the message that the cutter was not found")
        s.key("Return")
        s.wait_closed(r"^Cutter Not Found$", "the message")

        s.note(f"watching the window for {WATCHED_SECONDS} s while jobs keep coming")
        held = 0.0
        messages = 0
        end = time.monotonic() + WATCHED_SECONDS
        looked = time.monotonic()
        while looked < end:
            working = bool(s.find_windows(r"^Working$"))
            now = time.monotonic()
            if working:
                held += now - looked  # up since the last look, near enough
            looked = now
            if s.find_windows(r"^Cutter Not Found$|^Marlo$"):
                messages += 1
                s.screenshot("message.png")
                s.key("Return")
            time.sleep(0.1)
        (s.out / "held.txt").write_text(f"Working window up {held:.1f} s of {WATCHED_SECONDS} s\n")
        check(messages == 0, f"{messages} messages came up for the jobs after the first")
        check(held < 1.0,
              f"the Working window took the main window for {held:.1f} s of {WATCHED_SECONDS} s")

        # Back on the network, the cutter takes the next job.
        gone.close()
        cutter = BackCutter(CUTTER_PORT)
        s.wait_until("a job at the cutter that came back", lambda: b"IN;" in cutter.bytes(), 60)
        sending.clear()
        s.screenshot("back.png")


if __name__ == "__main__":
    main()
