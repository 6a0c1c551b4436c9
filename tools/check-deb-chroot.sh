#!/usr/bin/env bash
# By hand, as root (it downloads a Debian 12 base system, some minutes): installs the package into a clean
# Debian 12 root made by debootstrap, then, as a normal user there, runs tolvane-cli plot and the window
# program (offscreen) from /usr/bin and checks that their files lie in the user's home and nothing was
# written under /usr. ctest's desktop_package checks the package unpacked, without a root of its own.
# Usage: tools/check-deb-chroot.sh PACKAGE.deb [ROOT]   (ROOT is kept when given)
set -euo pipefail
deb=$(realpath "$1")
root=${2:-$(mktemp -d)}
keep=${2:+yes}
command -v debootstrap >/dev/null || { echo "debootstrap is missing (apt-get install debootstrap)" >&2; exit 2; }
[[ $(id -u) -eq 0 ]] || { echo "run as root (debootstrap and chroot)" >&2; exit 2; }
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  [[ -n "$keep" ]] || rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

[[ -x "$root/usr/bin/apt-get" ]] || debootstrap --variant=minbase bookworm "$root"
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/"
chroot "$root" apt-get update -qq
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")"
# "operator" is a group of a Debian base system already: the user gets a group of its own name.
id_ok=$(chroot "$root" id -u ham 2>/dev/null || true)
[[ -n "$id_ok" ]] || chroot "$root" useradd -m -U ham
cp "$(dirname "$0")/../data/samples/sample.adi" "$root/home/ham/sample.adi"
chroot "$root" chown ham: /home/ham/sample.adi
touch "$root/tmp/before"

as_user() { chroot "$root" su - ham -c "$*"; }
as_user "tolvane-cli plot sample.adi --image map.png" | grep -q "QSOs Plotted" || fail "tolvane-cli plot"
[[ -s "$root/home/ham/map.png" ]] || fail "no picture"
[[ -f "$root/home/ham/.local/share/Tolvane/TLADIF.txt" ]] || fail "no field list in the user's data folder"
as_user "QT_QPA_PLATFORM=offscreen timeout 10 tolvane" || true  # the first start's dialog waits; time ends it
[[ -f "$root/home/ham/.config/Tolvane/Tolvane.ini" ]] || fail "no settings in the user's configuration folder"
written=$(find "$root/usr" -newer "$root/tmp/before" -not -path "$root/usr/share/mime/*" \
  -not -path "$root/usr/share/applications/mimeinfo.cache" -not -path "$root/usr/share/icons/*" | head -5)
[[ -z "$written" ]] || fail "written under /usr by the runs: $written"
echo "installed into a clean Debian 12 root: tolvane-cli and tolvane ran as a user, nothing written under /usr"
