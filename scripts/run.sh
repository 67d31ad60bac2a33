#!/usr/bin/env bash
# Sets everything up, builds, and runs the game: in a window when there is a display, otherwise the bot plays
# every level headless and faster than real time. Extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD_DIR/src/pulp" "$@"
else
  exec "$BUILD_DIR/src/pulp" --headless --autoplay --fast "$@"
fi
