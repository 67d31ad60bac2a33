// Small building blocks for the sound generator: a seeded noise source, a biquad filter, and band-limited
// tones built from sine partials, so nothing aliases and every run writes the same bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace sounds {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<float>;

/// Samples in `seconds` at kSampleRate, rounded to the nearest sample.
int samplesFor(double seconds);

/// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
double midiToHz(double note);

/// White noise in [-1, 1] from a fixed seed (xorshift), identical on every platform.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed == 0 ? 0x9E3779B97F4A7C15ull : seed) {}
  float next();
  /// Uniform in [lo, hi).
  double uniform(double lo, double hi);

 private:
  std::uint64_t state_;
};

/// Second-order filter (low-pass, high-pass or band-pass); coefficients may change per sample for sweeps.
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };
  Biquad(Kind kind, double hz, double q) : kind_(kind) { tune(hz, q); }
  void tune(double hz, double q);
  float process(float x);

 private:
  Kind kind_;
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// One partial of a tone: frequency multiple, gain, and how much faster than the tone it decays.
struct Partial {
  double ratio = 1.0;
  double gain = 1.0;
  double decayScale = 1.0;
};

/// A struck or plucked tone: partials above Nyquist are dropped.
struct ToneSpec {
  double hz = 440.0;
  double seconds = 0.3;   // length of the rendered note, tail included
  double attack = 0.004;  // seconds to full level
  double decay = 0.25;    // seconds for the level to fall by 1/e (0 = held)
  double release = 0.03;  // fade at the end of `seconds`
  double gain = 1.0;
  double vibratoHz = 0.0;         // pitch wobble rate
  double vibratoCents = 0.0;      // pitch wobble depth
  double vibratoDelay = 0.1;      // seconds before the wobble starts
  std::vector<Partial> partials;  // none: a pure sine
};

/// Adds a tone into `out` starting at sample `start`; with `wrap` the tail wraps round to the beginning, so a
/// loop rendered this way is continuous across its seam.
void addTone(Samples& out, long start, const ToneSpec& tone, bool wrap = false);

/// Partials of common timbres.
std::vector<Partial> sawPartials(int count);
std::vector<Partial> squarePartials(int count);
std::vector<Partial> bellPartials();

/// Fades `out` in over `attack` seconds and out over `release` seconds (raised cosine, so no click).
void fadeEdges(Samples& out, double attack, double release);

/// Largest absolute sample value.
float peakOf(const Samples& samples);

/// Scales `samples` so that their peak is `peakDbfs` (a negative dBFS figure).
void normalise(Samples& samples, double peakDbfs);

}  // namespace sounds
