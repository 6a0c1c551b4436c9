#!/usr/bin/env python3
"""Times whole tolvane-cli runs on big logs beside the floor of reading the same file once, the two taken in
turn, and writes the medians and peak memories as JSON for bench/run.sh's table. The Google Earth export
(`kmz`) is timed beside its own floor: zlib's compress of the document it writes plus three reads of the log.
One plot also runs pinned to two processors (taskset), where the reading takes two threads.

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
import zipfile
import zlib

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


def export_floor(log, kmz):
    """zlib compress of the KML document in `kmz`, plus three reads of the log as the export's passes read it."""
    with zipfile.ZipFile(kmz) as z:
        document = z.read(next(n for n in z.namelist() if n.endswith(".kml")))
    started = time.perf_counter()
    zlib.compress(document)
    for _ in range(3):
        read_floor(log)
    return time.perf_counter() - started


def reading_threads(log, pin):
    """The threads the plot pass reads the log on: one per processor it may use, at most 8 and one per 8 MB."""
    processors = len(pin.split(",")) if pin else len(os.sched_getaffinity(0))
    return max(1, min(processors, os.path.getsize(log) // (8 << 20), 8))


def plotted(argv):
    out = subprocess.run(argv, check=True, capture_output=True, text=True).stdout
    m = re.search(r"(\d+) QSOs Plotted", out)
    return int(m.group(1)) if m else 0


first_start = bench_log(1_000_000)
cases = [
    ("plot, 1,000,000 records, CR LF, records over two lines, first start (Large markers)", first_start, [], None),
    ("plot, 1,000,000 records, LF, one record a line, Small markers",
     bench_log(1_000_000, "--lf", "--one-line"), ["--settings", settings("Small")], None),
    ("plot, 1,000,000 records, LF, one record a line, Medium markers, Miller map",
     bench_log(1_000_000, "--lf", "--one-line"), ["--settings", settings("Medium"), "--projection", "miller"], None),
    ("plot, 1,000,000 records, CR LF, first start, pinned to 2 processors", first_start, [],
     "0,1"),
    ("plot, 5,000,000 records, CR LF, first start (Large markers)", bench_log(5_000_000), [], None),
    ("Google Earth export, 1,000,000 records, CR LF, first start", first_start, None, None),
    ("plot, 100,000 records, CR LF, first start (Large markers), an 8,000-pixel PNG",
     bench_log(100_000), ["--width", "8000"], None),
]

rows = []
for label, log, options, pin in cases:
    kind = "plot" if options is not None else "kmz"
    output = os.path.join(scratch, "map.png" if kind == "plot" else "log.kmz")
    if kind == "plot":
        argv = [cli, "plot", log, "--image", output, *options]
    else:
        argv = [cli, "kmz", log, "--out", output]
    if pin:
        argv = ["taskset", "-c", pin, *argv]
    floors, times, peaks = [], [], []
    for _ in range(rounds):
        if kind == "plot":
            floors.append(read_floor(log))
        seconds, peak = timed(argv)
        if kind == "kmz":
            floors.append(export_floor(log, output))
        times.append(seconds)
        peaks.append(peak)
    rows.append({
        "label": label,
        "kind": kind,
        "pinned": pin,
        "threads": reading_threads(log, pin) if kind == "plot" else 1,
        "records": int(re.search(r"-(\d+)-", os.path.basename(log)).group(1)),
        "bytes": os.path.getsize(log),
        "plotted": plotted([cli, "plot", log, *(options or [])]) if kind == "plot" else 0,
        "seconds": statistics.median(times),
        "floor_seconds": statistics.median(floors),
        "peak_MB": max(peaks),
    })

with open(os.path.join(results, "processes.json"), "w") as f:
    json.dump(rows, f, indent=1)
shutil.rmtree(scratch, ignore_errors=True)
