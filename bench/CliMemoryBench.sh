#!/usr/bin/env bash
# Peak resident memory of `ombrelic-cli clean` on four 1000 MB sources, each a photo padded with
# zeros after its end marker (sparse files: they cost no disk), for two builds of the program in
# the same run, each writing into a folder of its own: BEFORE (another build, such as one of an
# earlier commit made in a scratch folder) and AFTER. The peak counts the program and the decoder
# helpers it waited for (GNU time's maximum resident set size). Then each runs under an
# address-space limit smaller than one source (soft and hard, so the helper cannot raise it),
# where every file should still get its "cleaned" line.
# Usage: bench/CliMemoryBench.sh BEFORE/ombrelic-cli AFTER/ombrelic-cli [sources=4] [mb=1000]
#        [limit-mb=768]
set -euo pipefail

before=${1:?usage: $0 BEFORE/ombrelic-cli AFTER/ombrelic-cli [sources] [mb] [limit-mb]}
after=${2:?usage: $0 BEFORE/ombrelic-cli AFTER/ombrelic-cli [sources] [mb] [limit-mb]}
sources=${3:-4}
mb=${4:-1000}
limit=${5:-768}
here=$(cd "$(dirname "$0")" && pwd)
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (GNU time)" >&2; exit 2; }
command -v prlimit >/dev/null || { echo "missing prlimit (util-linux)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src"
for i in $(seq 1 "$sources"); do
    cp "$here/../tests/fixtures/exif.jpg" "$work/src/photo_$i.jpg"
    truncate -s "${mb}M" "$work/src/photo_$i.jpg"
done

run() { # name program
    rm -rf "$work/out-$1" && mkdir -p "$work/out-$1"
    /usr/bin/time -f '%M %e' -o "$work/time-$1" "$2" clean -o "$work/out-$1" "$work"/src/*.jpg \
        >"$work/lines-$1" || true
    read -r kib secs <"$work/time-$1"
    local cleaned
    cleaned=$(grep -c '^cleaned' "$work/lines-$1" || true)
    rm -rf "$work/out-$1" && mkdir -p "$work/out-$1"
    prlimit --as=$((limit << 20)) -- "$2" clean -o "$work/out-$1" "$work"/src/*.jpg \
        >"$work/limited-$1" 2>&1 || true
    local limited
    limited=$(grep -c '^cleaned' "$work/limited-$1" || true)
    printf '%-7s peak %6d MB  %6.2f s  cleaned %d of %d; under a %d MB address space: %d of %d\n' \
        "$1" $((kib / 1024)) "$secs" "$cleaned" "$sources" "$limit" "$limited" "$sources"
    [ "$limited" -eq "$sources" ] || sed 's/^/        /' "$work/limited-$1" | head -n 3
}

echo "ombrelic-cli clean of $sources sources of $mb MB (a photo padded with zeros):"
run before "$before"
run after "$after"
