#!/usr/bin/env bash
# Installs the Debian packages Tolvane needs, only those that are missing. With "--tests", also what the test suite
# runs against (a virtual X server, unzip, GDAL, Python, clang-format, the freedesktop validators).
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libgl-dev zlib1g-dev libavcodec-dev libavformat-dev libswscale-dev libavutil-dev libgif-dev
          libgtest-dev libgmock-dev
          fonts-liberation2 fonts-dejavu-core)
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(xvfb xauth unzip gdal-bin python3 imagemagick libbenchmark-dev clang-format
             desktop-file-utils shared-mime-info xdg-utils libglib2.0-bin librsvg2-bin poppler-utils procps ffmpeg dpkg-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Please run as root or install sudo: missing ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
