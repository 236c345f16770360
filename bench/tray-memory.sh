#!/usr/bin/env bash
# Resident memory of the tray program after start-up, idle, with only the tray icon (no window
# open), on a generated corpus of session logs that has already been scanned. Target on 1 GB:
# at most 60 MB.
#
# Runs in the current desktop session (DISPLAY and a session bus with a tray host, for example
# /work/shared/tools/try-desktop): writes the corpus into a temporary HOME, scans it with
# --scan-analytics, starts the installed production copy, waits, prints VmRSS and VmHWM of the
# idle process and how many wake-ups (voluntary context switches) it had while idle, then ends it.
#
# Usage: bench/tray-memory.sh --tarnwick PATH [--mb N] [--idle SECONDS] [--keep DIR]
#   --tarnwick PATH the installed production copy (`<prefix>/bin/tarnwick` of a release build)
#   --mb N          corpus size in MB (default 1000)
#   --idle SECONDS  how long it idles before it is measured (default 20)
#   --keep DIR      use DIR as HOME and keep it (a corpus already there is reused)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

mb=1000
idle=20
tarnwick=""
keep=""
while [ $# -gt 0 ]; do
    case "$1" in
    --tarnwick) tarnwick=$2; shift 2 ;;
    --mb) mb=$2; shift 2 ;;
    --idle) idle=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d' >&2; exit 2 ;;
    esac
done
[ -x "$tarnwick" ] || { echo "tray-memory: give the installed production copy with --tarnwick" >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || { echo "tray-memory: needs a desktop session (DISPLAY)" >&2; exit 2; }

if [ -n "$keep" ]; then
    home=$keep
    mkdir -p "$home"
else
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
fi
run() { env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$home" "$@"; }

if [ ! -d "$home/.codex" ]; then
    python3 "$root/../shared/bench/make-corpus.py" "$home" --mb "$mb" >/dev/null
fi
run "$tarnwick" --scan-analytics >/dev/null 2>&1

env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$home" "$tarnwick" >/dev/null 2>&1 &
pid=$!
# Let the start-up refresh, the history check and the first drawing settle.
sleep 8
switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/status"; }
before=$(switches)
sleep "$idle"
after=$(switches)
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "corpus ${mb} MB, idle ${idle} s: VmRSS $((rss / 1024)) MB, VmHWM $((hwm / 1024)) MB," \
    "wake-ups while idle $((after - before))"
