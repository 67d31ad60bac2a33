/*
 * Generates and shapes raw sample buffers: noise and filters work one sample at a time and carry
 * state between calls, while tones are added on top of what a buffer already holds. Mixed sums may
 * therefore exceed full scale until they are normalised. Fades and normalising work in place on a
 * whole buffer, so they belong after the mixing they are meant to cover.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace sounds {

int samplesFor(double seconds) {
  return static_cast<int>(std::lround(seconds * kSampleRate));
}

double midiToHz(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

float Noise::next() {
  // Zero would stay zero through these shifts, which is why the constructor replaces a zero seed.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 7;
  state_ ^= state_ << 17;
  // Top 24 bits give an exact float in [0, 1).
  const float unit = static_cast<float>(state_ >> 40) / 16777216.0f;
  return unit * 2.0f - 1.0f;
}

double Noise::uniform(double lo, double hi) {
  return lo + (hi - lo) * (next() * 0.5 + 0.5);
}

// Leaves the delayed samples alone, so a sweep can retune between samples without restarting the
// filter. The clamp keeps the frequency between 10 and 19845 Hz; q must be above zero because it
// divides.
void Biquad::tune(double hz, double q) {
  hz = std::clamp(hz, 10.0, kSampleRate * 0.45);
  const double w0 = 2.0 * kPi * hz / kSampleRate;
  const double alpha = std::sin(w0) / (2.0 * q);
  const double cosw = std::cos(w0);
  double b0 = 0, b1 = 0, b2 = 0;
  switch (kind_) {
    case Kind::LowPass:
      b0 = (1 - cosw) / 2;
      b1 = 1 - cosw;
      b2 = (1 - cosw) / 2;
      break;
    case Kind::HighPass:
      b0 = (1 + cosw) / 2;
      b1 = -(1 + cosw);
      b2 = (1 + cosw) / 2;
      break;
    case Kind::BandPass:
      b0 = alpha;
      b1 = 0;
      b2 = -alpha;
      break;
  }
  const double a0 = 1 + alpha;
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = -2 * cosw / a0;
  a2_ = (1 - alpha) / a0;
}

float Biquad::process(float x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

void addTone(Samples& out, long start, const ToneSpec& tone, bool wrap) {
  const int length = samplesFor(tone.seconds);
  // At least one sample, so even a zero attack starts from silence.
  const int attack = std::max(1, samplesFor(tone.attack));
  const int release = std::max(1, samplesFor(tone.release));
  const long size = static_cast<long>(out.size());
  static const std::vector<Partial> kSine{{1.0, 1.0, 1.0}};
  const std::vector<Partial>& partials = tone.partials.empty() ? kSine : tone.partials;
  std::vector<double> phases(partials.size(), 0.0);
  const double nyquistGuard = kSampleRate * 0.45;
  for (int i = 0; i < length; ++i) {
    long index = start + i;
    if (wrap) {
      // C++ remainders keep the sign, so size is added back: index -1 becomes size - 1. Wrapping
      // needs a non-empty buffer.
      index = ((index % size) + size) % size;
    } else if (index < 0 || index >= size) {
      continue;
    }
    const double t = static_cast<double>(i) / kSampleRate;
    double level = tone.gain;
    if (i < attack) level *= 0.5 - 0.5 * std::cos(kPi * i / attack);
    if (i > length - release) level *= 0.5 - 0.5 * std::cos(kPi * (length - i) / release);
    double bend = 1.0;
    if (tone.vibratoCents > 0 && t > tone.vibratoDelay) {
      const double depth = std::min(1.0, (t - tone.vibratoDelay) / 0.15) * tone.vibratoCents;
      // 1200 cents make an octave, so a depth of 12 swings the pitch by about 0.7 percent either
      // way.
      bend = std::pow(2.0, depth * std::sin(2 * kPi * tone.vibratoHz * t) / 1200.0);
    }
    double sample = 0;
    for (std::size_t p = 0; p < partials.size(); ++p) {
      const Partial& partial = partials[p];
      const double hz = tone.hz * partial.ratio * bend;
      if (hz >= nyquistGuard) continue;
      // Summing the phase keeps the wave unbroken while vibrato changes its frequency.
      phases[p] += 2 * kPi * hz / kSampleRate;
      // A decay of 0.16 s with a scale of 2 gives that partial a time constant of 0.08 s.
      const double envelope = tone.decay > 0 ? std::exp(-t * partial.decayScale / tone.decay) : 1.0;
      sample += partial.gain * envelope * std::sin(phases[p]);
    }
    out[static_cast<std::size_t>(index)] += static_cast<float>(sample * level);
  }
}

std::vector<Partial> sawPartials(int count) {
  std::vector<Partial> partials;
  for (int n = 1; n <= count; ++n) partials.push_back({double(n), 1.0 / n, 1.0 + 0.15 * (n - 1)});
  return partials;
}

std::vector<Partial> squarePartials(int count) {
  std::vector<Partial> partials;
  // Odd harmonics only: a count of 3 gives 1, 3 and 5. A count of zero gives an empty list, which
  // addTone plays as a sine.
  for (int n = 1; n <= count * 2; n += 2) partials.push_back({double(n), 1.0 / n, 1.0 + 0.2 * (n - 1)});
  return partials;
}

std::vector<Partial> bellPartials() {
  // Inharmonic ratios of a small struck bar; upper partials die away first.
  return {{1.0, 1.0, 1.0}, {2.76, 0.45, 2.2}, {5.40, 0.22, 3.5}, {8.93, 0.10, 5.0}};
}

void fadeEdges(Samples& out, double attack, double release) {
  const int n = static_cast<int>(out.size());
  // Capped at the buffer length, so short buffers take overlapping fades and an empty one is left
  // untouched.
  const int a = std::min(n, std::max(1, samplesFor(attack)));
  const int r = std::min(n, std::max(1, samplesFor(release)));
  for (int i = 0; i < a; ++i) out[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / a));
  // The very last sample lands on zero.
  for (int i = 0; i < r; ++i) out[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / r));
}

float peakOf(const Samples& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

void normalise(Samples& samples, double peakDbfs) {
  const float peak = peakOf(samples);
  // Silence has no peak to scale from and would divide by zero.
  if (peak <= 0) return;
  const float gain = static_cast<float>(std::pow(10.0, peakDbfs / 20.0) / peak);
  for (float& s : samples) s *= gain;
}

}  // namespace sounds
