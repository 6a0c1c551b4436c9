#!/usr/bin/env bash
# A first session with Tolvane as a new user has it, under a virtual X display: the home station dialog, choosing
# and loading the sample log, the statistics window and its tabs, a pick in the Confirmed list, the Miller map,
# Save Map, Create Google File and quitting. A screenshot follows every step; the checks at the end look at the
# files the session should have left behind.
#
# Usage: tools/e2e-session.sh [PROGRAM_FOLDER]
#   PROGRAM_FOLDER  the folder holding tolvane and its data files (default: build/bin of this checkout)
# Environment:
#   E2E_OUT      where the screenshots go (default: $TMPDIR/tolvane-e2e, emptied of old screenshots first)
#   E2E_DISPLAY  the X display number to start (default: 77, or the next free one)
#   E2E_KEEP     when set, the temporary program folder is kept and its path printed
#
# Needs Xvfb, openbox, xdotool, x11-utils (xwininfo), ImageMagick (import, identify, convert) and python3.
#
# The menus are driven from the keyboard (Alt puts the focus on the menu bar, the arrow keys walk it), which does
# not depend on the fonts. Only the tabs and the list of the statistics window are clicked, at offsets from that
# window's corner.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
prog_src=${1:-$here/build/bin}
sample_src=$here/data/samples/sample.adi
out=${E2E_OUT:-${TMPDIR:-/tmp}/tolvane-e2e}
step_timeout=30

for tool in Xvfb openbox xdotool xwininfo import identify convert python3; do
  command -v "$tool" >/dev/null || {
    echo "e2e: $tool is missing (apt-get install xvfb openbox xdotool x11-utils imagemagick)" >&2
    exit 2
  }
done
[[ -x $prog_src/tolvane ]] || {
  echo "e2e: no tolvane in $prog_src (build first, or name the program folder)" >&2
  exit 2
}

mkdir -p "$out"
rm -f "$out"/[0-9][0-9]-*.png
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-e2e-run.XXXXXX")
prog=$work/program
cp -r "$prog_src" "$prog"
# A first run: nothing of an earlier session may be in the copy.
rm -f "$prog"/*.ini "$prog"/*.map "$prog"/TolvaneAP_*.bmp "$prog"/TolvaneMP_*.bmp "$prog"/TLADIF.txt
cp "$sample_src" "$work/sample.adi"
log=$work/sample.adi
# A fresh user: Qt's file dialog keeps its history under the configuration folder.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

display=${E2E_DISPLAY:-77}
while [[ -e /tmp/.X$display-lock || -e /tmp/.X11-unix/X$display ]]; do display=$((display + 1)); done
export DISPLAY=:$display

xvfb_pid="" wm_pid="" app_pid=""
cleanup() {
  local pid
  for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
    if [[ -n $pid ]]; then kill "$pid" 2>/dev/null || true; fi
  done
  wait 2>/dev/null || true
  if [[ -n ${E2E_KEEP:-} ]]; then
    echo "e2e: the session's folder is kept: $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

fail() {
  echo "e2e: FAILED: $*" >&2
  shot failure || true
  exit 1
}

shot_no=0
shots=()
# shot NAME: the whole screen into $out/NN-NAME.png, after the window system has settled.
shot() {
  sleep 0.6
  shot_no=$((shot_no + 1))
  local file
  file=$out/$(printf '%02d' "$shot_no")-$1.png
  import -window root "$file"
  shots+=("$file")
  echo "  screenshot $file$(geometry_note)"
}

# geometry_note: the inside sizes of the main and the statistics window, when they are open.
geometry_note() {
  local id note=""
  for id in ${main:-} ${stats:-}; do
    xwininfo -id "$id" >/dev/null 2>&1 || continue
    note+=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
      /^  Width/ {w = $NF} /^  Height/ {h = $NF} /Map State/ {m = $NF}
      END {if (m == "IsViewable") printf "  [%dx%d at %d,%d]", w, h, x, y}')
  done
  echo "$note"
}

# wait_window TITLE: the id of the visible window whose title is exactly TITLE, waiting for it to appear.
wait_window() {
  local i id
  for ((i = 0; i < step_timeout * 10; i++)); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
    if [[ -n $id ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  fail "no window \"$1\" within $step_timeout s (open: $(open_windows))"
}

# open_windows: the titles of the visible windows.
open_windows() {
  local id names=""
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    names+="\"$(xdotool getwindowname "$id" 2>/dev/null)\" "
  done
  echo "$names"
}

# wait_gone TITLE: until no visible window has the title TITLE.
wait_gone() {
  local i
  for ((i = 0; i < step_timeout * 10; i++)); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "window \"$1\" still open after $step_timeout s"
}

# origin ID: "X Y", the screen position of the window's inside (xdotool's own figure counts the frame twice).
origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}'
}

# keys_to ID KEY...: activate the window and press the keys one after the other.
keys_to() {
  local id=$1
  shift
  xdotool windowactivate --sync "$id"
  xdotool key --clearmodifiers --delay 120 "$@"
}

# menu KEY...: with the main window active, Alt puts the focus on the menu bar; the keys then walk the menus.
menu() {
  keys_to "$main" alt
  sleep 0.2
  xdotool key --delay 120 "$@"
}

# click_at ID DX DY: a left click at (DX, DY) from the inside corner of the window.
click_at() {
  local x y
  read -r x y < <(origin "$1")
  xdotool mousemove --sync $((x + $2)) $((y + $3)) click 1
}

# check_markers SHOT PROJECTION: looks in the screenshot SHOT, inside the main window as it is now, for a marker
# where each QSO of the log belongs, placed by our own double-precision projection (not the program's code):
# a pixel of a class colour within 3 pixels of it. Prints the figure; fails below 95% or without any marker.
check_markers() {
  local shot_file=$1 projection=$2 x y w h
  read -r x y < <(origin "$main")
  read -r w h < <(xwininfo -id "$main" | awk '/^  Width/ {w = $NF} /^  Height/ {h = $NF} END {print w, h}')
  convert "$shot_file" -crop "${w}x${h}+${x}+${y}" +repage ppm:"$work/client.ppm"
  python3 - "$work/client.ppm" "$projection" "$log" "$prog/Tolvane.ini" <<'PYTHON'
import math, re, sys

ppm_path, projection, log_path, ini_path = sys.argv[1:5]
data = open(ppm_path, "rb").read()
fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
width, height = int(fields.group(1)), int(fields.group(2))
pixels = data[fields.end():]


def pixel(px, py):
    i = 3 * (py * width + px)
    return tuple(pixels[i:i + 3])


# The map picture starts below the menu bar: the first row at the left edge that is not menu-bar grey.
menu_greys = {(0xEF, 0xEF, 0xEF), (0xD6, 0xD6, 0xD6)}
top = next(r for r in range(height) if pixel(2, r) not in menu_greys)
area_h = height - top
if projection == "azimuthal":
    pic_w = pic_h = min(width, area_h)
else:
    pic_w, pic_h = width, area_h

section = "GCMapOptions" if projection == "azimuthal" else "MCMapOptions"
colours, current = {}, None
for line in open(ini_path, encoding="latin-1"):
    line = line.strip()
    if line.startswith("["):
        current = line[1:-1]
    elif current == section and "=" in line:
        key, value = line.split("=", 1)
        if key in ("ConfirmedColor", "WorkedColor", "HeardColor", "QTHColor"):
            v = int(value)
            colours[key] = (v & 255, (v >> 8) & 255, (v >> 16) & 255)
home_colour = colours.pop("QTHColor", None)
marker_colours = set(colours.values())

text = open(log_path, encoding="latin-1").read()
text = text[re.search(r"<eoh>", text, re.I).end():]
home_lat, home_lon = 42.3601, -71.0589
R = 6371.29


def azimuthal(lat, lon):
    p1, p2 = math.radians(home_lat), math.radians(lat)
    dl = math.radians(lon - home_lon)
    c = math.acos(max(-1.0, min(1.0, math.sin(p1) * math.sin(p2) + math.cos(p1) * math.cos(p2) * math.cos(dl))))
    az = math.atan2(math.sin(dl) * math.cos(p2), math.cos(p1) * math.sin(p2) - math.sin(p1) * math.cos(p2) * math.cos(dl))
    return R * c * math.sin(az), R * c * math.cos(az), math.degrees(c)


placed = found = far = at_home = 0
missing = []
for record in re.split(r"<eor>", text, flags=re.I):
    values = {}
    for m in re.finditer(r"<(\w+):(\d+)(?::\w)?>", record):
        values[m.group(1).upper()] = record[m.end():m.end() + int(m.group(2))]
    try:
        lat = float(values["APP_LOGGER32_LAT"])
        lon = -float(values["APP_LOGGER32_LNG"])  # the field counts west positive
    except (KeyError, ValueError):
        continue
    if projection == "azimuthal":
        mx, my, angle = azimuthal(lat, lon)
        if angle > 170:  # near the antipode: the program may leave it out
            far += 1
            continue
    else:
        mx, my = lon * 122, lat * 240
    placed += 1
    # A QSO at the home station itself lies under the home marker, drawn last.
    home = abs(lat - home_lat) < 0.05 and abs(lon - home_lon) < 0.05
    wanted = marker_colours | ({home_colour} if home else set())
    px = (mx + 22000) / 44000 * pic_w
    py = top + (22000 - my) / 44000 * pic_h
    hit = any(
        0 <= int(px) + dx < width and top <= int(py) + dy < height and pixel(int(px) + dx, int(py) + dy) in wanted
        for dx in range(-3, 4) for dy in range(-3, 4))
    if hit:
        found += 1
        at_home += home
    else:
        missing.append(f"{values.get('CALL', '?')} ({lat:.2f}, {lon:.2f})")

share = found / placed if placed else 0
print(f"    {projection}: {found} of {placed} QSOs with a position have a marker within 3 px of their place"
      f" ({100 * share:.1f}%); picture {pic_w}x{pic_h} below a {top}-pixel menu bar"
      + (f"; {at_home} at home under the home marker" if at_home else "")
      + (f"; {far} near the antipode not looked at" if far else ""))
if missing:
    print("    no marker at: " + ", ".join(missing[:12]) + (" ..." if len(missing) > 12 else ""))
sys.exit(0 if share >= 0.95 else 1)
PYTHON
}

main_title_az="Tolvane - Azimuthal Equidistant Projection"
main_title_ml="Tolvane - Miller Cylindrical Projection"

echo "e2e: display $DISPLAY, program folder $prog, screenshots in $out"
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do
  xdpyinfo >/dev/null 2>&1 && break
  xwininfo -root >/dev/null 2>&1 && break
  sleep 0.1
done
xwininfo -root >/dev/null 2>&1 || fail "Xvfb did not start (see $work/xvfb.log)"
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 1

(cd "$prog" && exec ./tolvane) >"$work/tolvane.log" 2>&1 &
app_pid=$!

echo "step: first run, the home station dialog"
dlg=$(wait_window "Information Input")
shot first-run-dialog
keys_to "$dlg" ctrl+a
xdotool type --delay 40 "W1TLV"
xdotool key --delay 80 Tab ctrl+a
xdotool type --delay 40 "42.3601"
xdotool key --delay 80 Tab ctrl+a
xdotool type --delay 40 -- "-71.0589"
shot home-station-typed
xdotool key --delay 80 Tab space # Apply
wait_gone "Information Input"

echo "step: the main window on the azimuthal map"
main=$(wait_window "$main_title_az")
shot main-window-base-map

echo "step: File -> Open ADIF File"
menu Down Down Return # File opens at "Your Information"; the next is "Open ADIF File"
fd=$(wait_window "Load Log Input File")
keys_to "$fd" ctrl+a
xdotool type --delay 15 "$log"
shot open-adif-dialog
xdotool key Return
wait_gone "Load Log Input File"
for ((i = 0; i < 50; i++)); do
  grep -q "^ADIFile=$log" "$prog/Tolvane.ini" && break
  sleep 0.1
done
grep -q "^ADIFile=$log" "$prog/Tolvane.ini" ||
  fail "Open ADIF File did not store the log's path ($(grep -i '^adifile=' "$prog/Tolvane.ini" || echo 'no ADIFile'))"

echo "step: Load ADIF"
menu Right Return
sleep 0.5
wait_gone "Plotting ADIF File"
shot load-adif-azimuthal
markers_azimuthal=ok
check_markers "${shots[-1]}" azimuthal || markers_azimuthal=""

echo "step: View Statistics"
menu Right Right Right Return
stats=$(wait_window "Tolvane Stats")
shot view-statistics
# The tab buttons wrap in reading order over four rows in the window's width: Confirmed / Stats, Heard /
# Filters, Worked / Key. Offsets measured at 96 dots per inch.
left_tab=33 right_tab=100 whole_tab=66
click_at "$stats" $left_tab 35
shot stats-tab-stats
click_at "$stats" $left_tab 56
shot stats-tab-filters
click_at "$stats" $right_tab 56
shot stats-tab-worked
click_at "$stats" $right_tab 35
shot stats-tab-heard
click_at "$stats" $whole_tab 77
shot stats-tab-key

echo "step: a pick in the Confirmed list"
click_at "$stats" $whole_tab 14
sleep 0.3
click_at "$stats" 40 98 # the first entry
sleep 0.3
# The list's keyboard search goes to the entry of a station in Japan: the plot line runs from home to it.
xdotool type --delay 40 "JA3ZZUB"
shot confirmed-pick-plot-line

echo "step: Map -> Projection -> Miller Cylindrical projection"
# Map opens at "Clear Map"; four down is "Projection", whose submenu opens at the azimuthal item.
menu Right Right Down Down Down Down Down Right Down
shot projection-menu
xdotool key Return
main=$(wait_window "$main_title_ml")
sleep 1
# The projection switch shows the statistics window anew.
stats=$(wait_window "Tolvane Stats")
shot miller-map
markers_miller=ok
check_markers "${shots[-1]}" miller || markers_miller=""

echo "step: File -> Save Map"
menu Down Down Down Return
msg=$(wait_window "Tolvane")
shot save-map-message
keys_to "$msg" Return
wait_gone "Tolvane"

echo "step: Map -> Create Google File"
menu Right Right Down Down Down Down Down Down Return # five down from "Clear Map"
ge=$(wait_window "Tolvane - Display Google Earth")
shot google-file-question
keys_to "$ge" Return # No is the default button
wait_gone "Tolvane - Display Google Earth"
shot after-google-file

echo "step: quit (close the main window)"
keys_to "$main" alt+F4 # openbox closes the window as its close button does
status=""
for ((i = 0; i < step_timeout * 10; i++)); do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid" && status=0 || status=$?
    break
  fi
  sleep 0.1
done
app_pid_done=$app_pid
app_pid=""
shot closed
[[ -n $status ]] || {
  app_pid=$app_pid_done
  fail "tolvane still runs $step_timeout s after its window was closed"
}

echo
echo "e2e: checks"
failures=0
# check LABEL COMMAND...: runs the command and counts a failure.
check() {
  local label=$1
  shift
  if "$@"; then
    echo "  ok    $label"
  else
    echo "  FAIL  $label"
    failures=$((failures + 1))
  fi
}
ini=$prog/Tolvane.ini
has_line() { grep -q -- "^$1" "$ini"; }
bmp=$(find "$HOME/Pictures/Tolvane" -maxdepth 1 -name 'TolvaneMP_*.bmp' 2>/dev/null | head -1)
is_bmp() { [[ -n $bmp ]] && identify -format "%m" "$bmp" 2>/dev/null | grep -q BMP; }
no_file_like() { ! compgen -G "$1" >/dev/null; }
check "tolvane ended with status 0 (it ended with $status)" test "$status" = 0
check "the markers of the sample log where its stations are, on the azimuthal map" test -n "$markers_azimuthal"
check "the markers of the sample log where its stations are, on the Miller map" test -n "$markers_miller"
check "Tolvane.ini has MyCall=W1TLV" has_line "MyCall=W1TLV"
check "Tolvane.ini has Latitude=42.3601" has_line "Latitude=42.3601"
check "Tolvane.ini has Longitude=-71.0589" has_line "Longitude=-71.0589"
check "Tolvane.ini has ADIFile=$log" has_line "ADIFile=$log"
check "Tolvane.ini has Display=Miller (the map shown at the end)" has_line "Display=Miller"
check "a TolvaneMP_*.bmp in the pictures folder's Tolvane folder${bmp:+: $(basename "$bmp") $(identify -format '%m %wx%h' "$bmp")}" is_bmp
check "sample.kmz next to the copy of the log" test -s "${log%.adi}.kmz"
check "no KML document left next to the log" no_file_like "$work/*.kml"
check "nothing written beside the repository's sample log" no_file_like "$(dirname "$sample_src")/*.km[lz]"

echo
echo "e2e: summary"
echo "  ${#shots[@]} screenshots in $out"
for f in "${shots[@]}"; do echo "    $(basename "$f")"; done
echo "  program folder after the session:"
find "$prog" -maxdepth 1 -type f -printf '    %f (%s bytes)\n' | sort
if ((failures)); then
  echo "e2e: $failures check(s) failed"
  exit 1
fi
echo "e2e: all checks passed"
