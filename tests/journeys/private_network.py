"""A loopback of the journey's own, so a fake cutter can listen on the port a cutter model fixes
(9100) while other builds run the same journey.

The journey re-runs itself in new user and network namespaces, where the loopback is private and
down until we raise it. Where namespaces are not allowed, it runs on the machine's loopback and
takes a lock on the port instead, so two journeys on one machine take turns.
"""

import fcntl
import os
import socket
import struct
import subprocess
import sys

_MARKER = "MARLO_JOURNEY_PRIVATE_NETWORK"
_SIOCGIFFLAGS = 0x8913
_SIOCSIFFLAGS = 0x8914
_IFF_UP = 0x1


def enter(port):
    """Returns in a process where 127.0.0.1:`port` is ours to listen on."""
    if os.environ.get(_MARKER) == "1":
        _raise_loopback()
        return
    if os.environ.get(_MARKER) != "shared":
        probe = subprocess.run(["unshare", "--user", "--map-root-user", "--net", "true"],
                               capture_output=True)
        if probe.returncode == 0:
            env = dict(os.environ, **{_MARKER: "1"})
            done = subprocess.run(["unshare", "--user", "--map-root-user", "--net", sys.executable,
                                   *sys.argv], env=env)
            sys.exit(done.returncode)
    os.environ[_MARKER] = "shared"
    lock = open(f"/tmp/marlo-journey-port-{port}.lock", "w")
    fcntl.flock(lock, fcntl.LOCK_EX)  # held until the journey's process ends
    globals()["_held_lock"] = lock


def _raise_loopback():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as control:
        request = struct.pack("16sh22x", b"lo", 0)
        flags = struct.unpack("16sh22x", fcntl.ioctl(control, _SIOCGIFFLAGS, request))[1]
        fcntl.ioctl(control, _SIOCSIFFLAGS, struct.pack("16sh22x", b"lo", flags | _IFF_UP))
