#!/usr/bin/env bash
# Usage: bash fuzz/run.sh [SECONDS]
# Builds the libFuzzer target of the workbook reader program's reading code (platform/xls/reader:
# .xls and .xlsx, what tools/xls_reader.cpp runs, and SheetStream, how the application reads its
# answer) with clang under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, seeds it
# with the workbooks of the tests and the demo (both formats), and runs it for SECONDS (default 60)
# in a forked child, going on after a finding so that the run always ends with its counts. Exits 1
# when the run left any finding (crash-*, leak-*, timeout-*, oom-* in build-fuzz/findings); the
# corpus grows in build-fuzz/corpus. CI runs it for a bounded time (.ci/run).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
SECONDS_TO_RUN=${1:-60}
OUT="${VARNEL_FUZZ_DIR:-$ROOT/build-fuzz}"
CXX=${CXX_FUZZ:-clang++}
bash scripts/install-deps.sh clang libclang-rt-14-dev
rm -rf "$OUT/findings"
mkdir -p "$OUT/corpus" "$OUT/findings"
# Seeds: every workbook the tests, the demo and fuzz/seeds keep, and those of r-cran-readxl where it is
# installed (copied, so the fuzzer never writes beside them).
for dir in tests db/demo fuzz /usr/lib/R/site-library/readxl/extdata; do
  if [[ -d "$dir" ]]; then
    find "$dir" \( -name '*.xls' -o -name '*.xlsx' \) -exec cp {} "$OUT/corpus/" \;
  fi
done

# shellcheck disable=SC2046 # word splitting of the flags is wanted
"$CXX" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -fno-omit-frame-pointer -fPIC -DQT_NO_CAST_FROM_ASCII -I"$ROOT" \
  $(pkg-config --cflags Qt6Core libzip) \
  fuzz/fuzz_workbookreader.cpp platform/xls/reader/*.cpp platform/xls/SheetStream.cpp \
  $(pkg-config --libs Qt6Core libzip) -o "$OUT/fuzz_workbookreader"

cd "$OUT"
set +e
ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
  ./fuzz_workbookreader -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
  -max_total_time="$SECONDS_TO_RUN" -max_len=262144 -timeout=60 -rss_limit_mb=2560 \
  -artifact_prefix=findings/ corpus >fuzz.log 2>&1
status=$?
set -e
grep -E "^#[0-9]+.*(DONE|INITED)|Done [0-9]+ runs|fuzzed for|SUMMARY" fuzz.log | tail -5
findings=$(find findings -type f | wc -l)
echo "fuzz: $findings finding(s) in $OUT/findings; exit status $status"
if ((findings > 0 || status != 0)); then
  grep -E "ERROR|SUMMARY" fuzz.log | head -20
  exit 1
fi
