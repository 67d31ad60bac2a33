#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite; its output ends with ctest's summary.
#
# One build serves the tests: the whole project with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-test/), so every test, the short autoplay among them, also checks memory and undefined behaviour, and
# any report fails it. Before it, the fuzz targets run briefly (FUZZ_SECONDS each, default 10; 0 skips them).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TEST_BUILD_DIR:-$root/build-test}"
jobs="$(nproc)"
"$root/scripts/setup.sh" --deps-only

# Tests run headless (no display, no sound device) and talk only to local servers: never through a proxy.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export no_proxy="127.0.0.1,localhost${no_proxy:+,$no_proxy}" NO_PROXY="127.0.0.1,localhost${NO_PROXY:+,$NO_PROXY}"

if [ "${FUZZ_SECONDS:-10}" != "0" ]; then
  FUZZ_SECONDS="${FUZZ_SECONDS:-10}" "$root/scripts/fuzz.sh"
fi

# -O1 with line tables: with both sanitizers g++ builds -O2 -g about three times slower, and -O1 keeps the
# instrumented tests fast. The sanitizers make g++'s maybe-uninitialized analysis report library code that is
# fine, so that one warning is off in this build.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPULP_SANITIZE=address,undefined \
  -DPULP_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG -Wno-maybe-uninitialized" >/dev/null
cmake --build "$build" -j "$jobs"

# Every report stops the program with a non-zero status. Leaks are checked in the unit tests; what the graphics,
# display and audio libraries keep until exit is suppressed (whole game runs turn leak checks off themselves).
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 900
