"""Fake cutters that keep every byte the program sends them."""

import os
import socket
import threading
import tty


class SerialCutter:
    """A cutter behind a pseudo-terminal: the program opens `path` as its serial port."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)  # the line passes bytes as they are, as a cutter's port does
        self.path = os.ttyname(self.slave)
        self.data = bytearray()
        self.lock = threading.Lock()
        self.reading = threading.Event()
        self.reading.set()
        threading.Thread(target=self._read, daemon=True).start()

    def hold(self):
        """Stops reading, as a cutter whose buffer is full: the line fills and writes wait."""
        self.reading.clear()

    def drain(self):
        """Reads again, as the cutter works through its buffer."""
        self.reading.set()

    def _read(self):
        while True:
            self.reading.wait()
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.data.extend(chunk)

    def received(self):
        with self.lock:
            return bytes(self.data)


class NetworkCutter:
    """Listens on the loopback and keeps the bytes of each connection: one job per connection."""

    def __init__(self, port):
        self.server = socket.create_server(("127.0.0.1", port))
        self.jobs = []
        self.lock = threading.Lock()
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            connection, _ = self.server.accept()
            with self.lock:
                self.jobs.append(bytearray())
                job = self.jobs[-1]
            threading.Thread(target=self._receive, args=(connection, job), daemon=True).start()

    def _receive(self, connection, job):
        with connection:
            while chunk := connection.recv(65536):
                with self.lock:
                    job.extend(chunk)
        with self.lock:
            job.extend(b"\0")  # the connection closed: the job is complete

    def finished_jobs(self):
        with self.lock:
            return [bytes(job[:-1]) for job in self.jobs if job.endswith(b"\0")]
