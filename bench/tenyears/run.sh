#!/usr/bin/env bash
# Usage: bash bench/tenyears/run.sh [ROUNDS]
# Builds bench_tenyears (Release, in ${VARNEL_BENCH_BUILD_DIR:-build-bench}), starts a private MariaDB
# server on port ${VARNEL_BENCH_DB_PORT:-3410}, builds two databases with the program's schema and
# upgrades, one with 10 years of one office and one with its last year (prepare.sh), times the paths
# on both (5 rounds unless told) and stops the server.
set -euo pipefail
# A server that holds ten years of an office is given memory for them, as an office would give it.
export VARNEL_DB_BUFFER_POOL=${VARNEL_DB_BUFFER_POOL:-1G}
exec bash "$(dirname "${BASH_SOURCE[0]}")/../with-server.sh" tenyears 3410 bench_tenyears_1 bench_tenyears "$@"
