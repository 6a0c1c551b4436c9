#!/usr/bin/env bash
# Builds Tolvane with its tests and runs every test: unit tests, the headless window tests and the tolvane-cli
# end-to-end tests. "--asan" builds and runs the same suite with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh" --tests

preset=dev
[[ "${1:-}" == "--asan" ]] && preset=asan
jobs=$(nproc)
cmake --preset "$preset" -S "$here" >/dev/null
cmake --build --preset "$preset" --parallel "$jobs"
ctest --preset "$preset" --parallel "$jobs"
