#!/usr/bin/env python3
# Tap to a settled screen, on the release client against the sandbox: runs scripts/run (a fresh data folder,
# headless) on a driver script and prints, for every tap, the seconds from its answer to the answer of the
# idle after it, less the driver's quiet window (0.3 s). Usage: measure.py <script> [runs]
import os
import subprocess
import sys
import time

QUIET_SECONDS = 0.3  # app/HeadlessDriver.h kQuietSeconds
root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))


def run(script):
    client = subprocess.Popen([os.path.join(root, "scripts", "run"), "--fresh", "--headless", "--script", script],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    tapped, settled = None, []
    for line in client.stdout:
        now = time.monotonic()
        if line.startswith("ok tap"):
            tapped = now
        elif line.startswith("ok idle") and tapped is not None:
            settled.append(now - tapped - QUIET_SECONDS)
            tapped = None
        elif line.startswith("error"):
            print(line.strip(), file=sys.stderr)
    client.wait()
    return settled


if __name__ == "__main__":
    for _ in range(int(sys.argv[2]) if len(sys.argv) > 2 else 3):
        print(" ".join("%.2f" % seconds for seconds in run(os.path.abspath(sys.argv[1]))))
