#!/usr/bin/env bash
# Usage: bash bench/startup/run.sh [runs]
# Cold start of the application up to its login window (VARNELAPP_QUIT_AT_LOGIN=1 ends it there),
# against a minimal QDialog program, each `runs` times (default 20), alternating, offscreen. A third
# line, the same dialog with one Thai label, shows what loading fonts and Thai line breaking costs.
# Builds both (Release, in ${VARNEL_BENCH_BUILD_DIR:-build-bench}), starts a private MariaDB server on
# port ${VARNEL_BENCH_DB_PORT:-3409} for the start-up connection, prints the median and mean times
# of both and their ratio, and stops the server.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$ROOT"
RUNS=${1:-20}
BUILD="${VARNEL_BENCH_BUILD_DIR:-$ROOT/build-bench}"
DIR="$BUILD/startupdb"
PORT=${VARNEL_BENCH_DB_PORT:-3409}

bash scripts/install-deps.sh
if [[ ! -f "$BUILD/CMakeCache.txt" ]]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$BUILD" --target varnelapp bench_startup_anchor

[[ -d "$DIR" ]] && bash scripts/db-server.sh stop "$DIR" && rm -rf "$DIR"
trap 'bash "$ROOT/scripts/db-server.sh" stop "$DIR" || true' EXIT
bash scripts/db-server.sh start "$DIR" "$PORT"
SOCKET=$(<"$DIR/socket")
PASSWORD=$(head -c 64 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9' | head -c 20)
{
  for host in localhost 127.0.0.1; do
    printf "CREATE USER 'varnel_bench'@'%s' IDENTIFIED BY '%s';\n" "$host" "$PASSWORD"
    printf "GRANT ALL PRIVILEGES ON *.* TO 'varnel_bench'@'%s';\n" "$host"
  done
} | mariadb --no-defaults --socket="$SOCKET" -u "$(id -un)"
bash scripts/db-create.sh "$DIR" bench_startup

# The settings file the login connects with, and a deployment file whose built-in profile is the same.
(
  umask 077
  printf '[setting2]\nServer=127.0.0.1\nUsername=varnel_bench\nPassword=%s\nDatabase=bench_startup\nPort=%s\nHIS=VPN\n' \
    "$PASSWORD" "$PORT" >"$DIR/connect_p.ini"
  printf '[builtin]\nServer=127.0.0.1\nPort=%s\nDatabase=bench_startup\nUsername=varnel_bench\nPassword=%s\n' \
    "$PORT" "$PASSWORD" >"$DIR/deploy.ini"
)
export QT_QPA_PLATFORM=offscreen VARNELAPP_SETTINGS="$DIR/connect_p.ini" VARNELAPP_DEPLOY="$DIR/deploy.ini"
export VARNELAPP_QUIT_AT_LOGIN=1

APP="$BUILD/varnelapp"
ANCHOR="$BUILD/bench/startup/bench_startup_anchor"
# Milliseconds of one run of "$@"; a failed run stops the benchmark.
elapsed() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || { echo "error: $* failed" >&2; exit 1; }
  local end=$EPOCHREALTIME
  echo "$(((${end/./} - ${start/./}) / 1000))"
}
"$APP" && "$ANCHOR" # warm the file cache once, as a user's second start would be
app=() anchor=() thai=()
for ((i = 0; i < RUNS; i++)); do
  app+=("$(elapsed "$APP")")
  anchor+=("$(elapsed "$ANCHOR")")
  thai+=("$(elapsed "$ANCHOR" --thai-label)")
done
stats() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1; s+=$1} END {printf "%d %.1f", v[int((NR+1)/2)], s/NR}'; }
read -r app_median app_mean <<<"$(stats "${app[@]}")"
read -r anchor_median anchor_mean <<<"$(stats "${anchor[@]}")"
read -r thai_median thai_mean <<<"$(stats "${thai[@]}")"
printf '%-34s %10s %10s\n' "start to the login window ($RUNS runs)" "median ms" "mean ms"
printf '%-34s %10d %10.1f\n' "varnelapp" "$app_median" "$app_mean"
printf '%-34s %10d %10.1f\n' "minimal QDialog program" "$anchor_median" "$anchor_mean"
printf '%-34s %10d %10.1f\n' "  the same with one Thai label" "$thai_median" "$thai_mean"
awk -v a="$app_median" -v b="$anchor_median" -v t="$thai_median" \
  'BEGIN {printf "ratio (medians) %.2f; to the dialog with a Thai label %.2f\n", a / b, a / t}'
