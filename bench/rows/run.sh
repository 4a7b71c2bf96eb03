#!/usr/bin/env bash
# Usage: bash bench/rows/run.sh
# Builds the benchmark (Release, in ${VARNEL_BENCH_BUILD_DIR:-build-bench}), starts a private MariaDB server on port ${VARNEL_BENCH_DB_PORT:-3412},
# runs bench_rows against a fresh database and stops the server.
exec bash "$(dirname "${BASH_SOURCE[0]}")/../with-server.sh" rows 3412
