#!/usr/bin/env bash
# Fails when a source folder includes a folder on its own floor or above it. The floors, bottom up:
# a folder may include its own files and those of any lower floor, nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A floor=(
  [platform]=0
  [model]=1
  [imageio]=2
  [adjust]=3 [metaclear]=3 [imagedown]=3 [decoder]=3 [updatecheck]=3
  [res]=4
  [controls]=5 [preview]=5 [platform/ui]=5
  [pageframe]=6
  [adjust/ui]=7 [metaclear/ui]=7 [imagedown/ui]=7
  [app]=8 [cli]=8 [decoder/helper]=8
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
