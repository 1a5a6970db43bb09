#!/usr/bin/env bash
# Random variants of camera-sized photos several ways, in the same run, on the same draws:
#   ombrelic-cli variants --rotate --flip   (the literal chain: copy, flip, rotation, crop scaled
#                                            back, gamma, brightness, contrast, JPEG; its manifest
#                                            records every copy's draws)
#   OLD/ombrelic-cli variants               (another build, such as the one before a change; only
#                                            when given)
#   Pillow, one core                        (each photo decoded once; rotation without mirrored
#                                            corners, which Pillow does not make)
#   ImageMagick convert-im6.q16             (one process per copy, each decoding its photo; its
#                                            own threads; mirrored edges)
#   libvips                                 (bench/VariantsVips.c, compiled here; its own threads;
#                                            each copy read through its pipeline; mirrored edges)
# Each peer replays the manifest's draws (flip, rotation and angle, crop, gamma, brightness,
# contrast) and saves JPEG at quality 75, as the chain does. Every peer runs on every core and on
# two (taskset -c 0,1). Prints seconds per copy, and the ratios the goals speak of.
# Then `ombrelic-cli clean --reencode` of PICTURES photos with metadata next to
# `mat2 --inplace` on copies of the same photos, on every core and on two.
# The machine should be quiet: figures taken while others build are rough.
# Usage: bench/VariantsBench.sh PATH/TO/ombrelic-cli [OLD/ombrelic-cli|-] [photos=20] [copies=5]
#        [clean-pictures=60] [width=4000] [height=3000]
# Installs what it needs from Debian when missing (python3-pil, libvips-tools, libvips-dev,
# imagemagick, mat2, libimage-exiftool-perl, gcc, pkg-config). Needs bench_camera_jpeg of the
# same build (the bench folder beside the program's app folder; CAMERA_JPEG names another).
set -euo pipefail

cli=${1:?usage: $0 PATH/TO/ombrelic-cli [OLD/ombrelic-cli|-] [photos] [copies] [clean-pictures]}
old=${2:--}
photos=${3:-20}
copies=${4:-5}
cleanPictures=${5:-60}
width=${6:-4000}
height=${7:-3000}
here=$(cd "$(dirname "$0")" && pwd)
maker=${CAMERA_JPEG:-$(dirname "$cli")/../bench/bench_camera_jpeg}
magick=/usr/bin/convert-im6.q16 # /usr/local/bin/convert may be a stand-in
[ -x "$maker" ] || { echo "missing $maker: build the target bench_camera_jpeg" >&2; exit 2; }
[ "$old" = - ] || [ -x "$old" ] || { echo "missing $old" >&2; exit 2; }

need=()
[ -x /usr/bin/python3 ] && /usr/bin/python3 -c "import PIL" 2>/dev/null || need+=(python3-pil)
command -v vips >/dev/null || need+=(libvips-tools)
pkg-config --exists vips 2>/dev/null || need+=(libvips-dev pkg-config)
[ -x "$magick" ] || need+=(imagemagick)
command -v mat2 >/dev/null || need+=(mat2)
command -v exiftool >/dev/null || need+=(libimage-exiftool-perl)
command -v cc >/dev/null || need+=(gcc)
if [ ${#need[@]} -gt 0 ]; then
    echo "installing ${need[*]}" >&2
    apt-get update -qq >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/variants-vips" "$here/VariantsVips.c" $(pkg-config --cflags --libs vips) -lm

# The photos: photo-like, 4:2:0, quality 90, with a colour profile, then the camera fixture's EXIF.
"$maker" "$work/base.jpg" "$width" "$height"
exiftool -q -overwrite_original -TagsFromFile "$here/../tests/fixtures/exif.jpg" -exif:all \
    "$work/base.jpg"
mkdir -p "$work/photos"
for i in $(seq -w 1 "$photos"); do
    cp "$work/base.jpg" "$work/photos/photo_$i.jpg"
done
nCopies=$((photos * copies))

seconds() {
    local start end
    start=$EPOCHREALTIME
    "$@" >/dev/null
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}
perCopy() { awk -v t="$1" -v n="$2" 'BEGIN { printf "%.3f", t / n }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
count() { find "$1" -type f -name '*.jpg' | wc -l; }
expect() { # folder count
    local n
    n=$(count "$1")
    [ "$n" -eq "$2" ] || { echo "$1: $n copies instead of $2" >&2; exit 1; }
}

# ombrelic-cli variants into a fresh folder; the manifest of the first run is the draws replayed.
variants() { # program folder
    local program=$1 out=$2
    rm -rf "$out"
    mkdir -p "$out"
    "$program" variants -n "$copies" --rotate --flip --seed 20270102 -o "$out" \
        --manifest "$out.jsonl" "$work"/photos/*.jpg
}

# The draws, one copy a line: SOURCE OUTPUT FLIP ROTATE ANGLE CROP GAMMA BRIGHTNESS CONTRAST, the
# outputs in the folder given.
replay() { # folder
    /usr/bin/python3 - "$work/manifest.jsonl" "$1" <<'EOF'
import json, os, sys
for n, line in enumerate(open(sys.argv[1])):
    c = json.loads(line)
    out = os.path.join(sys.argv[2], "%05d.jpg" % n)
    print(c["source"], out, int(c["flip"]), int(c["rotate"]), c["angle"] or 0, c["crop"],
          repr(c["gamma"]), c["brightness"], c["contrast"])
EOF
}

pillow() { # folder
    replay "$1" | /usr/bin/python3 -c '
import sys
from PIL import Image
def table(f):
    return [max(0, min(255, int(f(i) + 0.5))) for i in range(256)]
picture = None
name = None
for line in sys.stdin:
    src, out, flip, rotate, angle, crop, gamma, brightness, contrast = line.split()
    if src != name:
        name = src
        picture = Image.open(src)
        picture.load()
    image = picture
    w, h = image.size
    if flip == "1":
        image = image.transpose(Image.Transpose.FLIP_LEFT_RIGHT)
    if rotate == "1":
        image = image.rotate(float(angle), resample=Image.Resampling.BICUBIC)
    c = int(crop)
    if c > 0:
        image = image.crop((c, c, w - c, h - c)).resize((w, h), Image.Resampling.BICUBIC)
    g, b, k = float(gamma), float(brightness), float(contrast)
    bands = len(image.getbands())
    for f in (lambda i: 255.0 * (i / 255.0) ** (1.0 / g), lambda i: i * (1.0 + b / 100.0),
              lambda i: 128.0 + (i - 128.0) * (1.0 + k / 100.0)):
        image = image.point(table(f) * bands)
    image.save(out, quality=75)
'
}

imagemagick() { # folder
    replay "$1" | while read -r src out flip rotate angle crop gamma brightness contrast; do
        args=("$src")
        [ "$flip" = 1 ] && args+=(-flop)
        # SRT turns clockwise; the chain turns counter-clockwise.
        [ "$rotate" = 1 ] && args+=(-virtual-pixel mirror -distort SRT "$(awk -v a="$angle" 'BEGIN { print -a }')")
        if [ "$crop" -gt 0 ]; then
            args+=(-crop "$((width - 2 * crop))x$((height - 2 * crop))+$crop+$crop" +repage
                   -filter Catrom -resize "${width}x${height}!")
        fi
        args+=(-gamma "$gamma" -brightness-contrast "${brightness}x${contrast}" -quality 75 "$out")
        "$magick" "${args[@]}"
    done
}

libvips() { replay "$1" | "$work/variants-vips"; }

# Every core this script was given, or two of them, for this shell and all it starts.
everyCore=$(taskset -pc $$ | awk '{ print $NF }')
pin() { taskset -pc "$([ "$1" = two ] && echo 0,1 || echo "$everyCore")" $$ >/dev/null; }

# The draws: one run of this build, whose manifest every peer replays.
variants "$cli" "$work/draws" >/dev/null
cp "$work/draws.jsonl" "$work/manifest.jsonl"
expect "$work/draws" "$nCopies"

declare -A result
for cores in all two; do
    pin "$cores"
    result[ours-$cores]=$(seconds variants "$cli" "$work/ours")
    expect "$work/ours" "$nCopies"
    # The same draws as the replayed run's.
    cmp -s <(sed "s|$work/ours/||" "$work/ours.jsonl") <(sed "s|$work/draws/||" "$work/manifest.jsonl") ||
        { echo "the manifests differ" >&2; exit 1; }
    if [ "$old" != - ]; then
        result[old-$cores]=$(seconds variants "$old" "$work/old")
        expect "$work/old" "$nCopies"
    fi
    for name in pillow imagemagick libvips; do
        out="$work/$name"
        rm -rf "$out"
        mkdir -p "$out"
        result[$name-$cores]=$(seconds "$name" "$out")
        expect "$out" "$nCopies"
    done
done
pin all

echo "variants: $photos photos of ${width}x$height x $copies copies, --rotate --flip, $(nproc) cores"
printf '%-28s %14s %14s\n' "seconds per copy" "every core" "2 cores"
row() { printf '%-28s %14s %14s\n' "$1" "$(perCopy "${result[$2-all]}" "$nCopies")" \
    "$(perCopy "${result[$2-two]}" "$nCopies")"; }
row "ombrelic-cli variants" ours
[ "$old" = - ] || row "old ombrelic-cli variants" old
row "Pillow (one core)" pillow
row "ImageMagick convert" imagemagick
row "libvips (C)" libvips
echo "2 cores: ombrelic / Pillow = $(ratio "${result[ours-two]}" "${result[pillow-two]}") (goal <= 0.6)"
echo "every core: ombrelic / libvips = $(ratio "${result[ours-all]}" "${result[libvips-all]}") (goal <= 2)," \
    "ombrelic / Pillow = $(ratio "${result[ours-all]}" "${result[pillow-all]}")"

# clean --reencode next to mat2 --inplace, each on its own copies of the same photos.
mkdir -p "$work/clean-src"
for i in $(seq -w 1 "$cleanPictures"); do
    cp "$work/base.jpg" "$work/clean-src/photo_$i.jpg"
done
fresh() { rm -rf "$work/$1" "$work/$1-out"; cp -r "$work/clean-src" "$work/$1"; mkdir -p "$work/$1-out"; sync; }
echo
echo "clean: $cleanPictures photos of ${width}x$height with EXIF"
printf '%-28s %14s %14s\n' "seconds in all" "every core" "2 cores"
declare -A clean
for cores in all two; do
    pin "$cores"
    fresh ours
    clean[ours-$cores]=$(seconds "$cli" clean --reencode -o "$work/ours-out" "$work"/ours/*.jpg)
    expect "$work/ours-out" "$cleanPictures"
    if [ "$old" != - ]; then
        fresh old
        clean[old-$cores]=$(seconds "$old" clean --reencode -o "$work/old-out" "$work"/old/*.jpg)
        expect "$work/old-out" "$cleanPictures"
    fi
    fresh mat2
    clean[mat2-$cores]=$(seconds mat2 --inplace "$work"/mat2/*.jpg)
done
pin all
printf '%-28s %14s %14s\n' "ombrelic-cli clean --reencode" "${clean[ours-all]}" "${clean[ours-two]}"
[ "$old" = - ] || printf '%-28s %14s %14s\n' "old clean --reencode" "${clean[old-all]}" "${clean[old-two]}"
printf '%-28s %14s %14s\n' "mat2 --inplace" "${clean[mat2-all]}" "${clean[mat2-two]}"
echo "every core: clean --reencode / mat2 = $(ratio "${clean[ours-all]}" "${clean[mat2-all]}") (goal <= 1)"
