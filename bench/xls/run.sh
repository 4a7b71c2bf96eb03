#!/usr/bin/env bash
# Usage: bash bench/xls/run.sh [ROUNDS]
# Builds bench_xls_write (Release, in ${VARNEL_BENCH_BUILD_DIR:-build-bench}) and runs it: the workbook
# writer on 60,000 rows beside the same cells written as CSV text, after checking that LibreOffice
# shows the workbook's cells exactly as that CSV. Needs soffice (libreoffice-calc-nogui).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$ROOT"
BUILD="${VARNEL_BENCH_BUILD_DIR:-$ROOT/build-bench}"

if ! command -v soffice >/dev/null; then
  echo "error: soffice not found (apt-get install -y libreoffice-calc-nogui)" >&2
  exit 1
fi
bash bench/build.sh bench_xls_write
"$BUILD/bench/xls/bench_xls_write" "$@"
