/*
 * Builds a twelve-bar loop by summing synthesised drums, bass, chords and melody into one
 * fixed-length buffer that starts at zero. Tables hold the harmony and tune, and one helper turns
 * a bar and a sixteenth into a sample position. Whatever runs past the end is added back at the
 * start, which is why the finished mix gets no fades. Nothing here limits the sum, so the gains
 * only set the balance between layers.
 */
#include "MusicLoop.h"

#include <array>
#include <cmath>

namespace sounds {

namespace {

// The division is exact: 21000 samples a beat give 5250 a sixteenth and 84000 a bar, so positions
// never drift.
constexpr int kSixteenth = kMusicSamplesPerBeat / 4;
constexpr int kBar = kMusicSamplesPerBeat * 4;
constexpr double kSixteenthSeconds = static_cast<double>(kSixteenth) / kSampleRate;

struct Chord {
  int root;  // bass note (MIDI)
  std::array<int, 3> voicing;
};

// C, G, Am, F / C, G, F, G / Am, F, C, G: the last bar leads straight back into the first.
constexpr std::array<Chord, 12> kChords{{
    {36, {60, 64, 67}},
    {43, {59, 62, 67}},
    {45, {60, 64, 69}},
    {41, {60, 65, 69}},
    {36, {60, 64, 67}},
    {43, {59, 62, 67}},
    {41, {60, 65, 69}},
    {43, {59, 62, 67}},
    {45, {60, 64, 69}},
    {41, {60, 65, 69}},
    {36, {60, 64, 67}},
    {43, {59, 62, 67}},
}};

struct Note {
  int bar;
  int step;    // sixteenth within the bar
  int length;  // in sixteenths
  int midi;
};

// Gaps are rests, such as the first two steps of bar 8. Step plus length stays within 16, so a
// note ends by its bar line and only its echo can cross it.
constexpr Note kMelody[] = {
    {0, 0, 2, 76},  {0, 2, 2, 79},   {0, 4, 3, 84},   {0, 8, 2, 79},   {0, 10, 2, 76}, {0, 12, 4, 79},
    {1, 0, 2, 74},  {1, 2, 2, 79},   {1, 4, 3, 83},   {1, 8, 2, 81},   {1, 10, 2, 79}, {1, 12, 4, 74},
    {2, 0, 2, 72},  {2, 2, 2, 76},   {2, 4, 3, 81},   {2, 8, 2, 79},   {2, 10, 2, 76}, {2, 12, 4, 81},
    {3, 0, 2, 81},  {3, 2, 2, 79},   {3, 4, 2, 77},   {3, 6, 2, 76},   {3, 8, 2, 77},  {3, 10, 2, 81},
    {3, 12, 4, 84}, {4, 0, 2, 76},   {4, 2, 2, 79},   {4, 4, 3, 84},   {4, 8, 2, 86},  {4, 10, 2, 84},
    {4, 12, 4, 79}, {5, 0, 2, 83},   {5, 2, 2, 81},   {5, 4, 3, 79},   {5, 8, 2, 74},  {5, 10, 2, 79},
    {5, 12, 4, 83}, {6, 0, 3, 84},   {6, 4, 2, 81},   {6, 6, 2, 77},   {6, 8, 2, 81},  {6, 10, 2, 84},
    {6, 12, 4, 81}, {7, 0, 6, 79},   {7, 8, 2, 77},   {7, 10, 2, 76},  {7, 12, 4, 74}, {8, 2, 2, 76},
    {8, 4, 2, 81},  {8, 6, 2, 83},   {8, 8, 4, 84},   {8, 12, 2, 83},  {8, 14, 2, 81}, {9, 0, 4, 81},
    {9, 4, 2, 79},  {9, 6, 2, 77},   {9, 8, 4, 81},   {9, 12, 4, 84},  {10, 0, 4, 79}, {10, 4, 2, 76},
    {10, 6, 2, 79}, {10, 8, 4, 84},  {10, 12, 4, 88}, {11, 0, 4, 86},  {11, 4, 2, 83}, {11, 6, 2, 79},
    {11, 8, 2, 81}, {11, 10, 2, 83}, {11, 12, 2, 86}, {11, 14, 2, 83},
};

long at(int bar, int step) {
  return static_cast<long>(bar) * kBar + static_cast<long>(step) * kSixteenth;
}

// Adds a one-shot drum hit, wrapping round the loop.
void addHit(Samples& out, long start, const Samples& hit, float gain) {
  // The remainder moves late samples to the front: the clap on step 15 of bar 11 starts at 1002750
  // and is 8820 long, so its last 3570 samples land at the start. Needs a non-negative start and a
  // non-empty loop.
  const long size = static_cast<long>(out.size());
  for (std::size_t i = 0; i < hit.size(); ++i) out[(start + static_cast<long>(i)) % size] += hit[i] * gain;
}

Samples kick() {
  Samples s(samplesFor(0.22));
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // The pitch falls from 158 Hz towards 48 Hz, so the phase is summed step by step; time
    // multiplied by the current frequency would bend the sweep wrongly.
    phase += 2 * kPi * (48.0 + 110.0 * std::exp(-t / 0.035)) / kSampleRate;
    s[i] = static_cast<float>(std::sin(phase) * std::exp(-t / 0.09));
  }
  fadeEdges(s, 0.002, 0.02);
  return s;
}

// Taking the filter by value gives each hit its own delay state, and the fixed seed repeats the
// same noise on every render.
Samples noiseHit(std::uint64_t seed, Biquad filter, double seconds, double decay) {
  Noise noise(seed);
  Samples s(samplesFor(seconds));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    s[i] = filter.process(noise.next()) * static_cast<float>(std::exp(-t / decay));
  }
  fadeEdges(s, 0.001, 0.01);
  return s;
}

Samples clap() {
  Samples s = noiseHit(7, Biquad(Biquad::Kind::BandPass, 1600, 0.9), 0.2, 0.06);
  ToneSpec body;
  body.hz = 190;
  body.seconds = 0.12;
  body.decay = 0.035;
  body.gain = 0.35;
  addTone(s, 0, body);
  return s;
}

void addDrums(Samples& out) {
  const Samples kickHit = kick();
  const Samples clapHit = clap();
  const Samples hat = noiseHit(11, Biquad(Biquad::Kind::HighPass, 7500, 0.7), 0.08, 0.018);
  const Samples shaker = noiseHit(13, Biquad(Biquad::Kind::BandPass, 5200, 1.2), 0.08, 0.03);
  for (int bar = 0; bar < 12; ++bar) {
    addHit(out, at(bar, 0), kickHit, 0.75f);
    addHit(out, at(bar, 8), kickHit, 0.7f);
    if (bar % 4 == 3) addHit(out, at(bar, 10), kickHit, 0.5f);
    addHit(out, at(bar, 4), clapHit, 0.32f);
    if (bar == 11) {
      // A little roll that hands the last bar back to the first.
      for (int step = 12; step < 16; ++step) addHit(out, at(bar, step), clapHit, 0.14f + 0.05f * (step - 12));
    } else {
      addHit(out, at(bar, 12), clapHit, 0.32f);
    }
    for (int step = 0; step < 16; ++step) {
      if (step % 2 == 0)
        addHit(out, at(bar, step), hat, step % 4 == 2 ? 0.16f : 0.09f);
      else
        addHit(out, at(bar, step), shaker, 0.05f);
    }
  }
}

void addBass(Samples& out) {
  // Pairs of step and semitones above the root: in bar 0, root 36 gives 36, 36, 48, 36, 43 and 48.
  constexpr std::array<std::pair<int, int>, 6> kPattern{{{0, 0}, {3, 0}, {6, 12}, {8, 0}, {11, 7}, {14, 12}}};
  for (int bar = 0; bar < 12; ++bar) {
    for (const auto& [step, offset] : kPattern) {
      ToneSpec tone;
      tone.hz = midiToHz(kChords[bar].root + offset);
      // At 2.6 sixteenths, the note on step 14 rings 0.6 of a step into the next bar.
      tone.seconds = kSixteenthSeconds * 2.6;
      tone.attack = 0.006;
      tone.decay = 0.16;
      tone.release = 0.04;
      tone.gain = 0.34;
      tone.partials = {{1, 1, 1}, {2, 0.4, 1.6}, {3, 0.18, 2.2}, {4, 0.06, 3}};
      addTone(out, at(bar, step), tone, true);
    }
  }
}

void addChords(Samples& out) {
  for (int bar = 0; bar < 12; ++bar) {
    // Off-beat plucks give the bounce.
    for (int step = 2; step < 16; step += 4) {
      for (int midi : kChords[bar].voicing) {
        ToneSpec tone;
        tone.hz = midiToHz(midi);
        tone.seconds = 0.22;
        tone.attack = 0.002;
        tone.decay = 0.09;
        tone.release = 0.04;
        tone.gain = 0.085;
        tone.partials = {{1, 1, 1}, {4, 0.22, 3}, {10, 0.04, 6}};
        addTone(out, at(bar, step), tone, true);
      }
    }
    // A soft held pad underneath, one bar long.
    for (int midi : kChords[bar].voicing) {
      ToneSpec pad;
      pad.hz = midiToHz(midi - 12);
      // The extra 0.15 s centres the 0.3 s release on the bar line, so the old chord fades while
      // the next one swells.
      pad.seconds = static_cast<double>(kBar) / kSampleRate + 0.15;
      pad.attack = 0.25;
      pad.decay = 0;
      pad.release = 0.3;
      pad.gain = 0.03;
      pad.partials = sawPartials(5);
      addTone(out, at(bar, 0), pad, true);
    }
  }
}

void addMelody(Samples& out) {
  for (const Note& note : kMelody) {
    ToneSpec tone;
    tone.hz = midiToHz(note.midi);
    tone.seconds = note.length * kSixteenthSeconds;
    tone.attack = 0.008;
    tone.decay = 0.6;
    tone.release = 0.06;
    tone.gain = 0.2;
    tone.vibratoHz = 5.5;
    tone.vibratoCents = 12;
    // A two-step note lasts 0.238 s, so its wobble only grows to about half depth; longer notes
    // reach all of it.
    tone.vibratoDelay = 0.16;
    tone.partials = {{1, 1, 1}, {2, 0.32, 1.5}, {3, 0.16, 2}, {4, 0.07, 2.5}, {5, 0.04, 3}};
    addTone(out, at(note.bar, note.step), tone, true);
    // Dotted-eighth echo, quieter and duller.
    tone.gain = 0.06;
    tone.partials = {{1, 1, 1}, {2, 0.2, 1.5}};
    // Pitch, length and vibrato carry over from the note above. The last note, on step 14 of bar
    // 11, echoes on step 1 of bar 0.
    addTone(out, at(note.bar, note.step) + 3 * kSixteenth, tone, true);
  }
}

}  // namespace

Samples renderMusicLoop() {
  // The layers count twelve bars themselves, so this length must match; a shorter buffer would
  // fold the ending over the opening.
  Samples out(static_cast<std::size_t>(kMusicBeats) * kMusicSamplesPerBeat, 0.0f);
  addDrums(out);
  addBass(out);
  addChords(out);
  addMelody(out);
  return out;
}

}  // namespace sounds
