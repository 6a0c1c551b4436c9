#!/usr/bin/env bash
# Builds the Debian package from the build's install rules (cpack -G DEB) and checks it without installing
# it: what it holds and where (the program folder /usr/lib/tolvane, the programs in /usr/bin, the entry, icon,
# log type and nothing else under /usr/share), the libraries dpkg-shlibdeps found, and the unpacked programs
# run as a user would: tolvane-cli plots, the window program starts offscreen, an earlier install's settings
# are taken over once, and everything they write lies in the user's home, nothing in the unpacked /usr.
# tools/check-deb-chroot.sh installs the package into a clean Debian root instead (by hand: it downloads).
# Usage: check-package.sh BUILD_DIR SAMPLE_LOG
set -euo pipefail
build=$1 sample=$2
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || {
    echo "$tool is missing: scripts/install-deps.sh --tests installs it" >&2
    exit 1
  }
done
work=$(mktemp -d)
pid=""
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
debs=("$work"/out/tolvane_*_amd64.deb)
[[ -f "${debs[0]}" ]] || fail "no tolvane_VERSION_amd64.deb: $(ls "$work/out")"
deb=${debs[0]}

# The control fields: the libraries dpkg-shlibdeps found.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 zlib1g; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
[[ "$(dpkg-deb -f "$deb" Package)" == tolvane ]] || fail "Package: $(dpkg-deb -f "$deb" Package)"

# The contents: every path under /usr, the expected ones there, no database made at packing time.
dpkg-deb -c "$deb" | awk '{print $6 ($7 == "->" ? " -> " $8 : "")}' >"$work/contents"
grep -v '^\./usr/' "$work/contents" | grep -vx '\./' && fail "paths outside /usr"
for path in ./usr/lib/tolvane/tolvane ./usr/lib/tolvane/tolvane-cli ./usr/lib/tolvane/Mapper.pnt \
  ./usr/lib/tolvane/paintma.txt ./usr/lib/tolvane/Relief.jpg ./usr/lib/tolvane/FineCoast.dat \
  ./usr/lib/tolvane/Tolvane-Help.pdf \
  ./usr/lib/tolvane/ReadOnlyProgramFolder.txt ./usr/share/applications/tolvane.desktop \
  ./usr/share/mime/packages/tolvane-adif.xml ./usr/share/icons/hicolor/256x256/apps/tolvane.png \
  "./usr/bin/tolvane -> ../lib/tolvane/tolvane" "./usr/bin/tolvane-cli -> ../lib/tolvane/tolvane-cli"; do
  grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
grep -E 'mimeinfo\.cache|mime\.cache|Tolvane\.ini|TLADIF|\.map$' "$work/contents" && fail "files a run writes are in the package"

# Unpacked, read-only, and run by a user whose home is empty but for an earlier install's settings.
root="$work/root"
dpkg-deb -x "$deb" "$root"
grep -qx 'Exec=/usr/bin/tolvane %f' "$root/usr/share/applications/tolvane.desktop" ||
  fail "Exec: $(grep '^Exec=' "$root/usr/share/applications/tolvane.desktop")"
chmod -R a-w "$root"
home="$work/home"
mkdir -p "$home/.local/opt/tolvane" "$work/runtime"
chmod 700 "$work/runtime"
printf '[Globals]\r\nMyCall=K1OLD\r\nLatitude=42.36\r\nLongitude=-71.06\r\n' >"$home/.local/opt/tolvane/Tolvane.ini"
touch "$work/before"
export HOME="$home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
unset XDG_CONFIG_HOME XDG_DATA_HOME
"$root/usr/bin/tolvane-cli" plot "$sample" --image "$work/map.png" >"$work/plot.out" 2>"$work/plot.err" ||
  fail "tolvane-cli plot: $(cat "$work/plot.err")"
[[ -s "$work/map.png" ]] || fail "no picture from tolvane-cli plot"
grep -q "QSOs Plotted" "$work/plot.out" || fail "plot printed: $(cat "$work/plot.out")"
[[ -f "$home/.local/share/Tolvane/TLADIF.txt" ]] || fail "no field list in the user's data folder"

"$root/usr/bin/tolvane" &
pid=$!
config="$home/.config/Tolvane/Tolvane.ini"
for _ in $(seq 1 200); do
  grep -q '^Version=' "$config" 2>/dev/null && break
  sleep 0.1
done
grep -q '^Version=' "$config" 2>/dev/null || fail "the window program wrote no settings into $config"
grep -q '^MyCall=K1OLD' "$config" || fail "the earlier install's settings were not taken over: $(head -3 "$config")"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""

written=$(find "$root" -newer "$work/before" | head -5)
[[ -z "$written" ]] || fail "written under the unpacked /usr: $written"
echo "package $(basename "$deb"): contents, depends and a user's run checked"
