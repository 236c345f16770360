#!/usr/bin/env python3
"""Requests a process sends to the X server over a while, counted from outside.

Usage: x-writes.py PID SECONDS

Finds the process's connections to the X server of DISPLAY (its sockets whose peer is the
server's, through `ss`), follows all its threads with strace for SECONDS and counts the writes
on those connections and their bytes. A frame drawn reaches the server as at least one write;
a window that draws nothing writes nothing. Prints one JSON line; "writes" is null when strace
or ss is missing or cannot follow the process.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile


def x_connections(pid, display):
    mine = set()
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if match := re.fullmatch(r"socket:\[(\d+)\]", target):
            mine.add(match.group(1))
    listing = subprocess.run(["ss", "-x", "-a"], capture_output=True, text=True).stdout
    server = f"/tmp/.X11-unix/X{display}"
    found = set()
    for line in listing.splitlines():
        fields = line.split()
        # Netid State Recv-Q Send-Q Local-Address Port Peer-Address Port
        if len(fields) >= 8 and fields[4].lstrip("@") == server and fields[7] in mine:
            found.add(fields[7])
    return found


def main():
    pid, seconds = int(sys.argv[1]), float(sys.argv[2])
    display = re.sub(r"^[^:]*:(\d+).*$", r"\1", os.environ.get("DISPLAY", ""))
    result = {"seconds": seconds, "writes": None, "bytes": None}
    if shutil.which("strace") is None or shutil.which("ss") is None:
        print(json.dumps(result))
        return
    connections = x_connections(pid, display)
    with tempfile.NamedTemporaryFile("r", suffix=".strace") as trace:
        follow = subprocess.Popen(["strace", "-f", "-qq", "-yy", "-e", "trace=write,writev,sendmsg",
                                   "-o", trace.name, "-p", str(pid)],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            follow.wait(seconds)
        except subprocess.TimeoutExpired:
            follow.terminate()
            follow.wait()
        else:
            print(json.dumps(result))
            return
        writes = size = 0
        for line in trace:
            match = re.search(r"\(\d+<UNIX-STREAM:\[(\d+)->\d+\]>.*\) = (\d+)$", line)
            if match and match.group(1) in connections:
                writes += 1
                size += int(match.group(2))
    result.update(writes=writes, bytes=size, connections=len(connections))
    print(json.dumps(result))


if __name__ == "__main__":
    main()
