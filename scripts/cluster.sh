#!/usr/bin/env bash
# Usage: bash scripts/cluster.sh start|stop|status DIR [BASEPORT]
#        bash scripts/cluster.sh start-node|stop-node DIR N
#
# A three-node MariaDB Galera cluster on this machine, all of its files in DIR.
# Node N (1-3) lives in DIR/nodeN, laid out like a scripts/db-server.sh folder
# (data, mariadbd.pid, mariadbd.log, mariadbd.sock, socket, port), and listens on
# 127.0.0.1 with these ports (BASEPORT defaults to the one of the last start, else 3501):
#   SQL            BASEPORT+N-1       3501-3503
#   Galera         BASEPORT+1070+N-1  4571-4573
#   IST            BASEPORT+1080+N-1  4581-4583
#   SST (rsync)    BASEPORT+1090+N-1  4591-4593
# Two clusters at the same time need base ports at least 30 apart (e.g. 3501 and 3531).
# Each node gets VARNEL_CLUSTER_WAIT seconds (default 180) to become Synced.
# DIR/ports lists the three SQL ports; DIR/socket and DIR/port are node 1's, so that
# scripts/db-create.sh DIR DBNAME loads through node 1; DIR/baseport keeps BASEPORT.
# Admin access on node N: mariadb --no-defaults --socket="$(cat DIR/nodeN/socket)" -u "$(id -un)"
# (unix_socket authentication as the OS user who created the cluster).
#   start       start the nodes that are not running: with none running, one node founds
#               the cluster (node 1 after a `stop`; otherwise the node Galera marks safe to
#               bootstrap) and the others join it by state transfer. Waits until all three
#               are Synced in a cluster of 3.
#   stop        stop node 3, node 2, then node 1 (not an error if they are not running)
#   status      exit 0 only if all three nodes answer and are Synced in a cluster of 3
#   start-node  start node N; it joins the running nodes (IST, else rsync SST)
#   stop-node   stop node N (not an error if it is not running)
set -euo pipefail

usage() {
  echo "usage: bash scripts/cluster.sh start|stop|status DIR [BASEPORT]" >&2
  echo "       bash scripts/cluster.sh start-node|stop-node DIR N" >&2
  exit 2
}

CMD=${1:-}
DIR_ARG=${2:-}
ARG3=${3:-}
NODES=(1 2 3)
case "$CMD" in
  start | stop | status)
    (($# <= 3)) || usage
    ;;
  start-node | stop-node)
    (($# == 3)) || usage
    [[ "$ARG3" =~ ^[123]$ ]] || {
      echo "error: node number must be 1, 2 or 3, not '$ARG3'" >&2
      exit 2
    }
    ;;
  *) usage ;;
esac
[[ -n "$DIR_ARG" ]] || usage

OS_USER=$(id -un)
WAIT_SECONDS=${VARNEL_CLUSTER_WAIT:-180}
if [[ ! "$WAIT_SECONDS" =~ ^[0-9]+$ ]] || ((WAIT_SECONDS < 1)); then
  echo "error: invalid VARNEL_CLUSTER_WAIT '$WAIT_SECONDS' (seconds)" >&2
  exit 2
fi
WAIT_STEPS=$((WAIT_SECONDS * 2)) # half-second steps per node
STOP_STEPS=120                               # half-second steps: 60 s
PROVIDER=/usr/lib/galera/libgalera_smm.so
HOST=127.0.0.1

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

valid_baseport() {
  [[ "$1" =~ ^[0-9]+$ ]] && (($1 >= 1 && $1 + 1092 <= 65535))
}

set_dir() {
  DIR=$(cd "$DIR_ARG" && pwd -P)
}

# Node paths and ports; call before any node_* function.
set_node() {
  N=$1
  NDIR="$DIR/node$N"
  DATA="$NDIR/data"
  PIDFILE="$NDIR/mariadbd.pid"
  LOGFILE="$NDIR/mariadbd.log"
  SQL_PORT=$((BASEPORT + N - 1))
  GALERA_PORT=$((BASEPORT + 1070 + N - 1))
  IST_PORT=$((BASEPORT + 1080 + N - 1))
  SST_PORT=$((BASEPORT + 1090 + N - 1))
}

recorded_baseport() {
  local port=""
  if [[ -f "$DIR/baseport" ]]; then
    read -r port <"$DIR/baseport" || true
  fi
  valid_baseport "$port" || return 1
  echo "$port"
}

# The socket path for the node: NDIR/mariadbd.sock unless too long for a unix socket.
computed_socket() {
  local sock="$NDIR/mariadbd.sock" hash
  if ((${#sock} > 100)); then
    hash=$(printf '%s' "$NDIR" | sha256sum | cut -c1-12)
    sock="/tmp/varnel-$hash.sock"
  fi
  echo "$sock"
}

# The socket path recorded by the node's last start, else the computed one.
recorded_socket() {
  local sock=""
  if [[ -f "$NDIR/socket" ]]; then
    read -r sock <"$NDIR/socket" || true
  fi
  if [[ -z "$sock" ]]; then
    sock=$(computed_socket)
  fi
  echo "$sock"
}

# True if process PID is alive (not a zombie) and was started with the node's --datadir.
pid_serves_data() {
  local pid=$1
  [[ -r "/proc/$pid/cmdline" ]] || return 1
  tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -xF -- "--datadir=$DATA" >/dev/null
}

is_mariadbd() {
  local comm
  read -r comm 2>/dev/null <"/proc/$1/comm" || return 1
  [[ "$comm" == mariadbd || "$comm" == mysqld ]]
}

# Prints the pid of the node's live mariadbd, or fails. A joiner writes its pid file only
# after the state transfer, so without one the process list is searched.
node_pid() {
  local pid="" p
  if [[ -f "$PIDFILE" ]]; then
    read -r pid <"$PIDFILE" || pid=""
  fi
  if [[ "$pid" =~ ^[0-9]+$ ]] && is_mariadbd "$pid" && pid_serves_data "$pid"; then
    echo "$pid"
    return 0
  fi
  for p in /proc/[0-9]*; do
    pid=${p#/proc/}
    if is_mariadbd "$pid" && pid_serves_data "$pid"; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}

ping_node() {
  local sock
  sock=$(recorded_socket)
  [[ -S "$sock" ]] || return 1
  "$ADMIN" --no-defaults --socket="$sock" -u "$OS_USER" --connect-timeout=2 ping >/dev/null 2>&1
}

# True while the node's server runs or answers (even before its pid file is written).
node_up() {
  node_pid >/dev/null || ping_node
}

# Prints "STATE SIZE" (wsrep_local_state_comment, wsrep_cluster_size) or fails.
node_wsrep_state() {
  local sock out state="" size="" name value
  sock=$(recorded_socket)
  [[ -S "$sock" ]] || return 1
  out=$("$CLIENT" --no-defaults --socket="$sock" -u "$OS_USER" --connect-timeout=2 -N -B -e \
    "SHOW GLOBAL STATUS WHERE Variable_name IN ('wsrep_local_state_comment','wsrep_cluster_size')" \
    2>/dev/null) || return 1
  while IFS=$'\t' read -r name value; do
    case "$name" in
      wsrep_local_state_comment) state=$value ;;
      wsrep_cluster_size) size=$value ;;
    esac
  done <<<"$out"
  [[ -n "$state" && -n "$size" ]] || return 1
  echo "$state $size"
}

port_in_use() {
  # shellcheck disable=SC2016 # $1 and $2 are expanded by the inner bash
  timeout 3 bash -c 'exec 3<>"/dev/tcp/$1/$2"' _ "$HOST" "$1" 2>/dev/null
}

show_log_tail() {
  if [[ -f "$LOGFILE" ]]; then
    echo "---- last lines of $LOGFILE ----" >&2
    tail -n 40 "$LOGFILE" >&2
    echo "----" >&2
  fi
}

check_admin_access() {
  local sock
  sock=$(recorded_socket)
  if ! "$CLIENT" --no-defaults --socket="$sock" -u "$OS_USER" -N -B -e 'SELECT 1' >/dev/null 2>&1; then
    echo "error: node $N in $DIR answers, but OS user '$OS_USER' cannot log in as admin" >&2
    echo "       through $sock (unix_socket authentication)." >&2
    echo "       Was $DIR created by another OS user? Use that user, or remove $DIR." >&2
    return 1
  fi
}

# Galera's saved state of the node: prints "SEQNO SAFE_TO_BOOTSTRAP", or fails without one.
grastate() {
  local f="$DATA/grastate.dat" seqno safe
  [[ -f "$f" ]] || return 1
  seqno=$(sed -n 's/^seqno:[[:space:]]*\(-\{0,1\}[0-9]\{1,\}\).*/\1/p' "$f")
  safe=$(sed -n 's/^safe_to_bootstrap:[[:space:]]*\([01]\).*/\1/p' "$f")
  echo "${seqno:--1} ${safe:-0}"
}

# The node that founds the cluster when none runs. Galera marks the last node to leave
# cleanly as safe to bootstrap; it holds every committed write, so it is preferred. Without
# such a mark (all nodes crashed), the highest saved seqno; node 1 when nothing is known.
choose_bootstrap_node() {
  local n st seqno safe best=1 best_seqno=-2
  for n in "${NODES[@]}"; do
    set_node "$n"
    st=$(grastate) || continue
    read -r seqno safe <<<"$st"
    if [[ "$safe" == 1 ]]; then
      echo "$n"
      return 0
    fi
    if ((seqno > best_seqno)); then
      best=$n
      best_seqno=$seqno
    fi
  done
  echo "$best"
}

# Galera refuses --wsrep-new-cluster on a node not marked safe to bootstrap; the mark is set
# only on the node chosen above, which is the best one left.
allow_bootstrap() {
  local st seqno safe
  st=$(grastate) || return 0
  read -r seqno safe <<<"$st"
  if [[ "$safe" != 1 ]]; then
    echo "note: no node of $DIR was stopped last cleanly; bootstrapping node $N (saved seqno $seqno)," >&2
    echo "      writes that only reached another node before a crash may be lost" >&2
    sed -i 's/^safe_to_bootstrap:.*/safe_to_bootstrap: 1/' "$DATA/grastate.dat"
  fi
}

# Run as root, the rsync daemon that receives a state transfer works as user "nobody" (rsync's
# default for a root daemon) and writes the files in place: it must be able to enter the
# node's folders and own the data folder.
open_for_rsync() {
  [[ "$(id -u)" -eq 0 ]] || return 0
  chmod a+rx "$DIR" "$NDIR"
  chown -R nobody "$DATA"
  check_rsync_reach "$DATA"
}

# Fails early, before any node starts, when user nobody could not reach folder $1.
check_rsync_reach() {
  [[ "$(id -u)" -eq 0 ]] || return 0
  command -v runuser >/dev/null 2>&1 || return 0
  chmod a+rx "$DIR"
  if ! runuser -u nobody -- test -x "$1"; then
    echo "error: user nobody, who receives state transfers, cannot reach $1:" >&2
    echo "       a folder above it is closed to other users; choose a DIR under /tmp, for example" >&2
    exit 1
  fi
}

# Leaves node 1 selected.
write_cluster_files() {
  printf '%s\n' "$BASEPORT" >"$DIR/baseport"
  printf '%s\n' "$BASEPORT" "$((BASEPORT + 1))" "$((BASEPORT + 2))" >"$DIR/ports"
  printf '%s\n' "$BASEPORT" >"$DIR/port"
  set_node 1
  computed_socket >"$DIR/socket"
}

# Starts the node's mariadbd in the background (BOOTSTRAP=1: it founds a new cluster).
launch_node() {
  local bootstrap=$1 sock p mariadbd
  mariadbd=$(find_program mariadbd)
  [[ -r "$PROVIDER" ]] || {
    echo "error: $PROVIDER not found; run: bash scripts/install-deps.sh" >&2
    exit 1
  }

  # Leftovers from a killed server.
  if [[ -e "$PIDFILE" ]]; then
    echo "node $N: removing stale pid file $PIDFILE"
    rm -f "$PIDFILE"
  fi
  sock=$(recorded_socket)
  if [[ -S "$sock" ]]; then
    rm -f "$sock"
  fi
  sock=$(computed_socket)
  if [[ -S "$sock" ]]; then
    rm -f "$sock"
  fi

  for p in "$SQL_PORT" "$GALERA_PORT" "$IST_PORT" "$SST_PORT"; do
    if port_in_use "$p"; then
      echo "error: port $p on $HOST (node $N) is already used by another program." >&2
      echo "       Stop that program or choose another base port: bash scripts/cluster.sh start DIR BASEPORT" >&2
      exit 1
    fi
  done

  mkdir -p "$DATA"
  # Only the founding node needs system tables of its own; joiners receive a copy.
  if ((bootstrap)) && [[ ! -f "$DATA/mysql/global_priv.frm" ]]; then
    local install_db
    install_db=$(find_program mariadb-install-db)
    local init_args=(--no-defaults "--datadir=$DATA"
      --auth-root-authentication-method=socket "--auth-root-socket-user=$OS_USER"
      --skip-test-db)
    if [[ "$(id -u)" -eq 0 ]]; then
      init_args+=("--user=$OS_USER")
    fi
    echo "node $N: initialising database files in $DATA"
    if ! "$install_db" "${init_args[@]}" >"$NDIR/install-db.log" 2>&1; then
      echo "error: mariadb-install-db failed; last lines of $NDIR/install-db.log:" >&2
      tail -n 30 "$NDIR/install-db.log" >&2
      exit 1
    fi
  fi
  if ((!bootstrap)); then
    open_for_rsync
  fi

  local gcomm="gcomm://$HOST:$((BASEPORT + 1070)),$HOST:$((BASEPORT + 1071)),$HOST:$((BASEPORT + 1072))"
  local args=(--no-defaults "--datadir=$DATA" "--socket=$sock" "--port=$SQL_PORT"
    "--bind-address=$HOST" "--pid-file=$PIDFILE" "--log-error=$LOGFILE"
    --skip-name-resolve
    "--sql-mode=STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION"
    --character-set-server=tis620 --collation-server=tis620_thai_ci
    --skip-log-bin --innodb-buffer-pool-size=64M
    --binlog-format=ROW --innodb-autoinc-lock-mode=2 --default-storage-engine=InnoDB
    --wsrep-on=ON "--wsrep-provider=$PROVIDER"
    "--wsrep-cluster-name=varnel-$BASEPORT" "--wsrep-cluster-address=$gcomm"
    "--wsrep-node-name=node$N" "--wsrep-node-address=$HOST:$GALERA_PORT"
    "--wsrep-node-incoming-address=$HOST:$SQL_PORT"
    "--wsrep-provider-options=gmcast.listen_addr=tcp://$HOST:$GALERA_PORT;ist.recv_addr=$HOST:$IST_PORT;gcache.size=64M"
    --wsrep-sst-method=rsync "--wsrep-sst-receive-address=$HOST:$SST_PORT"
    # People's own accounts authenticate with ed25519, on whichever node they reach.
    --plugin-load-add=auth_ed25519)
  if ((bootstrap)); then
    args+=(--wsrep-new-cluster)
  fi
  if [[ "$(id -u)" -eq 0 ]]; then
    args+=(--user=root)
  fi

  printf '%s\n' "$sock" >"$NDIR/socket"
  printf '%s\n' "$SQL_PORT" >"$NDIR/port"

  if ((bootstrap)); then
    echo "node $N: starting (founds the cluster) on $HOST:$SQL_PORT"
  else
    echo "node $N: starting (joins the cluster) on $HOST:$SQL_PORT"
  fi
  # setsid: own session, so Ctrl-C in the calling terminal does not reach the server.
  setsid "$mariadbd" "${args[@]}" </dev/null >>"$LOGFILE" 2>&1 &
  LAUNCHER=$!
}

# Waits until the node is Synced in a cluster of at least WANT nodes.
wait_synced() {
  local want=$1 launcher=${2:-} i st state="" size=0
  for ((i = 0; i < WAIT_STEPS; i++)); do
    if st=$(node_wsrep_state); then
      read -r state size <<<"$st"
      if [[ "$state" == Synced ]] && ((size >= want)); then
        return 0
      fi
    elif ! node_up && { [[ -z "$launcher" ]] || ! kill -0 "$launcher" 2>/dev/null; }; then
      local recent
      recent=$(tail -n 30 "$LOGFILE" 2>/dev/null || true)
      if [[ "$recent" == *"Address already in use"* ]]; then
        echo "error: a port of node $N is already used by another program" >&2
      fi
      echo "error: node $N of $DIR stopped while starting" >&2
      show_log_tail
      exit 1
    fi
    sleep 0.5
  done
  echo "error: node $N of $DIR did not become Synced in a cluster of $want within $WAIT_SECONDS seconds" >&2
  echo "       (last seen: state '${state:-no answer}', cluster size $size)" >&2
  show_log_tail
  exit 1
}

# How many nodes of DIR run; keeps the selected node.
count_up() {
  local n count=0 keep=${N:-}
  for n in "${NODES[@]}"; do
    set_node "$n"
    if node_up; then
      count=$((count + 1))
    fi
  done
  if [[ -n "$keep" ]]; then
    set_node "$keep"
  fi
  echo "$count"
}

# Starts node N as a joiner unless it runs already; waits until it is Synced.
start_joiner() {
  set_node "$1"
  if node_up; then
    wait_synced 1
    check_admin_access
    return 0
  fi
  local want
  want=$(($(count_up) + 1))
  launch_node 0
  wait_synced "$want" "$LAUNCHER"
  check_admin_access
  echo "node $N: Synced"
}

do_start() {
  if [[ -n "$ARG3" ]]; then
    valid_baseport "$ARG3" || {
      echo "error: invalid base port '$ARG3' (1-64443)" >&2
      exit 2
    }
  fi
  mkdir -p "$DIR_ARG"
  set_dir
  local recorded running=0 n
  recorded=$(recorded_baseport) || recorded=""
  BASEPORT=${ARG3:-${recorded:-3501}}
  # Nodes already running keep the ports they were started with.
  if [[ -n "$recorded" ]]; then
    BASEPORT=$recorded
    running=$(count_up)
    if ((running == 0)); then
      BASEPORT=${ARG3:-$recorded}
    elif [[ -n "$ARG3" && "$ARG3" != "$recorded" ]]; then
      echo "note: the cluster in $DIR runs with base port $recorded, not $ARG3; stop it first to change the ports"
    fi
  fi
  write_cluster_files
  if ((running < 3)); then
    check_rsync_reach "$DIR"
  fi

  if ((running == 3)); then
    for n in "${NODES[@]}"; do
      set_node "$n"
      wait_synced 3
      check_admin_access
    done
    echo "cluster in $DIR is already running on $HOST:$BASEPORT-$((BASEPORT + 2))"
    exit 0
  fi

  local first=""
  if ((running == 0)); then
    first=$(choose_bootstrap_node)
    set_node "$first"
    allow_bootstrap
    launch_node 1
    wait_synced 1 "$LAUNCHER"
    check_admin_access
    echo "node $N: Synced"
  fi
  for n in "${NODES[@]}"; do
    [[ "$n" != "$first" ]] || continue
    start_joiner "$n"
  done
  for n in "${NODES[@]}"; do
    set_node "$n"
    wait_synced 3
  done
  echo "cluster ready on $HOST:$BASEPORT-$((BASEPORT + 2)) (node 1 socket $(cat "$DIR/socket"))"
}

do_start_node() {
  if [[ ! -d "$DIR_ARG" ]]; then
    echo "error: no cluster in $DIR_ARG (bash scripts/cluster.sh start $DIR_ARG)" >&2
    exit 1
  fi
  set_dir
  BASEPORT=$(recorded_baseport) || {
    echo "error: no cluster in $DIR (bash scripts/cluster.sh start $DIR)" >&2
    exit 1
  }
  set_node "$ARG3"
  if node_up; then
    wait_synced 1
    check_admin_access
    echo "node $N of $DIR is already running on $HOST:$SQL_PORT"
    exit 0
  fi
  # A lone node cannot join anything, and founding a cluster from it could drop writes made
  # since it left.
  if (($(count_up) == 0)); then
    echo "error: no node of $DIR is running for node $N to join; use: bash scripts/cluster.sh start $DIR" >&2
    exit 1
  fi
  start_joiner "$ARG3"
}

stop_node() {
  set_node "$1"
  local sock pid=""
  sock=$(recorded_socket)
  pid=$(node_pid) || pid=""
  if [[ -z "$pid" ]] && ! ping_node; then
    rm -f "$PIDFILE"
    if [[ -S "$sock" ]]; then
      rm -f "$sock"
    fi
    echo "node $N of $DIR is not running"
    return 0
  fi

  # A node that does not answer is usually a joiner inside a state transfer, which ignores
  # SIGTERM until the transfer ends; its half-copied data are redone at its next join.
  local steps=40
  if "$ADMIN" --no-defaults --socket="$sock" -u "$OS_USER" --connect-timeout=5 shutdown >/dev/null 2>&1; then
    steps=$STOP_STEPS
  else
    if [[ -n "$pid" ]]; then
      kill -TERM "$pid" 2>/dev/null || true
    else
      echo "error: cannot shut down node $N on $sock (no process found, admin shutdown failed)" >&2
      return 1
    fi
  fi

  local i
  for ((i = 0; i < steps; i++)); do
    if [[ -n "$pid" ]]; then
      pid_serves_data "$pid" || break
    else
      ping_node || break
    fi
    sleep 0.5
  done
  if [[ -n "$pid" ]] && pid_serves_data "$pid"; then
    echo "warning: node $N did not stop within $((steps / 2)) seconds; killing pid $pid" >&2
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
  echo "node $N of $DIR stopped"
}

prepare_existing_dir() {
  if [[ ! -d "$DIR_ARG" ]]; then
    return 1
  fi
  set_dir
  BASEPORT=$(recorded_baseport) || BASEPORT=${ARG3:-3501}
}

do_stop() {
  if ! prepare_existing_dir; then
    echo "cluster in $DIR_ARG is not running"
    exit 0
  fi
  local rc=0
  # Node 1 leaves last, so that Galera marks it safe to bootstrap the next start.
  stop_node 3 || rc=1
  stop_node 2 || rc=1
  stop_node 1 || rc=1
  exit "$rc"
}

do_stop_node() {
  if ! prepare_existing_dir; then
    echo "node $ARG3 of $DIR_ARG is not running"
    exit 0
  fi
  stop_node "$ARG3"
}

do_status() {
  if ! prepare_existing_dir; then
    echo "cluster in $DIR_ARG is not running"
    exit 1
  fi
  local n st state size ok=1
  for n in "${NODES[@]}"; do
    set_node "$n"
    if st=$(node_wsrep_state); then
      read -r state size <<<"$st"
      echo "node $n: $HOST:$SQL_PORT $state, cluster size $size"
      [[ "$state" == Synced && "$size" == 3 ]] || ok=0
    elif node_pid >/dev/null; then
      echo "node $n: $HOST:$SQL_PORT starting or stopping (does not answer yet)"
      ok=0
    else
      echo "node $n: $HOST:$SQL_PORT not running"
      ok=0
    fi
  done
  ((ok)) || exit 1
}

case "$CMD" in
  start) do_start ;;
  stop) do_stop ;;
  status) do_status ;;
  start-node) do_start_node ;;
  stop-node) do_stop_node ;;
esac
