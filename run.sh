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

# Without a display the terminal shows itself to a VNC viewer instead, at its own size.
vnc_port="${MVPDA_VNC_PORT:-5900}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM="vnc:size=240x340:port=$vnc_port"
fi

mkdir -p "$server_dir"
build/release/server/mvpda-server --demo --db "$server_dir/server.db" --listen "$listen" \
  >"$server_dir/server.log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q "listening on" "$server_dir/server.log" 2>/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$server_dir/server.log"; exit 1; }
  sleep 0.1
done
echo "PC server on $listen (log: $server_dir/server.log)"
echo "Terminal's device root: $device_root"
if [[ "${QT_QPA_PLATFORM:-}" == vnc* ]]; then
  echo "No display: point a VNC viewer at $(hostname -f 2>/dev/null || hostname):$vnc_port" \
    "(or 127.0.0.1:$vnc_port on this machine) to use the terminal; Ctrl+C ends it."
fi

build/release/src/app/mvpda --root "$device_root" "$@"
