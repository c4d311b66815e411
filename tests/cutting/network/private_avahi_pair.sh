#!/usr/bin/env bash
# Runs a command as private_avahi.sh does, beside a private dbus-daemon and avahi-daemon, with a
# second host on a virtual cable: a network namespace of its own, with daemons of its own, that
# publishes a service of the type given as the first argument under this host's name
# (marlo-here). Start it with `unshare -n -m -u`; nothing leaves the two namespaces.
set -euo pipefail
type=$1
shift
mount -t tmpfs tmpfs /run
mkdir -p /run/netns
hostname marlo-here
ip link set lo up
ip netns add other
ip link add here type veth peer name there
ip link set there netns other
ip addr add 10.77.0.1/24 dev here
ip link set here up
ip netns exec other ip addr add 10.77.0.2/24 dev there
ip netns exec other ip link set there up

daemons='
    mkdir -p /run/dbus /run/avahi-daemon
    chown avahi:avahi /run/avahi-daemon
    dbus-daemon --system --fork
    for _ in $(seq 50); do [[ -S /run/dbus/system_bus_socket ]] && break; sleep 0.1; done
    avahi-daemon --daemonize --no-chroot --no-rlimits
    for _ in $(seq 50); do avahi-browse -a -t -p >/dev/null 2>&1 && break; sleep 0.1; done'
# Every process of the other namespace, and this side's daemons, are ended by their ids however
# the command ends: the daemons would otherwise outlive it.
cleanup() {
    avahi-daemon --kill 2>/dev/null || true
    [[ -n ${dbus_pid:-} ]] && kill "$dbus_pid" 2>/dev/null || true
    for pid in $(ip netns pids other 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
ip netns exec other unshare -m -u bash -c "
    mount -t tmpfs tmpfs /run
    hostname marlo-there
    $daemons
    exec avahi-publish -s marlo-here '$type' 4242" >/dev/null 2>&1 &

mkdir -p /run/dbus /run/avahi-daemon
chown avahi:avahi /run/avahi-daemon
dbus_pid=$(dbus-daemon --system --fork --print-pid)
for _ in $(seq 50); do [[ -S /run/dbus/system_bus_socket ]] && break; sleep 0.1; done
avahi-daemon --daemonize --no-chroot --no-rlimits
for _ in $(seq 100); do
    avahi-browse -t -p "$type" 2>/dev/null | grep -q ';marlo-here;' && break
    sleep 0.1
done
status=0
MARLO_PRIVATE_AVAHI=pair "$@" || status=$?
exit "$status"
