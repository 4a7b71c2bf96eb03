#!/usr/bin/env bash
# Usage: bash bench/with-server.sh NAME DEFAULT_PORT [ARGUMENTS...]
# Builds bench_NAME (Release, in ${VARNEL_BENCH_BUILD_DIR:-build-bench}), starts a private MariaDB
# server on port ${VARNEL_BENCH_DB_PORT:-DEFAULT_PORT}, loads a fresh database bench_NAME (then runs
# bench/NAME/prepare.sh SERVER_DIR bench_NAME where the benchmark has one, to fill it), runs
# bench/NAME/bench_NAME against it (with ARGUMENTS) with the VARNEL_BENCH_* variables and stops the server.
set -euo pipefail
NAME=$1
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
BUILD="${VARNEL_BENCH_BUILD_DIR:-$ROOT/build-bench}"
DIR="$BUILD/benchdb"
PORT=${VARNEL_BENCH_DB_PORT:-$2}

bash bench/build.sh "bench_$NAME"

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
(umask 077 && printf '[client]\nuser=varnel_bench\npassword=%s\nsocket=%s\n' "$PASSWORD" "$SOCKET" >"$DIR/client.cnf")
bash scripts/db-create.sh "$DIR" "bench_$NAME"
if [[ -f "bench/$NAME/prepare.sh" ]]; then
  bash "bench/$NAME/prepare.sh" "$DIR" "bench_$NAME"
fi

VARNEL_BENCH_PORT=$PORT VARNEL_BENCH_USER=varnel_bench VARNEL_BENCH_PASSWORD=$PASSWORD \
  VARNEL_BENCH_DB="bench_$NAME" VARNEL_BENCH_CLIENT_CNF="$DIR/client.cnf" "$BUILD/bench/$NAME/bench_$NAME" "${@:3}"
