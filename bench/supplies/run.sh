#!/usr/bin/env bash
# Usage: bash bench/supplies/run.sh [ROUNDS]
# Builds the benchmark (Release, in ${VARNEL_BENCH_BUILD_DIR:-build-bench}), starts a private MariaDB
# server on port ${VARNEL_BENCH_DB_PORT:-3408}, runs bench_supplies against a fresh database (5 rounds
# unless told) and stops the server.
set -euo pipefail
exec bash "$(dirname "${BASH_SOURCE[0]}")/../with-server.sh" supplies 3408 "$@"
