#!/usr/bin/env bash
# Usage: bash scripts/test-cluster.sh [ctest arguments...]
#
# Runs the suites labelled "cluster" on a throwaway three-node Galera cluster (scripts/cluster.sh)
# in a folder of its own under /tmp (the state transfer's rsync daemon, user nobody when run as root,
# must reach it, which a checkout under /root does not allow), SQL ports ${VARNEL_TEST_CLUSTER_PORT:-3601}-+2, and always stops it.
# Builds first (like scripts/test.sh; VARNEL_BUILD_DIR names another build folder).
# The suites see the variables of scripts/test.sh pointing at node 1, and:
#   VARNEL_TEST_CLUSTER_PORTS  the three SQL ports, comma-separated
#   VARNEL_TEST_CLUSTER_DIR    the cluster's folder, for stopping and starting a node
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"

BASE=${VARNEL_TEST_CLUSTER_PORT:-3601}
BUILD_DIR="${VARNEL_BUILD_DIR:-$ROOT/build-test}"
CLUSTER_DIR="${TMPDIR:-/tmp}/varnel-testcluster-$BASE"
TEST_USER=varnel_test

bash scripts/install-deps.sh
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DVARNEL_WERROR=ON >/dev/null
cmake --build "$BUILD_DIR"

if [[ -d "$CLUSTER_DIR" ]]; then
  bash scripts/cluster.sh stop "$CLUSTER_DIR"
  rm -rf "$CLUSTER_DIR"
fi
# shellcheck disable=SC2317 # called by the EXIT trap
stop_cluster() {
  bash "$ROOT/scripts/cluster.sh" stop "$CLUSTER_DIR" || true
  rm -rf "$CLUSTER_DIR"
}
trap stop_cluster EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

bash scripts/cluster.sh start "$CLUSTER_DIR" "$BASE"
SOCKET=$(<"$CLUSTER_DIR/node1/socket")
PORTS=$(paste -sd, "$CLUSTER_DIR/ports")

PASSWORD=$(head -c 256 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9' | head -c 20)
# Accounts replicate to every node; SQL through stdin keeps the password off the command line.
{
  # One account for the socket and TCP alike: the program's roles that it makes through the
  # socket are then its own over TCP too, with the right to give them.
  printf "CREATE USER '%s'@'%%' IDENTIFIED BY '%s';\n" "$TEST_USER" "$PASSWORD"
  printf "GRANT ALL PRIVILEGES ON *.* TO '%s'@'%%' WITH GRANT OPTION;\n" "$TEST_USER"
} | mariadb --no-defaults --socket="$SOCKET" -u "$(id -un)"

CLIENT_CNF="$CLUSTER_DIR/client.cnf"
(
  umask 077
  printf '[client]\nuser=%s\npassword=%s\nsocket=%s\nport=%s\n' "$TEST_USER" "$PASSWORD" "$SOCKET" "$BASE" >"$CLIENT_CNF"
)

export VARNEL_TEST_DB_HOST=127.0.0.1
export VARNEL_TEST_DB_PORT="$BASE"
export VARNEL_TEST_DB_USER="$TEST_USER"
export VARNEL_TEST_DB_PASSWORD="$PASSWORD"
export VARNEL_TEST_DB_SOCKET="$SOCKET"
export VARNEL_TEST_CLIENT_CNF="$CLIENT_CNF"
export VARNEL_SOURCE_DIR="$ROOT"
export VARNEL_TEST_CLUSTER_PORTS="$PORTS"
export VARNEL_TEST_CLUSTER_DIR="$CLUSTER_DIR"

ctest --test-dir "$BUILD_DIR" --output-on-failure -L cluster "$@"
