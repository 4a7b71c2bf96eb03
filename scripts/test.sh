#!/usr/bin/env bash
# Usage: bash scripts/test.sh [ctest arguments...]      e.g. bash scripts/test.sh -R tst_login
#
# Installs missing Debian packages, builds the Debug test build in build-test/
# (-DVARNEL_WERROR=ON; VARNEL_SANITIZE=1 adds -DVARNEL_SANITIZE=ON; VARNEL_BUILD_DIR names
# another build folder), starts a
# throwaway MariaDB server in build-test/testdb on 127.0.0.1:${VARNEL_TEST_DB_PORT:-3407},
# creates the account varnel_test, runs ctest and always stops the server.
# The tests see: VARNEL_TEST_DB_HOST, VARNEL_TEST_DB_PORT, VARNEL_TEST_DB_USER,
# VARNEL_TEST_DB_PASSWORD, VARNEL_TEST_DB_SOCKET, VARNEL_TEST_CLIENT_CNF, VARNEL_SOURCE_DIR,
# VARNEL_TEST_DB_TLS_CA (the authority that signed the server's certificate).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"

PORT=${VARNEL_TEST_DB_PORT:-3407}
BUILD_DIR="${VARNEL_BUILD_DIR:-$ROOT/build-test}"
TEST_DB_DIR="$BUILD_DIR/testdb"
CLIENT_CNF="$TEST_DB_DIR/client.cnf"
TEST_USER=varnel_test

bash scripts/install-deps.sh --tests

config=(-S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DVARNEL_WERROR=ON)
if [[ "${VARNEL_SANITIZE:-}" == 1 ]]; then
  config+=(-DVARNEL_SANITIZE=ON)
else
  config+=(-DVARNEL_SANITIZE=OFF) # do not keep ON from an earlier cache
fi
cmake "${config[@]}"
cmake --build "$BUILD_DIR"

# Fresh throwaway server.
if [[ -d "$TEST_DB_DIR" ]]; then
  bash scripts/db-server.sh stop "$TEST_DB_DIR"
  rm -rf "$TEST_DB_DIR"
fi

# shellcheck disable=SC2317 # called by the EXIT trap
stop_server() {
  bash "$ROOT/scripts/db-server.sh" stop "$TEST_DB_DIR" || true
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Also on 127.0.0.2, an address its certificate does not name, for the TLS host-name check.
VARNEL_DB_BIND=127.0.0.1,127.0.0.2 bash scripts/db-server.sh start "$TEST_DB_DIR" "$PORT"
SOCKET=$(<"$TEST_DB_DIR/socket")

# Letters and digits only, from /dev/urandom.
random_password() {
  local len=$1 s=""
  while ((${#s} < len)); do
    s+=$(head -c 512 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9')
  done
  printf '%s' "${s:0:len}"
}

PASSWORD=$(random_password 20)

# SQL through stdin: the password never appears in a command line.
{
  # One account for the socket and TCP alike: the program's roles that it makes through the
  # socket are then its own over TCP too, with the right to give them.
  printf "CREATE USER '%s'@'%%' IDENTIFIED BY '%s';\n" "$TEST_USER" "$PASSWORD"
  printf "GRANT ALL PRIVILEGES ON *.* TO '%s'@'%%' WITH GRANT OPTION;\n" "$TEST_USER"
} | mariadb --no-defaults --socket="$SOCKET" -u "$(id -un)"

# Client option file for the mariadb command line (no host: it uses the socket).
(
  umask 077
  cat >"$CLIENT_CNF" <<EOF
[client]
user=$TEST_USER
password=$PASSWORD
socket=$SOCKET
port=$PORT
EOF
)
chmod 600 "$CLIENT_CNF"

export VARNEL_TEST_DB_HOST=127.0.0.1
export VARNEL_TEST_DB_PORT="$PORT"
export VARNEL_TEST_DB_USER="$TEST_USER"
export VARNEL_TEST_DB_PASSWORD="$PASSWORD"
export VARNEL_TEST_DB_SOCKET="$SOCKET"
export VARNEL_TEST_CLIENT_CNF="$CLIENT_CNF"
export VARNEL_SOURCE_DIR="$ROOT"
export VARNEL_TEST_DB_TLS_CA="$TEST_DB_DIR/tls/ca.pem"

set +e
# The cluster suites run on a cluster of their own: scripts/test-cluster.sh.
ctest --test-dir "$BUILD_DIR" --output-on-failure -LE cluster "$@"
status=$?
set -e
exit "$status"
