#!/usr/bin/env bash
# Builds one fuzz target with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# and runs it for the given time on its seeds (fuzz/seeds/TARGET) and its own growing corpus
# (build-fuzz/corpus/TARGET), with the dictionary of its input format.
#
# Usage: scripts/fuzz.sh TARGET SECONDS [MAX_RUNS]     scripts/fuzz.sh --list
#
# An input that breaks the target is written to build-fuzz/artifacts/TARGET/. Once the fault is
# fixed, keep the input as fuzz/regressions/TARGET/<name>: ./test.sh replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(decoder_answer decoder_helper metadata_strip settings_document deployment_settings update_answer
         block_text_reader search_answer image_type_from_url file_name_parts search_keyword
         download_file_name handover_message box_labels name_template)

dictionary_of() {
  case "$1" in
    decoder_helper | metadata_strip) echo jpeg_png ;;
    settings_document | update_answer) echo xml ;;
    search_answer | box_labels) echo json ;;
    deployment_settings) echo conf ;;
    image_type_from_url | file_name_parts | search_keyword | download_file_name) echo url ;;
    *) echo "" ;;
  esac
}

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
if [ $# -lt 2 ] || [[ ! " ${targets[*]} " =~ " $1 " ]] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 TARGET SECONDS [MAX_RUNS]   (targets: $0 --list)" >&2
  exit 2
fi
target=$1 seconds=$2 runs=${3:-0}

scripts/install-deps.sh fuzz
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOMBRELIC_FUZZ=ON -DOMBRELIC_SANITIZE=ON -DOMBRELIC_TESTS=OFF >/dev/null
fi
cmake --build build-fuzz --target "fuzz_$target"

corpus=build-fuzz/corpus/$target
artifacts=build-fuzz/artifacts/$target
mkdir -p "$corpus" "$artifacts"
options=(-max_total_time="$seconds" -runs="$((runs > 0 ? runs : -1))" -timeout=60
         -print_final_stats=1 -artifact_prefix="$artifacts/")
# A picture may decode to 1 GiB of pixels, which the program then holds as its own bitmap next
# to its view of the helper's answer: room for that, beyond libFuzzer's usual 2 GiB.
if [ "$target" = decoder_helper ]; then
  options+=(-rss_limit_mb=6144)
fi
dictionary=$(dictionary_of "$target")
if [ -n "$dictionary" ]; then
  options+=(-dict="fuzz/dict/$dictionary.dict")
fi

export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
exec "build-fuzz/fuzz/fuzz_$target" "${options[@]}" "$corpus" "fuzz/seeds/$target"
