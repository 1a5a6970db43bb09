#!/usr/bin/env bash
# Fails when a C++ source differs from .clang-format, and names each such file. Checks the tracked
# sources (every source below the tree outside a git checkout), or only the files given.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 0 ]; then
  printf '%s\0' "$@"
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z '*.cpp' '*.h'
else
  find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 -r -n 1 -P "$(nproc)" sh -c \
  'clang-format --dry-run -Werror "$1" >/dev/null 2>&1 || { echo "$1: differs from .clang-format (clang-format -i $1)"; exit 1; }' sh
