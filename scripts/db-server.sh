#!/usr/bin/env bash
# Usage: bash scripts/db-server.sh start|stop|status DIR [PORT]
#
# VARNEL_DB_BIND: the addresses it listens on (default 127.0.0.1; the tests add 127.0.0.2, a name
# its certificate does not carry). VARNEL_DB_TLS=off: no TLS (see make_tls).
# VARNEL_DB_BUFFER_POOL: InnoDB's buffer pool (default 64M).
# A private MariaDB server whose files all live in DIR (DIR/data, DIR/mariadbd.pid,
# DIR/mariadbd.log, DIR/mariadbd.sock). It listens on 127.0.0.1:PORT (default 3306).
# The socket path actually used is written to DIR/socket, the port to DIR/port.
# Admin access: `mariadb --no-defaults --socket="$(cat DIR/socket)" -u "$(id -un)"`
# (unix_socket authentication as the OS user who created DIR/data).
#   start   start the server (does nothing if it is already running)
#   stop    shut it down (not an error if it is not running)
#   status  exit 0 if it is running and answering, else 1
set -euo pipefail

usage() {
  echo "usage: bash scripts/db-server.sh start|stop|status DIR [PORT]" >&2
  exit 2
}

CMD=${1:-}
DIR_ARG=${2:-}
PORT=${3:-3306}
[[ "$CMD" == start || "$CMD" == stop || "$CMD" == status ]] || usage
[[ -n "$DIR_ARG" ]] || usage
if [[ ! "$PORT" =~ ^[0-9]+$ ]] || ((PORT < 1 || PORT > 65535)); then
  echo "error: invalid port '$PORT'" >&2
  exit 2
fi

OS_USER=$(id -un)
WAIT_STEPS=120 # half-second steps: 60 s

# Find a program also in sbin directories (not in a normal user's PATH on Debian).
find_program() {
  local name=$1 d
  if command -v "$name" >/dev/null 2>&1; then
    command -v "$name"
    return 0
  fi
  for d in /usr/sbin /usr/local/sbin /sbin /usr/bin; do
    if [[ -x "$d/$name" ]]; then
      echo "$d/$name"
      return 0
    fi
  done
  echo "error: '$name' not found; run: bash scripts/install-deps.sh" >&2
  return 1
}

ADMIN=$(find_program mariadb-admin)
CLIENT=$(find_program mariadb)

set_paths() {
  DIR=$(cd "$DIR_ARG" && pwd -P)
  DATA="$DIR/data"
  PIDFILE="$DIR/mariadbd.pid"
  LOGFILE="$DIR/mariadbd.log"
}

# The socket path for DIR: DIR/mariadbd.sock unless too long for a unix socket.
computed_socket() {
  local sock="$DIR/mariadbd.sock" hash
  if ((${#sock} > 100)); then
    hash=$(printf '%s' "$DIR" | sha256sum | cut -c1-12)
    sock="/tmp/varnel-$hash.sock"
  fi
  echo "$sock"
}

# The socket path recorded by the last start, else the computed one.
recorded_socket() {
  local sock=""
  if [[ -f "$DIR/socket" ]]; then
    read -r sock <"$DIR/socket" || true
  fi
  if [[ -z "$sock" ]]; then
    sock=$(computed_socket)
  fi
  echo "$sock"
}

recorded_port() {
  local port="?"
  if [[ -f "$DIR/port" ]]; then
    read -r port <"$DIR/port" || true
  fi
  echo "$port"
}

# Prints the pid of the live mariadbd serving DIR/data (from the pid file), or fails.
server_pid() {
  local pid comm
  [[ -f "$PIDFILE" ]] || return 1
  read -r pid <"$PIDFILE" || return 1
  [[ "$pid" =~ ^[0-9]+$ ]] || return 1
  pid_serves_data "$pid" || return 1
  comm=$(cat "/proc/$pid/comm" 2>/dev/null) || return 1
  [[ "$comm" == mariadbd || "$comm" == mysqld ]] || return 1
  echo "$pid"
}

# True if process PID is alive (not a zombie) and was started with our --datadir.
pid_serves_data() {
  local pid=$1
  [[ -r "/proc/$pid/cmdline" ]] || return 1
  tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -xF -- "--datadir=$DATA" >/dev/null
}

ping_server() {
  local sock=$1
  [[ -S "$sock" ]] || return 1
  "$ADMIN" --no-defaults --socket="$sock" -u "$OS_USER" --connect-timeout=2 ping >/dev/null 2>&1
}

port_in_use() {
  # shellcheck disable=SC2016 # $1 is expanded by the inner bash
  timeout 3 bash -c 'exec 3<>"/dev/tcp/127.0.0.1/$1"' _ "$1" 2>/dev/null
}

check_admin_access() {
  local sock=$1
  if ! "$CLIENT" --no-defaults --socket="$sock" -u "$OS_USER" -N -B -e 'SELECT 1' >/dev/null 2>&1; then
    echo "error: the server in $DIR answers, but OS user '$OS_USER' cannot log in as admin" >&2
    echo "       through $sock (unix_socket authentication)." >&2
    echo "       Was $DATA created by another OS user? Use that user, or remove $DIR." >&2
    return 1
  fi
}

port_taken_message() {
  echo "error: port $1 on 127.0.0.1 is already used by another program." >&2
  echo "       Stop that program or choose another port (run.sh: VARNEL_DB_PORT=3307," >&2
  echo "       test.sh: VARNEL_TEST_DB_PORT=3408)." >&2
}

show_log_tail() {
  if [[ -f "$LOGFILE" ]]; then
    echo "---- last lines of $LOGFILE ----" >&2
    tail -n 30 "$LOGFILE" >&2
    echo "----" >&2
  fi
}

# A small certificate authority and a certificate for this server (127.0.0.1 and localhost), made
# once and kept owner-only in DIR/tls, so the connection to the server can be encrypted and checked.
# The program trusts DIR/tls/ca.pem. VARNEL_DB_TLS=off starts the server without TLS.
make_tls() {
  local tls="$DIR/tls"
  if [[ -f "$tls/server-cert.pem" && -f "$tls/server-key.pem" && -f "$tls/ca.pem" ]]; then
    return 0
  fi
  local openssl
  openssl=$(find_program openssl)
  mkdir -p "$tls"
  chmod 700 "$tls"
  if ! (
    umask 077
    "$openssl" req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=VarnelAPP local database CA" \
      -keyout "$tls/ca-key.pem" -out "$tls/ca.pem" &&
      "$openssl" req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" \
        -keyout "$tls/server-key.pem" -out "$tls/server.csr" &&
      printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n' >"$tls/server.ext" &&
      "$openssl" x509 -req -in "$tls/server.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca-key.pem" \
        -CAcreateserial -days 3650 -extfile "$tls/server.ext" -out "$tls/server-cert.pem"
  ) >"$DIR/tls.log" 2>&1; then
    echo "error: could not make the server's certificate; see $DIR/tls.log" >&2
    exit 1
  fi
  rm -f "$tls/server.csr"
}

do_start() {
  mkdir -p "$DIR_ARG"
  set_paths

  local sock pid
  sock=$(recorded_socket)
  if pid=$(server_pid); then
    local i
    for ((i = 0; i < WAIT_STEPS; i++)); do
      ping_server "$sock" && break
      sleep 0.5
    done
    if ! ping_server "$sock"; then
      echo "error: a database server (pid $pid) runs from $DIR but does not answer on $sock" >&2
      show_log_tail
      exit 1
    fi
  fi
  if ping_server "$sock"; then
    check_admin_access "$sock"
    local running_port
    running_port=$(recorded_port)
    echo "database server from $DIR is already running on 127.0.0.1:$running_port"
    if [[ "$running_port" != "$PORT" ]]; then
      echo "note: it was started with port $running_port, not $PORT; stop it first to change the port"
    fi
    exit 0
  fi

  # Leftovers from a killed server.
  if [[ -e "$PIDFILE" ]]; then
    echo "removing stale pid file $PIDFILE"
    rm -f "$PIDFILE"
  fi
  if [[ -S "$sock" ]]; then
    echo "removing stale socket $sock"
    rm -f "$sock"
  fi
  sock=$(computed_socket)
  if [[ -S "$sock" ]]; then
    rm -f "$sock"
  fi

  if port_in_use "$PORT"; then
    port_taken_message "$PORT"
    exit 1
  fi

  local mariadbd
  mariadbd=$(find_program mariadbd)

  if [[ ! -f "$DATA/mysql/global_priv.frm" ]]; then
    local install_db
    install_db=$(find_program mariadb-install-db)
    local init_args=(--no-defaults "--datadir=$DATA"
      --auth-root-authentication-method=socket "--auth-root-socket-user=$OS_USER"
      --skip-test-db)
    if [[ "$(id -u)" -eq 0 ]]; then
      init_args+=("--user=$OS_USER")
    fi
    echo "initialising database files in $DATA"
    mkdir -p "$DATA"
    if ! "$install_db" "${init_args[@]}" >"$DIR/install-db.log" 2>&1; then
      echo "error: mariadb-install-db failed; last lines of $DIR/install-db.log:" >&2
      tail -n 30 "$DIR/install-db.log" >&2
      exit 1
    fi
  fi

  local args=(--no-defaults "--datadir=$DATA" "--socket=$sock" "--port=$PORT"
    "--bind-address=${VARNEL_DB_BIND:-127.0.0.1}" "--pid-file=$PIDFILE" "--log-error=$LOGFILE"
    --skip-name-resolve
    "--sql-mode=STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION"
    --character-set-server=tis620 --collation-server=tis620_thai_ci
    --skip-log-bin "--innodb-buffer-pool-size=${VARNEL_DB_BUFFER_POOL:-64M}"
    # People's own accounts authenticate with ed25519: its server plugin is loaded at every start.
    --plugin-load-add=auth_ed25519)
  if [[ "$(id -u)" -eq 0 ]]; then
    args+=(--user=root)
  fi
  if [[ "${VARNEL_DB_TLS:-on}" != off ]]; then
    make_tls
    args+=("--ssl-ca=$DIR/tls/ca.pem" "--ssl-cert=$DIR/tls/server-cert.pem" "--ssl-key=$DIR/tls/server-key.pem")
  fi

  printf '%s\n' "$sock" >"$DIR/socket"
  printf '%s\n' "$PORT" >"$DIR/port"

  # setsid: own session, so Ctrl-C in the calling terminal does not reach the server.
  setsid "$mariadbd" "${args[@]}" </dev/null >>"$LOGFILE" 2>&1 &
  local launcher=$!

  local i
  for ((i = 0; i < WAIT_STEPS; i++)); do
    if ping_server "$sock"; then
      check_admin_access "$sock"
      echo "database server ready on 127.0.0.1:$PORT"
      exit 0
    fi
    if ! kill -0 "$launcher" 2>/dev/null && ! server_pid >/dev/null; then
      local recent
      recent=$(tail -n 20 "$LOGFILE" 2>/dev/null || true)
      if [[ "$recent" == *"Address already in use"* ]]; then
        port_taken_message "$PORT"
      fi
      echo "error: the database server stopped while starting" >&2
      show_log_tail
      exit 1
    fi
    sleep 0.5
  done
  echo "error: the database server did not answer within 60 seconds" >&2
  show_log_tail
  exit 1
}

do_stop() {
  if [[ ! -d "$DIR_ARG" ]]; then
    echo "database server in $DIR_ARG is not running"
    exit 0
  fi
  set_paths

  local sock pid=""
  sock=$(recorded_socket)
  pid=$(server_pid) || pid=""
  if [[ -z "$pid" ]] && ! ping_server "$sock"; then
    rm -f "$PIDFILE"
    if [[ -S "$sock" ]]; then
      rm -f "$sock"
    fi
    echo "database server in $DIR is not running"
    exit 0
  fi

  if ! "$ADMIN" --no-defaults --socket="$sock" -u "$OS_USER" --connect-timeout=5 shutdown >/dev/null 2>&1; then
    if [[ -n "$pid" ]]; then
      kill -TERM "$pid" 2>/dev/null || true
    else
      echo "error: cannot shut down the server on $sock (no pid file, admin shutdown failed)" >&2
      exit 1
    fi
  fi

  local i
  for ((i = 0; i < WAIT_STEPS; i++)); do
    if [[ -n "$pid" ]]; then
      pid_serves_data "$pid" || break
    else
      ping_server "$sock" || break
    fi
    sleep 0.5
  done
  if [[ -n "$pid" ]] && pid_serves_data "$pid"; then
    echo "warning: server did not stop within 60 seconds; killing pid $pid" >&2
    kill -KILL "$pid" 2>/dev/null || true
    for ((i = 0; i < 20; i++)); do
      pid_serves_data "$pid" || break
      sleep 0.5
    done
  fi

  rm -f "$PIDFILE"
  if [[ -S "$sock" ]]; then
    rm -f "$sock"
  fi
  echo "database server in $DIR stopped"
}

do_status() {
  if [[ ! -d "$DIR_ARG" ]]; then
    echo "database server in $DIR_ARG is not running"
    exit 1
  fi
  set_paths
  local sock
  sock=$(recorded_socket)
  if ping_server "$sock"; then
    echo "database server in $DIR is running on 127.0.0.1:$(recorded_port) (socket $sock)"
    exit 0
  fi
  echo "database server in $DIR is not running"
  exit 1
}

case "$CMD" in
  start) do_start ;;
  stop) do_stop ;;
  status) do_status ;;
esac
