#!/usr/bin/env bash
# Runs a benchmark against a PC server of its own and prints its figures, one "name value" a line.
#   ./bench/run.sh download   the item master download of 100,000 rows
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: $0 download" >&2
  exit 2
}
[ $# -eq 1 ] || usage
case "$1" in
download) ;;
*) usage ;;
esac

source scripts/setup.sh >&2
cmake --preset release >/dev/null
cmake --build --preset release --target mvpda-server bench_download >&2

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
build/release/server/mvpda-server --demo --items 100000 --db "$work/server.db" \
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

build/release/bench/bench_download --port "$port" --server-db "$work/server.db"
