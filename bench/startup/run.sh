#!/usr/bin/env bash
# Usage: bash bench/startup/run.sh [rounds]
# Cold start of the application up to its login window (VARNELAPP_QUIT_AT_LOGIN=1 ends it there)
# beside its anchor, a plain Qt program showing a dialog with the same Thai login widgets
# (bench/startup/anchor.cpp), alternating for `rounds` rounds (default 20), offscreen. Builds both
# (Release, in ${VARNEL_BENCH_BUILD_DIR:-build-bench}), checks that both showed the same window, and
# prints minimum, median and maximum of both times and of their ratio beside the goal. Nothing
# connects before the login, so no database server takes part.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$ROOT"
RUNS=${1:-20}
BUILD="${VARNEL_BENCH_BUILD_DIR:-$ROOT/build-bench}"
DIR="$BUILD/startupdb"
PORT=${VARNEL_BENCH_DB_PORT:-3409}

bash bench/build.sh varnelapp bench_startup_anchor

# Nothing connects before the login (each person logs in with their own account), so no server is
# needed: the settings file names one, as an office's does.
mkdir -p "$DIR"
(
  umask 077
  printf '[setting2]\nServer=127.0.0.1\nDatabase=bench_startup\nPort=%s\nHIS=VPN\n' "$PORT" >"$DIR/connect_p.ini"
  printf '[defaults]\nServer=127.0.0.1\n' >"$DIR/deploy.ini"
)
export QT_QPA_PLATFORM=offscreen VARNELAPP_SETTINGS="$DIR/connect_p.ini" VARNELAPP_DEPLOY="$DIR/deploy.ini"
export VARNELAPP_QUIT_AT_LOGIN=1

APP="$BUILD/varnelapp"
ANCHOR="$BUILD/bench/startup/bench_startup_anchor"
GOAL=1.50
# Runs "$@" once, prints its milliseconds; what it printed goes to $OUT. A failed run stops the
# benchmark.
OUT=$(mktemp)
trap 'rm -f "$OUT"' EXIT
elapsed() {
  local start=$EPOCHREALTIME
  "$@" >"$OUT" 2>/dev/null || { echo "error: $* failed" >&2; exit 1; }
  local end=$EPOCHREALTIME
  echo "$(((${end/./} - ${start/./}) / 1000))"
}
# The output check: both must have shown the login window, not an error box or nothing.
"$APP" >"$OUT" 2>/dev/null
app_shown=$(<"$OUT")
"$ANCHOR" >"$OUT" 2>/dev/null # also warms the file cache once, as a user's second start would
anchor_shown=$(<"$OUT")
if [[ -z "$app_shown" || "$app_shown" != "$anchor_shown" ]]; then
  printf 'output check FAILED: the windows shown differ\n  anchor:  %s\n  program: %s\n' "$anchor_shown" "$app_shown"
  exit 1
fi
echo "output check: the window shown identical ($app_shown)"

app=() anchor=() ratio=()
for ((i = 0; i < RUNS; i++)); do
  if ((i % 2 == 0)); then
    b=$(elapsed "$ANCHOR")
    a=$(elapsed "$APP")
  else
    a=$(elapsed "$APP")
    b=$(elapsed "$ANCHOR")
  fi
  app+=("$a") anchor+=("$b")
  ratio+=("$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.4f", a / b}')")
done
# min median max of the arguments
spread() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%s %s %s", v[1], m, v[NR]}'; }
read -r amin amed amax <<<"$(spread "${app[@]}")"
read -r bmin bmed bmax <<<"$(spread "${anchor[@]}")"
read -r rmin rmed rmax <<<"$(spread "${ratio[@]}")"
printf 'start to the login window (%d rounds, alternating)\n' "$RUNS"
printf '  %-44s %10s %10s %10s\n' "" min median max
printf '  anchor:  %-35s %10.1f %10.1f %10.1f ms\n' "dialog with the login's widgets" "$bmin" "$bmed" "$bmax"
printf '  program: %-35s %10.1f %10.1f %10.1f ms\n' "varnelapp" "$amin" "$amed" "$amax"
met=$(awk -v r="$rmed" -v g="$GOAL" 'BEGIN {print (r <= g) ? "met" : "NOT MET"}')
printf '  ratio program / anchor %22s %10.2f %10.2f %10.2f   goal <= %.2f: %s\n' "" "$rmin" "$rmed" "$rmax" "$GOAL" "$met"
