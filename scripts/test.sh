#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite. Its output ends with ctest's summary.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
# Tests run headless: no display, no sound device.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The local test servers are on 127.0.0.1: never send them through a proxy the machine may have set.
export no_proxy="127.0.0.1,localhost${no_proxy:+,$no_proxy}" NO_PROXY="127.0.0.1,localhost${NO_PROXY:+,$NO_PROXY}"
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" --timeout 600
