#!/usr/bin/env bash
# Builds Tolvane (Release) and starts it. Without a display it renders the bundled sample log instead and says where
# the picture is.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANE_TESTS=OFF >/dev/null
cmake --build "$here/build" --parallel

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$here/build/bin/tolvane" "$@"
fi
echo "No display found: rendering the sample log with tolvane-cli instead."
"$here/build/bin/tolvane-cli" plot "$here/data/samples/sample.adi" --settings "$here/data/samples/sample.ini" \
  --image "$here/sample-map.png"
echo "The map of the sample log is in $here/sample-map.png"
