#!/usr/bin/env bash
# Runs every benchmark of bench/ and prints its figures: installs what the benchmarks compare
# against (glabels), builds, starts the test services, runs, stops the services.
# Figures only; nothing is asserted. On a shared machine they are noisy: compare runs made under
# similar load, and prefer the CPU figures (this process only) to wall times.
# Usage: scripts/bench.sh [name-filter]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${SPOOLEX_BUILD_DIR:-$root/build}
export SPOOLEX_BUILD_DIR=$build
filter=${1:-}

bash scripts/setup.sh --bench
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$build" -j2

trap 'bash scripts/test-services.sh stop >/dev/null 2>&1 || true' EXIT
bash scripts/test-services.sh start >/dev/null
set -a
# shellcheck disable=SC1091
. "$build/test-services/env"
set +a
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$build/test-services/xdg-runtime}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

for bench in $(find "$build/bench" -maxdepth 2 -type f -name 'bench_*' -perm -u+x | sort); do
  name=$(basename "$bench")
  [ -n "$filter" ] && [[ $name != *"$filter"* ]] && continue
  echo "== $name"
  "$bench"
done
