#!/usr/bin/env bash
# Installs the build to a temporary prefix and checks what a desktop reads from it: the entry passes
# desktop-file-validate and starts the installed program with the log (%f), and logs are of the ADIF type by
# their name in any letter case and by their header. Then installs as a new user does (a private home whose
# menus already hold another program's entry and desktop database) and opens logs with `gio open` and
# `xdg-open`, which must start the installed Tolvane with the log. Usage: check-install.sh BUILD_DIR SAMPLE_LOG
set -euo pipefail
build=$1 sample=$2
for tool in desktop-file-validate update-mime-database update-desktop-database xdg-mime xdg-open gio pgrep; do
  command -v "$tool" >/dev/null || {
    echo "$tool is missing: scripts/install-deps.sh --tests installs it" >&2
    exit 1
  }
done
work=$(mktemp -d)
started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
prefix="$work/prefix with blank"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "install"; }
entry="$prefix/share/applications/tolvane.desktop"
[[ -f "$entry" ]] || fail "no entry at $entry"
[[ -f "$prefix/share/mime/packages/tolvane-adif.xml" ]] || fail "no MIME package file beside the entry"
[[ -f "$prefix/share/icons/hicolor/256x256/apps/tolvane.png" ]] || fail "no icon"
desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
grep -qx 'Exec="'"$prefix"'/tolvane" %f' "$entry" || fail "Exec: $(grep '^Exec=' "$entry")"
grep -qx 'MimeType=application/x-adif;' "$entry" || fail "MimeType: $(grep '^MimeType=' "$entry" || true)"

# The database as the desktop makes it (the install has made it too when update-mime-database was there).
update-mime-database "$prefix/share/mime"
logs="$work/logs"
mkdir -p "$logs"
cp "$sample" "$logs/field day.adi"
cp "$sample" "$logs/CONTEST.ADIF"
cp "$sample" "$logs/exported log"  # no extension: the header tells
printf 'Just a note\n' >"$logs/notes.txt"
# GLib's lookup, as GNOME's and most other file managers do it, in the installed data folder only.
export XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME="$prefix/share" XDG_DATA_DIRS="$prefix/share:/usr/share"
for f in "field day.adi" "CONTEST.ADIF" "exported log"; do
  got=$(xdg-mime query filetype "$logs/$f")
  [[ "$got" == application/x-adif ]] || fail "$f is of type '$got'"
done
got=$(xdg-mime query filetype "$logs/notes.txt")
[[ "$got" == text/plain ]] || fail "notes.txt is of type '$got'"
# GIO's default application for the log type (its first line; read whole, so that no pipe is cut short).
gio_default_is_tolvane() {
  local out
  out=$(gio mime application/x-adif 2>&1) || return 1
  [[ "$(head -n 1 <<<"$out")" == *"application/x-adif"*": tolvane.desktop" ]]
}

# The desktop database of the prefix names Tolvane for the log type.
grep -qx 'application/x-adif=tolvane.desktop;' "$prefix/share/applications/mimeinfo.cache" ||
  fail "the prefix's desktop database: $(cat "$prefix/share/applications/mimeinfo.cache" 2>/dev/null || echo none)"
gio_default_is_tolvane || fail "gio mime in the prefix: $(gio mime application/x-adif 2>&1)"
echo "prefix: entry valid; logs are application/x-adif; GIO chooses Tolvane"

# A new user's install: the README's `cmake --install build`, whose default prefix is in that user's home.
home="$work/home"
apps="$home/.local/share/applications"
mkdir -p "$apps" "$work/runtime"
chmod 700 "$work/runtime"
printf '[Desktop Entry]\nType=Application\nName=Notes\nExec=true %%f\nMimeType=text/plain;\n' >"$apps/notes.desktop"
update-desktop-database "$apps"  # the cache another program's install left, which GIO trusts over the entries
program_dir="$home/.local/opt/tolvane"
env -u XDG_DATA_HOME HOME="$home" cmake --install "$build" --prefix "$program_dir" >"$work/install.log" ||
  { cat "$work/install.log" >&2; fail "install into the home"; }
[[ -f "$apps/tolvane.desktop" ]] || fail "no entry in the user's menus"
grep -qx 'application/x-adif=tolvane.desktop;' "$apps/mimeinfo.cache" ||
  fail "the user's desktop database: $(cat "$apps/mimeinfo.cache")"
[[ -f "$home/.local/share/mime/mime.cache" ]] || fail "no MIME database in the user's data folder"

# The desktop as that user sees it: the system's data folders, the user's own first.
export HOME="$home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$home/.config" XDG_DATA_DIRS=/usr/share \
  QT_QPA_PLATFORM=offscreen
unset XDG_DATA_HOME
gio_default_is_tolvane || fail "gio mime for the user: $(gio mime application/x-adif 2>&1)"
# The process started with exactly the installed program and the log, waited for until it has loaded the log.
# Each start finds settings (not a first start, whose dialog would wait for an answer) without a log; the log
# the program took is written to them.
launch() {
  printf '[Globals]\r\nMyCall=N0CALL\r\nLatitude=52\r\nLongitude=5\r\n' >"$program_dir/Tolvane.ini"
  "$@"
}
wait_for_tolvane() {
  local log=$1 pid=""
  local want
  want=$(printf '%s' "$program_dir/tolvane $log" | sed 's/[][\\.*^$+?(){}|]/\\&/g')
  for _ in $(seq 1 300); do
    pid=$(pgrep -x -f "$want" | head -n 1 || true)
    [[ -n "$pid" ]] && break
    sleep 0.1
  done
  [[ -n "$pid" ]] || fail "no Tolvane started with $log"
  started+=("$pid")
  for _ in $(seq 1 300); do
    grep -qF "ADIFile=$log" "$program_dir/Tolvane.ini" && break
    sleep 0.1
  done
  grep -qF "ADIFile=$log" "$program_dir/Tolvane.ini" || fail "Tolvane (process $pid) did not take $log"
  # Gone before the next start, which would otherwise hand its log to this one.
  kill "$pid"
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "Tolvane (process $pid) did not end"
}
cp "$sample" "$logs/CONTEST.adif"
for f in "field day.adi" "CONTEST.adif"; do
  XDG_CURRENT_DESKTOP=GNOME launch gio open "$logs/$f" 2>"$work/gio.err" || fail "gio open $f: $(cat "$work/gio.err")"
  wait_for_tolvane "$logs/$f"
  # xdg-open, in a desktop session it knows, asks that desktop (GNOME's is GIO).
  XDG_CURRENT_DESKTOP=GNOME launch xdg-open "$logs/$f" 2>"$work/xdg.err" || fail "xdg-open $f: $(cat "$work/xdg.err")"
  wait_for_tolvane "$logs/$f"
done
echo "user: gio and xdg-open start Tolvane with .adi and .adif logs"
