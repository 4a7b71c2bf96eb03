#!/usr/bin/env bash
# Usage: bash bench/projexport/run.sh [ROUNDS]
# Builds bench_projexport (Release, in ${VARNEL_BENCH_BUILD_DIR:-build-bench}) and runs it: the annual
# project export (10,000 rows x 24 columns) through the workbook writer beside LibreOffice headless
# converting the same rows from CSV to .xls, after checking that both workbooks hold the same cells,
# then the writer's peak memory at 10,000 and 60,000 rows. Needs soffice (libreoffice-calc-nogui).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$ROOT"
BUILD="${VARNEL_BENCH_BUILD_DIR:-$ROOT/build-bench}"

if ! command -v soffice >/dev/null; then
  echo "error: soffice not found (apt-get install -y libreoffice-calc-nogui)" >&2
  exit 1
fi
bash bench/build.sh bench_projexport
"$BUILD/bench/projexport/bench_projexport" "$@"
