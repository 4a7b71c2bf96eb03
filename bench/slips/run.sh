#!/usr/bin/env bash
# Usage: bash bench/slips/run.sh [ROUNDS]
# Builds bench_slips (Release, in ${VARNEL_BENCH_BUILD_DIR:-build-bench}) and runs it: the report
# engine against a plain QPdfWriter routine, and one file per slip against one file. Needs no server.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$ROOT"
BUILD="${VARNEL_BENCH_BUILD_DIR:-$ROOT/build-bench}"

bash bench/build.sh bench_slips
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$BUILD/bench/slips/bench_slips" "$@"
