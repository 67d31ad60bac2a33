#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite. Its output ends with ctest's summary.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
# Tests run headless: no display, no sound device.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" --timeout 600
