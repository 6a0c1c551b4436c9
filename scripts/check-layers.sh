#!/usr/bin/env bash
# Fails when a source file includes a header of a folder above its own (README, "The house as it stands"),
# listing each such include. Tests and benchmarks may reach up; the folders' own sources may not. ctest runs it.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each folder and the folders it may include, itself among them.
declare -A allowed=(
  [platform]="platform"
  [loginput]="platform loginput"
  [awards]="platform loginput awards"
  [map]="platform loginput awards map"
  [export]="platform loginput awards map export"
  [stats]="platform loginput awards map stats"
  [video]="platform video"
  [live]="platform loginput live"
  [shell]="platform loginput awards map export stats video live shell"
  [windows]="platform loginput awards map export stats video live shell windows"
  [app]="platform loginput awards map export stats video live shell windows app"
)

status=0
for folder in "${!allowed[@]}"; do
  [[ -d "$folder" ]] || continue
  while IFS= read -r -d '' file; do
    while IFS= read -r line; do
      target=${line#*\"}
      target=${target%%/*}
      [[ " ${allowed[$folder]} " == *" $target "* ]] && continue
      [[ -d "$target" ]] || continue  # a header of the system or a library, not one of ours
      echo "$file includes $target/: $folder may include only ${allowed[$folder]}"
      status=1
    done < <(grep -E '^#include "[A-Za-z_]+/' "$file" || true)
  done < <(find "$folder" -path "$folder/tests" -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
done
exit $status
