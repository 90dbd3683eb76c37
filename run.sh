#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds mvPDA and starts the terminal.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

cmake --preset release >/dev/null
cmake --build --preset release

device_root="$PWD/.device/terminal"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat <<MSG
There is no display to show the terminal on.
Run it on a desktop, or under a virtual display:
  sudo apt-get install xvfb && xvfb-run ./run.sh
The terminal keeps its device files in $device_root.
MSG
  exit 1
fi
exec build/release/src/app/mvpda --root "$device_root" "$@"
