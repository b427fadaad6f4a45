#!/usr/bin/env python3
"""The bunny test in both windows, taking turns, so that both see the same load.

Runs kivo_benchmark --only bunnymark alternately in the engine's window
(colour only) and, with --depth-stencil, in a window that also has the 24-bit
depth and 8-bit stencil buffers it used to ask for. Prints, per scenario, the
median over the rounds of each run's median frame time. Usage:

    window_rounds.py BENCHMARK [ROUNDS] [-- extra benchmark arguments]
"""
import re
import statistics
import subprocess
import sys
from collections import defaultdict

ROW = re.compile(r"^(bunnymark, \w+)\s+(\d+)\s+(\d+)\s+(\d+)\s+([\d.]+)\s+([\d.]+)$")
WINDOWS = (("colour only", []), ("with depth and stencil", ["--depth-stencil"]))


def main():
    args = sys.argv[1:]
    extra = []
    if "--" in args:
        extra = args[args.index("--") + 1:]
        args = args[:args.index("--")]
    if not args:
        print(__doc__)
        return 2
    benchmark = args[0]
    rounds = int(args[1]) if len(args) > 1 else 3
    medians = defaultdict(list)  # (window, scenario, N, px) -> median ms of each round
    for r in range(rounds):
        for window, flags in WINDOWS:
            run = subprocess.run([benchmark, "--only", "bunnymark"] + flags + extra,
                                 capture_output=True, text=True, check=True)
            for line in run.stdout.splitlines():
                match = ROW.match(line.strip())
                if match:
                    key = (match.group(1), int(match.group(2)), int(match.group(3)), window)
                    medians[key].append(float(match.group(5)))
            print(f"round {r + 1}/{rounds}: {window} done", file=sys.stderr)
    print(f"{'scenario':<20} {'N':>7} {'px':>3}  {'window':<24} {'median ms':>10} "
          f"{'ms per 1000':>12}  rounds")
    for (name, n, px, window), values in sorted(medians.items(),
                                                key=lambda kv: (kv[0][2], kv[0][1], kv[0][0])):
        m = statistics.median(values)
        rounds_text = " ".join(f"{v:.1f}" for v in values)
        print(f"{name:<20} {n:>7} {px:>3}  {window:<24} {m:>10.1f} {m * 1000 / n:>12.3f}  "
              f"{rounds_text}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
