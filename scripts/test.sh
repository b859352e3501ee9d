#!/usr/bin/env bash
# Builds everything and runs every test: the core's unit and flow tests (also
# under AddressSanitizer and UndefinedBehaviorSanitizer), the demo portal's
# tests and the display tests of the real launcher under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
# A warning fails CI: every preset is built with warnings as errors.
strict=-DZARVOK_WARNINGS_AS_ERRORS=ON
cmake --preset sanitize "$strict" >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

# A short run of each fuzz target over the core; the README has a longer one.
if command -v clang++ >/dev/null; then
  cmake --preset fuzz "$strict" >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  ctest --preset fuzz
fi

cmake --preset dev "$strict" >/dev/null
cmake --build --preset dev -j "$jobs"

# The display tests start a private Xvfb for every test, so they need no
# display of ours and leave nothing behind on one; they run side by side.
# A test that fails fails the run: none is run again.
ctest --preset dev -j "$jobs"
