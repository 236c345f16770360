#!/usr/bin/env bash
# Renders the dashboard's previews ("app-<tab>-dark" and the others) from a generated corpus of
# session logs and a deals journal with one card of each kind, in a temporary HOME.
#
# Usage: bench/pane-previews.sh OUT [--tarnwick PATH] [--mb N]
#   OUT             the folder the PNGs are written to
#   --tarnwick PATH the executable (default: build/test/Tarnwick/tarnwick)
#   --mb N          corpus size in MB (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:?usage: bench/pane-previews.sh OUT [--tarnwick PATH] [--mb N]}
shift
tarnwick="$root/build/test/Tarnwick/tarnwick"
mb=20
while [ $# -gt 0 ]; do
    case "$1" in
    --tarnwick) tarnwick=$2; shift 2 ;;
    --mb) mb=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
out=$(realpath -m "$out")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" TZ=${TZ:-UTC}
corpus="$root/../shared/bench/make-corpus.py"
[ -f "$corpus" ] || corpus="$root/../../shared/bench/make-corpus.py"
python3 "$corpus" "$home" --mb "$mb" >/dev/null
"$tarnwick" --rebuild-analytics >/dev/null
# Dates are seconds since 2001-01-01 UTC.
python3 - "$XDG_DATA_HOME/Tarnwick/deals-journal-v1.json" <<'PY'
import json, sys, time
now = time.time() - 978307200
events = [
    {"id": "nerf|claude|Weekly|1", "kind": "nerf", "provider": "claude", "title": "Claude: weekly cap looks tighter",
     "detail": "The weekly window filled 20% faster than its history suggests for the same work. Worth watching before a long session.",
     "source": "Detected: usage climbed faster than the window's history", "detectedAt": now - 3 * 86400},
    {"id": "capchange|claude|Weekly|2", "kind": "boost", "provider": "claude", "title": "Claude: weekly window changed",
     "detail": "The reset moved from Thu 9:00 AM · 4d to Sun 9:00 AM · 7d without usage falling \u2014 the provider changed how this limit works.",
     "source": "Detected: reset schedule shifted", "detectedAt": now - 3 * 3600, "expiresAt": now + 7 * 86400},
    {"id": "reset|codex|Session|3", "kind": "reset", "provider": "codex", "title": "Codex: limits reset early",
     "detail": "Session went from 82% used to 3% ahead of the scheduled reset. Free tank \u2014 use it.",
     "source": "Detected: usage dropped before the scheduled reset", "detectedAt": now - 30, "expiresAt": now + 4 * 3600},
]
with open(sys.argv[1], "w") as f:
    json.dump({"observations": {}, "events": events}, f)
PY
QT_QPA_PLATFORM=offscreen "$tarnwick" --render-previews "$out"
