#!/usr/bin/env python3
"""Runs the bunny test's page (build/web/benchmark) in headless chromium and
reports its figures: per load and filter the median frame time (the whole
frame, the GPU's work waited for), the engine's submission time (sprites
into the batch, its flush, the frame's end) and what that is per sprite, and
the time between the page's animation frames. Checks that every load ran
its frames and measured something; the figures themselves depend on the
machine and are reported, not judged. --frames N measures N frames per load
and filter (the suite's short run) instead of the page's own counts.
Usage: check_bench.py WEB_DIR [--frames N]"""

import json
import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

WAIT = float(os.environ.get("KIVO_WAIT", "60"))  # seconds the page may take to start
RUN = float(os.environ.get("KIVO_BENCH_WAIT", "300"))  # seconds the loads may take
# The loads and frames per filter the page runs (benchmarks/WebBunnies.cpp).
LOADS = {(10000, 32): 30, (200000, 2): 10}
failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else "  " + detail))
    if not ok:
        failures.append(what)


def positive(value):
    return isinstance(value, (int, float)) and math.isfinite(value) and value > 0


def run(web, frames):
    server = browser.serve(web)
    b = browser.Browser(1056, 672)
    try:
        started = time.time()
        query = "?arg=--frames&arg=%d" % frames if frames else ""
        b.navigate("http://127.0.0.1:%d/benchmark/%s" % (server.server_address[1], query))
        ready = b.wait_for("typeof Module !== 'undefined' && ready === true", WAIT)
        check("benchmark: page loads its program", ready)
        if not ready:
            return
        b.key("Shift", "ShiftLeft", 16)
        running = b.wait_for("Module.kivoLoopStarted === true", WAIT)
        check("benchmark: starts on the first key", running,
              str(b.evaluate("log.slice(-5).join(' | ')")))
        if not running:
            return
        done = b.wait_for("Module.kivoBenchDone === true || "
                          "document.getElementById('cover').className.includes('failed')", RUN)
        finished = b.evaluate("Module.kivoBenchDone === true")
        check("benchmark: every load measured within %.0f s" % RUN, done and finished,
              str(b.evaluate("log.slice(-5).join(' | ')")))
        print("     benchmark: %.1f s from the page's request to its last figure"
              % (time.time() - started))
        rows = b.evaluate("JSON.stringify(Module.kivoBench || [])")
    finally:
        b.close()
        server.shutdown()
    rows = json.loads(rows)
    print("%-20s %8s %4s %6s %10s %10s %12s %12s" % ("bunnymark", "N", "px", "frames",
          "frame ms", "submit ms", "interval ms", "ns / sprite"))
    for row in rows:
        print("%-20s %8d %4d %6d %10.3f %10.3f %12.3f %12.1f" % (
            row["filter"], row["sprites"], row["size"], row["frames"], row["frame_ms"],
            row["submit_ms"], row["interval_ms"], row["ns_per_sprite"]))
    for (sprites, size), page_frames in LOADS.items():
        wanted = frames or page_frames
        for name in ("nearest", "linear"):
            what = "benchmark: %d sprites of %d px, %s" % (sprites, size, name)
            row = next((r for r in rows if r["sprites"] == sprites and r["size"] == size
                        and r["filter"] == name), None)
            if row is None:
                check(what + ": reported", False, "no figures")
                continue
            check(what + ": all %d frames measured" % wanted, row["frames"] == wanted,
                  "%d frames" % row["frames"])
            check(what + ": a frame takes time, the submission part of it",
                  positive(row["frame_ms"]) and positive(row["submit_ms"])
                  and row["submit_ms"] <= row["frame_ms"] and positive(row["interval_ms"]),
                  repr(row))


def main():
    frames = 0
    if len(sys.argv) == 4 and sys.argv[2] == "--frames" and sys.argv[3].isdigit():
        frames = int(sys.argv[3])
    elif len(sys.argv) != 2:
        print(__doc__)
        return 2
    if browser.find_chromium() is None:
        print("bench check: no chromium (scripts/deps.sh installs it)")
        return 1
    web = sys.argv[1]
    if not os.path.isfile(os.path.join(web, "benchmark", "index.html")):
        check("benchmark: page built", False, os.path.join(web, "benchmark", "index.html") + " missing")
    else:
        run(web, frames)
    print("%d failed" % len(failures) if failures else "all bench checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
