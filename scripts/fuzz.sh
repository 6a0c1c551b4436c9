#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds (default 600).
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# Crash inputs land in build-fuzz/crashes/<target>/; keep each as a regression test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
command -v clang++ >/dev/null || { echo "clang++ is needed (apt-get install clang)" >&2; exit 1; }
CXX=clang++ cmake -S "$here" -B "$here/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOLVANE_FUZZ=ON -DTOLVANE_TESTS=OFF >/dev/null
cmake --build "$here/build-fuzz" --parallel
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for t in "$here"/build-fuzz/fuzz/fuzz_*; do targets+=("$(basename "$t")"); done
fi
for t in "${targets[@]}"; do
  corpus="$here/build-fuzz/corpus/$t"
  crashes="$here/build-fuzz/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  seeds="$here/fuzz/corpus/${t#fuzz_}"
  [[ -d "$seeds" ]] || seeds=""
  echo "== $t for ${seconds}s"
  "$here/build-fuzz/fuzz/$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
    -artifact_prefix="$crashes/" -print_final_stats=1 "$corpus" $seeds 2>&1 | tail -n 12
done
