#!/usr/bin/env bash
# Builds the Debian package of Ombrelic from a release build with the prefix /usr and leaves it
# in the project folder (ombrelic_<version>-1_<arch>.deb). Install it with
#   sudo apt-get install ./ombrelic_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DOMBRELIC_TESTS=OFF -DOMBRELIC_SANITIZE=OFF >/dev/null
cmake --build build-package
(cd build-package && cpack -G DEB -B "$PWD/packages")
rm -f ombrelic_*.deb
cp build-package/packages/ombrelic_*.deb .
ls -1 ombrelic_*.deb
