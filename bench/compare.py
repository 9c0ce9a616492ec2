#!/usr/bin/env python3
"""Two builds of the benchmark side by side: runs them in turn, round after round, on one core, and
prints the median nanoseconds per stereo frame of each case in each, and their ratio.

    python3 bench/compare.py BEFORE AFTER [--filter REGEX] [--rounds N] [--core K]

BEFORE and AFTER are QuillmereBenchmarks executables (an older commit's built beside this one, for
example). Cases are matched by name; a case that only one of them has shows a blank. Running the
two in turn spreads whatever else the machine does over both."""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile


def run(binary, pattern, core, out):
    done = subprocess.run(["taskset", "-c", str(core), binary, f"--benchmark_filter={pattern}",
                           "--benchmark_min_time=0.1", f"--benchmark_out={out}", "--benchmark_out_format=json"],
                          capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{binary} failed:\n{done.stderr}")
    with open(out) as results:
        return {b["name"]: b["ns/frame"] * 1e9 for b in json.load(results)["benchmarks"]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--filter", default=".", help="the benchmark's --benchmark_filter")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--core", type=int, default=1)
    args = parser.parse_args()

    times = {"before": {}, "after": {}}
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "results.json")
        for _ in range(args.rounds):
            for which in times:
                for name, value in run(getattr(args, which), args.filter, args.core, out).items():
                    times[which].setdefault(name, []).append(value)

    names = list(times["after"]) + [n for n in times["before"] if n not in times["after"]]
    width = max(len(n) for n in names)
    print(f"{'ns per stereo frame, median of ' + str(args.rounds):{width}}  {'before':>8}  {'after':>8}  {'ratio':>6}")
    for name in names:
        before, after = (statistics.median(times[w][name]) if name in times[w] else None for w in times)
        ratio = f"{after / before:6.2f}" if before and after else ""
        cell = lambda v: f"{v:8.2f}" if v is not None else " " * 8
        print(f"{name:{width}}  {cell(before)}  {cell(after)}  {ratio}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
