#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests, on a free loopback port.
#
#   postgres.sh start DIR [NAME=VALUE…]
#                           a fresh cluster in DIR (a leftover one is stopped and removed first);
#                           writes the admin URL postgresql://mvpda@127.0.0.1:PORT/postgres to
#                           DIR/url once the server accepts connections. Each NAME=VALUE is one
#                           more setting of postgresql.conf, for measuring
#                           (shared_preload_libraries=pg_stat_statements)
#   postgres.sh stop DIR    stops the server and removes its cluster; nothing to stop is no error
#   postgres.sh restart DIR restarts the running server as an administrator would
#                           (pg_ctl restart -m fast): its connections are ended
#   postgres.sh kill DIR    kills the server's postmaster (kill -9) and waits until it is gone
#   postgres.sh resume DIR  starts the server of DIR's cluster again on its port, after kill
#
# The cluster lives in DIR/data, its unix socket in DIR and its log in DIR/log. Anyone on this
# machine may connect without a password, as the superuser mvpda. As root, which the server
# refuses to run as, the PostgreSQL commands run as the system user postgres, who then owns DIR;
# where that user cannot enter DIR (a checkout under /root), the cluster goes to a folder of its
# own under /tmp, which DIR/cluster names.
set -euo pipefail

usage() {
  echo "usage: $0 start DIR [NAME=VALUE…] | stop|restart|kill|resume DIR" >&2
  exit 2
}
[ $# -ge 2 ] || usage
action=$1
dir=$2
shift 2
settings=("$@")
[ "$action" = start ] || [ ${#settings[@]} -eq 0 ] || usage
for setting in "${settings[@]}"; do
  case "$setting" in
  *\'* | *$'\n'* | =* | *[!a-z_.]*=*) ;;
  *=*) continue ;;
  esac
  echo "$0: not a setting NAME=VALUE: $setting" >&2
  exit 2
done
[ -n "$dir" ] || usage
if [ "$action" = stop ] && [ ! -d "$dir" ]; then
  exit 0
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
home=$dir
[ -f "$dir/cluster" ] && home=$(cat "$dir/cluster")
data=$home/data
log=$home/log

# The directory of initdb, pg_ctl and pg_isready: pg_config's, or the newest installed version's.
find_bindir() {
  local bindir
  if command -v pg_config >/dev/null 2>&1; then
    bindir=$(pg_config --bindir 2>/dev/null || true)
    if [ -n "$bindir" ] && [ -x "$bindir/initdb" ] && [ -x "$bindir/pg_ctl" ]; then
      echo "$bindir"
      return 0
    fi
  fi
  bindir=$(find /usr/lib/postgresql -mindepth 2 -maxdepth 2 -name bin -type d 2>/dev/null |
    sort -V | tail -n 1)
  if [ -n "$bindir" ] && [ -x "$bindir/initdb" ]; then
    echo "$bindir"
    return 0
  fi
  if command -v initdb >/dev/null 2>&1; then
    dirname "$(command -v initdb)"
    return 0
  fi
  echo "$0: no PostgreSQL server found (initdb, pg_ctl); install the postgresql package" >&2
  return 1
}
bindir=$(find_bindir)

# Runs a PostgreSQL command as the user the server may run as, from a directory that user can read.
as_server_user() {
  if [ "$(id -u)" -eq 0 ]; then
    (cd / && runuser -u postgres -- "$@")
  else
    (cd / && "$@")
  fi
}

# Stops a server left running on DIR's cluster, if any, and removes the cluster and its URL.
remove_cluster() {
  if [ -f "$data/postmaster.pid" ]; then
    as_server_user "$bindir/pg_ctl" stop -D "$data" -m fast -w -t 60 >/dev/null 2>&1 ||
      as_server_user "$bindir/pg_ctl" stop -D "$data" -m immediate -w -t 60 >/dev/null 2>&1 ||
      true
    if [ -f "$data/postmaster.pid" ] &&
      as_server_user "$bindir/pg_ctl" status -D "$data" >/dev/null 2>&1; then
      echo "$0: the server of $data does not stop" >&2
      return 1
    fi
  fi
  rm -rf "$data" "$dir/url"
  if [ "$home" != "$dir" ]; then
    rm -rf "$home" "$dir/cluster"
    home=$dir
    data=$home/data
    log=$home/log
  fi
}

# A loopback TCP port nobody listens on now; the server's start tells whether it stays free.
free_port() {
  if command -v python3 >/dev/null 2>&1; then
    python3 -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])'
    return 0
  fi
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
}

start() {
  remove_cluster
  if [ "$(id -u)" -eq 0 ]; then
    if ! id postgres >/dev/null 2>&1; then
      echo "$0: running as root needs the system user postgres" >&2
      return 1
    fi
    chown postgres: "$dir"
    if ! runuser -u postgres -- test -w "$dir"; then
      home=$(mktemp -d /tmp/mvpda-postgres.XXXXXX)
      chmod 755 "$home"
      chown postgres: "$home"
      echo "$home" >"$dir/cluster"
      data=$home/data
      log=$home/log
    fi
  fi

  rm -f "$log"
  as_server_user touch "$log" # the server's user appends to it
  if ! as_server_user "$bindir/initdb" -D "$data" -U mvpda --auth=trust --encoding=UTF8 \
    --locale=C --no-sync >"$log" 2>&1; then
    cat "$log" >&2
    echo "$0: initdb failed" >&2
    return 1
  fi
  # Trusted connections over the unix socket and from 127.0.0.1, nothing else.
  as_server_user tee "$data/pg_hba.conf" >/dev/null <<'EOF'
local all all trust
host all all 127.0.0.1/32 trust
EOF
  # Settings for tests: nothing outlives the run, so nothing is synced to disk. The unix socket
  # goes to DIR unless its path would be too long for one; the tests connect over TCP.
  local socket_dir=${home//\'/\'\'}
  [ ${#home} -le 85 ] || socket_dir=
  as_server_user tee -a "$data/postgresql.conf" >/dev/null <<EOF

# mvPDA tests
listen_addresses = '127.0.0.1'
unix_socket_directories = '$socket_dir'
max_connections = 200
shared_buffers = 16MB
fsync = off
synchronous_commit = off
full_page_writes = off
max_wal_size = 256MB
checkpoint_timeout = 1h
max_parallel_workers_per_gather = 0
logging_collector = off
log_min_messages = warning
EOF
  local setting
  for setting in "${settings[@]}"; do
    echo "${setting%%=*} = '${setting#*=}'"
  done | as_server_user tee -a "$data/postgresql.conf" >/dev/null

  local attempt port logged
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    port=$(free_port)
    logged=$(wc -c <"$log")
    if as_server_user "$bindir/pg_ctl" start -D "$data" -l "$log" -w -t 60 \
      -o "-p $port" >/dev/null 2>&1; then
      break
    fi
    if [ -f "$data/postmaster.pid" ]; then
      as_server_user "$bindir/pg_ctl" stop -D "$data" -m immediate -w >/dev/null 2>&1 || true
    fi
    # Another program took the port between the check and the start: try the next one.
    if tail -c +$((logged + 1)) "$log" | grep -q "could not bind\|Address already in use" &&
      [ "$attempt" -lt 10 ]; then
      continue
    fi
    cat "$log" >&2
    echo "$0: the server does not start" >&2
    return 1
  done

  local tries=0
  until as_server_user "$bindir/pg_isready" -q -h 127.0.0.1 -p "$port" -U mvpda -d postgres; do
    tries=$((tries + 1))
    if [ "$tries" -ge 120 ]; then
      cat "$log" >&2
      echo "$0: the server on port $port does not accept connections" >&2
      return 1
    fi
    sleep 0.5
  done
  echo "postgresql://mvpda@127.0.0.1:$port/postgres" >"$dir/url.new"
  mv "$dir/url.new" "$dir/url"
  local version
  version=$(as_server_user "$bindir/pg_ctl" --version | awk '{print $3}')
  echo "PostgreSQL $version on 127.0.0.1:$port, cluster $data"
}

restart() {
  as_server_user "$bindir/pg_ctl" restart -D "$data" -m fast -w -t 60 >/dev/null
}

postmaster_pid() {
  head -n 1 "$data/postmaster.pid" 2>/dev/null || true
}

kill_postmaster() {
  local pid
  pid=$(postmaster_pid)
  if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then
    echo "$0: no server of $data runs" >&2
    return 1
  fi
  kill -9 "$pid"
  while kill -0 "$pid" 2>/dev/null; do
    sleep 0.05
  done
}

# The postmaster's children end on their own once they notice it is gone; until then the
# cluster's shared memory is in use and a start is refused, so it is tried again for a while.
resume() {
  local port tries=0
  port=$(sed -n 's|.*:\([0-9][0-9]*\)/.*|\1|p' "$dir/url")
  until as_server_user "$bindir/pg_ctl" start -D "$data" -l "$log" -w -t 60 \
    -o "-p $port" >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -ge 60 ]; then
      tail -n 20 "$log" >&2
      echo "$0: the server of $data does not start again" >&2
      return 1
    fi
    sleep 0.5
  done
}

case $action in
start) start ;;
stop) remove_cluster ;;
restart) restart ;;
kill) kill_postmaster ;;
resume) resume ;;
*) usage ;;
esac
