#!/usr/bin/env python3
"""Wake-ups (context switches, voluntary and not) and CPU time of every thread of a process.

Usage: wakeups.py PID SECONDS

Samples /proc/PID/task/*/ every 0.2 s, so threads that start and end meanwhile count too (a
thread's first sample counts from zero; the switches of its last 0.2 s are lost). Groups the
wake-ups into bursts (runs of samples with any) and prints one JSON line: the total, per minute,
the main thread's, the CPU milliseconds, the largest thread count seen, and each burst's start
(seconds from the beginning), length, size, CPU milliseconds and the threads started in it. A
timer's tick shows as one burst.
"""
import json
import os
import sys
import time


def sample(pid):
    threads = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                switches = sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                cpu = int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError, IndexError, ValueError):
            continue
        threads[tid] = (switches, cpu)
    return threads


def main():
    pid, seconds = int(sys.argv[1]), float(sys.argv[2])
    last = sample(pid)
    total = main_thread = cpu = 0
    most = len(last)
    bursts = []
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        time.sleep(0.2)
        now = sample(pid)
        most = max(most, len(now))
        woke = spent = started = 0
        for tid, (switches, ns) in now.items():
            before = last.get(tid, (0, 0))
            started += tid not in last
            woke += switches - before[0]
            spent += ns - before[1]
            cpu += ns - before[1]
            if tid == str(pid):
                main_thread += switches - before[0]
        last = now
        total += woke
        if woke:
            at = round(time.monotonic() - start, 1)
            if bursts and at - bursts[-1]["end"] <= 0.45:
                bursts[-1]["end"] = at
                bursts[-1]["wakeups"] += woke
                bursts[-1]["cpu"] += spent
                bursts[-1]["threads"] += started
            else:
                bursts.append({"start": at, "end": at, "wakeups": woke, "cpu": spent, "threads": started})
    minutes = seconds / 60
    print(json.dumps({
        "seconds": seconds,
        "wakeups": total,
        "perMinute": round(total / minutes, 1),
        "mainThreadPerMinute": round(main_thread / minutes, 1),
        "cpuMsPerMinute": round(cpu / 1e6 / minutes, 1),
        "mostThreads": most,
        "bursts": [{"at": b["start"], "seconds": round(b["end"] - b["start"] + 0.2, 1), "wakeups": b["wakeups"],
                    "cpuMs": round(b["cpu"] / 1e6, 2), "newThreads": b["threads"]}
                   for b in bursts],
    }))


if __name__ == "__main__":
    main()
