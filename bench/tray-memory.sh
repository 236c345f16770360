#!/usr/bin/env bash
# A day of the tray program, measured: resident memory, threads, wake-ups of all its threads and
# CPU, on a generated corpus of session logs. The tray scans the logs itself, as it does at a
# login after a day of coding: the corpus is indexed once by --rebuild-analytics ("yesterday"),
# then new log lines are appended before the tray starts and before each history refresh.
#
# Variants (all by default, in this order; --variants picks some):
#   startup   RSS, peak RSS and threads 20 s after the tray's own start-up scan settled. Target on
#             1 GB: RSS at most 60 MB.
#   idle      wake-ups (context switches) of all threads, those that come and go included, and
#             CPU over --idle seconds with nothing new (bench/wakeups.py), grouped into bursts:
#             each timer tick (the 60 s one, the history refresh) is one burst. Target: no
#             wake-up outside them (at most 1 a minute). Also whether a history refresh that
#             finds nothing new rewrites the saved report (it should not).
#   day       before each of --ticks history refreshes, --grow MB of new lines are appended to
#             the logs (a new Codex session and a growing Claude one); RSS 20 s after each
#             refresh saved its report. Target: at most 70 MB each.
#   session   opens the dashboard, visits every tab and every settings section, closes it; RSS
#             60 s later, three times. Target: at most 75 MB after each.
#   dashboard an open, untouched dashboard: CPU per tab over --window seconds (target at most
#             0.5 % of a core on every tab; run it with a long --history-interval, or a refresh
#             lands in a window), then covered by another window and minimised (0 %),
#             and the first repaint after a hover and after a tab switch in the real window,
#             timed through XTEST and XDamage (bench/first-repaint.py; target one 60 Hz frame).
#
# Runs in the current desktop session (DISPLAY and a session bus with a tray host, for example
# /work/shared/tools/try-desktop; xdotool and xmessage). The history refreshes come every
# --history-interval seconds (TARNWICK_BENCH_HISTORY_INTERVAL; the real 900 s otherwise).
#
# Usage: bench/tray-memory.sh --tarnwick PATH [--mb N] [--keep DIR] [--variants LIST]
#        [--ticks N] [--grow MB] [--idle SECONDS] [--window SECONDS] [--history-interval SECONDS]
#   --tarnwick PATH  the installed production copy (`<prefix>/bin/tarnwick` of a release build)
#   --mb N           corpus size in MB (default 1000)
#   --keep DIR       use DIR as HOME and keep it (a corpus and index already there are reused)
#   --variants LIST  comma-separated, from: startup,idle,day,session,dashboard
#   --ticks N        history refreshes with new logs in the day variant (default 3)
#   --grow MB        new log bytes appended before each (default 0.3)
#   --idle SECONDS   the idle variant's length (default 180)
#   --window SECONDS each CPU measurement of the dashboard (default 20)
#   --history-interval SECONDS  (default 120)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

mb=1000
keep=""
tarnwick=""
variants="startup,idle,day,session,dashboard"
ticks=3
grow=0.3
idle=180
window=20
interval=120
while [ $# -gt 0 ]; do
    case "$1" in
    --tarnwick) tarnwick=$2; shift 2 ;;
    --mb) mb=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --variants) variants=$2; shift 2 ;;
    --ticks) ticks=$2; shift 2 ;;
    --grow) grow=$2; shift 2 ;;
    --idle) idle=$2; shift 2 ;;
    --window) window=$2; shift 2 ;;
    --history-interval) interval=$2; shift 2 ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d' >&2; exit 2 ;;
    esac
done
[ -x "$tarnwick" ] || { echo "tray-memory: give the installed production copy with --tarnwick" >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || { echo "tray-memory: needs a desktop session (DISPLAY)" >&2; exit 2; }
wants() { [[ ",$variants," == *",$1,"* ]]; }

if [ -n "$keep" ]; then
    home=$(realpath -m "$keep")
    mkdir -p "$home"
else
    home=$(mktemp -d)
fi
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
    [ -n "$keep" ] || rm -rf "$home"
}
trap cleanup EXIT
run() { env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$home" "$@"; }

corpus="$root/../shared/bench/make-corpus.py"
[ -f "$corpus" ] || corpus="$root/../../shared/bench/make-corpus.py"
[ -f "$corpus" ] || { echo "tray-memory: make-corpus.py not found beside the checkout" >&2; exit 2; }
if [ ! -d "$home/.codex" ]; then
    echo "writing a ${mb} MB corpus" >&2
    python3 "$corpus" "$home" --mb "$mb" >/dev/null
fi
# New lines for the day come from a second corpus of other sessions.
if [ ! -d "$home/.bench-new/.codex" ]; then
    python3 "$corpus" "$home/.bench-new" --mb 40 --seed 7 >/dev/null
fi
report="$home/.local/share/Tarnwick/analytics-report-v3.json"
if [ ! -f "$report" ]; then
    echo "indexing the corpus once (yesterday)" >&2
    run "$tarnwick" --rebuild-analytics >/dev/null 2>&1
fi

# Appends about $1 MB of whole lines from the second corpus: to a growing Codex session under
# today's folder and to a growing Claude session, continuing where the last call stopped.
append_logs() {
    python3 - "$home" "$1" <<'PY'
import json, os, sys, time
home, megabytes = sys.argv[1], float(sys.argv[2])
state_file = os.path.join(home, ".bench-new", "state.json")
state = json.load(open(state_file)) if os.path.exists(state_file) else {}
def sources(kind, root):
    out = []
    for folder, _, files in os.walk(os.path.join(home, ".bench-new", root)):
        out += [os.path.join(folder, f) for f in files if f.endswith(".jsonl")]
    return sorted(out)
today = time.strftime("%Y/%m/%d")
targets = {
    "codex": (sources("codex", ".codex/sessions"), os.path.join(home, ".codex/sessions", today)),
    "claude": (sources("claude", ".claude/projects"), os.path.join(home, ".claude/projects/-home-dev-bench-day")),
}
for kind, (files, folder) in targets.items():
    budget = int(megabytes * 1e6 / 2)
    at = state.setdefault(kind, {"file": 0, "offset": 0, "target": 0})
    os.makedirs(folder, exist_ok=True)
    while budget > 0 and at["file"] < len(files):
        source = files[at["file"]]
        with open(source, "rb") as f:
            f.seek(at["offset"])
            chunk = f.read(budget)
        if len(chunk) == budget and b"\n" in chunk:
            chunk = chunk[: chunk.rindex(b"\n") + 1]
        if not chunk:
            at["file"] += 1
            at["offset"] = 0
            at["target"] += 1
            continue
        name = "rollout-bench-day-%d.jsonl" % at["target"] if kind == "codex" else "bench-day-%d.jsonl" % at["target"]
        with open(os.path.join(folder, name), "ab") as out:
            out.write(chunk)
        at["offset"] += len(chunk)
        budget -= len(chunk)
json.dump(state, open(state_file, "w"))
PY
}

status() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status"; }
mb_of() { echo $(( ($1 + 512) / 1024 )); }
threads() { ls "/proc/$pid/task" | wc -l; }
report_stamp() { stat -c '%i %Y.%y' "$report" 2>/dev/null || echo none; }
# Waits (at most $1 s) until the saved report differs from the stamp $2.
wait_report() {
    local deadline=$((SECONDS + $1))
    while [ "$(report_stamp)" = "$2" ]; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 1
    done
}
say() { printf '%s\n' "$*"; }
memory() {
    echo "VmRSS $(mb_of "$(status "$pid" VmRSS)") MB (anonymous $(mb_of "$(status "$pid" RssAnon)") MB)," \
        "VmHWM $(mb_of "$(status "$pid" VmHWM)") MB, threads $(threads)"
}

append_logs "$grow"
stamp=$(report_stamp)
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$home" \
    TARNWICK_BENCH_HISTORY_INTERVAL="$interval" "$tarnwick" >/dev/null 2>&1 &
pid=$!
say "corpus ${mb} MB, history refresh every ${interval} s, ${grow} MB of new logs before each"
wait_report 600 "$stamp" || say "start-up: the tray saved no report within 10 min"
sleep 20

if wants startup; then
    say "startup: $(memory)"
fi

if wants idle; then
    stamp=$(report_stamp)
    say "idle ${idle} s (history refreshes with nothing new and the 60 s tick inside): $(python3 "$root/bench/wakeups.py" "$pid" "$idle")," \
        "report rewritten: $([ "$(report_stamp)" = "$stamp" ] && echo no || echo yes)"
fi

if wants day; then
    for i in $(seq 1 "$ticks"); do
        append_logs "$grow"
        stamp=$(report_stamp)
        if ! wait_report $((interval * 2 + 60)) "$stamp"; then
            say "day tick $i: no report saved"
            continue
        fi
        sleep 20
        say "day tick $i: $(memory)"
    done
fi

# The dashboard window: opened through a second start (the running copy opens it), found by
# its title among the visible windows.
dashboard_window() {
    xdotool search --onlyvisible --name '^Tarnwick$' 2>/dev/null | while read -r w; do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        [ "$WIDTH" -gt 600 ] && { echo "$w"; break; }
    done
}
open_dashboard() {
    run "$tarnwick" --show >/dev/null 2>&1 || true
    for _ in $(seq 1 50); do
        win=$(dashboard_window)
        [ -n "$win" ] && break
        sleep 0.2
    done
    [ -n "$win" ] || { say "the dashboard did not open"; return 1; }
    eval "$(xdotool getwindowgeometry --shell "$win")"
    wx=$X wy=$Y wh=$HEIGHT
    sleep 1.5
}
# Sidebar rows (window points): the four tabs from the top, settings at the bottom; in settings
# mode the back row and then the five sections.
row_y() { echo $((wy + 77 + $1 * 35)); }
click_tab() {
    case "$1" in
    settings) xdotool mousemove $((wx + 90)) $((wy + wh - 28)) click 1 ;;
    *) xdotool mousemove $((wx + 90)) "$(row_y "$1")" click 1 ;;
    esac
    xdotool mousemove $((wx + 600)) $((wy + 300))
}
click_section() { xdotool mousemove $((wx + 90)) $((wy + 129 + $1 * 35)) click 1; }
# Closed as a user closes it: the window manager's Alt+F4 (WM_DELETE_WINDOW), not destroyed.
close_dashboard() { xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4; }
# Wake-ups and CPU of every thread, threads that come and go included (bench/wakeups.py).
wakeups() { python3 "$root/bench/wakeups.py" "$pid" "$1"; }
cpu_share() {
    wakeups "$window" | python3 -c 'import json, sys; d = json.load(sys.stdin); print("%.2f %% of a core, %.0f wake-ups/min" % (d["cpuMsPerMinute"] / 600, d["perMinute"]))'
}

if wants session; then
    for n in 1 2 3; do
        open_dashboard || break
        for tab in 0 1 2 3; do click_tab "$tab"; sleep 1.5; done
        click_tab settings; sleep 1.5
        for section in 0 1 2 3 4; do click_section "$section"; sleep 1.5; done
        xdotool key Escape; sleep 1
        click_tab 0; sleep 1
        close_dashboard
        sleep 60
        say "session $n (every tab and section, closed, 60 s later): $(memory); closed: $(cpu_share)"
    done
fi

if wants dashboard; then
    if open_dashboard; then
        line="open, untouched dashboard over ${window} s:"
        for tab in 0 1 2 3; do
            click_tab "$tab"
            sleep 2
            line="$line tab $((tab + 1)) $(cpu_share);"
        done
        click_tab settings
        sleep 2
        line="$line settings $(cpu_share)"
        xdotool key Escape
        click_tab 0
        sleep 2
        say "$line"
        # Covered whole by another window, then minimised, on the overview.
        xmessage -geometry "$(xdotool getdisplaygeometry | tr ' ' x)+0+0" -center "covering" &
        cover=$!
        sleep 2
        say "covered on the overview: $(cpu_share)"
        kill "$cover" 2>/dev/null || true
        wait "$cover" 2>/dev/null || true
        sleep 1
        xdotool windowminimize "$win"
        sleep 2
        say "minimised on the overview: $(cpu_share)"
        xdotool windowactivate "$win" 2>/dev/null || xdotool windowmap "$win"
        sleep 2
        # First repaints in the real window: hover over a sidebar row, switch between two tabs.
        first_repaint="$root/bench/first-repaint.py"
        hover=$(python3 "$first_repaint" "$win" hover "$((wx + 90)),$(row_y 2)" --away "$((wx + 600)),$((wy + 300))" \
            --region "0,$(($(row_y 2) - wy - 20)),192,40" --repeat 15)
        switch=$(python3 "$first_repaint" "$win" click "$((wx + 90)),$(row_y 1)" "$((wx + 90)),$(row_y 2)" \
            --region "192,58,2000,2000" --repeat 15)
        say "first repaint after a hover: $hover"
        say "first repaint after a tab switch: $switch"
        close_dashboard
    fi
fi
say "end: $(memory)"
