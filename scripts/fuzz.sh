#!/usr/bin/env bash
# Fuzzes the readers of outside input (promotion catalogues, scene data, downloaded images) with libFuzzer.
# Configures build-fuzz/ with clang++-14, builds the fuzz_<target> programs, fuzzes each for FUZZ_SECONDS
# (default 60), then replays the kept corpus fuzz/corpus/<target>/ once. New inputs go to
# build-fuzz/corpus/<target>/; a crash, leak, time-out or broken check is saved under build-fuzz/findings/ and
# makes the script fail. Add such an input to fuzz/corpus/<target>/ once it is mended.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"
jobs="${FUZZ_JOBS:-$(nproc)}"
targets=(catalogue scene image)

mkdir -p "$build"
# -O1 with line tables, as the sanitized test build: quicker to build with the sanitizers than -O2 -g, and the
# reports still name files and lines.
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DPULP_TESTS=OFF \
  -DPULP_BENCH=OFF >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

# Headless, and every sanitizer report ends the run.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:symbolize=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp"

mkdir -p "$build/findings" "$build/logs"
failed=()
for target in "${targets[@]}"; do
  program="$build/fuzz/fuzz_$target"
  work="$build/corpus/$target"
  log="$build/logs/$target.log"
  mkdir -p "$work"
  # The first folder receives what the fuzzer finds; the kept corpus is only read.
  if "$program" -max_total_time="$seconds" -max_len=65536 -timeout=5 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$target-" "$work" "$root/fuzz/corpus/$target" \
    >"$log" 2>&1; then
    echo "fuzz $target: ${seconds} s, $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" |
      grep -o '[0-9]*$') runs, $(grep -o 'cov: [0-9]*' "$log" | tail -1), corpus $(ls "$work" | wc -l) new"
  else
    echo "fuzz $target: FAILED (log $log, input under $build/findings/)"
    tail -n 60 "$log"
    failed+=("$target")
  fi
  # The kept corpus is a regression test: every input runs once.
  if ! "$program" -runs=0 -timeout=5 -rss_limit_mb=2048 "$root/fuzz/corpus/$target" >"$log.replay" 2>&1; then
    echo "replay $target: FAILED (log $log.replay)"
    tail -n 60 "$log.replay"
    failed+=("$target-replay")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failures in ${failed[*]}"
  exit 1
fi
echo "fuzz: all targets clean"
