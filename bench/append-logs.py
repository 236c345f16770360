#!/usr/bin/env python3
"""Append about MB megabytes of whole log lines, as a day of coding adds them.

The lines come from a second corpus of other sessions under HOME/.bench-new (written with
make-corpus.py beforehand); half go to a growing Codex session under today's folder, half to a
growing Claude session. Each call continues where the last one stopped (HOME/.bench-new/state.json).

Usage: append-logs.py HOME MB
"""
import json, os, sys, time

home, megabytes = sys.argv[1], float(sys.argv[2])
state_file = os.path.join(home, ".bench-new", "state.json")
state = json.load(open(state_file)) if os.path.exists(state_file) else {}


def sources(root):
    out = []
    for folder, _, files in os.walk(os.path.join(home, ".bench-new", root)):
        out += [os.path.join(folder, f) for f in files if f.endswith(".jsonl")]
    return sorted(out)


today = time.strftime("%Y/%m/%d")
targets = {
    "codex": (sources(".codex/sessions"), os.path.join(home, ".codex/sessions", today)),
    "claude": (sources(".claude/projects"), os.path.join(home, ".claude/projects/-home-dev-bench-day")),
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
