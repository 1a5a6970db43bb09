#!/usr/bin/env bash
# Builds the programs that run work on threads of their own (the background runs, the preview
# fetchers, the update check, the decoder client and its helper, the command line's copies made
# on several threads) with ThreadSanitizer and runs their tests offscreen. Any data race or
# lock-order report fails the run.
# Usage: scripts/tsan.sh [extra ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

build=build-tsan
# The core tests of each worker, the page tests that drive the same workers from Qt and the
# tests of the queue that carries the workers' calls to the user-interface thread.
programs=(test_metaclear test_metaclear_ui test_adjust test_adjust_ui test_imagedown test_platform test_imageio
          test_imagedown_ui test_updatecheck test_pageframe test_decoder test_cli)

# -O1 keeps the checked programs quick enough and their stacks readable; assertions stay on.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DOMBRELIC_TSAN=ON -DOMBRELIC_SANITIZE=OFF >/dev/null
# The decoder tests start the helper and the lying fake helper: build targets pull them in.
cmake --build "$build" -j2 --target "${programs[@]}"

labels="^($(IFS='|'; echo "${programs[*]}"))\$"
export QT_QPA_PLATFORM=offscreen
# The first report ends its test program, which fails its test. The suppressions cover only
# libraries that are not built with ThreadSanitizer (see the file).
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"
# Two decoder tests cannot hold under ThreadSanitizer and are left to the sanitized suite: the
# helper started for the sandbox checks takes the environment, and inside the sandbox cannot read
# the suppressions file named there; and within its address-space limit the helper cannot decode
# the pictures at the decode bound with ThreadSanitizer's memory on top.
unfit='^(SandboxEscapes\.InsideItsNamespacesTheHelperSeesNoNetworkNoHomeAndNoTmp|DecodeBound\.TwoPicturesAtTheBoundInARowAreBothDecoded)$'
ctest --test-dir "$build" -L "$labels" -E "$unfit" --output-on-failure -j2 --timeout 900 "$@"
