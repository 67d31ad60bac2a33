#!/usr/bin/env bash
# Builds pulp_bench (Release) and runs every benchmark on one core with short timings, then prints a short
# report: each benchmark's median (or its single run) and counters; then scripts/measure.sh on the same build
# (start-up to the first frame and peak memory, headless and in a window). A few minutes in all.
#
#   scripts/bench.sh [BUILD_DIR] [FILTER]   (defaults: build-bench/, every benchmark)
# Environment: BENCH_CORE (the core to pin to, default 2, or the last one on a smaller machine),
# BENCH_MIN_TIME (seconds per repetition, default 0.05), BENCH_MEASURE (0: no start-up and memory figures).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
filter="${2:-.}"
min_time="${BENCH_MIN_TIME:-0.05}"
cores="$(nproc)"
core="${BENCH_CORE:-$((cores > 2 ? 2 : cores - 1))}"

mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$cores" --target pulp_bench >"$build/build.log" 2>&1 ||
  { tail -n 40 "$build/build.log"; exit 1; }

out="$build/bench-results.json"
# The game logs as it plays; the report below is read from the JSON file.
SDL_AUDIODRIVER=dummy taskset -c "$core" "$build/bench/pulp_bench" --benchmark_filter="$filter" \
  --benchmark_min_time="$min_time" --benchmark_out="$out" --benchmark_out_format=json >"$build/bench.log" 2>&1 ||
  { tail -n 40 "$build/bench.log"; exit 1; }

echo "pulp_bench on core $core of $(nproc): $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
python3 - "$out" <<'EOF'
import json, sys
data = json.load(open(sys.argv[1]))
skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations", "real_time",
        "cpu_time", "time_unit", "aggregate_name", "aggregate_unit", "family_index", "per_family_instance_index"}
print(f"{'benchmark':<50} {'median':>12}  counters")
for b in data["benchmarks"]:
    if b.get("error_occurred"):
        print(f"{b['run_name']:<50} {'skipped':>12}  {b.get('error_message', '')}")
        continue
    if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
        continue
    counters = " ".join(f"{k}={v:.4g}" for k, v in b.items() if k not in skip and isinstance(v, (int, float)))
    print(f"{b['run_name']:<50} {b['real_time']:>9.3f} {b['time_unit']:<2}  {counters}")
EOF

# What a benchmark cannot time (start-up to the first frame, peak memory of a whole autoplay), on the same
# Release build. BENCH_MEASURE=0 leaves it out.
if [[ "${BENCH_MEASURE:-1}" != 0 ]]; then
  echo
  bash "$root/scripts/measure.sh" "$build"
fi
