#!/usr/bin/env bash
# Usage: bash scripts/package.sh [--install-check]
#
# Builds the Debian package (Release build in ${VARNEL_PKG_BUILD_DIR:-build-pkg}, cpack -G DEB) and
# checks it with lintian (no errors allowed). With --install-check it then installs the package with
# apt, runs both programs' --version from the installed files, and exports the five-year project
# list with the installed varnelctl from a private demo server (port ${VARNEL_PKG_DB_PORT:-3427}).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
BUILD="${VARNEL_PKG_BUILD_DIR:-$ROOT/build-pkg}"
PORT=${VARNEL_PKG_DB_PORT:-3427}

SUDO=()
if [[ "$(id -u)" -ne 0 ]]; then
  SUDO=(sudo)
fi

bash scripts/install-deps.sh
if ! command -v lintian >/dev/null 2>&1; then
  "${SUDO[@]}" apt-get install -y --no-install-recommends lintian
fi

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$BUILD"
rm -f "$BUILD"/varnelapp_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
DEB=$(ls "$BUILD"/varnelapp_*.deb)
echo "package: $DEB"
lintian --fail-on error --suppress-tags-from-file /dev/null "$DEB"

[[ "${1:-}" == --install-check ]] || exit 0

"${SUDO[@]}" apt-get install -y --reinstall "$DEB"
/usr/bin/varnelapp --version
/usr/bin/varnelctl --version

DIR="$BUILD/pkgdb"
[[ -d "$DIR" ]] && bash scripts/db-server.sh stop "$DIR" && rm -rf "$DIR"
WORK=$(mktemp -d)
# shellcheck disable=SC2317 # called by the EXIT trap
cleanup() {
  bash "$ROOT/scripts/db-server.sh" stop "$DIR" || true
  rm -rf "$WORK"
}
trap cleanup EXIT
bash scripts/db-server.sh start "$DIR" "$PORT"
bash scripts/db-create.sh "$DIR" person --demo
# The demo's "boss" logs in with an account of their own, as every person does (the general menu
# set opens the projects tab); the SQL goes through stdin, off the command line.
printf "CREATE USER 'boss'@'%%' IDENTIFIED VIA ed25519 USING PASSWORD('boss1234');\nGRANT varnel_menu_general TO 'boss'@'%%';\n" |
  mariadb --no-defaults --socket="$(<"$DIR/socket")" -u "$(id -un)"
VARNELCTL_PASSWORD=boss1234 VARNELAPP_DEPLOY=/nonexistent \
  /usr/bin/varnelctl export-five-year "$WORK/project5year.xls" --server 127.0.0.1 --port "$PORT" \
  --database person --login boss
[[ -s "$WORK/project5year.xls" ]] || {
  echo "error: the installed varnelctl wrote no workbook" >&2
  exit 1
}
echo "installed package works: $(stat -c %s "$WORK/project5year.xls") bytes exported"
