#!/usr/bin/env bash
# Usage: bash bench/tenyears/run.sh [ROUNDS]
# Builds bench_tenyears (Release, in ${VARNEL_BENCH_BUILD_DIR:-build-bench}), starts a private MariaDB
# server on port ${VARNEL_BENCH_DB_PORT:-3410}, builds two databases with the program's schema and
# upgrades, one with 1 year and one with 10 years of one office (generate.py), times the paths on both
# (5 rounds unless told) and stops the server.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$ROOT"
BUILD="${VARNEL_BENCH_BUILD_DIR:-$ROOT/build-bench}"
DIR="$BUILD/tenyearsdb"
PORT=${VARNEL_BENCH_DB_PORT:-3410}

bash bench/build.sh bench_tenyears
command -v python3 >/dev/null || sudo apt-get install -y python3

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

for years in 1 10; do
  db="bench_tenyears_$years"
  bash scripts/db-create.sh "$DIR" "$db"
  python3 bench/tenyears/generate.py "$years" "$DIR/rows$years"
  {
    echo "SET foreign_key_checks = 0, unique_checks = 0;"
    for file in "$DIR/rows$years"/*.tsv; do
      table=$(basename "$file" .tsv)
      printf "LOAD DATA LOCAL INFILE '%s' INTO TABLE %s CHARACTER SET tis620;\n" "$file" "$table"
    done
    # The payer's signature that publication copies.
    echo "INSERT INTO h_slip_sign (full_name, position_name, use_status) VALUES ('นายผู้ลงนาม ตัวอย่าง', 'ผู้อำนวยการกองคลัง', 'Y');"
    echo "ANALYZE TABLE slip_data, apr_horizontal, opitems, opitems_order, doc_regist, mn_activity_detail, regist_project;"
  } | mariadb --defaults-extra-file="$DIR/client.cnf" --local-infile=1 --default-character-set=utf8mb4 "$db" >/dev/null
  rm -rf "$DIR/rows$years"
done

VARNEL_BENCH_PORT=$PORT VARNEL_BENCH_USER=varnel_bench VARNEL_BENCH_PASSWORD=$PASSWORD \
  "$BUILD/bench/tenyears/bench_tenyears" bench_tenyears_1 bench_tenyears_10 "$@"
