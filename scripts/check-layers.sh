#!/usr/bin/env bash
# Fails when a source folder includes a folder on its own floor or above it. The floors, bottom up:
# a folder may include its own files and those of any lower floor, nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A floor=(
  [platform]=0 [model]=0
  [imageio]=1
  [adjust]=2 [metaclear]=2 [imagedown]=2 [decoder]=2 [updatecheck]=2
  [res]=3
  [controls]=4 [preview]=4 [platform/ui]=4
  [pageframe]=5
  [adjust/ui]=6 [metaclear/ui]=6 [imagedown/ui]=6
  [app]=7 [cli]=7 [decoder/helper]=7
)

status=0
while IFS= read -r file; do
  from=$(dirname "$file")
  if [[ -z ${floor[$from]+set} ]]; then
    echo "$file: folder $from has no floor in $0"; status=1; continue
  fi
  while IFS= read -r target; do
    to=$target
    [[ -n ${floor[$to]+set} ]] || to=${target%%/*}
    [[ $to == "$from" ]] && continue
    if [[ -z ${floor[$to]+set} ]]; then
      echo "$file: includes $target, which has no floor"; status=1
    elif (( floor[$to] >= floor[$from] )); then
      echo "$file: includes $target (floor ${floor[$to]}) from floor ${floor[$from]}"; status=1
    fi
  done < <(sed -nE 's@^[[:space:]]*#[[:space:]]*include[[:space:]]+"([a-z_]+(/[a-z_]+)?)/[^/"]+"@\1@p' "$file")
done < <(find platform model imageio adjust metaclear imagedown decoder updatecheck res controls \
              preview pageframe app cli -name '*.h' -o -name '*.cpp' | sort)
exit $status
