#!/usr/bin/env bash
# Usage: bash scripts/db-create.sh DIR DBNAME [--demo]
#
# On the running server of DIR (see scripts/db-server.sh), creates database DBNAME
# (tis620 / tis620_thai_ci; fails if it already exists) and loads db/schema.sql,
# db/seed.sql, db/thaiaddress.sql (the Thai administrative units) and, with --demo, db/demo.sql
# (with db/demo_supplies.sql), then carries it to the program's schema version with the upgrade
# files above the version schema.sql records (db/upgrades/NNN-name.sql; version 3 makes the roles
# of the menu sets, so the server's own administrator runs this). Stops at the first error; the
# half-filled database is then dropped again so that a new attempt starts clean.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage() {
  echo "usage: bash scripts/db-create.sh DIR DBNAME [--demo]" >&2
  exit 2
}

DIR_ARG=${1:-}
DBNAME=${2:-}
DEMO=0
[[ -n "$DIR_ARG" && -n "$DBNAME" ]] || usage
if (($# > 2)); then
  [[ "$3" == --demo && $# -eq 3 ]] || usage
  DEMO=1
fi
if [[ ! "$DBNAME" =~ ^[A-Za-z_][A-Za-z0-9_]{0,63}$ ]]; then
  echo "error: invalid database name '$DBNAME' (letters, digits and _ only)" >&2
  exit 2
fi

if ! bash "$ROOT/scripts/db-server.sh" status "$DIR_ARG" >/dev/null; then
  echo "error: the database server in $DIR_ARG is not running (bash scripts/db-server.sh start $DIR_ARG)" >&2
  exit 1
fi
SOCKET=$(<"$DIR_ARG/socket")

files=("$ROOT/db/schema.sql" "$ROOT/db/seed.sql" "$ROOT/db/thaiaddress.sql")
if ((DEMO)); then
  files+=("$ROOT/db/demo.sql" "$ROOT/db/demo_supplies.sql")
fi
for f in "${files[@]}"; do
  if [[ ! -f "$f" ]]; then
    echo "error: $f not found" >&2
    exit 1
  fi
done

admin() {
  mariadb --no-defaults --socket="$SOCKET" -u "$(id -un)" --default-character-set=utf8mb4 "$@"
}

admin -e "CREATE DATABASE \`$DBNAME\` CHARACTER SET tis620 COLLATE tis620_thai_ci"

for f in "${files[@]}"; do
  echo "loading ${f#"$ROOT"/} into $DBNAME"
  if ! admin "$DBNAME" <"$f"; then
    echo "error: loading $f failed; dropping the incomplete database $DBNAME" >&2
    admin -e "DROP DATABASE \`$DBNAME\`" || true
    exit 1
  fi
done
base=$(admin -N -B "$DBNAME" -e "SELECT MAX(version) FROM schema_version")
for f in "$ROOT"/db/upgrades/[0-9][0-9][0-9]-*.sql; do
  name=$(basename "$f" .sql)
  version=$((10#${name%%-*}))
  ((version > base)) || continue
  echo "upgrading $DBNAME to version $version (${name#*-})"
  if ! admin "$DBNAME" <"$f" ||
    ! admin "$DBNAME" -e "INSERT INTO schema_version (version, name) VALUES ($version, '${name#*-}')"; then
    echo "error: upgrade $f failed; dropping the incomplete database $DBNAME" >&2
    admin -e "DROP DATABASE \`$DBNAME\`" || true
    exit 1
  fi
done
echo "database $DBNAME created"
