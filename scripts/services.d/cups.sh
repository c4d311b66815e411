#!/usr/bin/env bash
# A private print system for the print-queue tests: cupsd on 127.0.0.1 with three raw queues,
# Office_Cutter, Cutter1 and Restart_Cutter, whose jobs land byte for byte in
# SERVICES/cups/out/QUEUE.prn (each for tests of its own, which read what lands there), and three
# printers that print nothing (see below). SERVICES is the services folder of the build whose tests use it (scripts/test-services sets
# MARLO_SERVICES_DIR; build/services by default). Nothing of the machine's own print system is
# touched.
#
# Each build folder's cupsd listens on a free port of its own, written to SERVICES/cups/server as
# HOST:PORT once that cupsd (and no other) listens there: test runs of several build folders at
# once must never hand their jobs to another one's print system.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
root="${MARLO_SERVICES_DIR:-$top/build/services}/cups"

stop() {
  local pid
  for pid in "$root/cupsd.pid" "$root/far/cupsd.pid"; do
    if [[ -f $pid ]]; then
      kill "$(cat "$pid")" 2>/dev/null || true
      rm -f "$pid"
    fi
  done
  rm -f "$root/server"
}

start() {
  command -v cupsd >/dev/null || { echo "cups.sh: cupsd is not installed" >&2; return 0; }
  # Another program may take the chosen port before cupsd does: then a new port is tried.
  for _ in 1 2 3; do
    launch && return 0
  done
  echo "cups.sh: cupsd did not start; see $root/log/error_log" >&2
}

launch() {
  stop
  rm -rf "$root"
  local port
  port=$(free_port)
  mkdir -p "$root"/{spool,cache,state,log,tmp,out,ppd,serverbin/backend}
  chmod 0755 "$root" "$root/serverbin" "$root/serverbin/backend"
  ln -s /usr/lib/cups/daemon "$root/serverbin/daemon"
  ln -s /usr/lib/cups/backend/ipp "$root/serverbin/backend/ipp"
  cat >"$root/serverbin/backend/capture" <<'BACKEND'
#!/bin/sh
# Writes the job, byte for byte, to the file the device URI names (capture:/path).
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "File capture"'; exit 0; fi
out=${DEVICE_URI#capture:}
if [ -n "${6:-}" ]; then cat "$6" >"$out.part"; else cat >"$out.part"; fi
mv "$out.part" "$out"
BACKEND
  chmod 0700 "$root/serverbin/backend/capture"
  cat >"$root/serverbin/backend/jam" <<'BACKEND'
#!/bin/sh
# A printer whose paper jams on every job: it takes the job and fails it.
if [ $# -eq 0 ]; then echo 'direct jam "Unknown" "Jammed printer"'; exit 0; fi
cat "${6:-/dev/stdin}" >/dev/null
echo "ERROR: Paper jam in tray 1" >&2
exit 1
BACKEND
  chmod 0700 "$root/serverbin/backend/jam"
  cat >"$root/serverbin/backend/slow" <<'BACKEND'
#!/bin/sh
# A printer that takes its time: a job stays at it for a minute unless it is cancelled.
if [ $# -eq 0 ]; then echo 'direct slow "Unknown" "Slow printer"'; exit 0; fi
cat "${6:-/dev/stdin}" >/dev/null
sleep 60
BACKEND
  chmod 0700 "$root/serverbin/backend/slow"
  write_conf "$root" "$port"
  : >"$root/printers.conf"
  for queue in Office_Cutter Cutter1 Restart_Cutter; do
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
  # Print queues that do not print what they are given. Paper_Printer is a PostScript printer on
  # a print system without filters: it refuses a PDF job outright. The two jammed printers take
  # the job and fail it: the first gives the job up, the second stops itself with the job waiting.
  # Slow_Printer works at each job for a minute. The cutter queues of the same names fail cut jobs
  # the same ways, apart from the print tests' queues, and Closed_Cutter takes no jobs at all.
  # Busy_Printer, Busy_Cutter and Unwatched_Cutter are slow too, each for a test of its own: tests
  # running at once never meet each other's jobs. Three raw queues print what they are given:
  # Sheet_Printer as it is, while Scaled_Printer scales everything to 70 % and Fitting_Printer fits
  # it to the paper, unless a job says otherwise. Remote_Cutter hands its jobs over IPP to
  # Far_Cutter, as a queue whose cutter hangs off another computer's print server does, and
  # Remote_Jammed_Cutter to Jammed_Cutter, which gives them up. Gone_Cutter and Gone_Printer hand
  # them to a computer that no longer answers (a port nothing listens on), and Silent_Cutter to
  # one whose print server is whatever a test listens with on the port of its device, as
  # Silent_Printer does for the print tests on a port of its own. Held_Cutter
  # holds every job until it is released. Remote_Busy_Cutter hands its jobs to Far_Busy_Cutter, slow
  # too, so that a test can keep one waiting on the far queue, and Remote_Held_Cutter to
  # Far_Held_Cutter, which holds them as Held_Cutter does; Remote_Held_Printer and Far_Held_Printer
  # do the same for the print tests. Remote_Forgetful_Cutter hands them to
  # Forgetful_Cutter on a second print server that keeps no job history (far_server). Unwaiting_Cutter
  # hands them to Far_Slow_Cutter, slow as Far_Busy_Cutter is (each far queue serves one test, which
  # looks for its cut as that queue's newest job), and is done with each once that queue has it.
  # Hanging_Cutter is slow as Slow_Cutter is, for the one test that reaches it through a print
  # server that stops answering mid-job and leaves jobs on it that no other test should take for
  # its own newest.
  cat >"$root/ppd/Paper_Printer.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PAPER.PPD"
*Manufacturer: "Marlo Tests"
*Product: "(Paper Printer)"
*ModelName: "Marlo Tests Paper Printer"
*ShortNickName: "Paper Printer"
*NickName: "Marlo Tests Paper Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*OpenUI *PageSize/Media Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4/A4: "8.5 8.5 586.5 833.5"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
PPD
  local uri policy option accepting gone silent silent_printer far
  gone=$(unhanded_port)
  silent=$(unhanded_port)
  silent_printer=$(unhanded_port)
  far=$(free_port)
  far_server "$far"
  for queue in Paper_Printer Jammed_Printer Stopping_Printer Slow_Printer Sheet_Printer Scaled_Printer \
    Fitting_Printer Jammed_Cutter Stopping_Cutter Slow_Cutter Closed_Cutter Busy_Printer Busy_Cutter \
    Unwatched_Cutter Far_Cutter Remote_Cutter Gone_Cutter Gone_Printer Held_Cutter Remote_Jammed_Cutter Silent_Cutter \
    Far_Busy_Cutter Remote_Busy_Cutter Far_Slow_Cutter Far_Held_Cutter Remote_Held_Cutter Remote_Forgetful_Cutter \
    Far_Held_Printer Remote_Held_Printer Silent_Printer \
    Unwaiting_Cutter Hanging_Cutter; do
    option="" accepting=Yes
    case $queue in
      Paper_Printer) uri="capture:$root/out/$queue.prn" policy=abort-job ;;
      Jammed_Printer) uri="jam:/tray1" policy=abort-job ;;
      Stopping_Printer) uri="jam:/tray1" policy=stop-printer ;;
      Slow_Printer | Busy_Printer | Busy_Cutter | Unwatched_Cutter | Far_Busy_Cutter | Far_Slow_Cutter) uri="slow:/" policy=abort-job ;;
      Sheet_Printer) uri="capture:$root/out/$queue.prn" policy=abort-job ;;
      Scaled_Printer) uri="capture:$root/out/$queue.prn" policy=abort-job option="scaling 70" ;;
      Fitting_Printer) uri="capture:$root/out/$queue.prn" policy=abort-job option="fit-to-page true" ;;
      Jammed_Cutter) uri="jam:/tray1" policy=abort-job ;;
      Stopping_Cutter) uri="jam:/tray1" policy=stop-printer ;;
      Slow_Cutter | Hanging_Cutter) uri="slow:/" policy=abort-job ;;
      Closed_Cutter) uri="capture:$root/out/$queue.prn" policy=abort-job accepting=No ;;
      Far_Cutter) uri="capture:$root/out/$queue.prn" policy=abort-job ;;
      Remote_Cutter) uri="ipp://127.0.0.1:$port/printers/Far_Cutter" policy=abort-job ;;
      Gone_Cutter | Gone_Printer) uri="ipp://127.0.0.1:$gone/printers/$queue" policy=abort-job ;;
      Held_Cutter | Far_Held_Cutter | Far_Held_Printer) uri="capture:$root/out/$queue.prn" policy=abort-job option="job-hold-until indefinite" ;;
      Remote_Jammed_Cutter) uri="ipp://127.0.0.1:$port/printers/Jammed_Cutter" policy=abort-job ;;
      Silent_Cutter) uri="ipp://127.0.0.1:$silent/printers/$queue" policy=abort-job ;;
      Silent_Printer) uri="ipp://127.0.0.1:$silent_printer/printers/$queue" policy=abort-job ;;
      Remote_Busy_Cutter) uri="ipp://127.0.0.1:$port/printers/Far_Busy_Cutter" policy=abort-job ;;
      Remote_Held_Cutter) uri="ipp://127.0.0.1:$port/printers/Far_Held_Cutter" policy=abort-job ;;
      Remote_Held_Printer) uri="ipp://127.0.0.1:$port/printers/Far_Held_Printer" policy=abort-job ;;
      Remote_Forgetful_Cutter) uri="ipp://127.0.0.1:$far/printers/Forgetful_Cutter" policy=abort-job ;;
      Unwaiting_Cutter) uri="ipp://127.0.0.1:$port/printers/Far_Slow_Cutter?waitjob=false" policy=abort-job ;;
    esac
    cat >>"$root/printers.conf" <<CONF
<Printer $queue>
Info $queue
DeviceURI $uri
State Idle
Accepting $accepting
Shared No
ErrorPolicy $policy
${option:+Option $option}
</Printer>
CONF
  done
  if run_cupsd "$root/far" "$far" && run_cupsd "$root" "$port"; then
    echo "127.0.0.1:$port" >"$root/server"
    return 0
  fi
  stop
  return 1
}

# The other computer's print server of the Forgetful queues, set to keep no job history: it forgets
# each job as it ends. Its queue Forgetful_Cutter writes its jobs to SERVICES/cups/out as well.
far_server() {
  local dir=$root/far
  mkdir -p "$dir"/{spool,cache,state,log,tmp,serverbin/backend}
  chmod 0755 "$dir" "$dir/serverbin" "$dir/serverbin/backend"
  ln -s /usr/lib/cups/daemon "$dir/serverbin/daemon"
  cp "$root/serverbin/backend/capture" "$dir/serverbin/backend/capture"
  write_conf "$dir" "$1" "PreserveJobHistory No"
  cat >"$dir/printers.conf" <<CONF
<Printer Forgetful_Cutter>
Info Forgetful_Cutter
DeviceURI capture:$root/out/Forgetful_Cutter.prn
State Idle
Accepting Yes
Shared No
ErrorPolicy abort-job
</Printer>
CONF
}

# cupsd.conf and cups-files.conf of a print server below DIR that listens on 127.0.0.1:PORT, with
# EXTRA as a further line of cupsd.conf.
write_conf() {
  local dir=$1 port=$2 extra=${3:-}
  cat >"$dir/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
$extra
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
  cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ServerBin $dir/serverbin
DataDir /usr/share/cups
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/printcap
CONF
}

# Starts the print server below DIR and waits until it listens on PORT.
run_cupsd() {
  local dir=$1 port=$2
  cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >/dev/null 2>&1 &
  local pid=$!
  echo "$pid" >"$dir/cupsd.pid"
  for _ in $(seq 100); do
    # A cupsd that could not take the port keeps running without listening: its log says so.
    grep -q "Unable to open listen socket" "$dir/log/error_log" 2>/dev/null && return 1
    # Whatever took the port first answers a connection too; only our own cupsd's listener counts.
    listens "$pid" "$port" && return 0
    sleep 0.1
  done
  return 1
}

# True when process PID listens on 127.0.0.1:PORT.
listens() {
  ss -Hltnp "src 127.0.0.1 and sport = :$2" 2>/dev/null | grep -q "pid=$1,"
}

# A port nothing listens on now; cupsd takes it a moment later (start checks that it did).
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# A port nothing listens on now, below the range the kernel hands out to connections and to
# listeners that ask for any port: the far ends of Gone_Cutter and Silent_Cutter stay free for
# the test that listens there while other tests open connections by the thousand.
unhanded_port() {
  python3 - <<'PY'
import random, socket
low = int(open("/proc/sys/net/ipv4/ip_local_port_range").read().split()[0])
for _ in range(100):
    port = random.randrange(10000, max(low, 10001))
    try:
        with socket.socket() as s:
            s.bind(("127.0.0.1", port))
        print(port)
        break
    except OSError:
        continue
else:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        print(s.getsockname()[1])
PY
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: cups.sh start|stop" >&2; exit 2 ;;
esac
