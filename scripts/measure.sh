#!/usr/bin/env bash
# Measures what a benchmark cannot, on the game binary, and prints a short table:
# - process start to first drawn frame, headless (offscreen surface, the frame of a screenshot) and in a
#   window under Xvfb: a small preloaded library notes the wall time of the first frame handed to the
#   screen or to the PNG writer, counted from just before the program is started, and ends the process there;
# - peak resident memory through a whole autoplay of 100 levels, headless and in a window under Xvfb
#   (/usr/bin/time -v; installed from Debian's "time" package when missing).
# Every run uses a fresh data folder and --fast (the game time does not wait for the wall clock), so no figure
# holds a wait that the scenes ask for.
#
#   scripts/measure.sh [BUILD_DIR]     (default: build/, configured Release and built when pulp is missing)
# Environment: MEASURE_RUNS (start-up runs per set-up, default 5), MEASURE_LEVELS (default 100).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${MEASURE_RUNS:-5}"
levels="${MEASURE_LEVELS:-100}"
pulp="$build/src/pulp"

if [[ ! -x "$pulp" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j "$(nproc)" --target pulp >/dev/null
fi
# Two measuring tools from Debian: GNU time and the virtual X server.
missing=()
[[ -x /usr/bin/time ]] || missing+=(time)
command -v Xvfb >/dev/null || missing+=(xvfb)
if ((${#missing[@]})); then
  sudo=""
  [[ "$(id -u)" == 0 ]] || sudo=sudo
  ($sudo apt-get update -qq && $sudo apt-get install -y -qq "${missing[@]}") >/dev/null
fi

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The first-frame probe: the first SDL_RenderPresent (a window) or IMG_SavePNG (an offscreen screenshot)
# prints the milliseconds since PULP_T0 (ns since the epoch) and ends the process.
cat >"$work/firstframe.c" <<'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static void firstFrame(void) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const char* t0 = getenv("PULP_T0");
  const double ms = ((double)now.tv_sec * 1e9 + (double)now.tv_nsec - (t0 ? atof(t0) : 0)) / 1e6;
  fprintf(stderr, "first frame after %.1f ms\n", ms);
  fflush(stderr);
  _exit(0);
}
void SDL_RenderPresent(void* renderer) {
  (void)renderer;
  firstFrame();
}
int IMG_SavePNG(void* surface, const char* file) {
  (void)surface;
  (void)file;
  firstFrame();
  return 0;
}
EOF
gcc -shared -fPIC -O2 -o "$work/firstframe.so" "$work/firstframe.c"

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# Milliseconds from start to first frame, median of $runs runs of: pulp ARGS...
first_frame() {
  for ((i = 0; i < runs; ++i)); do
    rm -rf "$work/data" && mkdir -p "$work/data"
    env PULP_T0="$(date +%s%N)" LD_PRELOAD="$work/firstframe.so" "$pulp" --data-dir "$work/data" "$@" \
      2>&1 >/dev/null | sed -n 's/^first frame after \([0-9.]*\) ms$/\1/p'
  done | median
}

# Peak resident memory in MB of: pulp ARGS...
peak_memory() {
  rm -rf "$work/data" && mkdir -p "$work/data"
  /usr/bin/time -v -o "$work/time.txt" "$pulp" --data-dir "$work/data" "$@" >"$work/run.log" 2>&1 || {
    echo "pulp $* failed:" >&2
    tail -n 5 "$work/run.log" >&2
  }
  awk '/Maximum resident set size/ {printf "%.1f", $NF / 1024}' "$work/time.txt"
}

# A private X server for the windowed runs. A desktop's server keeps running with its window manager and
# panels connected, so a program starts against a server that is up; Xvfb on its own would reset each time
# the last program left and make the next one wait while it compiles its keymap again (-noreset keeps it up).
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 50; ++i)); do
  [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break
  sleep 0.1
done
if [[ ! -e "/tmp/.X11-unix/X${display#:}" ]]; then
  echo "measure: the virtual X server did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

export SDL_AUDIODRIVER=dummy
headless_start="$(first_frame --headless --fast --screenshot "$work/shot.png" --at 0.0167)"
window_start="$(DISPLAY="$display" first_frame --fast --seconds 1)"
headless_peak="$(peak_memory --headless --autoplay --fast --levels "$levels")"
window_peak="$(DISPLAY="$display" peak_memory --autoplay --fast --levels "$levels")"

within() { awk -v v="$1" -v t="$2" 'BEGIN {print (v != "" && v < t) ? "yes" : "NO"}'; }
echo "| figure | measured | target | met |"
echo "|---|---|---|---|"
echo "| start to first frame, headless (median of $runs) | ${headless_start} ms | under 100 ms | $(within "$headless_start" 100) |"
echo "| start to first frame, window under Xvfb (median of $runs) | ${window_start} ms | under 100 ms | $(within "$window_start" 100) |"
echo "| peak resident memory, autoplay of $levels levels, headless | ${headless_peak} MB | under 40 MB | $(within "$headless_peak" 40) |"
echo "| peak resident memory, autoplay of $levels levels, window under Xvfb | ${window_peak} MB | under 60 MB | $(within "$window_peak" 60) |"
