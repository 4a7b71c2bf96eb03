#!/usr/bin/env bash
# Usage: bash scripts/run.sh [application arguments...]
#
# Installs missing Debian packages, builds VarnelAPP into build/, starts the local
# MariaDB server in .local/db on 127.0.0.1:${VARNEL_DB_PORT:-3306}, creates the
# database "person" with demo data on first use, writes .local/varnelapp-deploy.ini
# and runs build/varnelapp (under xvfb-run when there is no display).
# Stop the database server afterwards with: bash scripts/db-server.sh stop .local/db
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"

PORT=${VARNEL_DB_PORT:-3306}
DB_DIR="$ROOT/.local/db"
DEPLOY="$ROOT/.local/varnelapp-deploy.ini"
DBNAME=person
APP="$ROOT/build/varnelapp"

bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build

(umask 077 && mkdir -p "$ROOT/.local")
bash scripts/db-server.sh start "$DB_DIR" "$PORT"
SOCKET=$(<"$DB_DIR/socket")
PORT_USED=$(<"$DB_DIR/port")

admin() {
  mariadb --no-defaults --socket="$SOCKET" -u "$(id -un)" --default-character-set=utf8mb4 "$@"
}

# Letters and digits only, from /dev/urandom.
random_password() {
  local len=$1 s=""
  while ((${#s} < len)); do
    s+=$(head -c 512 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9')
  done
  printf '%s' "${s:0:len}"
}

# The demo database is made once and then kept: a newer schema is carried forward by the upgrade
# files below, as an office's database would be. VARNEL_DEMO_REBUILD=1 drops it and starts afresh
# (for new demo rows, say).
exists=$(admin -N -B -e "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME='$DBNAME'")
if [[ "$exists" != 0 && "${VARNEL_DEMO_REBUILD:-}" == 1 ]]; then
  echo "VARNEL_DEMO_REBUILD=1: rebuilding the demo database $DBNAME"
  admin -e "DROP DATABASE \`$DBNAME\`"
  exists=0
fi
if [[ "$exists" == 0 ]]; then
  echo "Creating database $DBNAME with demo data"
  bash scripts/db-create.sh "$DB_DIR" "$DBNAME" --demo
fi
rm -f "$DB_DIR/demo.sha256" # the stamp of the earlier drop-and-rebuild rule

# The shared accounts of earlier versions go: each person logs in with an account of their own.
admin -e "DROP USER IF EXISTS 'varnelapp'@'localhost', 'varnelapp'@'127.0.0.1', 'desk_it'@'localhost', 'desk_it'@'127.0.0.1'"

# The program's roles (made by upgrade 3) that the maintenance account does not yet hold with the
# right to give them: those the server's root made (a demo made by db-create.sh). Roles the
# maintenance account made itself (an upgraded demo) are its own already, and root could not give them.
roles_to_give() {
  admin -N -B -e "SELECT User FROM mysql.user WHERE is_role='Y' AND User LIKE 'varnel\\_%' AND User NOT IN
    (SELECT Role FROM mysql.roles_mapping WHERE User='varnel_maint' AND Host='127.0.0.1' AND Admin_option='Y')"
}

# Carry the demo database forward to the program's schema with varnelctl, as an administrator
# would: a maintenance account (new password each run, never on a command line) with the rights an
# upgrade needs: the database with the right to grant on it, making roles and accounts, and the
# program's roles with the right to give them.
MAINT_PW=$(random_password 20)
{
  printf "CREATE USER IF NOT EXISTS 'varnel_maint'@'127.0.0.1' IDENTIFIED BY '%s';\n" "$MAINT_PW"
  printf "ALTER USER 'varnel_maint'@'127.0.0.1' IDENTIFIED BY '%s';\n" "$MAINT_PW"
  printf "GRANT ALL PRIVILEGES ON \`%s\`.* TO 'varnel_maint'@'127.0.0.1' WITH GRANT OPTION;\n" "$DBNAME"
  printf "GRANT CREATE USER ON *.* TO 'varnel_maint'@'127.0.0.1' WITH GRANT OPTION;\n"
  for role in $(roles_to_give); do
    printf "GRANT %s TO 'varnel_maint'@'127.0.0.1' WITH ADMIN OPTION;\n" "$role"
  done
} | admin
if ! VARNELCTL_DB_PASSWORD=$MAINT_PW VARNELAPP_DEPLOY=/nonexistent \
  build/varnelctl upgrade --server 127.0.0.1 --port "$PORT_USED" --database "$DBNAME" \
  --db-user varnel_maint; then
  echo "warning: the demo database could not be upgraded; VARNEL_DEMO_REBUILD=1 bash scripts/run.sh starts afresh" >&2
fi

# The four demo people's own accounts with their demo passwords and the roles of their menu sets
# (the administrator may give every menu role), over TLS only when the server offers it. Made by the
# maintenance account, which holds the roles with the right to give them (the server's root may
# not give a role it did not make); its password goes in an owner-only option file.
REQUIRE=""
[[ -f "$DB_DIR/tls/ca.pem" ]] && REQUIRE=" REQUIRE SSL"
MAINT_CNF=$(umask 077 && mktemp "$ROOT/.local/maint.XXXXXX")
trap 'rm -f "$MAINT_CNF"' EXIT
printf '[client]\nuser=varnel_maint\npassword=%s\nhost=127.0.0.1\nport=%s\n' "$MAINT_PW" "$PORT_USED" >"$MAINT_CNF"
{
  for person in admin:admin1234:varnel_menu_admin staff:staff1234:varnel_menu_supplies \
    user:user1234:varnel_menu_documents boss:boss1234:varnel_menu_general; do
    IFS=: read -r name pw role <<<"$person"
    printf "CREATE USER IF NOT EXISTS '%s'@'%%' IDENTIFIED VIA ed25519 USING PASSWORD('%s');\n" "$name" "$pw"
    printf "ALTER USER '%s'@'%%' IDENTIFIED VIA ed25519 USING PASSWORD('%s')%s;\n" "$name" "$pw" "$REQUIRE"
    if [[ "$role" == varnel_menu_admin ]]; then
      for r in varnel_menu_admin varnel_menu_supplies varnel_menu_documents varnel_menu_general; do
        printf "GRANT %s TO '%s'@'%%' WITH ADMIN OPTION;\n" "$r" "$name"
      done
    else
      printf "GRANT %s TO '%s'@'%%';\n" "$role" "$name"
    fi
  done
} | mariadb --defaults-extra-file="$MAINT_CNF" --default-character-set=utf8mb4
rm -f "$MAINT_CNF"

# The salary-slip portal's default password (12 characters: letters, digits, punctuation) in
# office_secrets, which only the salary role reads, and its bcrypt hash in df_pwd row 1; both kept
# while the password still verifies against the hash (crypt(3) through perl). After the upgrade:
# version 3 makes office_secrets. The hash is made by build/slip-password-hash; the password goes to
# it, to perl and to the server through stdin only, never in a command line.
SLIP_PW=""
secrets=$(admin -N -B -e "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA='$DBNAME' AND TABLE_NAME='office_secrets'")
if [[ "$secrets" == 0 ]]; then
  echo "warning: database $DBNAME has no table office_secrets (not upgraded): the salary-slip default password is not set" >&2
else
  SLIP_PW=$(admin -N -B "$DBNAME" -e "SELECT value FROM office_secrets WHERE name='slip_default_password'")
  SLIP_HASH=$(admin -N -B "$DBNAME" -e "SELECT df_password FROM df_pwd WHERE id=1")
  if [[ ! "$SLIP_PW" =~ ^[A-Za-z0-9@%*_+=.-]{12}$ || ! "$SLIP_HASH" =~ ^\$2y\$10\$[./A-Za-z0-9]{53}$ ]] ||
    ! printf '%s\n%s\n' "$SLIP_HASH" "$SLIP_PW" |
    perl -e 'chomp(my $h = <STDIN>); chomp(my $p = <STDIN>); exit(crypt($p, $h) eq $h ? 0 : 1)'; then
    echo "Generating a new default password for salary-slip accounts"
    punct='@%*_+=.-'
    SLIP_PW="$(random_password 10)${punct:RANDOM%${#punct}:1}$(random_password 1)"
    SLIP_HASH=$(printf '%s\n' "$SLIP_PW" | build/slip-password-hash)
  fi
  # df_pwd row 1 holds the hash; accounts still on the previous default hash (or on none) move to it.
  {
    printf "SET @old := (SELECT df_password FROM df_pwd WHERE id=1);\n"
    printf "UPDATE users SET user_password='%s' WHERE user_password <=> @old OR user_password IS NULL;\n" "$SLIP_HASH"
    printf "INSERT INTO df_pwd (id, df_password) VALUES (1, '%s') ON DUPLICATE KEY UPDATE df_password=VALUES(df_password);\n" "$SLIP_HASH"
    printf "INSERT INTO office_secrets (name, value) VALUES ('slip_default_password', '%s') ON DUPLICATE KEY UPDATE value=VALUES(value);\n" "$SLIP_PW"
  } | admin "$DBNAME"
fi

# (Re)write the deployment settings file, owner-only.
(
  umask 077
  tmp=$(mktemp "$DEPLOY.XXXXXX")
  cat >"$tmp" <<EOF
[defaults]
Server=127.0.0.1
Port=$PORT_USED
Database=$DBNAME
[salary]
Buttons=on
EOF
  # The demo's connection is encrypted and the server's certificate checked against the local
  # authority that db-server.sh made (a server started by an older version has none: stop it once).
  if [[ -f "$DB_DIR/tls/ca.pem" ]]; then
    printf '[tls]\nRequired=on\nCA=%s\n' "$DB_DIR/tls/ca.pem" >>"$tmp"
  else
    echo "note: the demo server offers no TLS; run: bash scripts/db-server.sh stop $DB_DIR, then run.sh again" >&2
  fi
  chmod 600 "$tmp"
  mv -f "$tmp" "$DEPLOY"
)
echo "Deployment settings: $DEPLOY"

cat <<'EOF'
Demo logins (user / password):
  admin / admin1234   (administrator: all systems)
  staff / staff1234   (staff: supplies and dispensing)
  user / user1234     (user: documents)
  boss / boss1234     (other role: appointments, section heads, projects)
EOF
echo "Salary-slip accounts (users): log-in name = citizen number; new and reset accounts: ${SLIP_PW:-(not set)}"

if [[ ! -x "$APP" ]]; then
  echo "error: $APP was not built" >&2
  exit 1
fi

export VARNELAPP_DEPLOY="$DEPLOY"
# The demo keeps its connection settings beside its server, so a rebuilt demo never meets stale ones.
export VARNELAPP_SETTINGS="${VARNELAPP_SETTINGS:-$ROOT/.local/connect_p.ini}"
# The clock shows the month's name in the system's language; the interface is Thai.
case "${LANG:-C}" in C | C.* | POSIX) export LANG=th_TH.UTF-8 ;; esac
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No DISPLAY or WAYLAND_DISPLAY: starting the application under xvfb-run -a (virtual screen, nothing visible)"
  exec xvfb-run -a "$APP" "$@"
fi
exec "$APP" "$@"
