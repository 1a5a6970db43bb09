#!/usr/bin/env bash
# Removing the metadata of a folder of camera-sized JPEGs three ways, in the same run, each on its
# own copies of the same files, each writing copies into a folder of its own:
#   ombrelic-cli clean   (sandboxed decode, strip, JPEG re-encode at the library's default
#                         quality, each copy flushed to disk before it is renamed into place)
#   exiftool -all=       (rewrites the file without metadata segments; no re-encoding)
#   mogrify -strip       (ImageMagick: decode and re-encode without profiles and comments)
# Prints the wall-clock seconds of each over the whole folder (the best of the rounds).
# Usage: bench/CliCleanBench.sh PATH/TO/ombrelic-cli [pictures=60] [width=4000] [height=3000]
#        [rounds=1]
# Needs exiftool (libimage-exiftool-perl) and mogrify/convert (imagemagick).
set -euo pipefail

cli=${1:?usage: $0 PATH/TO/ombrelic-cli [pictures] [width] [height] [rounds]}
pictures=${2:-60}
width=${3:-4000}
height=${4:-3000}
rounds=${5:-1}
here=$(cd "$(dirname "$0")" && pwd)
for tool in exiftool mogrify convert; do
    command -v "$tool" >/dev/null || { echo "missing $tool: install libimage-exiftool-perl and imagemagick" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One photo-like picture (gradient with noise, quality 90) with what a camera and a photo
# manager leave in it: the EXIF block of the camera fixture, GPS, XMP, IPTC and a comment.
convert -size "${width}x${height}" gradient:'#2060a0-#e0c080' -attenuate 0.6 +noise Gaussian \
    -quality 90 "$work/base.jpg"
exiftool -q -overwrite_original -TagsFromFile "$here/../tests/fixtures/exif.jpg" -all:all \
    -GPSLatitude=37.5665 -GPSLatitudeRef=N -GPSLongitude=126.978 -GPSLongitudeRef=E \
    -XMP-dc:Title=Ombrelic -IPTC:Keywords=Ombrelic -Comment=Ombrelic "$work/base.jpg"

# Fresh copies of the folder for one tool, and an empty output folder.
prepare() {
    rm -rf "$work/$1" "$work/$1-out"
    mkdir -p "$work/$1" "$work/$1-out"
    for i in $(seq -w 1 "$pictures"); do
        cp "$work/base.jpg" "$work/$1/photo_$i.jpg"
    done
    sync
}

# Seconds of one command, as a decimal number.
seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}

best() { printf '%s\n' "$@" | sort -g | head -n 1; }

check() { # folder expected-count
    local n
    n=$(find "$1" -name '*.jpg' | wc -l)
    [ "$n" -eq "$2" ] || { echo "$1: $n files instead of $2" >&2; exit 1; }
    # No tool may leave EXIF, GPS, XMP, IPTC or the comment behind.
    if exiftool -q -q -if '$EXIF:all or $XMP:all or $IPTC:all or $Comment' -filename -r "$1" | grep -q .; then
        echo "$1: metadata left" >&2
        exit 1
    fi
}

cli_times=() exif_times=() magick_times=()
for _ in $(seq 1 "$rounds"); do
    prepare cli
    cli_times+=("$(seconds "$cli" clean --quiet -o "$work/cli-out" "$work"/cli/*.jpg)")
    check "$work/cli-out" "$pictures"

    prepare exif
    exif_times+=("$(seconds exiftool -q -all= -o "$work/exif-out/" "$work"/exif/*.jpg)")
    check "$work/exif-out" "$pictures"

    prepare magick
    magick_times+=("$(seconds mogrify -path "$work/magick-out" -strip "$work"/magick/*.jpg)")
    check "$work/magick-out" "$pictures"
done

echo "$pictures JPEGs of ${width}x${height} ($(du -h "$work/base.jpg" | cut -f1) each), best of $rounds round(s):"
printf '  ombrelic-cli clean  %8.2f s\n' "$(best "${cli_times[@]}")"
printf '  exiftool -all=      %8.2f s\n' "$(best "${exif_times[@]}")"
printf '  mogrify -strip      %8.2f s\n' "$(best "${magick_times[@]}")"
