#!/usr/bin/env bash
# Saves a picture of every screen of both work modes into docs/screens/ (240 x 340 PNG each), made
# offscreen against a PC server with its demo data. Run it after changing a screen.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

cmake --preset release >/dev/null
cmake --build --preset release --target mvpda-screens
rm -f docs/screens/*.png
QT_QPA_PLATFORM=offscreen build/release/tools/screens/mvpda-screens --out docs/screens
