#!/usr/bin/env bash
# Peak resident memory and time of `ombrelic-cli variants --rotate` on large camera photos
# (8688 x 5792, 50 megapixels, made by bench_camera_jpeg), for two builds in the same run, each
# on every core the process may use: BEFORE (another build, such as one of an earlier commit made
# in a scratch folder) and AFTER. Both write the same seed's copies; the script says whether
# their files are the same. The peak counts the program and its decoder helpers (GNU time's
# maximum resident set size). Against the memory the system had available at the start.
# Usage: bench/VariantsMemoryBench.sh BEFORE/ombrelic-cli AFTER/ombrelic-cli [photos=6]
#        [copies=5] [width=8688] [height=5792]
set -euo pipefail

before=${1:?usage: $0 BEFORE/ombrelic-cli AFTER/ombrelic-cli [photos] [copies] [width] [height]}
after=${2:?usage: $0 BEFORE/ombrelic-cli AFTER/ombrelic-cli [photos] [copies] [width] [height]}
photos=${3:-6}
copies=${4:-5}
width=${5:-8688}
height=${6:-5792}
maker=${CAMERA_JPEG:-$(dirname "$after")/../bench/bench_camera_jpeg}
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (GNU time)" >&2; exit 2; }
[ -x "$maker" ] || { echo "missing $maker (build the target bench_camera_jpeg)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src"
"$maker" "$work/base.jpg" "$width" "$height" >/dev/null
for i in $(seq -w 1 "$photos"); do
    cp "$work/base.jpg" "$work/src/photo_$i.jpg"
done

available=$(awk '/^MemAvailable:/ { printf "%.1f", $2 / 1048576 }' /proc/meminfo)
echo "variants --rotate: $photos photos of ${width}x$height x $copies copies, $(nproc) cores," \
    "$available GiB available"
printf '%-10s %12s %10s\n' build "peak GiB" seconds
for name in before after; do
    program=$before
    [ "$name" = after ] && program=$after
    mkdir -p "$work/out-$name"
    /usr/bin/time -f '%M %e' -o "$work/time-$name" "$program" variants -n "$copies" --rotate \
        --seed 1 -o "$work/out-$name" "$work"/src/*.jpg >/dev/null
    read -r kib secs <"$work/time-$name"
    printf '%-10s %12s %10s\n' "$name" "$(awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1048576 }')" "$secs"
done
if diff -r "$work/out-before" "$work/out-after" >/dev/null; then
    echo "same files"
else
    echo "the files differ"
fi
