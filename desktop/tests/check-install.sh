#!/usr/bin/env bash
# Installs the build to a temporary prefix and checks what a desktop reads from it: the entry passes
# desktop-file-validate and starts the installed program with the log (%f), and logs are of the ADIF type by
# their name in any letter case and by their header. Usage: check-install.sh BUILD_DIR SAMPLE_LOG
set -euo pipefail
build=$1 sample=$2
for tool in desktop-file-validate update-mime-database xdg-mime gio; do
  command -v "$tool" >/dev/null || {
    echo "$tool is missing: scripts/install-deps.sh --tests installs it" >&2
    exit 1
  }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
echo "entry valid; logs are application/x-adif"
