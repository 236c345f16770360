#!/usr/bin/env bash
# Whole-process benchmark of the history scan on a generated corpus of session logs.
#
# Writes a corpus with ../shared/bench/make-corpus.py into a temporary HOME, then times, as the
# median of several rounds after one warm-up round:
#   cat       reading the same log files (`cat` into /dev/null)
#   rebuild   tarnwick --rebuild-analytics (every log read from its start)
#   rescan    tarnwick --scan-analytics right after, with nothing changed
#   newlines  tarnwick --scan-analytics after --new-kb KB of new lines were appended to a Codex and
#             a Claude session (what a refresh finds after some minutes of coding), with its CPU
#             seconds and peak memory
#   start     tarnwick --verify-report in an empty HOME (what any run of the program costs)
#   ccusage   the peer analyser `ccusage daily --offline --json` (with --ccusage only)
# and reports the peak memory of a cold rebuild (GNU time -v). Targets, as ratios on 1 GB:
# rebuild <= 2 x cat, rescan <= 5 % of rebuild, peak memory <= 150 MB; the scan of new lines
# at most 0.3 s of CPU and a peak no higher than a cold rebuild's.
#
# Usage: bench/history-scan.sh [--mb N] [--runs N] [--new-kb N] [--tarnwick PATH] [--ccusage] [--keep DIR]
#   --mb N          corpus size in MB (default 1000)
#   --runs N        counted rounds (default 5)
#   --new-kb N      new log lines appended before each newlines scan, in KB (default 20)
#   --tarnwick PATH the executable to time (default: a release build in build/bench-release)
#   --ccusage       also time ccusage@20.0.24, installed with npm into a temporary folder
#   --keep DIR      write the corpus into DIR and keep it (reused when it already holds one)
# Needs python3 and GNU time (/usr/bin/time, Debian package "time").
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

mb=1000
runs=5
new_kb=20
tarnwick=""
with_ccusage=0
keep=""
while [ $# -gt 0 ]; do
    case "$1" in
    --mb) mb=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --new-kb) new_kb=$2; shift 2 ;;
    --tarnwick) tarnwick=$2; shift 2 ;;
    --ccusage) with_ccusage=1; shift ;;
    --keep) keep=$2; shift 2 ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d' >&2; exit 2 ;;
    esac
done

time_bin=/usr/bin/time
if ! "$time_bin" -f %e true >/dev/null 2>&1; then
    echo "history-scan: GNU time is missing (apt-get install time)" >&2
    exit 2
fi
make_corpus=${MAKE_CORPUS:-$root/../shared/bench/make-corpus.py}
[ -f "$make_corpus" ] || { echo "history-scan: no $make_corpus" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

if [ -z "$tarnwick" ]; then
    cmake -S "$root" -B "$root/build/bench-release" -G Ninja -Wno-dev \
        -DCMAKE_BUILD_TYPE=Release -DTARNWICK_TESTS=OFF >/dev/null
    cmake --build "$root/build/bench-release" --target tarnwick >/dev/null
    tarnwick=$root/build/bench-release/Tarnwick/tarnwick
fi

home=${keep:-$work/home}
if [ ! -d "$home/.codex" ] && [ ! -d "$home/.claude" ]; then
    mkdir -p "$home"
    echo "corpus: $(python3 "$make_corpus" "$home" --mb "$mb")"
fi
# New lines come from a second corpus of other sessions (bench/append-logs.py).
if [ ! -d "$home/.bench-new/.codex" ]; then
    python3 "$make_corpus" "$home/.bench-new" --mb 4 --seed 7 >/dev/null
fi
mkdir -p "$work/empty"
find "$home/.codex/sessions" "$home/.claude/projects" -name '*.jsonl' -print0 2>/dev/null >"$work/files"

ccusage=""
if [ "$with_ccusage" = 1 ]; then
    if command -v npm >/dev/null &&
        npm install --prefix "$work/npm" --no-audit --no-fund --no-save --loglevel=error \
            ccusage@20.0.24 >/dev/null 2>&1; then
        ccusage=$work/npm/node_modules/.bin/ccusage
    else
        echo "history-scan: ccusage@20.0.24 could not be installed; it is left out" >&2
    fi
fi

# One timed run: appends the command's wall-clock seconds to $work/t-<name>, to the microsecond
# (GNU time's hundredths are too coarse for a scan that finds nothing to do).
measure() {
    local name=$1
    shift
    local start=${EPOCHREALTIME/,/.}
    "$@" >/dev/null 2>&1 || true
    local end=${EPOCHREALTIME/,/.}
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f\n", e - s }' >>"$work/t-$name"
}

# The programs find the logs through HOME; tarnwick keeps its own files in a folder of this run,
# so that nothing in HOME is touched.
export XDG_DATA_HOME=$work/data
# One run under GNU time: appends its CPU seconds (user + system) to $work/cpu-<name> and its peak
# resident memory in KB to $work/rss-<name>, beside the wall-clock time.
measure_cpu() {
    local name=$1
    shift
    measure "$name" "$time_bin" -f '%U %S %M' -o "$work/usage" "$@"
    awk '{ printf "%.3f\n", $1 + $2 }' "$work/usage" >>"$work/cpu-$name"
    awk '{ print $3 }' "$work/usage" >>"$work/rss-$name"
}

round() {
    measure cat sh -c 'xargs -0 cat <"$1" >/dev/null' cat "$work/files"
    HOME=$home measure rebuild "$tarnwick" --rebuild-analytics
    HOME=$home measure rescan "$tarnwick" --scan-analytics
    python3 "$root/bench/append-logs.py" "$home" "$(awk -v k="$new_kb" 'BEGIN { print k / 1000 }')"
    HOME=$home measure_cpu newlines "$tarnwick" --scan-analytics
    HOME=$work/empty measure start "$tarnwick" --verify-report
    [ -z "$ccusage" ] || HOME=$home measure ccusage "$ccusage" daily --offline --json
}

round # warm-up: fills the page cache
rm -f "$work"/t-* "$work"/cpu-* "$work"/rss-*
for _ in $(seq "$runs"); do round; done

median() { sort -n "$work/$1" | awk '{ v[NR] = $1 } END { printf "%.4f", v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }

# The peak memory of a cold rebuild: without the saved index and report.
rm -rf "$XDG_DATA_HOME"
HOME=$home "$time_bin" -v -o "$work/verbose" "$tarnwick" --rebuild-analytics >"$work/summary" 2>/dev/null
peak_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/verbose")

cat_s=$(median t-cat)
rebuild_s=$(median t-rebuild)
rescan_s=$(median t-rescan)
newlines_s=$(median t-newlines)
start_s=$(median t-start)
echo "bytes: $(du -cb --files0-from="$work/files" | tail -1 | cut -f1) in $(tr -cd '\0' <"$work/files" | wc -c) files; medians of $runs rounds"
printf '%-10s %8s s\n' cat "$cat_s" rebuild "$rebuild_s" rescan "$rescan_s" newlines "$newlines_s" start "$start_s"
[ -z "$ccusage" ] || printf '%-10s %8s s\n' ccusage "$(median t-ccusage)"
printf 'rebuild / cat      %s (target <= 2)\n' "$(ratio "$rebuild_s" "$cat_s")"
printf 'rescan / rebuild   %s (target <= 0.05)\n' "$(ratio "$rescan_s" "$rebuild_s")"
printf 'start / rebuild    %s\n' "$(ratio "$start_s" "$rebuild_s")"
[ -z "$ccusage" ] || printf 'rebuild / ccusage  %s (target < 1)\n' "$(ratio "$rebuild_s" "$(median t-ccusage)")"
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
printf 'peak memory of a cold rebuild: %s MB (target <= 150)\n' "$(mb "$peak_kb")"
printf 'scan of %s KB of new lines: CPU %s s (target <= 0.3), peak memory %s MB (target <= %s, the cold rebuild)\n' \
    "$new_kb" "$(median cpu-newlines)" "$(mb "$(median rss-newlines)")" "$(mb "$peak_kb")"
printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
