#!/usr/bin/env bash
# Usage: bash bench/projexport/run.sh
# Builds the benchmark (Release; VARNEL_BENCH_BUILD_DIR names the build folder), then in one run:
# the workbook writer exporting 10,000 project rows x 24 columns, beside LibreOffice headless
# converting the same rows from CSV to .xls (what a user would otherwise do), and the writer's peak
# memory at two sizes. Skips the LibreOffice anchor with a message when soffice is missing.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$ROOT"
BUILD="${VARNEL_BENCH_BUILD_DIR:-$ROOT/build-bench}"
ROWS=10000
BIG=60000

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$BUILD" --target bench_projexport >/dev/null
BENCH="$BUILD/bench/projexport/bench_projexport"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
ms() { date +%s%N | cut -c1-13; }

echo "== workbook writer =="
"$BENCH" write "$WORK/writer.xls" "$ROWS" | tee "$WORK/writer.txt"
"$BENCH" write "$WORK/writer-big.xls" "$BIG"
echo "-- the same sizes with the texts of 100 rows repeated (shared strings bounded):"
"$BENCH" repeat "$WORK/repeat.xls" "$ROWS"
"$BENCH" repeat "$WORK/repeat-big.xls" "$BIG"
WRITER_MS=$(sed -E 's/.* in ([0-9]+) ms.*/\1/' "$WORK/writer.txt")
# The writer's whole process, start to end, for a like-for-like comparison with a program run.
t0=$(ms)
"$BENCH" write "$WORK/writer2.xls" "$ROWS" >/dev/null
WRITER_PROC_MS=$(($(ms) - t0))
echo "writer process, start to end: $WRITER_PROC_MS ms ($(stat -c %s "$WORK/writer.xls") bytes)"

SOFFICE=$(command -v soffice || command -v libreoffice || true)
if [[ -z "$SOFFICE" ]]; then
  echo "== LibreOffice anchor skipped: soffice is not installed =="
  exit 0
fi
echo "== LibreOffice headless: CSV -> xls (same rows) =="
"$BENCH" csv "$WORK/rows.csv" "$ROWS"
PROFILE="file://$WORK/lo-profile"
# A first conversion creates the profile and warms the program up; it is not counted.
"$BENCH" csv "$WORK/warm.csv" 10
"$SOFFICE" -env:UserInstallation="$PROFILE" --headless --infilter="CSV:44,34,76,1" \
  --convert-to xls --outdir "$WORK/lo" "$WORK/warm.csv" >/dev/null 2>&1
t0=$(ms)
"$SOFFICE" -env:UserInstallation="$PROFILE" --headless --infilter="CSV:44,34,76,1" \
  --convert-to xls --outdir "$WORK/lo" "$WORK/rows.csv" >/dev/null 2>&1
LO_MS=$(($(ms) - t0))
[[ -s "$WORK/lo/rows.xls" ]] || { echo "LibreOffice wrote no workbook"; exit 1; }
echo "soffice: $ROWS rows x 24 columns in $LO_MS ms ($(stat -c %s "$WORK/lo/rows.xls") bytes)"

echo "== side by side ($ROWS rows x 24 columns) =="
printf '%-34s %8s ms\n' "workbook writer (export)" "$WRITER_MS" "workbook writer (whole process)" "$WRITER_PROC_MS" \
  "LibreOffice headless CSV -> xls" "$LO_MS"
RATIO=$(awk -v a="$LO_MS" -v b="$WRITER_PROC_MS" 'BEGIN { printf "%.1f", a / (b > 0 ? b : 1) }')
echo "writer is ${RATIO}x faster (whole process against whole process)"
awk -v r="$RATIO" 'BEGIN { exit !(r >= 10) }' || { echo "FAIL: less than 10x faster"; exit 1; }
