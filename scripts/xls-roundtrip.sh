#!/usr/bin/env bash
# Usage: bash scripts/xls-roundtrip.sh [ROWS]        (default 2000 rows)
#
# Writes a workbook of ROWS fixed rows with bench_xls_write (built in ${VARNEL_BUILD_DIR:-build-test}),
# has LibreOffice headless convert it to CSV (cells as shown, so amounts read "1,234.50") and
# compares that with the CSV the program says it wrote. Needs soffice (libreoffice-calc-nogui);
# not part of CI.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR="${VARNEL_BUILD_DIR:-$ROOT/build-test}"
ROWS=${1:-2000}

if ! command -v soffice >/dev/null; then
  echo "error: soffice not found (apt-get install -y libreoffice-calc-nogui)" >&2
  exit 1
fi
if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DVARNEL_WERROR=ON
fi
cmake --build "$BUILD_DIR" --target bench_xls_write

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

"$BUILD_DIR/bench/xls/bench_xls_write" "$WORK/roundtrip.xls" "$ROWS" "$WORK/expected.csv"
# A profile of its own, so a running LibreOffice of the user is neither used nor disturbed.
start=$(date +%s%N)
soffice -env:UserInstallation="file://$WORK/profile" --headless \
  --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir "$WORK/out" \
  "$WORK/roundtrip.xls" >"$WORK/soffice.log" 2>&1 || {
  cat "$WORK/soffice.log" >&2
  exit 1
}
end=$(date +%s%N)
echo "LibreOffice read and converted the workbook in $(((end - start) / 1000000)) ms"

if [[ ! -f "$WORK/out/roundtrip.csv" ]]; then
  echo "error: LibreOffice wrote no CSV" >&2
  cat "$WORK/soffice.log" >&2
  exit 1
fi
# LibreOffice ends lines with CRLF or LF depending on its version; compare the texts.
tr -d '\r' <"$WORK/out/roundtrip.csv" >"$WORK/got.csv"
if diff -u --strip-trailing-cr "$WORK/expected.csv" "$WORK/got.csv" >"$WORK/diff.txt"; then
  echo "OK: LibreOffice shows the $ROWS rows and the header exactly as written ($(wc -l <"$WORK/got.csv") lines)"
  head -3 "$WORK/got.csv"
else
  echo "MISMATCH between the rows written and what LibreOffice read:" >&2
  head -40 "$WORK/diff.txt" >&2
  exit 1
fi
