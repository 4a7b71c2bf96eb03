#!/usr/bin/env bash
# Usage: bash bench/cluster/run.sh
# Builds bench_cluster (Release, in ${VARNEL_BENCH_BUILD_DIR:-build-bench}), starts a private server
# (port 3701) and a three-node cluster (ports 3711-3713), loads a fresh database on each, runs the
# benchmark against both and stops them.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$ROOT"
BUILD="${VARNEL_BENCH_BUILD_DIR:-$ROOT/build-bench}"
SINGLE="$BUILD/bench-cluster-single"
# Under /tmp: the state transfer's rsync daemon (user nobody when run as root) must reach it.
CLUSTER="${TMPDIR:-/tmp}/varnel-bench-cluster"

bash bench/build.sh bench_cluster

[[ -d "$SINGLE" ]] && bash scripts/db-server.sh stop "$SINGLE" && rm -rf "$SINGLE"
[[ -d "$CLUSTER" ]] && bash scripts/cluster.sh stop "$CLUSTER" && rm -rf "$CLUSTER"
# shellcheck disable=SC2317 # called by the EXIT trap
cleanup() {
  bash "$ROOT/scripts/db-server.sh" stop "$SINGLE" || true
  bash "$ROOT/scripts/cluster.sh" stop "$CLUSTER" || true
}
trap cleanup EXIT
bash scripts/db-server.sh start "$SINGLE" 3701
bash scripts/cluster.sh start "$CLUSTER" 3711

PASSWORD=$(head -c 64 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9' | head -c 20)
for d in "$SINGLE" "$CLUSTER"; do
  {
    for host in localhost 127.0.0.1; do
      printf "CREATE USER 'varnel_bench'@'%s' IDENTIFIED BY '%s';\n" "$host" "$PASSWORD"
      printf "GRANT ALL PRIVILEGES ON *.* TO 'varnel_bench'@'%s';\n" "$host"
    done
  } | mariadb --no-defaults --socket="$(<"$d/socket")" -u "$(id -un)"
  bash scripts/db-create.sh "$d" bench_cluster
done

VARNEL_BENCH_SINGLE=127.0.0.1:3701 VARNEL_BENCH_NODES=127.0.0.1:3711,127.0.0.1:3712,127.0.0.1:3713 \
  VARNEL_BENCH_USER=varnel_bench VARNEL_BENCH_PASSWORD=$PASSWORD VARNEL_BENCH_DB=bench_cluster \
  "$BUILD/bench/cluster/bench_cluster"
