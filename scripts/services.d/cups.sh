#!/usr/bin/env bash
# A private print system for the print-queue tests: cupsd on 127.0.0.1:8631 with two raw queues,
# Office_Cutter and Cutter1, whose jobs land byte for byte in build/services/cups/out/QUEUE.prn.
# Nothing of the machine's own print system is touched.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
root="$top/build/services/cups"
port=8631

stop() {
  if [[ -f $root/cupsd.pid ]]; then
    kill "$(cat "$root/cupsd.pid")" 2>/dev/null || true
    rm -f "$root/cupsd.pid"
  fi
}

start() {
  command -v cupsd >/dev/null || { echo "cups.sh: cupsd is not installed" >&2; return 0; }
  stop
  rm -rf "$root"
  mkdir -p "$root"/{spool,cache,state,log,tmp,out,serverbin/backend}
  chmod 0755 "$root" "$root/serverbin" "$root/serverbin/backend"
  ln -s /usr/lib/cups/daemon "$root/serverbin/daemon"
  cat >"$root/serverbin/backend/capture" <<'BACKEND'
#!/bin/sh
# Writes the job, byte for byte, to the file the device URI names (capture:/path).
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "File capture"'; exit 0; fi
out=${DEVICE_URI#capture:}
if [ -n "${6:-}" ]; then cat "$6" >"$out.part"; else cat >"$out.part"; fi
mv "$out.part" "$out"
BACKEND
  chmod 0700 "$root/serverbin/backend/capture"
  cat >"$root/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$root/cups-files.conf" <<CONF
ServerRoot $root
RequestRoot $root/spool
CacheDir $root/cache
StateDir $root/state
TempDir $root/tmp
ServerBin $root/serverbin
DataDir /usr/share/cups
ErrorLog $root/log/error_log
AccessLog $root/log/access_log
PageLog $root/log/page_log
Printcap $root/printcap
CONF
  : >"$root/printers.conf"
  for queue in Office_Cutter Cutter1; do
    cat >>"$root/printers.conf" <<CONF
<Printer $queue>
Info $queue
DeviceURI capture:$root/out/$queue.prn
State Idle
Accepting Yes
Shared No
</Printer>
CONF
  done
  cupsd -f -c "$root/cupsd.conf" -s "$root/cups-files.conf" >/dev/null 2>&1 &
  echo $! >"$root/cupsd.pid"
  for _ in $(seq 50); do
    (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && return 0
    sleep 0.1
  done
  echo "cups.sh: cupsd did not start; see $root/log/error_log" >&2
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: cups.sh start|stop" >&2; exit 2 ;;
esac
