#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds mvPDA twice (release with g++; debug with clang,
# AddressSanitizer, UBSan and the fuzz targets) and runs every test of both builds without a
# display, the fuzz targets briefly, and checks the Debian packages. Prints each phase's duration
# and, at the end, every phase against its share of the time CI allows.
set -euo pipefail
cd "$(dirname "$0")"

phases=()
# phase NAME SHARE COMMAND…: runs the command as one phase, SHARE seconds being its budget.
phase() {
  local name="$1" share="$2" start=$SECONDS
  shift 2
  echo "== $name"
  "$@"
  local took=$((SECONDS - start))
  echo "== $name: ${took} s"
  phases+=("$name|$took|$share")
}

report() {
  local total=0 shares=0 line name took share mark
  echo "== phases (seconds, and each phase's share)"
  for line in "${phases[@]}"; do
    IFS='|' read -r name took share <<<"$line"
    total=$((total + took))
    mark=""
    [ "$took" -gt "$share" ] && mark="  <- over its share"
    printf '   %-22s %6d %6d%s\n' "$name" "$took" "$share" "$mark"
    shares=$((shares + share))
  done
  printf '   %-22s %6d %6d\n' "total" "$total" "$shares"
}
trap report EXIT

setup() { source scripts/setup.sh && mvpda_install_node_tools; }
configure() { cmake --preset "$1" >/dev/null; }
build() { cmake --build --preset "$1"; }
run_tests() { ctest --preset "$1"; }

export QT_QPA_PLATFORM=offscreen
# Each phase with its share of the time, in seconds; the shares add up to 35 minutes.
phase "set-up" 65 setup
phase "release configure" 10 configure ci
phase "release build" 960 build ci
phase "release tests" 225 run_tests ci
phase "Debian packages" 20 tests/packaging/check_packages.sh build/release
phase "debug configure" 10 configure ci-debug
phase "debug build" 510 build ci-debug
phase "debug tests, fuzz" 300 run_tests ci-debug
