#!/usr/bin/env bash
# Builds the benchmarks (release preset), runs them each against a PC server of its own and
# prints their figures, one "name value" a line.
#   ./bench/run.sh download        the item master download of 100,000 rows
#   ./bench/run.sh scan            a scan to the filled purchase and shipment screens
#   ./bench/run.sh start           the terminal's start to its main menu
#   ./bench/run.sh load            50 terminals downloading and uploading at once, and the waits of
#                                  another terminal's look-ups meanwhile
#   ./bench/run.sh all             all of them
#   ./bench/run.sh compare BASE [BENCH]
#                                  the same (default: all) on this tree and on commit BASE, taking
#                                  turns, and each figure side by side with its ratio BASE / this
# BENCH_ARGS passes options to the load benchmark (BENCH_ARGS="--terminals 10").
set -euo pipefail
cd "$(dirname "$0")/.."

benches=(download scan start load)
usage() {
  echo "usage: $0 download|scan|start|load|all" >&2
  echo "       $0 compare BASE [download|scan|start|load|all]" >&2
  exit 2
}

work="$(mktemp -d)"
server_pid=""
worktree=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
cleanup() {
  stop_server
  [ -n "$worktree" ] && git worktree remove --force "$worktree" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# build TREE: the release build of the programs the benchmarks need, in TREE/build/release. A
# program that TREE does not have yet (an older commit) is left out; its figures are missing.
build() {
  local tree="$1"
  (cd "$tree" && cmake --preset release >/dev/null)
  for target in mvpda mvpda-server bench_download bench_scan bench_start bench_load; do
    cmake --build "$tree/build/release" --target "$target" >&2 ||
      echo "$tree: no $target" >&2
  done
}

# start_server TREE ITEMS: a PC server with a fresh demo database of ITEMS items on a free port;
# sets server_pid, port and server_db.
start_server() {
  local tree="$1" items="$2"
  server_db="$work/server-$RANDOM.db"
  local log="$server_db.log"
  # Port 0: the server takes a free port and names it in its "listening on" line.
  "$tree/build/release/server/mvpda-server" --demo --items "$items" --db "$server_db" \
    --listen 127.0.0.1:0 --http off >"$log" 2>&1 &
  server_pid=$!
  port=""
  for _ in $(seq 600); do
    port="$(sed -n 's/.*listening on .*:\([0-9][0-9]*\)$/\1/p' "$log")"
    [ -n "$port" ] && return 0
    if ! kill -0 "$server_pid" 2>/dev/null; then
      cat "$log" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "the PC server did not start listening" >&2
  cat "$log" >&2
  return 1
}

# run_bench TREE BENCH: the figures of one benchmark on the build of TREE.
run_bench() {
  local tree="$1" bin="$1/build/release"
  case "$2" in
  download)
    [ -x "$bin/bench/bench_download" ] || return 0
    start_server "$tree" 100000
    "$bin/bench/bench_download" --port "$port" --server-db "$server_db" || true
    ;;
  scan)
    [ -x "$bin/bench/bench_scan" ] || return 0
    start_server "$tree" 100000
    "$bin/bench/bench_scan" --port "$port" --server-db "$server_db" || true
    ;;
  start)
    [ -x "$bin/bench/bench_start" ] || return 0
    "$bin/bench/bench_start" --mvpda "$bin/src/app/mvpda" || true
    ;;
  load)
    [ -x "$bin/bench/bench_load" ] || return 0
    start_server "$tree" 20000
    # shellcheck disable=SC2086
    "$bin/bench/bench_load" --port "$port" --server-pid "$server_pid" \
      --server-db "$server_db" ${BENCH_ARGS:-} || true
    ;;
  esac
  stop_server
}

selected() {
  case "$1" in
  all) echo "${benches[@]}" ;;
  download | scan | start | load) echo "$1" ;;
  *) usage ;;
  esac
}

source scripts/setup.sh >&2
export QT_QPA_PLATFORM=offscreen

if [ "${1:-}" != compare ]; then
  [ $# -eq 1 ] || usage
  names="$(selected "$1")"
  build .
  for bench in $names; do
    run_bench . "$bench"
  done
  exit 0
fi

[ $# -ge 2 ] && [ $# -le 3 ] || usage
names="$(selected "${3:-all}")"
base="$(git rev-parse --verify "$2^{commit}")" || usage
worktree="$work/base"
git worktree add --detach "$worktree" "$base" >/dev/null
build .
build "$worktree"
# Taking turns, so that a drift of the machine's speed falls on both alike.
for bench in $names; do
  run_bench . "$bench" >>"$work/this.txt"
  run_bench "$worktree" "$bench" >>"$work/base.txt"
done
printf '%-28s %12s %12s %8s\n' figure this "${2:0:12}" ratio
while read -r name value; do
  other="$(awk -v n="$name" '$1 == n { print $2; exit }' "$work/base.txt")"
  awk -v n="$name" -v a="$value" -v b="${other:--}" 'BEGIN {
    r = (b == "-" || a + 0 == 0) ? "-" : sprintf("%.2f", b / a)
    printf "%-28s %12s %12s %8s\n", n, a, b, r }'
done <"$work/this.txt"
