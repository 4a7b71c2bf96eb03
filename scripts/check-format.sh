#!/usr/bin/env bash
# Usage: bash scripts/check-format.sh [BASE]
#
# Checks with clang-format (.clang-format at the root) the C++ files that differ from BASE,
# committed or not, new files included. BASE defaults to VARNEL_FORMAT_BASE, else to the merge
# base with origin/main; when neither is known, every C++ file of the tree is checked.
# Prints the files that need formatting and exits 1 when there are any.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"

command -v clang-format >/dev/null 2>&1 || bash scripts/install-deps.sh

BASE=${1:-${VARNEL_FORMAT_BASE:-}}
if [[ -z "$BASE" ]] && git rev-parse --verify -q origin/main >/dev/null; then
  BASE=$(git merge-base HEAD origin/main)
fi

files=()
if [[ -n "$BASE" ]]; then
  while IFS= read -r f; do files+=("$f"); done < <(
    {
      git diff --name-only --diff-filter=ACMR "$BASE" -- '*.cpp' '*.h'
      git ls-files --others --exclude-standard -- '*.cpp' '*.h'
    } | sort -u
  )
  echo "clang-format: ${#files[@]} C++ file(s) changed since ${BASE:0:12}"
else
  while IFS= read -r f; do files+=("$f"); done < <(git ls-files -- '*.cpp' '*.h')
  echo "clang-format: no base known, checking all ${#files[@]} C++ files"
fi

bad=()
for f in "${files[@]}"; do
  [[ -f "$f" ]] || continue
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if ((${#bad[@]})); then
  echo "These files need clang-format (clang-format -i FILE):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "clang-format: all formatted"
