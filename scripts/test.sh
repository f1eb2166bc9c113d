#!/usr/bin/env bash
# Sets up the machine, builds, starts the private test services, runs every
# test with ctest and stops the services again (also on failure or interrupt).
# Exits with ctest's exit code. Runs as root or with sudo, without input.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
ROOT=$PWD
BUILD=${SPOOLEX_BUILD_DIR:-$ROOT/build}
export SPOOLEX_BUILD_DIR=$BUILD

bash scripts/setup.sh </dev/null

cmake -S . -B "$BUILD" -G Ninja
cmake --build "$BUILD" -j2

XDG_RUNTIME_DIR=$(mktemp -d /tmp/spoolex-test-runtime.XXXXXX)
chmod 0700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR

cleanup() {
    bash scripts/test-services.sh stop </dev/null || true
    rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

bash scripts/test-services.sh start </dev/null
set -a
# shellcheck disable=SC1091
. "$BUILD/test-services/env"
set +a
# A missing service fails the tests that need it instead of skipping them.
export SPOOLEX_REQUIRE_SERVICES=1
export QT_QPA_PLATFORM=offscreen

rc=0
ctest --test-dir "$BUILD" --output-on-failure </dev/null || rc=$?
exit $rc
