#!/usr/bin/env bash
# Usage: bash scripts/package.sh [--install-check]
#
# Builds the Debian package (Release build in ${VARNEL_PKG_BUILD_DIR:-build-pkg}, cpack -G DEB) and
# checks it with lintian (no errors allowed), and that it holds the manual pages, the deployment
# settings file as a conffile, and hardened programs and modules. With --install-check it then
# installs it in a private dpkg root to check that an upgrade keeps an edited deployment file and a
# purge removes it, installs it with apt, runs both programs' --version from the installed files,
# and exports the five-year project list with the installed varnelctl from a private demo server
# (port ${VARNEL_PKG_DB_PORT:-3427}).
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

fail() {
  echo "error: $*" >&2
  exit 1
}
UNPACKED=$(mktemp -d)
DIR=""
# shellcheck disable=SC2317 # called by the EXIT trap
cleanup() {
  [[ -z "$DIR" ]] || bash "$ROOT/scripts/db-server.sh" stop "$DIR" || true
  "${SUDO[@]}" rm -rf "$UNPACKED"
}
trap cleanup EXIT
CONFFILE=/etc/varnelapp/varnelapp-deploy.ini
dpkg-deb --info "$DEB" conffiles | grep -qx "$CONFFILE" || fail "$CONFFILE is not a conffile"
CONTENTS=$(dpkg-deb --contents "$DEB")
for f in ".$CONFFILE" ./usr/share/man/man1/varnelapp.1.gz ./usr/share/man/man1/varnelctl.1.gz; do
  grep -q " $f\$" <<<"$CONTENTS" || fail "the package has no $f"
done
# Hardened as Debian's own packages: relocations read-only (RELRO) and resolved at start (BIND_NOW),
# a stack protector, the programs position-independent, and libc calls checked where the compiler
# knows the buffer's size (a program may have no such call, so the package as a whole is asked).
dpkg-deb --extract "$DEB" "$UNPACKED"
LIB="$UNPACKED/usr/lib/varnelapp"
PROGRAMS=("$LIB"/varnelapp "$LIB"/varnelctl "$LIB"/varnel-xls-reader)
fortified=0
for f in "${PROGRAMS[@]}" "$LIB"/*.so; do
  name=${f#"$UNPACKED"}
  headers=$(readelf -hlW "$f")
  dynamic=$(readelf -dW "$f")
  symbols=$(readelf --dyn-syms -W "$f")
  grep -q GNU_RELRO <<<"$headers" || fail "$name: no RELRO"
  grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).* NOW' <<<"$dynamic" || fail "$name: no BIND_NOW"
  grep -q __stack_chk_fail <<<"$symbols" || fail "$name: no stack protector"
  [[ $f == *.so ]] || grep -q 'Type: *DYN' <<<"$headers" || fail "$name: not position-independent"
  grep -Eq ' __[a-z0-9_]+_chk(@|$)' <<<"$symbols" && fortified=$((fortified + 1))
done
((fortified > 0)) || fail "no fortified libc call in the package (_FORTIFY_SOURCE)"
if command -v hardening-check >/dev/null 2>&1; then
  hardening-check --nofortify --nocfprotection "${PROGRAMS[@]}" "$LIB"/*.so
fi
echo "package holds the manual pages, $CONFFILE as a conffile, and hardened programs"

[[ "${1:-}" == --install-check ]] || exit 0

# The deployment file under dpkg's own rules, in a private root: an upgrade over an edited file
# keeps the edit, a removal keeps the file, a purge removes it.
ROOTDIR="$UNPACKED/root"
mkdir -p "$ROOTDIR/var/lib/dpkg/info" "$ROOTDIR/var/lib/dpkg/updates"
touch "$ROOTDIR/var/lib/dpkg/status"
# Nothing else is installed there, so dpkg warns about every dependency; shown only on failure.
dpkg_private() {
  local said
  said=$("${SUDO[@]}" dpkg --root="$ROOTDIR" --force-depends "$@" 2>&1) || fail "dpkg $*: $said"
}
dpkg_private --install "$DEB"
printf '[salary]\nButtons=on\n' | "${SUDO[@]}" tee -a "$ROOTDIR$CONFFILE" >/dev/null
dpkg_private --install "$DEB"
grep -q '^Buttons=on' "$ROOTDIR$CONFFILE" || fail "an upgrade dropped the edited $CONFFILE"
dpkg_private --remove varnelapp
[[ -f "$ROOTDIR$CONFFILE" ]] || fail "a removal (not a purge) deleted $CONFFILE"
dpkg_private --purge varnelapp
[[ ! -e "$ROOTDIR${CONFFILE%/*}" ]] || fail "a purge left ${CONFFILE%/*}"
echo "an upgrade keeps the edited deployment file, a purge removes it"

"${SUDO[@]}" apt-get install -y --reinstall "$DEB"
/usr/bin/varnelapp --version
/usr/bin/varnelctl --version
[[ -f $CONFFILE ]] || fail "the installed package has no $CONFFILE"
dpkg-query --showformat='${Conffiles}\n' --show varnelapp | grep -q " $CONFFILE " ||
  fail "dpkg does not keep $CONFFILE as a conffile"
for program in varnelapp varnelctl; do
  [[ -f /usr/share/man/man1/$program.1.gz ]] || fail "no manual page for $program"
done

DIR="$BUILD/pkgdb"
[[ -d "$DIR" ]] && bash scripts/db-server.sh stop "$DIR" && rm -rf "$DIR"
WORK="$UNPACKED/work"
mkdir "$WORK"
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
