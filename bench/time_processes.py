#!/usr/bin/env python3
"""Times whole tolvane-cli runs on big logs beside the floor of reading the same file once, the two taken in
turn, and writes the medians and peak memories as JSON for bench/run.sh's table.

    time_processes.py BUILD_DIR RESULTS_DIR

The logs (1,000,000 records in two shapes, 5,000,000 records, 100,000 records for a poster) are written into the temporary folder by
make_bench_log on first use and reused later.
"""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build, results = sys.argv[1], sys.argv[2]
rounds = int(os.environ.get("ROUNDS", "3"))

# A program folder of its own: no settings file (a first start's settings) and no saved base map.
folder = os.path.join(build, "process-bench")
shutil.rmtree(folder, ignore_errors=True)
os.makedirs(folder)
for name in ("tolvane-cli", "Mapper.pnt", "paintma.txt", "Relief.jpg", "Google_Confirmed.png",
             "Google_Worked.png", "Google_Heard.png"):
    shutil.copy2(os.path.join(build, "bin", name), folder)
cli = os.path.join(folder, "tolvane-cli")
scratch = tempfile.mkdtemp(prefix="tolvane-process-bench-")


def bench_log(records, *shape):
    out = subprocess.run([os.path.join(build, "bench-tools", "make_bench_log"), str(records), "0.95", *shape],
                         check=True, capture_output=True, text=True)
    return out.stdout.strip()


def settings(marker):
    path = os.path.join(scratch, f"{marker}.ini")
    with open(path, "w", newline="") as f:
        f.write(f"[GCMapOptions]\r\nMarker={marker}\r\n[MCMapOptions]\r\nMarker={marker}\r\n")
    return path


def timed(argv):
    """Wall time in seconds and peak resident memory in MB of one run of argv."""
    report = os.path.join(scratch, "time.txt")
    started = time.perf_counter()
    subprocess.run(["/usr/bin/time", "-v", "-o", report, *argv], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - started
    with open(report) as f:
        peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", f.read()).group(1)) / 1024
    return seconds, peak


def read_floor(log):
    """Reading the whole file once in 1 MB blocks."""
    started = time.perf_counter()
    with open(log, "rb", buffering=0) as f:
        while f.read(1 << 20):
            pass
    return time.perf_counter() - started


def plotted(argv):
    out = subprocess.run(argv, check=True, capture_output=True, text=True).stdout
    m = re.search(r"(\d+) QSOs Plotted", out)
    return int(m.group(1)) if m else 0


cases = [
    ("plot, 1,000,000 records, CR LF, records over two lines, first start (Large markers)",
     bench_log(1_000_000), []),
    ("plot, 1,000,000 records, LF, one record a line, Small markers",
     bench_log(1_000_000, "--lf", "--one-line"), ["--settings", settings("Small")]),
    ("plot, 1,000,000 records, LF, one record a line, Medium markers, Miller map",
     bench_log(1_000_000, "--lf", "--one-line"), ["--settings", settings("Medium"), "--projection", "miller"]),
    ("plot, 5,000,000 records, CR LF, first start (Large markers)", bench_log(5_000_000), []),
    ("plot, 100,000 records, CR LF, first start (Large markers), an 8,000-pixel PNG",
     bench_log(100_000), ["--width", "8000"]),
]

rows = []
for label, log, options in cases:
    image = os.path.join(scratch, "map.png")
    argv = [cli, "plot", log, "--image", image, *options]
    floors, times, peaks = [], [], []
    for _ in range(rounds):
        floors.append(read_floor(log))
        seconds, peak = timed(argv)
        times.append(seconds)
        peaks.append(peak)
    rows.append({
        "label": label,
        "records": int(re.search(r"-(\d+)-", os.path.basename(log)).group(1)),
        "bytes": os.path.getsize(log),
        "plotted": plotted([cli, "plot", log, *options]),
        "seconds": statistics.median(times),
        "floor_seconds": statistics.median(floors),
        "peak_MB": max(peaks),
    })

with open(os.path.join(results, "processes.json"), "w") as f:
    json.dump(rows, f, indent=1)
shutil.rmtree(scratch, ignore_errors=True)
