#!/usr/bin/env bash
# Builds the Debian package spoolex_<version>_<arch>.deb from the source tree (a clean clone is
# enough): configures a release build without tests in build-package/, builds the program and
# packs it with CPack. The package lands in build-package/ (or $SPOOLEX_PACKAGE_DIR).
#
#   scripts/package.sh            configure, build, pack
#   scripts/package.sh BUILD_DIR  only pack an existing build tree (what the tests do)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
ROOT=$PWD
if [ $# -ge 1 ]; then
    BUILD=$1
else
    BUILD=${SPOOLEX_PACKAGE_BUILD_DIR:-$ROOT/build-package}
    bash scripts/setup.sh </dev/null
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPOOLEX_BUILD_TESTS=OFF
    cmake --build "$BUILD" -j2 --target spoolex
fi
OUT=${SPOOLEX_PACKAGE_DIR:-$BUILD}
mkdir -p "$OUT"
(cd "$BUILD" && cpack -G DEB -B "$OUT" >/dev/null)
rm -rf "$OUT/_CPack_Packages"
deb=$(ls -t "$OUT"/spoolex_*.deb | head -n1)
echo "$deb"
