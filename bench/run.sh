#!/usr/bin/env bash
# Runs a benchmark against a PC server of its own and prints its figures, one "name value" a line.
#   ./bench/run.sh download   the item master download of 100,000 rows
#   ./bench/run.sh load       50 terminals downloading and uploading at once, one flooding the
#                             server, and the waits of another terminal's look-ups meanwhile
# BENCH_ARGS passes options to the benchmark (BENCH_ARGS="--terminals 10").
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: $0 download|load" >&2
  exit 2
}
[ $# -eq 1 ] || usage
case "$1" in
download) items=100000 target=bench_download ;;
load) items=20000 target=bench_load ;;
*) usage ;;
esac

source scripts/setup.sh >&2
cmake --preset release >/dev/null
cmake --build --preset release --target mvpda-server "$target" >&2

work="$(mktemp -d)"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Port 0: the server takes a free port and names it in its "listening on" line.
build/release/server/mvpda-server --demo --items "$items" --db "$work/server.db" \
  --listen 127.0.0.1:0 >"$work/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 600); do
  port="$(sed -n 's/.*listening on .*:\([0-9][0-9]*\)$/\1/p' "$work/server.log")"
  [ -n "$port" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    cat "$work/server.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "the PC server did not start listening" >&2
  cat "$work/server.log" >&2
  exit 1
fi

case "$1" in
download) build/release/bench/bench_download --port "$port" --server-db "$work/server.db" ;;
load) build/release/bench/bench_load --port "$port" --server-pid "$server_pid" ${BENCH_ARGS:-} ;;
esac
