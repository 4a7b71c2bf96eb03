#!/usr/bin/env bash
# Usage: bash bench/build.sh TARGET...
# Installs what the build needs, then builds the benchmark targets in Release, in
# ${VARNEL_BENCH_BUILD_DIR:-build-bench}. Every benchmark's run.sh starts here.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
BUILD="${VARNEL_BENCH_BUILD_DIR:-$ROOT/build-bench}"

bash scripts/install-deps.sh
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$BUILD" --target "$@"
