#pragma once
#include <benchmark/benchmark.h>

#include <chrono>

// Two steps of the same bodies taken in turns, each iteration: `bare` (the physics world alone) and then
// `whole` (the engine's whole step), so that both see the same state on the same machine moment. The timed
// figure (manual time) is the whole step; counters bare_us, engine_us and ratio compare the two.
template <class Bare, class Whole>
void timeStepsInTurns(benchmark::State& state, Bare bare, Whole whole) {
  using Clock = std::chrono::steady_clock;
  Clock::duration bareTime{}, wholeTime{};
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    bare();
    const Clock::time_point t1 = Clock::now();
    whole();
    const Clock::time_point t2 = Clock::now();
    bareTime += t1 - t0;
    wholeTime += t2 - t1;
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
  }
  const double n = static_cast<double>(state.iterations());
  const double bareUs = std::chrono::duration<double, std::micro>(bareTime).count() / n;
  const double engineUs = std::chrono::duration<double, std::micro>(wholeTime).count() / n;
  state.counters["bare_us"] = bareUs;
  state.counters["engine_us"] = engineUs;
  state.counters["ratio"] = bareUs > 0 ? engineUs / bareUs : 0;
}
