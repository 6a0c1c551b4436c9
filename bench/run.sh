#!/usr/bin/env bash
# Builds Release with the benchmarks into build-bench/, runs every bench_* program with the floors beside
# them in one run, and prints one table: operation, ours, floor, ratio, target, met or not.
#   bench/run.sh [--no-build]
# The raw results stay in build-bench/results/ (one JSON file and one console log per program). The first run
# generates the benchmark logs (about 3 GB) in the temporary folder; later runs reuse them. Last come whole
# tolvane-cli runs on the big logs beside one read of each (bench/time_processes.py).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-bench"
results="$build/results"
jobs=${JOBS:-8}

if [[ "${1:-}" != "--no-build" ]]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BENCH=ON -DTOLVANE_TESTS=OFF \
    >/dev/null
  cmake --build "$build" --parallel "$jobs" >/dev/null
fi

rm -rf "$results"
mkdir -p "$results"
export TOLVANE_BIN_DIR="$build/bin" QT_QPA_PLATFORM=offscreen
started=$(date +%s)
for program in "$build"/bench/bench_*; do
  name=$(basename "$program")
  echo "== $name" >&2
  # The whole process under time -v: its peak resident memory is the figure for the plot pass.
  /usr/bin/time -v -o "$results/$name.time" "$program" --benchmark_out="$results/$name.json" \
    --benchmark_out_format=json >"$results/$name.log" 2>&1 ||
    { echo "$name failed; see $results/$name.log" >&2; exit 1; }
done
echo "== whole tolvane-cli runs" >&2
python3 "$here/bench/time_processes.py" "$build" "$results"
elapsed=$(($(date +%s) - started))

python3 - "$results" "$elapsed" <<'EOF'
import json, os, re, sys

results, elapsed = sys.argv[1], int(sys.argv[2])

def load(program):
    with open(os.path.join(results, program + ".json")) as f:
        runs = json.load(f)["benchmarks"]
    return Runs(r for r in runs if r.get("run_type", "iteration") == "iteration")

class Runs:
    """The runs of one program by name; a name matches the run it begins (the options follow a "/")."""
    def __init__(self, runs):
        self.runs = list(runs)
    def __getitem__(self, name):
        for r in self.runs:
            if r["name"] == name or r["name"].startswith(name + "/"):
                if r.get("error_occurred"):
                    sys.exit(f"{name}: {r.get('error_message')}")
                return r
        sys.exit(f"no result for {name}")

def ms(run):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run.get("time_unit", "ns")]
    return run["real_time"] * scale

def peak_mb(program):
    with open(os.path.join(results, program + ".time")) as f:
        m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", f.read())
    return int(m.group(1)) / 1024 if m else float("nan")

rows = []  # operation, ours, floor, ratio, target, met

adif = load("bench_adif_reader")
share = adif["BM_Share_OursOfFloorInTurn"]
rows.append(("ADIF reading, 1,000,000 records (read, parse, filter, classify)",
             f"{share['ours_MBps']:.0f} MB/s", f"{share['floor_MBps']:.0f} MB/s (1 MB reads, count \"<\")",
             f"{share['share_pct']:.0f}% of floor", ">= 40% of floor", share["share_pct"] >= 40))

pos = load("bench_positions")["BM_Ratio_CountryOfDefaultInTurn"]
rows.append(("reading 1,000,000 records, \"Standard fields and country\" against the default, in turn (median)",
             f"{pos['country_ms']:.0f} ms", f"{pos['default_ms']:.0f} ms (Logger32 fields)", f"{pos['ratio']:.2f}x",
             "<= 1.3x default", pos["ratio"] <= 1.3))

plot = load("bench_plot_pass")
plot_peak = peak_mb("bench_plot_pass")
for name, label in (("BM_PlotPass/azimuthal", "azimuthal"), ("BM_PlotPass/miller", "Miller")):
    t = ms(plot[name]) / 1000
    threads = plot[name].get("threads", 1)
    rows.append((f"plot pass, 1,000,000 records, {label} map, {threads:.0f} reading threads", f"{t:.2f} s", "-", "-",
                 "< 3 s", t < 3))
two = plot["BM_Ratio_TwoProcessorsThreadsOfOneThreadInTurn"]
rows.append((f"plot pass on 2 processors, {two['threads']:.0f} reading threads against one, in turn (median)",
             f"{two['threads_ms'] / 1000:.2f} s", f"{two['one_thread_ms'] / 1000:.2f} s (one thread)",
             f"{two['ratio']:.2f}x", "<= 1x one thread", two["ratio"] <= 1.0))
rows.append(("plot pass, peak memory of the process (both maps)", f"{plot_peak:.0f} MB", "-", "-", "< 400 MB",
             plot_peak < 400))

geo = load("bench_geometry")
ours, floor = geo["BM_AzimuthalPosition"]["ns_per_call"], geo["BM_TrigonometryFloor"]["ns_per_call"]
polar = geo["BM_AzimuthalPositionPolarHome"]["ns_per_call"]
rows.append(("AzimuthalPosition, ns per call (1,620,000-point grid)", f"{ours:.1f} ns", f"{floor:.1f} ns (plain trig loop)",
             f"{ours / floor:.2f}x", "report", None))
rows.append(("AzimuthalPosition, polar home", f"{polar:.1f} ns", f"{floor:.1f} ns", f"{polar / floor:.2f}x", "report", None))

exp = load("bench_export")
e = ms(exp["BM_Ours_Export"])
c = ms(exp["BM_Floor_CompressKml"])
r = ms(exp["BM_Floor_ReadLogThreeTimes"])
rows.append(("Google Earth export, 100,000 records, separate runs", f"{e:.0f} ms",
             f"{c + r:.0f} ms (compress {c:.0f} + three reads {r:.0f})", f"{e / (c + r):.2f}x", "<= 1.5x floor",
             e <= 1.5 * (c + r)))
turn = exp["BM_Ratio_ExportOfFloorInTurn"]
rows.append(("Google Earth export, floor and export taken in turn (median)", f"{turn['ours_ms']:.0f} ms",
             f"{turn['floor_ms']:.0f} ms (compress + three reads)", f"{turn['ratio']:.2f}x", "<= 1.5x floor",
             turn["ratio"] <= 1.5))

base = load("bench_basemap")
fb, fo = ms(base["BM_FloorBaseMapWrites"]), ms(base["BM_FloorOverlayWrites"])
for name, label in (("BM_BaseMapAzimuthal", "azimuthal"), ("BM_BaseMapMiller", "Miller")):
    t = ms(base[name])
    rows.append((f"base map without overlay, {label}", f"{t:.1f} ms", f"{fb:.2f} ms (4 writes per pixel)",
                 f"{t / fb:.0f}x", "< 150 ms", t < 150))
for name, label in (("BM_PolygonWaterAzimuthal", "azimuthal"), ("BM_PolygonWaterMiller", "Miller")):
    rows.append((f"water seeds from the coastline polygons (part of the base map), {label}",
                 f"{ms(base[name]):.1f} ms", "-", "-", "report", None))
for name, label in (("BM_OverlayAzimuthal", "azimuthal"), ("BM_OverlayAzimuthalSouthPole", "azimuthal, home at the pole"),
                    ("BM_OverlayMiller", "Miller")):
    t = ms(base[name])
    rows.append((f"relief overlay, {label}", f"{t:.1f} ms", f"{fo:.2f} ms (1,620,000 read/writes)",
                 f"{t / fo:.0f}x", "< 300 ms", t < 300))

for name, label in (("BM_BaseMapAzimuthalAtSize", "azimuthal"), ("BM_BaseMapMillerAtSize", "Miller")):
    for size, target in ((667, 150), (2000, 300), (8000, 1500)):
        t = ms(base[f"{name}/{size}"])
        f = ms(base[f"BM_FloorBaseMapWritesAtSize/{size}"])
        rows.append((f"base map at {size:,} pixels, {label}", f"{t:.1f} ms",
                     f"{f:.1f} ms (4 writes per pixel of a {size:,}-pixel square)", f"{t / f:.1f}x",
                     f"< {target:,} ms", t < target))
for name, label in (("BM_OverlayAzimuthalAtSize", "azimuthal"), ("BM_OverlayMillerAtSize", "Miller")):
    for size, target in ((667, 300), (2000, 500), (8000, 3000)):
        t = ms(base[f"{name}/{size}"])
        f = ms(base[f"BM_FloorOverlayReadWriteAtSize/{size}"])
        how = "forward from the picture" if size == 667 else "one sample a canvas pixel"
        rows.append((f"relief overlay at {size:,} pixels ({how}), {label}", f"{t:.1f} ms",
                     f"{f:.1f} ms (read and write every pixel of a {size:,}-pixel square)", f"{t / f:.1f}x",
                     f"< {target:,} ms", t < target))

drawing = load("bench_drawing")
for name, floor, label in (("BM_Markers", "BM_FloorMarkerWrites", "100,000 Large markers (9- and 7-pixel dots)"),
                           ("BM_Lines", "BM_FloorLineWrites", "10,000 one-pixel lines"),
                           ("BM_FloodFill", "BM_FloorFillWrites", "flood fill of a 1000 x 700 picture")):
    t, f = ms(drawing[name]), ms(drawing[floor])
    rows.append((f"raster surface: {label}", f"{t:.2f} ms", f"{f:.2f} ms (the same pixel writes)",
                 f"{t / f:.1f}x", "report", None))

pointer = load("bench_pointer_readout")
anywhere, crowded = ms(pointer["BM_IndexedMoveAnywhere"]), ms(pointer["BM_IndexedMoveCrowded"])
scan = ms(pointer["BM_ScanMoveAnywhere"])
rows.append(("pointer move over 1,000,000 plotted QSOs", f"{anywhere * 1000:.2f} us", f"{scan:.1f} ms (scan of the table)",
             f"{anywhere / scan:.4f}x", "< 0.1 ms (well under 1 ms)", anywhere < 0.1))
rows.append(("pointer move, most crowded cell (thousands of calls)", f"{crowded:.3f} ms", "-", "-", "< 1 ms", crowded < 1))
hit_scan = ms(pointer["BM_HitScanMove"])
for zoom in (1, 16, 64):
    build = ms(pointer[f"BM_HitIndexBuild/{zoom}"])
    move = ms(pointer[f"BM_HitIndexMoveCrowded/{zoom}"])
    rows.append((f"hit index of 1,000,000 QSOs at {zoom}x, 1,400 px: built once per frame", f"{build:.1f} ms", "-", "-",
                 "< 50 ms", build < 50))
    rows.append((f"status line's QSOs within 5 px at {zoom}x, crowded region", f"{move * 1000:.1f} us",
                 f"{hit_scan:.1f} ms (scan of every QSO)", f"{move / hit_scan:.4f}x", "< 1 ms", move < 1))

live = load("bench_live_map")
flood, reads = live["BM_LiveMapFlood"], live["BM_FloorReadDatagrams"]
rows.append(("live map flood, 100,000 ADIF datagrams, all placed", f"{flood['QSOs_per_s']:,.0f} QSOs/s",
             f"{reads['QSOs_per_s']:,.0f} QSOs/s (the datagram reader alone)",
             f"{flood['QSOs_per_s'] / reads['QSOs_per_s']:.2f}x", ">= 50,000 QSOs/s", flood["QSOs_per_s"] >= 50000))
gray = load("bench_grayline")
floor_rw = ms(gray["BM_FloorReadWriteEveryPixel"])
for name, label in (("BM_GrayLineAzimuthal", "azimuthal"), ("BM_GrayLineMiller", "Miller")):
    t = ms(gray[name])
    rows.append((f"gray line over the 667-pixel map, {label}", f"{t:.1f} ms",
                 f"{floor_rw:.2f} ms (read and write every pixel)", f"{t / floor_rw:.0f}x", "report", None))

views = load("bench_view_toggles")
for name, label in (("BM_ToggleHomeMarker", "home marker"), ("BM_ToggleMeridians", "meridians"),
                    ("BM_ToggleCompass", "compass"), ("BM_ToggleRelief", "relief (the base map built again)"),
                    ("BM_ToggleGrayLine", "gray line"), ("BM_ToggleDistanceRings", "distance rings"),
                    ("BM_ToggleGridSquares", "grid squares"), ("BM_ToggleLongPath", "long path"),
                    ("BM_ProjectionSwitchAndBack", "projection switch and back (two switches)"),
                    ("BM_Resize", "settled resize of the 800-pixel window by 40 pixels"),
                    ("BM_PickQso", "a QSO picked (its path laid over the kept map)")):
    t = ms(views[name])
    rows.append((f"view item with 1,000,000 QSOs plotted: {label}", f"{t:.1f} ms", "-", "-", "<= 100 ms",
                 t <= 100))

table = load("bench_qso_table")
opened = table["BM_TableOpen"]
rows.append(("class table of 1,000,000 QSOs: open (list order, a screenful of texts)", f"{ms(opened):.1f} ms", "-",
             "-", "< 200 ms", ms(opened) < 200))
rows.append(("plot model memory per QSO (record and texts)", f"{opened['model_bytes_per_qso']:.0f} B", "-", "-",
             "report", None))
for run in table.runs:
    if run["name"].startswith(("BM_TableSort/", "BM_TableFilter/")):
        what = "sort by " + run["label"] if "Sort" in run["name"] else f"filter \"{run.get('label', '')}\""
        t = ms(run)
        rows.append((f"class table of 1,000,000 QSOs: {what}", f"{t:.1f} ms", "-", "-", "< 200 ms", t < 200))
zoom = load("bench_zoom")
for args, label in (("1/16", "azimuthal map, Europe at 16x"), ("1/64", "azimuthal map, Benelux at 64x"),
                    ("0/16", "Miller map, Europe at 16x"), ("0/64", "Miller map, Benelux at 64x")):
    t = ms(zoom[f"BM_ZoomedFrameComposed/{args}"])
    rows.append((f"zoomed frame composed, 1,000,000-record log plotted, 1,400 px: {label}", f"{t:.1f} ms", "-", "-",
                 "< 16 ms", t < 16))
    t = ms(zoom[f"BM_ZoomSettledRedraw/{args}"])
    rows.append((f"redraw once a zoom settles, 1,400 px: {label}", f"{t:.1f} ms", "-", "-", "< 150 ms", t < 150))

colours = load("bench_marker_colours")
rows.append(("plot model of 1,000,000 QSOs with band and mode kept: heap per QSO",
             f"{colours['BM_StoreMillionQsosWithBandAndMode']['heap_bytes_per_qso']:.0f} B", "-", "-",
             "report (the record stays 56 B)", None))
t = ms(colours["BM_LegendOfMillionQsos"])
rows.append(("legend of 1,000,000 QSOs by band (the model scanned; cached between changes)", f"{t:.1f} ms", "-",
             "-", "< 16 ms", t < 16))
by_class, by_band = ms(colours["BM_DrawMarkersByClass"]), ms(colours["BM_DrawMarkersByBand"])
rows.append(("1,000,000 markers drawn by band at 1,400 px", f"{by_band:.0f} ms",
             f"{by_class:.0f} ms (the same markers by class)", f"{by_band / by_class:.2f}x", "<= 1.1x", by_band <= 1.1 * by_class))

with open(os.path.join(results, "processes.json")) as f:
    processes = json.load(f)
for p in processes:
    t, fl = p["seconds"], p["floor_seconds"]
    if p.get("kind") == "kmz":
        rows.append((p["label"], f"{t:.2f} s", f"{fl:.2f} s (compress of its document + three reads)",
                     f"{t / fl:.2f}x", "<= 1.5x floor", t <= 1.5 * fl))
        rows.append((f"{p['label']}: peak memory", f"{p['peak_MB']:.0f} MB", "-", "-", "report", None))
        continue
    per_qso = p["peak_MB"] * 1024 * 1024 / max(p["plotted"], 1)
    floor_text = f"{fl:.2f} s (one read of its {p['bytes'] / 1e6:.0f} MB)"
    p["label"] += f", {p.get('threads', 1)} reading threads"
    if p.get("pinned"):
        rows.append((f"whole {p['label']}", f"{t:.2f} s", floor_text, f"{t / fl:.1f}x",
                     "no slower than one thread (see the plot pass on 2 processors)", None))
    elif "8,000-pixel" in p["label"]:
        rows.append((f"whole {p['label']}", f"{t:.2f} s", floor_text, f"{t / fl:.1f}x", "< 2 s", t < 2))
        rows.append((f"whole {p['label']}: peak memory", f"{p['peak_MB']:.0f} MB", "-", "-", "report", None))
    elif p["records"] <= 1_000_000:
        rows.append((f"whole {p['label']}", f"{t:.2f} s", floor_text, f"{t / fl:.1f}x", "< 1 s and <= 12x floor",
                     t < 1 and t <= 12 * fl))
        rows.append((f"whole {p['label']}: peak memory", f"{p['peak_MB']:.0f} MB", "-",
                     f"{per_qso:.0f} B per plotted QSO", "< 300 MB", p["peak_MB"] < 300))
    else:
        rows.append((f"whole {p['label']}", f"{t:.2f} s", floor_text, f"{t / fl:.1f}x", "report", None))
        rows.append((f"whole {p['label']}: peak memory", f"{p['peak_MB']:.0f} MB", "-",
                     f"{per_qso:.0f} B per plotted QSO", "grows with the plotted QSOs, not the file", None))

replay = load("bench_replay")["BM_ReplayMp4Of100kQsos"]
t, enc = ms(replay) / 1000, replay["encoder_s"]
rows.append((f"replay as an MP4, 30 s at 30 fps, 1,080 pixels, 100,000 QSOs ({replay['frames']:.0f} frames, "
             f"plot pass included, frames on {replay['painters']:.0f} threads)", f"{t:.1f} s",
             f"{enc:.1f} s (the encoder's own time for the same frames)", f"{t / enc:.2f}x", "< 30 s", t < 30))
window = load("bench_replay")
frame, drag = ms(window["BM_WindowReplayFrame"]), ms(window["BM_WindowReplaySeekBack"])
rows.append(("window replay, one frame at 1,400 pixels with 1,000,000 QSOs (a week a second, 60 frames a second)",
             f"{frame:.1f} ms", "-", "-", "< 16 ms", frame < 16))
rows.append(("window replay, slider dragged back and forth (every marker drawn again going back)", f"{drag:.1f} ms",
             "-", "-", "report", None))

awards = load("bench_awards")
t, look = ms(awards["BM_AssignAndTally1M"]), ms(awards["BM_ZoneLookups1M"]) + ms(awards["BM_EntityAndStateLookups1M"])
rows.append(("award assignment and tally of 1,000,000 QSOs (entity and state from the land of the place, zones, "
             "square)", f"{t:.0f} ms", f"{look:.0f} ms (the zone, entity and state look-ups alone)",
             f"{t / look:.1f}x", "< 500 ms", t < 500))
rows.append(("loading the award tables (zones, entity and state land, indexed)",
             f"{ms(awards['BM_LoadTables']):.0f} ms", f"{ms(awards['BM_LoadLandRegions']):.0f} ms (the land alone)",
             "-", "report", None))

layers = load("bench_award_layers")
for k, kind in enumerate(("squares", "fields", "CQ zones", "ITU zones", "DXCC entities", "states", "continents")):
    for m, size in ((0, "azimuthal 8,000 x 8,000"), (1, "Miller 8,000 x 4,000")):
        t, f = ms(layers[f"BM_AwardLayer8000/{k}/{m}"]), ms(layers[f"BM_FloorPixelPass8000/{m}"])
        rows.append((f"award layer of the {kind}, {size} (fill, outlines, names)", f"{t:.0f} ms",
                     f"{f:.0f} ms (every pixel read and written)", f"{t / f:.1f}x", "< 1 s", t < 1000))

header = ("operation", "ours", "floor", "ratio", "target", "met")
print("| " + " | ".join(header) + " |")
print("|" + "---|" * len(header))
for row in rows:
    met = "report" if row[5] is None else ("yes" if row[5] else "NO")
    print("| " + " | ".join(list(row[:5]) + [met]) + " |")
print(f"\nAll benchmark programs ran in {elapsed} s.")
EOF
