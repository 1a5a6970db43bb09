#!/usr/bin/env bash
# Seconds until a progressive JPEG whose one scan repeats 20,000 times settles (read, refused or
# given up), in `tags`, `tags --json` and `clean --reencode`, for two builds of the program in
# the same run: BEFORE (another build, such as one of an earlier commit made in a scratch folder)
# and AFTER. Prints each command's seconds and outcome.
# Usage: bench/ScanBombBench.sh BEFORE/ombrelic-cli AFTER/ombrelic-cli [side=1024]
#        [repeats=20000]
# Needs bench_scan_bomb_jpeg of the AFTER build (the bench folder beside its app folder;
# SCAN_BOMB_JPEG names another).
set -euo pipefail

before=${1:?usage: $0 BEFORE/ombrelic-cli AFTER/ombrelic-cli [side] [repeats]}
after=${2:?usage: $0 BEFORE/ombrelic-cli AFTER/ombrelic-cli [side] [repeats]}
side=${3:-1024}
repeats=${4:-20000}
maker=${SCAN_BOMB_JPEG:-$(dirname "$after")/../bench/bench_scan_bomb_jpeg}
[ -x "$maker" ] || { echo "missing $maker: build the target bench_scan_bomb_jpeg" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" "$work/bomb.jpg" "$side" "$repeats"
echo "a ${side}x${side} progressive JPEG of $(stat -c %s "$work/bomb.jpg") bytes, its last scan" \
     "repeated $repeats times:"

one() { # name label program args...
    local name=$1 label=$2 program=$3
    shift 3
    rm -rf "$work/out" && mkdir -p "$work/out"
    local start end status=0
    start=$EPOCHREALTIME
    "$program" "$@" >"$work/said" 2>&1 || status=$?
    end=$EPOCHREALTIME
    printf '  %-7s %-18s %7.2f s  exit %d: %s\n' "$name" "$label" \
        "$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')" "$status" \
        "$(head -c 90 "$work/said" | head -n 1)"
}

while IFS='|' read -r label args; do
    # shellcheck disable=SC2086
    one before "$label" "$before" $args
    # shellcheck disable=SC2086
    one after "$label" "$after" $args
done <<LIST
tags|tags $work/bomb.jpg
tags --json|tags --json $work/bomb.jpg
clean --reencode|clean --reencode -o $work/out $work/bomb.jpg
LIST
