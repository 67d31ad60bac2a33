#include "Effects.h"

#include <algorithm>
#include <cmath>

namespace sounds {

namespace {

Samples silence(double seconds) {
  return Samples(static_cast<std::size_t>(samplesFor(seconds)), 0.0f);
}

double secondsAt(std::size_t i) {
  return static_cast<double>(i) / kSampleRate;
}

// Smooth 0..1 ramp between two times.
double ramp(double t, double from, double to) {
  const double x = std::clamp((t - from) / (to - from), 0.0, 1.0);
  return x * x * (3 - 2 * x);
}

// A short sine whose pitch glides from `fromHz` to `toHz`: a water bubble or a plop.
void addChirp(Samples& out, long start, double fromHz, double toHz, double seconds, double gain) {
  const int n = samplesFor(seconds);
  double phase = 0;
  for (int i = 0; i < n && start + i < static_cast<long>(out.size()); ++i) {
    if (start + i < 0) continue;
    const double x = static_cast<double>(i) / n;
    const double hz = fromHz * std::pow(toHz / fromHz, x);
    phase += 2 * kPi * hz / kSampleRate;
    const double envelope = std::sin(kPi * x) * std::exp(-3 * x);
    out[static_cast<std::size_t>(start + i)] += static_cast<float>(gain * envelope * std::sin(phase));
  }
}

ToneSpec bell(double hz, double seconds, double gain) {
  ToneSpec tone;
  tone.hz = hz;
  tone.seconds = seconds;
  tone.attack = 0.002;
  tone.decay = seconds * 0.35;
  tone.release = 0.05;
  tone.gain = gain;
  tone.partials = bellPartials();
  return tone;
}

}  // namespace

Samples renderClick() {
  Samples out = silence(0.07);
  // A woody tock: a falling sine body and a tiny bright tick on top.
  double phase = 0;
  Noise noise(21);
  Biquad tick(Biquad::Kind::BandPass, 4200, 1.5);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = secondsAt(i);
    phase += 2 * kPi * (700 + 900 * std::exp(-t / 0.006)) / kSampleRate;
    out[i] = static_cast<float>(0.8 * std::sin(phase) * std::exp(-t / 0.014));
    out[i] += static_cast<float>(0.5 * tick.process(noise.next()) * std::exp(-t / 0.003));
  }
  fadeEdges(out, 0.0025, 0.02);
  return out;
}

Samples renderPop() {
  Samples out = silence(0.22);
  // A plop as the piece hits the juice, over a soft thud.
  addChirp(out, 0, 320, 980, 0.09, 0.9);
  ToneSpec thud;
  thud.hz = 120;
  thud.seconds = 0.2;
  thud.attack = 0.003;
  thud.decay = 0.05;
  thud.gain = 0.5;
  thud.partials = {{1, 1, 1}, {2.1, 0.3, 2}};
  addTone(out, samplesFor(0.01), thud);
  fadeEdges(out, 0.002, 0.05);
  return out;
}

Samples renderBlender() {
  Samples out = silence(2.6);
  Noise noise(31);
  Biquad whoosh(Biquad::Kind::BandPass, 900, 0.8);
  Biquad grit(Biquad::Kind::BandPass, 3200, 2.0);
  Biquad body(Biquad::Kind::LowPass, 2400, 0.7);
  double phase = 0;
  const double total = secondsAt(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = secondsAt(i);
    // The motor spins up, hums with a little wobble as the blades catch fruit, then spins down.
    const double speed = ramp(t, 0.0, 0.45) * (1.0 - 0.55 * ramp(t, total - 0.45, total));
    const double wobble = 1.0 + 0.025 * std::sin(2 * kPi * 3.1 * t) + 0.015 * std::sin(2 * kPi * 7.3 * t);
    const double hz = (38 + 82 * speed) * wobble;
    phase += 2 * kPi * hz / kSampleRate;
    double motor = 0;
    for (int n = 1; n <= 24; ++n) {
      if (hz * n > 9000) break;
      // A buzzy saw with a formant near the 7th harmonic: the whine of a small motor.
      const double formant = 1.0 + 1.6 * std::exp(-std::pow((n - 7) / 2.0, 2));
      motor += formant * std::sin(n * phase) / n;
    }
    const float chop = static_cast<float>(0.6 + 0.4 * std::sin(phase * 2));
    whoosh.tune(500 + 900 * speed, 0.8);
    const float air = whoosh.process(noise.next()) * chop;
    const float rattle = grit.process(noise.next()) * static_cast<float>(0.5 + 0.5 * std::sin(phase * 4));
    const double level = 0.2 + 0.8 * speed;
    out[i] = body.process(static_cast<float>(level * (0.32 * motor + 0.9 * air + 0.25 * rattle)));
  }
  fadeEdges(out, 0.12, 0.3);
  return out;
}

Samples renderJug() {
  Samples out = silence(2.0);
  Noise noise(41);
  // Two band-passes in a row give the stream a wet, narrow note instead of a hiss.
  Biquad stream1(Biquad::Kind::BandPass, 600, 2.0);
  Biquad stream2(Biquad::Kind::BandPass, 600, 2.0);
  const double total = secondsAt(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = secondsAt(i);
    // The jug's air column shortens as it fills, so the stream's note rises.
    const double centre = 480 + 620 * (t / total);
    stream1.tune(centre, 2.0);
    stream2.tune(centre * 1.05, 2.0);
    const double flow = ramp(t, 0.0, 0.15) * (1.0 - ramp(t, total - 0.35, total));
    const double wobble = 0.75 + 0.25 * std::sin(2 * kPi * 11 * t) * std::sin(2 * kPi * 3.7 * t);
    out[i] = static_cast<float>(flow * wobble * 2.2 * stream2.process(stream1.process(noise.next())));
  }
  // Bubbles glug up through the juice; each rises in pitch, and they get higher as the jug fills.
  double t = 0.06;
  while (t < total - 0.3) {
    const double fill = t / total;
    const double hz = noise.uniform(260, 520) * (1.0 + 0.9 * fill);
    addChirp(out, samplesFor(t), hz, hz * noise.uniform(1.6, 2.2), noise.uniform(0.035, 0.065),
             noise.uniform(0.45, 0.8));
    t += noise.uniform(0.05, 0.11);
  }
  Biquad soften(Biquad::Kind::LowPass, 3500, 0.7);
  for (float& sample : out) sample = soften.process(sample);
  fadeEdges(out, 0.05, 0.2);
  return out;
}

Samples renderDrink() {
  Samples out = silence(1.5);
  Noise noise(51);
  Biquad slurp(Biquad::Kind::BandPass, 1000, 3.0);
  Biquad air(Biquad::Kind::BandPass, 2500, 1.0);
  // Three sips through the straw, each a fluttering suck that ends in a gulp.
  const double sips[3][2] = {{0.02, 0.42}, {0.5, 0.92}, {1.0, 1.42}};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = secondsAt(i);
    double level = 0;
    double progress = 0;
    for (const auto& sip : sips) {
      if (t >= sip[0] && t < sip[1]) {
        progress = (t - sip[0]) / (sip[1] - sip[0]);
        level = std::sin(kPi * progress);
      }
    }
    const double flutter = 0.55 + 0.45 * std::sin(2 * kPi * (22 + 8 * progress) * t);
    slurp.tune(700 + 900 * progress + 150 * std::sin(2 * kPi * 9 * t), 3.0);
    const float wet = slurp.process(noise.next());
    const float breath = air.process(noise.next());
    out[i] = static_cast<float>(level * (flutter * 1.2 * wet + 0.25 * breath));
  }
  for (const auto& sip : sips) addChirp(out, samplesFor(sip[1] - 0.05), 420, 170, 0.09, 0.45);
  Biquad soften(Biquad::Kind::LowPass, 4200, 0.7);
  for (float& sample : out) sample = soften.process(sample);
  fadeEdges(out, 0.01, 0.05);
  return out;
}

Samples renderCoins() {
  Samples out = silence(1.1);
  Noise noise(61);
  // The first coin rings the classic two-note step, then a shower of smaller coins.
  addTone(out, 0, bell(midiToHz(95), 0.12, 0.5));
  addTone(out, samplesFor(0.07), bell(midiToHz(100), 0.6, 0.6));
  constexpr int kShower[] = {88, 91, 93, 96, 98, 100, 103};
  double t = 0.12;
  for (int k = 0; k < 9; ++k) {
    const int note = kShower[static_cast<int>(noise.uniform(0, 7)) % 7];
    addTone(out, samplesFor(t), bell(midiToHz(note), 0.4, noise.uniform(0.18, 0.32)));
    t += noise.uniform(0.04, 0.08);
  }
  fadeEdges(out, 0.002, 0.15);
  return out;
}

Samples renderBuy() {
  Samples out = silence(1.0);
  // A rising major arpeggio (C E G C) and a held top note: a cheerful "ka-ching".
  constexpr int kNotes[] = {72, 76, 79, 84};
  for (int k = 0; k < 4; ++k) {
    ToneSpec tone = bell(midiToHz(kNotes[k]), k == 3 ? 0.85 : 0.35, 0.5);
    tone.partials = {{1, 1, 1}, {2, 0.35, 1.5}, {3, 0.15, 2}, {4.2, 0.1, 3}};
    addTone(out, samplesFor(0.075 * k), tone);
  }
  addTone(out, samplesFor(0.3), bell(midiToHz(96), 0.6, 0.22));
  Noise noise(71);
  Biquad shimmer(Biquad::Kind::HighPass, 6000, 0.7);
  const std::size_t from = static_cast<std::size_t>(samplesFor(0.28));
  for (std::size_t i = from; i < out.size(); ++i) {
    const double t = secondsAt(i - from);
    out[i] += static_cast<float>(0.07 * shimmer.process(noise.next()) * std::min(1.0, t / 0.003) *
                                 std::exp(-t / 0.06));
  }
  fadeEdges(out, 0.002, 0.2);
  return out;
}

Samples renderReward() {
  Samples out = silence(1.7);
  // A short fanfare (G C E, then a held C major chord) with a glissando of sparkles above it.
  const int lead[] = {67, 72, 76};
  for (int k = 0; k < 3; ++k) {
    ToneSpec tone;
    tone.hz = midiToHz(lead[k]);
    tone.seconds = 0.16;
    tone.attack = 0.006;
    tone.decay = 0.5;
    tone.release = 0.04;
    tone.gain = 0.32;
    tone.partials = squarePartials(6);
    addTone(out, samplesFor(0.12 * k), tone);
  }
  for (int midi : {72, 76, 79, 84}) {
    ToneSpec chord;
    chord.hz = midiToHz(midi);
    chord.seconds = 1.3;
    chord.attack = 0.01;
    chord.decay = 0.9;
    chord.release = 0.35;
    chord.gain = 0.16;
    chord.vibratoHz = 5;
    chord.vibratoCents = 10;
    chord.vibratoDelay = 0.2;
    chord.partials = squarePartials(5);
    addTone(out, samplesFor(0.36), chord);
  }
  for (int k = 0; k < 10; ++k) {
    addTone(out, samplesFor(0.4 + 0.045 * k), bell(midiToHz(84 + 2 * k - (k / 3)), 0.5, 0.12));
  }
  fadeEdges(out, 0.003, 0.3);
  return out;
}

}  // namespace sounds
