#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds mvPDA, starts the PC server with its demo data in the
# background and the terminal pointed at it; the server stops when the terminal ends.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

cmake --preset release >/dev/null
cmake --build --preset release

device_root="$PWD/.device/terminal"
server_dir="$PWD/.device/server"
listen="127.0.0.1:9801"

mkdir -p "$server_dir"
build/release/server/mvpda-server --demo --db "$server_dir/server.db" --listen "$listen" \
  >"$server_dir/server.log" 2>&1 &
server_pid=$!
source scripts/vnc.sh
trap 'kill "$server_pid" 2>/dev/null || true; mvpda_vnc_stop' EXIT
for _ in $(seq 50); do
  grep -q "listening on" "$server_dir/server.log" 2>/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$server_dir/server.log"; exit 1; }
  sleep 0.1
done
echo "PC server on $listen (log: $server_dir/server.log)"
echo "Terminal's device root: $device_root"
# Without a display the terminal gets one of its own, at its size, that a VNC viewer shows.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  mvpda_vnc_start "$PWD/.device/vnc"
fi

build/release/src/app/mvpda --root "$device_root" "$@"
