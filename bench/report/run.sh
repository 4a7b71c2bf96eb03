#!/usr/bin/env bash
# Usage: bash bench/report/run.sh [ROUNDS]
# Builds bench_report (Release, in ${VARNEL_BENCH_BUILD_DIR:-build-bench}) and runs it: the report
# engine printing a 5,000-line requisition list to PDF against a plain QPdfWriter routine drawing the
# same page, after checking that both give the same pages and pdftotext text. Needs no server.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$ROOT"
BUILD="${VARNEL_BENCH_BUILD_DIR:-$ROOT/build-bench}"

bash bench/build.sh bench_report
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$BUILD/bench/report/bench_report" "$@"
