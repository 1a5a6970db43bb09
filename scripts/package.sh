#!/usr/bin/env bash
# Builds the Debian package of Ombrelic from a release build with the prefix /usr and leaves it
# in the project folder (ombrelic_<version>-<revision>_<arch>.deb), checked by lintian. Install it
# with
#   sudo apt-get install ./ombrelic_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
# The compiler and linker flags of Debian's own package builds, with every hardening option.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DOMBRELIC_TESTS=OFF -DOMBRELIC_SANITIZE=OFF \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build build-package
(cd build-package && cpack -G DEB -B "$PWD/packages")
rm -f ombrelic_*.deb
cp build-package/packages/ombrelic_*.deb .
scripts/lint-package.sh ombrelic_*.deb
