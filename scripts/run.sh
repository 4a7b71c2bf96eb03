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

# Prints the Password= value of [SECTION] in the deployment file.
ini_password() {
  local section=$1 line current=""
  while IFS= read -r line || [[ -n "$line" ]]; do
    line=${line%$'\r'}
    if [[ "$line" =~ ^\[(.*)\]$ ]]; then
      current=${BASH_REMATCH[1]}
    elif [[ "$current" == "$section" && "$line" == Password=* ]]; then
      printf '%s' "${line#Password=}"
      return 0
    fi
  done <"$DEPLOY"
  return 1
}

# Prints the KEY= value of [SECTION] in the deployment file.
ini_value() {
  local section=$1 key=$2 line current=""
  while IFS= read -r line || [[ -n "$line" ]]; do
    line=${line%$'\r'}
    if [[ "$line" =~ ^\[(.*)\]$ ]]; then
      current=${BASH_REMATCH[1]}
    elif [[ "$current" == "$section" && "$line" == "$key="* ]]; then
      printf '%s' "${line#"$key="}"
      return 0
    fi
  done <"$DEPLOY"
  return 1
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

BUILTIN_PW=""
DEFAULTS_PW=""
if [[ -f "$DEPLOY" ]]; then
  BUILTIN_PW=$(ini_password builtin || true)
  DEFAULTS_PW=$(ini_password defaults || true)
fi
if [[ ! "$BUILTIN_PW" =~ ^[A-Za-z0-9]{18}$ || ! "$DEFAULTS_PW" =~ ^[A-Za-z0-9]{12}$ ]]; then
  echo "Generating new passwords for the application accounts varnelapp and desk_it"
  BUILTIN_PW=$(random_password 18)
  DEFAULTS_PW=$(random_password 12)
fi

# Create the accounts or bring their passwords in line with the deployment file.
# The SQL goes through stdin so that passwords never appear in a command line.
PRIVS="SELECT, INSERT, UPDATE, DELETE, CREATE TEMPORARY TABLES, LOCK TABLES, EXECUTE, SHOW VIEW"
{
  for host in localhost 127.0.0.1; do
    for account in "varnelapp:$BUILTIN_PW" "desk_it:$DEFAULTS_PW"; do
      user=${account%%:*}
      pw=${account#*:}
      printf "CREATE USER IF NOT EXISTS '%s'@'%s' IDENTIFIED BY '%s';\n" "$user" "$host" "$pw"
      printf "ALTER USER '%s'@'%s' IDENTIFIED BY '%s';\n" "$user" "$host" "$pw"
      printf "GRANT %s ON \`%s\`.* TO '%s'@'%s';\n" "$PRIVS" "$DBNAME" "$user" "$host"
    done
  done
} | admin

# Carry the demo database forward to the program's schema with varnelctl, as an administrator
# would: a maintenance account with rights on the database (new password each run, never on a
# command line) and the demo's administrator login.
MAINT_PW=$(random_password 20)
{
  printf "CREATE USER IF NOT EXISTS 'varnel_maint'@'127.0.0.1' IDENTIFIED BY '%s';\n" "$MAINT_PW"
  printf "ALTER USER 'varnel_maint'@'127.0.0.1' IDENTIFIED BY '%s';\n" "$MAINT_PW"
  printf "GRANT ALL PRIVILEGES ON \`%s\`.* TO 'varnel_maint'@'127.0.0.1';\n" "$DBNAME"
} | admin
if ! VARNELCTL_DB_PASSWORD=$MAINT_PW VARNELCTL_PASSWORD=admin1234 VARNELAPP_DEPLOY=/nonexistent \
  build/varnelctl upgrade --server 127.0.0.1 --port "$PORT_USED" --database "$DBNAME" \
  --db-user varnel_maint --login admin; then
  echo "warning: the demo database could not be upgraded; VARNEL_DEMO_REBUILD=1 bash scripts/run.sh starts afresh" >&2
fi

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
[builtin]
Server=127.0.0.1
Port=$PORT_USED
Database=$DBNAME
Username=varnelapp
Password=$BUILTIN_PW
[defaults]
Server=127.0.0.1
Port=$PORT_USED
Password=$DEFAULTS_PW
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
