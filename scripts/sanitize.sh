#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs the
# whole test suite there. Any sanitizer report (memory error, undefined behaviour, leak) fails its test and so
# the script. SANITIZE_BUILD_DIR moves the build folder, SANITIZE_JOBS sets the parallelism (default: all
# cores). Needs the packages of scripts/setup.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SANITIZE_BUILD_DIR:-$root/build-asan}"
jobs="${SANITIZE_JOBS:-$(nproc)}"
started=$SECONDS

# -O1 with line tables only: with both sanitizers g++ compiles -O2 -g about three times slower, and -O1 keeps
# the instrumented tests fast enough. Reports still name file and line. The sanitizers' checks make g++'s
# maybe-uninitialized analysis report library code that is fine (std::regex), so that one warning is off here.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPULP_SANITIZE=address,undefined \
  -DPULP_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG -Wno-maybe-uninitialized" >/dev/null
cmake --build "$build" -j "$jobs"
built=$SECONDS

# Every report stops the program with a non-zero status. Leaks are checked in the unit tests; allocations
# that the graphics, display and audio libraries keep until exit are suppressed.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
# Tests run headless and talk only to local servers.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export no_proxy="127.0.0.1,localhost${no_proxy:+,$no_proxy}" NO_PROXY="127.0.0.1,localhost${NO_PROXY:+,$NO_PROXY}"

(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 600)
tested=$SECONDS

# ---- autoplay run: a short headless game under the sanitizers goes here -------------------------------
# Whole game runs keep leak detection off (the display and audio libraries hold memory until exit), e.g.
#   ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" "$build/src/pulp" --headless --fast --seconds 120 \
#     --data-dir "$(mktemp -d)"
# ---- end of the autoplay run ------------------------------------------------------------------------------

echo "sanitize: build $((built - started)) s, tests $((tested - built)) s, total $((SECONDS - started)) s" \
  "on $jobs cores"
