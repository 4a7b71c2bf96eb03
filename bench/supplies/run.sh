#!/usr/bin/env bash
# Usage: bash bench/supplies/run.sh
# Builds the benchmark (Release), starts a private MariaDB server on port ${VARNEL_BENCH_DB_PORT:-3408},
# runs bench_supplies against a fresh database and stops the server.
exec bash "$(dirname "${BASH_SOURCE[0]}")/../with-server.sh" supplies 3408
