#!/usr/bin/env bash
# Sets up what is missing, builds Ombrelic and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBRELIC_TESTS=OFF >/dev/null
cmake --build build --target ombrelic
exec build/app/ombrelic "$@"
