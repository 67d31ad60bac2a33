#pragma once

namespace pulp {

/// The game clock: advanced in fixed steps of 1/60 s, whatever the wall clock does.
namespace Clock {
/// Game time in seconds since the engine started.
double time();
/// Frames run so far.
long long frame();
/// Length of one frame in seconds (1/60).
constexpr double kStep = 1.0 / 60.0;
}  // namespace Clock

}  // namespace pulp
