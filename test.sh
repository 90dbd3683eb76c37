#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds mvPDA twice (release, and debug with AddressSanitizer and
# UBSan) and runs every test of both builds without a display.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
for preset in release debug; do
  echo "== $preset build"
  cmake --preset "$preset" -DMVPDA_WERROR=ON >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
