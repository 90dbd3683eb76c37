#!/usr/bin/env bash
# Builds the benchmarks (release preset), runs them each against a PC server of its own and
# prints their figures, one "name value" a line.
#   ./bench/run.sh download        the item master download of 100,000 rows
#   ./bench/run.sh scan            a scan to the filled purchase and shipment screens; a slip
#                                  scan's disk syncs, and its time while the disk is kept busy
#   ./bench/run.sh start           the terminal's start to its main menu
#   ./bench/run.sh load            50 terminals downloading and uploading at once, and the waits of
#                                  another terminal's look-ups meanwhile
#   ./bench/run.sh load-pg         the same against two stores' servers on one PostgreSQL database,
#                                  the terminals taking turns at them; figures named pg2_…, the
#                                  worse server's; and the same load on SQLite in the same run,
#                                  pg2_load_ratio the one total over the other
#   ./bench/run.sh load200         the load with 200 terminals (and one server on SQLite); figures
#                                  named load200_…
#   ./bench/run.sh soak [--minutes N]
#                                  20 terminals working a simulated day of N minutes (default 60)
#                                  against one server, on SQLite (figures soak_…) and on
#                                  PostgreSQL (pg_soak_…); in `all` SOAK_MINUTES long (default 4)
#   ./bench/run.sh import          an office's item master of 100,000 rows imported from CSV, against
#                                  the bare SQLite insert of the same rows
#   ./bench/run.sh console         the office console's purchase and stock pages over 100,000 rows
#                                  of a kind, their first and last page
#   ./bench/run.sh all             all of them
#   ./bench/run.sh compare BASE [BENCH]
#                                  the same (default: all) on this tree and on commit BASE, taking
#                                  turns, and each figure side by side with its ratio BASE / this
# BENCH_ARGS passes options to the load benchmarks (BENCH_ARGS="--terminals 10"). BENCH_PG_SETTINGS
# gives load-pg's PostgreSQL server more settings (BENCH_PG_SETTINGS="log_min_duration_statement=100
# shared_preload_libraries=pg_stat_statements"; with pg_stat_statements, the statements that took
# the most time follow the figures on stderr). BENCH_BUILD names
# the build folder inside the tree (default build/release, the release preset's);
# CMAKE_BUILD_PARALLEL_LEVEL bounds the build's jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

benches=(download scan start load load-pg load200 soak import console)
usage() {
  echo "usage: $0 download|scan|start|load|load-pg|load200|import|console|all" >&2
  echo "       $0 soak [--minutes N]" >&2
  echo "       $0 compare BASE [download|scan|start|load|load-pg|load200|soak|import|console|all]" >&2
  exit 2
}
soak_minutes="${SOAK_MINUTES:-4}"


build_dir="${BENCH_BUILD:-build/release}"
work="$(mktemp -d)"
server_pid=""
server_pids=()
postgres=""
worktree=""
stop_server() {
  local pid
  for pid in "${server_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  server_pids=()
  server_pid=""
}
# A throw-away PostgreSQL server, in a folder of its own that its system user may enter; sets
# postgres (the folder) and postgres_url (its admin URL).
start_postgres() {
  postgres="$(mktemp -d)"
  # shellcheck disable=SC2086
  tests/support/postgres.sh start "$postgres" ${BENCH_PG_SETTINGS:-} >&2
  postgres_url="$(cat "$postgres/url")"
}
# pg_statistics DB: where PostgreSQL spent its time, when BENCH_PG_SETTINGS loads
# pg_stat_statements: the statements that took the most, with their calls and rows, on stderr.
pg_statistics() {
  [[ "${BENCH_PG_SETTINGS:-}" == *pg_stat_statements* ]] || return 0
  psql "$1" -q -X -P pager=off -c "select calls, round(total_exec_time) as total_ms,
      round(mean_exec_time::numeric, 3) as mean_ms, round(max_exec_time::numeric, 1) as max_ms,
      rows, left(regexp_replace(query, '\s+', ' ', 'g'), 110) as query
    from pg_stat_statements order by total_exec_time desc limit 25" \
    -c "select sum(calls) as statements, round(sum(total_exec_time)) as total_ms
    from pg_stat_statements" >&2 || true
}
stop_postgres() {
  if [ -n "$postgres" ]; then
    tests/support/postgres.sh stop "$postgres" >&2 || true
    rm -rf "$postgres"
    postgres=""
  fi
}
cleanup() {
  stop_server
  stop_postgres
  [ -n "$worktree" ] && git worktree remove --force "$worktree" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# build TREE BENCH…: the release build of the programs the benchmarks need, in TREE/$build_dir.
# A program that TREE does not have yet (an older commit) is left out; its figures are missing.
build() {
  local tree="$1" bench targets=()
  shift
  if [ "$build_dir" = build/release ]; then
    (cd "$tree" && cmake --preset release >/dev/null)
  else
    (cd "$tree" && cmake --preset release -B "$build_dir" >/dev/null)
  fi
  for bench in "$@"; do
    case "$bench" in
    download) targets+=(mvpda-server bench_download) ;;
    scan) targets+=(mvpda-server bench_scan) ;;
    start) targets+=(mvpda bench_start) ;;
    load | load-pg | load200) targets+=(mvpda-server bench_load) ;;
    soak) targets+=(mvpda-server bench_soak) ;;
    import) targets+=(bench_import) ;;
    console) targets+=(bench_console) ;;
    esac
  done
  for target in $(printf '%s\n' "${targets[@]}" | sort -u); do
    cmake --build "$tree/$build_dir" --target "$target" >&2 ||
      echo "$tree: no $target" >&2
  done
}

# start_server TREE ITEMS: a PC server with a fresh demo database of ITEMS items on a free port;
# sets server_pid, port and server_db.
start_server() {
  local tree="$1" items="$2"
  server_db="$work/server-$RANDOM.db"
  launch_server "$tree" "$server_db.log" --demo --items "$items" --db "$server_db"
}

# launch_server TREE LOG OPTION…: a PC server with these options on a free port, its output in
# LOG; sets server_pid and port once it listens.
launch_server() {
  local tree="$1" log="$2"
  shift 2
  # Port 0: the server takes a free port and names it in its "listening on" line.
  "$tree/$build_dir/server/mvpda-server" "$@" --listen 127.0.0.1:0 --http off >"$log" 2>&1 &
  server_pid=$!
  server_pids+=("$server_pid")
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

# server_trouble LOG…: the lines of the servers' and PostgreSQL's logs that tell of failed
# statements or errors, on stderr.
server_trouble() {
  local log lines
  for log in "$@"; do
    [ -f "$log" ] || continue
    lines="$(grep -i 'failed\|error\|deadlock\|fatal\|panic' "$log" || true)"
    [ -n "$lines" ] || continue
    echo "$(basename "$log"): $(wc -l <<<"$lines") line(s) of trouble, the first:" >&2
    head -n 20 <<<"$lines" >&2
  done
}

# run_bench TREE BENCH: the figures of one benchmark on the build of TREE.
run_bench() {
  local tree="$1" bin="$1/$build_dir"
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
  load-pg)
    # A benchmark that cannot take several servers yet (an older commit) has no figures here.
    [ -x "$bin/bench/bench_load" ] || return 0
    "$bin/bench/bench_load" --help 2>/dev/null | grep -- --stores >/dev/null || return 0
    # The same load on one SQLite server first, in this run, for the ratio.
    local sqlite_ms pg_figures
    start_server "$tree" 20000
    # shellcheck disable=SC2086
    sqlite_ms="$("$bin/bench/bench_load" --port "$port" --server-pid "$server_pid" \
      --server-db "$server_db" ${BENCH_ARGS:-} | awk '$1 == "load_total_ms" { print $2 }')" || true
    stop_server
    start_postgres
    local db="${postgres_url%/*}/bench" logs=("$work/pg-0001.log" "$work/pg-0002.log")
    psql "$postgres_url" -q -v ON_ERROR_STOP=1 -c "create database bench" >&2
    [[ "${BENCH_PG_SETTINGS:-}" != *pg_stat_statements* ]] ||
      psql "$db" -q -c "create extension pg_stat_statements" >&2
    # The first store's server fills the masters both share.
    launch_server "$tree" "${logs[0]}" --db "$db" --store 0001 --demo --items 20000
    local ports="$port" pids="$server_pid"
    launch_server "$tree" "${logs[1]}" --db "$db" --store 0002
    ports+=",$port"
    pids+=",$server_pid"
    [[ "${BENCH_PG_SETTINGS:-}" != *pg_stat_statements* ]] ||
      psql "$db" -q -c "select pg_stat_statements_reset()" >/dev/null
    # shellcheck disable=SC2086
    pg_figures="$("$bin/bench/bench_load" --port "$ports" --server-pid "$pids" --server-db "$db" \
      --stores 0001,0002 ${BENCH_ARGS:-} | sed 's/^/pg2_/')" || true
    stop_server
    if [ -n "$pg_figures" ]; then
      echo "$pg_figures"
      awk -v s="${sqlite_ms:-}" '$1 == "pg2_load_total_ms" && s > 0 {
        printf "pg2_sqlite_load_total_ms %s\npg2_load_ratio %.2f\n", s, $2 / s }' <<<"$pg_figures"
    fi
    pg_statistics "$db"
    server_trouble "${logs[@]}" "$postgres/log"
    stop_postgres
    ;;
  load200)
    [ -x "$bin/bench/bench_load" ] || return 0
    local log="$work/load200.log"
    server_db="$work/server-$RANDOM.db"
    launch_server "$tree" "$log" --demo --items 20000 --db "$server_db" --max-connections 250
    "$bin/bench/bench_load" --port "$port" --server-pid "$server_pid" \
      --server-db "$server_db" --terminals 200 | sed 's/^/load200_/' || true
    stop_server
    server_trouble "$log"
    ;;
  soak)
    [ -x "$bin/bench/bench_soak" ] || return 0
    local pg_log="$work/pg-soak.log"
    start_server "$tree" 20000
    "$bin/bench/bench_soak" --port "$port" --server-pid "$server_pid" --server-db "$server_db" \
      --minutes "$soak_minutes" || true
    stop_server
    server_trouble "$server_db.log"
    start_postgres
    local db="${postgres_url%/*}/soak"
    psql "$postgres_url" -q -v ON_ERROR_STOP=1 -c "create database soak" >&2
    launch_server "$tree" "$pg_log" --db "$db" --demo --items 20000
    "$bin/bench/bench_soak" --port "$port" --server-pid "$server_pid" --server-db "$db" \
      --minutes "$soak_minutes" | sed 's/^/pg_/' || true
    stop_server
    server_trouble "$pg_log" "$postgres/log"
    stop_postgres
    ;;
  import)
    [ -x "$bin/bench/bench_import" ] || return 0
    "$bin/bench/bench_import" || true
    ;;
  console)
    [ -x "$bin/bench/bench_console" ] || return 0
    "$bin/bench/bench_console" || true
    ;;
  esac
  stop_server
}

selected() {
  case "$1" in
  all) echo "${benches[@]}" ;;
  download | scan | start | load | load-pg | load200 | soak | import | console) echo "$1" ;;
  *) usage ;;
  esac
}

source scripts/setup.sh >&2
export QT_QPA_PLATFORM=offscreen

if [ "${1:-}" = soak ] && [ $# -gt 1 ]; then
  [ $# -eq 3 ] && [ "$2" = --minutes ] && [ "$3" -gt 0 ] 2>/dev/null || usage
  soak_minutes="$3"
  set -- soak
elif [ "${1:-}" = soak ]; then
  soak_minutes="${SOAK_MINUTES:-60}"
fi
if [ "${1:-}" != compare ]; then
  [ $# -eq 1 ] || usage
  names="$(selected "$1")"
  # shellcheck disable=SC2086
  build . $names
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
# shellcheck disable=SC2086
build . $names
# shellcheck disable=SC2086
build "$worktree" $names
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
