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
#             each timer tick (the 60 s one, the history refresh, the limits refresh every 5 min)
#             is one burst. Target: at most 1 burst a minute beyond those of these timers. Also
#             whether a history refresh that finds nothing new rewrites the saved report (it
#             should not).
#   day       before each of --ticks history refreshes, --grow MB of new lines are appended to
#             the logs (a new Codex session and a growing Claude one); RSS 20 s after each
#             refresh saved its report. Target: at most 65 MB each.
#   session   opens the dashboard, visits every tab and every settings section, closes it; RSS
#             60 s later, three times. Target: at most 75 MB after each; the closed window then
#             measured as a covered one (below): no frame, no burst beyond the tray's own timers.
#             Run after the day (as by default), this is the figure that decides: a tray's memory
#             after a day of use. Then the resting tray for --idle seconds: its wake-up bursts a
#             minute beside those of its own timers (the 60 s tick, the history and the limits
#             refresh). Target: at most 1 more a minute.
#   dashboard for each scheme of --schemes (a tray of its own, the appearance set to it): the
#             open, untouched overview's CPU, --runs windows of --window seconds (target: median
#             at most 0.5 % of a core; run it with a long --history-interval, or a refresh lands
#             in a window); every other tab and the settings once; covered by another window
#             after three closes and reopens, and minimised (0 %; over a minute at least, with the
#             wake-up bursts beside those of the tray's own timers and the requests sent to the X
#             server just after, bench/x-writes.py: none when no frame is drawn); the first
#             repaint after a hover, a tab switch and a wheel step on the models table in the real
#             window, timed through XTEST and XDamage (bench/first-repaint.py; target: median
#             within a 60 Hz frame, 16 ms), with the CPU of a switch (at most 35 ms) and of a resize step (at most
#             15 ms); the first settings visit after a reopen, landing on Providers and on General
#             (first repaint of the pane at most 50 ms).
#
# The limits saved from a last run name a plan for each provider (Codex Plus, Claude Max 5×), so
# the overview's headline says the plans paid for themselves and its multiple animates.
# Sidebar rows and settings sections are found by name in the accessibility tree, once, by a
# start of its own (bench/dashboard-targets.py, AT-SPI), as points in the window's client area;
# the measured trays run without the accessibility bridge and each point is taken from the
# client area's place on the screen at that moment (xwininfo), whatever the window manager's frame.
#
# Runs in the current desktop session (DISPLAY, a session bus with a tray host and an
# accessibility bus, for example /work/shared/tools/try-desktop; xdotool, xwininfo, xmessage,
# python3-pyatspi). The history refreshes come every --history-interval seconds
# (TARNWICK_BENCH_HISTORY_INTERVAL; the real 900 s otherwise). Each figure is printed beside its
# goal, each CPU figure with the load average of the minute it was taken in. Beside each RSS
# figure stand malloc's arenas and the bytes in use in them against the bytes they hold, asked
# through gdb (malloc_stats() writes them to the tray's standard error, kept in the home).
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
#   --runs N         overview CPU measurements per scheme (default 5)
#   --schemes LIST   comma-separated, from: light,dark (default both)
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
runs=5
schemes="light,dark"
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
    --runs) runs=$2; shift 2 ;;
    --schemes) schemes=$2; shift 2 ;;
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
stop_tray() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
    pid=""
}
cleanup() {
    stop_tray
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
append_logs() { python3 "$root/bench/append-logs.py" "$home" "$1"; }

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
load() { cut -d' ' -f1 /proc/loadavg; }
# The allocator's own view: arenas, and malloc's bytes in use against the bytes its arenas hold.
tray_err="$home/.bench-tray-stderr"
heap() {
    command -v gdb >/dev/null || { echo "heap: no gdb"; return; }
    local seen
    seen=$(wc -l <"$tray_err")
    gdb -p "$pid" -batch -nx -ex 'call (void)malloc_stats()' >/dev/null 2>&1 || { echo "heap: gdb could not attach"; return; }
    tail -n +"$((seen + 1))" "$tray_err" | awk '
        /^Arena [0-9]+:/ {arenas++}
        /^Total/ {total = 1}
        total && /system bytes/ {held = $NF}
        total && /in use bytes/ {used = $NF}
        END {printf "arenas %d, malloc in use %.1f MB of %.1f MB held", arenas, used / 1048576, held / 1048576}'
}
memory() {
    echo "VmRSS $(mb_of "$(status "$pid" VmRSS)") MB (anonymous $(mb_of "$(status "$pid" RssAnon)") MB)," \
        "VmHWM $(mb_of "$(status "$pid" VmHWM)") MB, threads $(threads); $(heap)"
}

# The limits a last run saved, as the tray keeps them in its defaults: a reading with a plan for
# each provider, windows resetting a week from now. A failed live refresh keeps them. $1: the
# appearance setting (system, light, dark).
saved_limits() {
    python3 - "$home" "$1" <<'PY'
import base64, json, os, sys, time
home, appearance = sys.argv[1], sys.argv[2]
path = os.path.join(home, ".config", "tarnwick", "defaults.json")
values = json.load(open(path)) if os.path.exists(path) else {}
now = time.time() - 978307200  # seconds since 2001-01-01
def reading(id, name, color, glyph, plan, used):
    return {"provider": {"id": id, "name": name, "colorHex": color, "glyph": glyph, "analyticsKind": id},
            "plan": plan, "generalUsedPercent": used,
            "windows": [{"title": "Weekly", "usedPercent": used, "resetsAt": now + 7 * 86400}],
            "updatedAt": now - 60, "isLive": True}
limits = {"providers": [reading("codex", "Codex", "4C8DFF", "ring", "Plus", 35),
                        reading("claude", "Claude", "FF7A50", "asterisk", "Max 5\u00d7", 62)]}
values["com.quillmoor.tarnwick.snapshot.v3"] = {"data": base64.b64encode(json.dumps(limits).encode()).decode()}
values["com.quillmoor.tarnwick.appearance"] = {"string": appearance}
os.makedirs(os.path.dirname(path), exist_ok=True)
json.dump(values, open(path, "w"), indent=2, sort_keys=True)
PY
}

# Starts the tray ($1: the appearance) on new logs and waits until its start-up scan settled.
start_tray() {
    saved_limits "$1"
    append_logs "$grow"
    local stamp
    stamp=$(report_stamp)
    : >"$tray_err"
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON HOME="$home" \
        TARNWICK_BENCH_HISTORY_INTERVAL="$interval" "$tarnwick" >/dev/null 2>>"$tray_err" &
    pid=$!
    wait_report 600 "$stamp" || say "start-up: the tray saved no report within 10 min"
    sleep 20
}

say "corpus ${mb} MB, history refresh every ${interval} s, ${grow} MB of new logs before each; load $(load)"

# The dashboard window: opened through a second start (the running copy opens it), found by
# its title among the visible windows.
dashboard_window() {
    xdotool search --onlyvisible --name '^Tarnwick$' 2>/dev/null | while read -r w; do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        [ "$WIDTH" -gt 600 ] && { echo "$w"; break; }
    done
}
# The client area's place on the screen (the window manager's frame left out).
client_origin() {
    xwininfo -id "$win" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}'
}
open_dashboard() {
    run "$tarnwick" --show >/dev/null 2>&1 || true
    win=""
    for _ in $(seq 1 50); do
        win=$(dashboard_window)
        [ -n "$win" ] && break
        sleep 0.2
    done
    [ -n "$win" ] || { say "the dashboard did not open"; return 1; }
    sleep 1.5
    read -r wx wy < <(client_origin)
}
# Closed as a user closes it: the window manager's Alt+F4 (WM_DELETE_WINDOW), not destroyed.
close_dashboard() { xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4; sleep 1; }

# Sidebar rows and settings sections by name, found once in a start of their own with the
# accessibility bridge on; each as a point in the client area ("Dashboard" is the back row).
tabs=(Overview Deals Models History)
sections=(Providers "iPhone & Watch" Tray Appearance General)
declare -A target
locate_targets() {
    saved_limits light
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$home" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
        "$tarnwick" >/dev/null 2>&1 &
    pid=$!
    sleep 3
    open_dashboard || return 1
    local first second name
    first=$("$root/bench/dashboard-targets.py" "${tabs[@]}" Settings) || return 1
    for name in "${tabs[@]}" Settings; do target[$name]=$(point_of "$first" "$name"); done
    click Settings
    sleep 1.5
    second=$("$root/bench/dashboard-targets.py" "${sections[@]}" Dashboard) || return 1
    for name in "${sections[@]}" Dashboard; do target[$name]=$(point_of "$second" "$name"); done
    # A row of the models table: the table starts at a fixed place below the pane's header.
    target[Table]="500 330"
    stop_tray
}
point_of() { python3 -c 'import json, sys; print(*json.loads(sys.argv[1])[sys.argv[2]])' "$1" "$2"; }
# A point of a target on the screen now.
at() {
    local p
    read -r -a p <<<"${target[$1]}"
    echo $((wx + p[0])) $((wy + p[1]))
}
away() { echo $((wx + 600)) $((wy + 320)); }
click() {
    read -r x y < <(at "$1")
    xdotool mousemove "$x" "$y" click 1
    read -r x y < <(away)
    xdotool mousemove "$x" "$y"
}

# Wake-ups and CPU of every thread, threads that come and go included (bench/wakeups.py); share_of
# gives them of bench/wakeups.py's line $1.
share_of() {
    python3 -c 'import json, sys
d = json.loads(sys.argv[1])
print("%.3f %% of a core, %.0f wake-ups/min" % (d["cpuMsPerMinute"] / 600, d["perMinute"]))' "$1"
}
cpu_share() { share_of "$(python3 "$root/bench/wakeups.py" "$pid" "$window")"; }
# Of bench/wakeups.py's line $1: wake-up bursts a minute (a timer's tick is one burst) beside
# those the tray's own timers account for: the 60 s tick, the history refresh and the limits refresh
# every 5 minutes (which lands in the first session's closed window of a default run).
rest_summary() {
    python3 -c 'import json, sys
d = json.loads(sys.argv[1])
bursts = len(d["bursts"]) * 60 / d["seconds"]
own = 1 + 60 / float(sys.argv[2]) + 60 / 300
print("%.1f wake-up bursts a minute (its own timers: %.1f; goal: at most %.1f), %.0f wake-ups and %.1f ms of CPU a minute"
      % (bursts, own, own + 1, d["perMinute"], d["cpuMsPerMinute"]))' "$1" "$interval"
}
# One CPU figure with the load it was taken at.
measured() {
    local figure
    figure=$(cpu_share)
    echo "$figure (load $(load))"
}
# A window that cannot be seen (covered, minimised), over a minute at least so that the tray's own
# ticks can be told from the rest: its CPU, its wake-up bursts beside its timers', then whether it
# drew: the requests it sent to the X server meanwhile (bench/x-writes.py; a frame is at least one).
unseen() {
    local rest writes
    rest=$(python3 "$root/bench/wakeups.py" "$pid" $((window > 60 ? window : 60)))
    local figures="$(share_of "$rest") (load $(load); goal: 0 %); $(rest_summary "$rest")"
    writes=$(python3 "$root/bench/x-writes.py" "$pid" 10)
    echo "$figures; $(python3 -c 'import json, sys
d = json.loads(sys.argv[1])
print("X requests over the next %.0f s: %s" % (d["seconds"], "not counted (needs strace and ss)" if d["writes"] is None
      else "%d writes, %d bytes (goal: none, no frame drawn)" % (d["writes"], d["bytes"])))' "$writes")"
}
# CPU time of all the tray's threads so far, in milliseconds; per_action: since then, per action.
cpu_ms() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ns += $1} END {printf "%.0f", ns / 1e6}'; }
per_action() { echo $((($(cpu_ms) - $1) / $2)); }
median() { python3 -c 'import statistics, sys; print("%.3f" % statistics.median(float(v) for v in sys.argv[1:]))' "$@"; }

if wants session || wants dashboard; then
    locate_targets || { say "the dashboard's sidebar was not found by name"; exit 1; }
fi

if wants startup || wants idle || wants day || wants session; then
    start_tray system
fi

if wants startup; then
    say "startup: $(memory) (goal: RSS at most 60 MB)"
fi

if wants idle; then
    stamp=$(report_stamp)
    rest=$(python3 "$root/bench/wakeups.py" "$pid" "$idle")
    say "idle ${idle} s (history refreshes with nothing new and the 60 s tick inside): $(rest_summary "$rest") (load $(load)); $rest," \
        "report rewritten: $([ "$(report_stamp)" = "$stamp" ] && echo no || echo yes) (goal: no)"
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
        say "day tick $i: $(memory) (goal: RSS at most 65 MB; load $(load))"
    done
fi

if wants session; then
    for n in 1 2 3; do
        open_dashboard || break
        for tab in "${tabs[@]}"; do click "$tab"; sleep 1.5; done
        click Settings; sleep 1.5
        for section in "${sections[@]}"; do click "$section"; sleep 1.5; done
        click Dashboard; sleep 1
        click Overview; sleep 1
        close_dashboard
        sleep 60
        say "session $n (every tab and section, closed, 60 s later): $(memory) (goal: RSS at most 75 MB; load $(load));" \
            "closed: $(unseen)"
    done
    say "resting ${idle} s after the sessions: $(rest_summary "$(python3 "$root/bench/wakeups.py" "$pid" "$idle")") (load $(load))"
fi
[ -z "$pid" ] || say "end: $(memory)"
stop_tray

if wants dashboard; then
    for scheme in ${schemes//,/ }; do
        start_tray "$scheme"
        open_dashboard || continue
        click Overview
        sleep 2
        shares=()
        for r in $(seq 1 "$runs"); do
            figure=$(measured)
            shares+=("${figure%% *}")
            say "$scheme, open untouched overview, run $r of $runs: $figure"
        done
        say "$scheme, open untouched overview: median $(median "${shares[@]}") % of a core (goal: at most 0.5 %)"
        line="$scheme, open untouched, once each:"
        for tab in Deals Models History; do
            click "$tab"
            sleep 2
            line="$line $tab $(measured);"
        done
        click Settings
        sleep 2
        say "$line Settings $(measured) (goal: at most 0.5 % each)"
        click Dashboard
        click Overview
        # Covered whole by another window after three closes and reopens, then minimised.
        for _ in 1 2 3; do
            close_dashboard
            open_dashboard || break
        done
        sleep 2
        xmessage -geometry "$(xdotool getdisplaygeometry | tr ' ' x)+0+0" -center "covering" &
        cover=$!
        sleep 2
        say "$scheme, overview covered after three reopens: $(unseen)"
        kill "$cover" 2>/dev/null || true
        wait "$cover" 2>/dev/null || true
        sleep 1
        xdotool windowminimize "$win"
        sleep 2
        say "$scheme, overview minimised: $(unseen)"
        xdotool windowactivate "$win" 2>/dev/null || xdotool windowmap "$win"
        sleep 2
        read -r wx wy < <(client_origin)
        # First repaints in the real window: hover over a sidebar row, switch between two tabs; the
        # pane's repaint is what counts (the sidebar's row repaints first).
        first_repaint="$root/bench/first-repaint.py"
        pane="192,58,4000,4000"
        read -r hx hy < <(at Models)
        read -r ax ay < <(away)
        hover=$(python3 "$first_repaint" "$win" hover "$hx,$hy" --away "$ax,$ay" \
            --region "0,$((hy - wy - 20)),192,40" --repeat 16)
        say "$scheme, first repaint after a hover: $hover (load $(load); goal: median at most 16 ms)"
        read -r sx sy < <(at History)
        spent=$(cpu_ms)
        switch=$(python3 "$first_repaint" "$win" click "$hx,$hy" "$sx,$sy" --region "$pane" --repeat 16)
        say "$scheme, first repaint after a tab switch: $switch, CPU $(per_action "$spent" 16) ms a switch" \
            "(load $(load); goal: median at most 16 ms, CPU at most 35 ms)"
        # A wheel step on the models table, down and up in turn, in a window short enough that the
        # pane scrolls whatever the corpus.
        read -r ww wh < <(xdotool getwindowgeometry --shell "$win" | awk -F= '/WIDTH/ {w = $2} /HEIGHT/ {h = $2} END {print w, h}')
        xdotool windowsize "$win" "$ww" 560
        sleep 1
        read -r wx wy < <(client_origin)
        click Models
        sleep 2
        read -r tx ty < <(at Table)
        spent=$(cpu_ms)
        wheel=$(python3 "$first_repaint" "$win" wheel "$tx,$ty" --region "$pane" --repeat 16)
        say "$scheme, first repaint after a wheel step on the models table: $wheel, CPU $(per_action "$spent" 16) ms" \
            "a step (load $(load); goal: median at most 16 ms)"
        xdotool windowsize "$win" "$ww" "$wh"
        sleep 1
        read -r wx wy < <(client_origin)
        # Resize steps as a drag makes them, a few points each, growing and shrinking in turn.
        spent=$(cpu_ms)
        for step in $(seq 1 12); do
            xdotool windowsize "$win" $((ww + step % 2 * 16)) $((wh + step % 2 * 12))
            sleep 0.3
        done
        say "$scheme, resize step: CPU $(per_action "$spent" 12) ms a step (load $(load); goal: at most 15 ms)"
        xdotool windowsize "$win" "$ww" "$wh"
        sleep 1
        # The first visit of the settings after a reopen, landing on the section the last visit left.
        click Overview
        for section in Providers General; do
            click Settings
            sleep 1.5
            click "$section"
            sleep 1
            click Dashboard
            click Overview
            sleep 1
            visits=()
            cpus=()
            for r in 1 2 3; do
                close_dashboard
                open_dashboard || break
                sleep 3
                read -r gx gy < <(at Settings)
                spent=$(cpu_ms)
                visit=$(python3 "$first_repaint" "$win" click "$gx,$gy" --region "$pane" --repeat 1)
                visits+=("$(python3 -c 'import json, sys; print(json.loads(sys.argv[1])["median"])' "$visit")")
                cpus+=("$(per_action "$spent" 1)")
                click Dashboard
                click Overview
                sleep 1
            done
            say "$scheme, first settings visit after a reopen, on $section: first repaint ${visits[*]} ms," \
                "median $(median "${visits[@]}") ms, CPU ${cpus[*]} ms (load $(load); goal: at most 50 ms)"
        done
        close_dashboard
        stop_tray
    done
fi
