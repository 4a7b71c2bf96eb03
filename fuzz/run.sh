#!/usr/bin/env bash
# Usage: bash fuzz/run.sh [RUNS]
# Builds the libFuzzer target of the workbook reader program's reading code (platform/xls/FreexlSheet,
# what tools/xls_reader.cpp runs, and SheetStream, how the application reads its answer) with clang
# under AddressSanitizer and UndefinedBehaviorSanitizer (needs clang; not part of CI), seeds it with
# the workbooks of the tests and the demo, and runs it for a fixed number of executions (default
# 20000) in a forked child, going on after a finding so the run always ends with its counts. FreeXL
# itself is the system library, not instrumented: a fault inside it shows where ASan intercepts its
# calls (memcpy, iconv, ...). FreeXL 1.0.6 has such faults in freexl_open that no check of ours can
# avoid, which is why it runs in a program of its own: there a crash is a refused file.
# freexl-iconv-stack-underflow.xls beside this script is one (an iconv call on a stack buffer,
# reported as stack-buffer-underflow); tests/platform/xls/fixtures/freexl-open-segfault.xls, found by
# the same run, crashes even without a sanitizer, and the reader tests feed it to the program.
# Findings (crash-*, leak-*, timeout-*) land in build-fuzz/findings; the corpus grows in build-fuzz/corpus.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
RUNS=${1:-20000}
OUT="${VARNEL_FUZZ_DIR:-$ROOT/build-fuzz}"
CXX=${CXX_FUZZ:-clang++}
if ! command -v "$CXX" >/dev/null; then
  echo "error: $CXX not found (apt-get install clang)" >&2
  exit 1
fi
mkdir -p "$OUT/corpus" "$OUT/findings" "$OUT/moc"
# Seeds: every workbook the tests and the demo keep (copied, so the fuzzer never writes beside them).
cp tests/salary/fixtures/*.xls db/demo/*.xls "$OUT/corpus/" 2>/dev/null || true
for f in tests/salary/fixtures/malformed/*.xls; do [[ -f "$f" ]] && cp "$f" "$OUT/corpus/"; done

# shellcheck disable=SC2046 # word splitting of the flags is wanted
"$CXX" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -fno-omit-frame-pointer -fPIC -DQT_NO_CAST_FROM_ASCII -I"$ROOT" \
  $(pkg-config --cflags Qt6Core freexl) \
  fuzz/fuzz_workbookreader.cpp platform/xls/FreexlSheet.cpp platform/xls/SheetStream.cpp \
  $(pkg-config --libs Qt6Core freexl) -o "$OUT/fuzz_workbookreader"

cd "$OUT"
set +e
ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
  ./fuzz_workbookreader -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 -runs="$RUNS" \
  -max_len=65536 -timeout=20 -rss_limit_mb=4096 -artifact_prefix=findings/ corpus 2>&1 |
  tee fuzz.log | grep -E "^#|Done|fuzzed for|SUMMARY|crashes" | tail -25
status=${PIPESTATUS[0]}
set -e
echo "findings: $(find findings -type f | wc -l) file(s) in $OUT/findings"
exit "$status"
