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
server=build/release/server/mvpda-server
# The office console's user "office": a password made at random on the first run, kept in a file
# only this user may read, and printed below.
console_password_file="$server_dir/console-password"
if [ ! -s "$console_password_file" ]; then
  (umask 077 && head -c 12 /dev/urandom | base64 | tr -d '/+=' >"$console_password_file")
  if "$server" user list --db "$server_dir/server.db" | grep -q $'^office\t'; then
    "$server" user password office --db "$server_dir/server.db" <"$console_password_file"
  else
    "$server" user add office --db "$server_dir/server.db" <"$console_password_file"
  fi
fi
"$server" --demo --demo-day --db "$server_dir/server.db" --listen "$listen" \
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
echo "Office console: http://${listen%:*}:9880/ (user office, password $(cat "$console_password_file"),"
echo "  kept in $console_password_file)"
echo "Terminal's device root: $device_root"
# Without a display the terminal gets one of its own, at its size, that a VNC viewer shows.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  mvpda_vnc_start "$PWD/.device/vnc"
fi

build/release/src/app/mvpda --root "$device_root" "$@"
