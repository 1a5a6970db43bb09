#!/usr/bin/env bash
# Removing the metadata of a folder of camera-sized JPEGs several ways, in the same run, each on
# its own copies of the same files, each writing copies into a folder of its own:
#   ombrelic-cli clean             (lossless, the default: the metadata segments are left out of
#                                   the file's bytes by the program's own walker, on both cores;
#                                   no decoding, no re-encoding, no decoder helper for pictures
#                                   that need no turn; each copy renamed into place when whole)
#   exiftool -all=                 (rewrites the file without metadata segments; no re-encoding)
#   ombrelic-cli clean --reencode  (a decoded copy: sandboxed decode, strip, JPEG
#                                   re-encode at the library's default quality)
#   mogrify -strip                 (ImageMagick: decode and re-encode without profiles and
#                                   comments; only where ImageMagick is installed)
# Each picture: photo-like, 4:2:0, quality 90, with a colour profile (bench_camera_jpeg), then
# EXIF (the camera fixture's), GPS, XMP, IPTC and a comment (exiftool). Every copy must be free
# of them; the lossless copies must keep the colour profile.
# Prints the wall-clock seconds of each over the whole folder (the best of the rounds) and how
# many times faster the lossless clean is than exiftool.
# Usage: bench/CliCleanBench.sh PATH/TO/ombrelic-cli [pictures=60] [width=4000] [height=3000]
#        [rounds=1]
# Needs exiftool (libimage-exiftool-perl) and bench_camera_jpeg of the same build (the bench
# folder beside the program's app folder; CAMERA_JPEG names another).
set -euo pipefail

cli=${1:?usage: $0 PATH/TO/ombrelic-cli [pictures] [width] [height] [rounds]}
pictures=${2:-60}
width=${3:-4000}
height=${4:-3000}
rounds=${5:-1}
here=$(cd "$(dirname "$0")" && pwd)
maker=${CAMERA_JPEG:-$(dirname "$cli")/../bench/bench_camera_jpeg}
command -v exiftool >/dev/null || { echo "missing exiftool: install libimage-exiftool-perl" >&2; exit 2; }
[ -x "$maker" ] || { echo "missing $maker: build the target bench_camera_jpeg" >&2; exit 2; }
magick=no
if command -v mogrify >/dev/null && mogrify -version 2>/dev/null | grep -q ImageMagick; then
    magick=yes
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$maker" "$work/base.jpg" "$width" "$height"
exiftool -q -overwrite_original -TagsFromFile "$here/../tests/fixtures/exif.jpg" -exif:all \
    -GPSLatitude=37.5665 -GPSLatitudeRef=N -GPSLongitude=126.978 -GPSLongitudeRef=E \
    -XMP-dc:Title=Ombrelic -IPTC:Keywords=Ombrelic -Comment=Ombrelic "$work/base.jpg"
exiftool -q -q -if '$ICC_Profile:all and $EXIF:all and $XMP:all and $IPTC:all and $Comment' \
    -filename "$work/base.jpg" | grep -q . || { echo "the picture lacks some metadata" >&2; exit 1; }

# Fresh copies of the folder for one tool, and an empty output folder.
prepare() {
    rm -rf "$work/$1" "$work/$1-out"
    mkdir -p "$work/$1" "$work/$1-out"
    for i in $(seq -w 1 "$pictures"); do
        cp "$work/base.jpg" "$work/$1/photo_$i.jpg"
    done
    sync
}

# Seconds of one command, as a decimal number. The clock is the shell's own, so no process
# started to read it counts against a command that takes a few hundredths of a second.
seconds() {
    local start end
    start=$EPOCHREALTIME
    "$@" >/dev/null
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}

best() { printf '%s\n' "$@" | sort -g | head -n 1; }

check() { # folder expected-count [icc]
    local n
    n=$(find "$1" -name '*.jpg' | wc -l)
    [ "$n" -eq "$2" ] || { echo "$1: $n files instead of $2" >&2; exit 1; }
    # No tool may leave EXIF, GPS, XMP, IPTC or the comment behind.
    if exiftool -q -q -if '$EXIF:all or $XMP:all or $IPTC:all or $Comment' -filename -r "$1" | grep -q .; then
        echo "$1: metadata left" >&2
        exit 1
    fi
    if [ "${3:-}" = icc ] && exiftool -q -q -if 'not $ICC_Profile:all' -filename -r "$1" | grep -q .; then
        echo "$1: colour profile lost" >&2
        exit 1
    fi
}

lossless_times=() exif_times=() reencode_times=() magick_times=()
for _ in $(seq 1 "$rounds"); do
    prepare lossless
    lossless_times+=("$(seconds "$cli" clean --quiet -o "$work/lossless-out" "$work"/lossless/*.jpg)")
    check "$work/lossless-out" "$pictures" icc
    # From the first scan on, a lossless copy is the source byte for byte.
    from_scan() { tail -c +"$(($(LC_ALL=C grep -obUaP '\xFF\xDA' "$1" | head -n 1 | cut -d: -f1) + 1))" "$1"; }
    cmp -s <(from_scan "$work/base.jpg") <(from_scan "$work/lossless-out/photo_01_Clear.jpg") ||
        { echo "lossless copy: compressed data changed" >&2; exit 1; }

    prepare exif
    exif_times+=("$(seconds exiftool -q -all= -o "$work/exif-out/" "$work"/exif/*.jpg)")
    check "$work/exif-out" "$pictures"

    prepare reencode
    reencode_times+=("$(seconds "$cli" clean --quiet --reencode -o "$work/reencode-out" "$work"/reencode/*.jpg)")
    check "$work/reencode-out" "$pictures"

    if [ "$magick" = yes ]; then
        prepare magick
        magick_times+=("$(seconds mogrify -path "$work/magick-out" -strip "$work"/magick/*.jpg)")
        check "$work/magick-out" "$pictures"
    fi
done

lossless=$(best "${lossless_times[@]}")
exif=$(best "${exif_times[@]}")
echo "$pictures JPEGs of ${width}x${height} ($(du -h "$work/base.jpg" | cut -f1) each), best of $rounds round(s):"
printf '  ombrelic-cli clean             %8.3f s\n' "$lossless"
printf '  exiftool -all=                 %8.3f s\n' "$exif"
printf '  ombrelic-cli clean --reencode  %8.2f s\n' "$(best "${reencode_times[@]}")"
if [ "$magick" = yes ]; then
    printf '  mogrify -strip                 %8.2f s\n' "$(best "${magick_times[@]}")"
else
    echo "  mogrify -strip                 (ImageMagick not installed)"
fi
awk -v l="$lossless" -v e="$exif" 'BEGIN { printf "  lossless clean is %.1f times as fast as exiftool -all=\n", e / l }'
