#!/usr/bin/env bash
# Runs a command beside a private dbus-daemon and avahi-daemon, inside network and mount
# namespaces of its own (start it with `unshare -n -m`): only the loopback interface exists, so
# nothing is announced beyond this machine.
set -euo pipefail
mount -t tmpfs tmpfs /run
mkdir -p /run/dbus /run/avahi-daemon
chown avahi:avahi /run/avahi-daemon
ip link set lo up
ip link set lo multicast on
# Both daemons leave the namespaces' first process behind, so they are ended by their ids
# however the command ends: otherwise each run would leave a daemon running for good.
dbus_pid=$(dbus-daemon --system --fork --print-pid)
trap 'avahi-daemon --kill 2>/dev/null || true; kill "$dbus_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [[ -S /run/dbus/system_bus_socket ]] && break; sleep 0.1; done
avahi-daemon --daemonize --no-chroot --no-rlimits
for _ in $(seq 50); do avahi-browse -a -t -p >/dev/null 2>&1 && break; sleep 0.1; done
status=0
MARLO_PRIVATE_AVAHI=1 "$@" || status=$?
exit "$status"
