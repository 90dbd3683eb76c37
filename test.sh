#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds mvPDA twice (release, and debug with AddressSanitizer and
# UBSan) and runs every test of both builds without a display, then each fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
# The release and the sanitizer build, with warnings as errors.
for preset in ci ci-debug; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
  if [ "$preset" = ci ]; then
    echo "== Debian packages"
    tests/packaging/check_packages.sh build/release
  fi
done
# The fuzz targets (clang with libFuzzer), each for a short fixed number of inputs.
echo "== fuzz build"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz
