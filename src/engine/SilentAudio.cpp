/*
 * Answers whether a clip is still playing without making a sound: play stores an end time on the
 * game clock, and playing compares the clock with it. Clip lengths come from WAV headers and are
 * cached by name.
 */
#include "engine/SilentAudio.h"

#include <cstdint>
#include <fstream>

#include "platform/Clock.h"

namespace pulp {

double SilentAudio::lengthOf(const std::string& clip) {
  auto it = lengths_.find(clip);
  if (it != lengths_.end()) return it->second;
  double seconds = 1.0;  // a clip we cannot read counts as one second long
  std::ifstream in(soundDir_ / clip, std::ios::binary);
  char header[44];
  if (in.read(header, sizeof header)) {
    // WAV numbers are little-endian; going through unsigned char keeps bytes from 0x80 up from
    // sign-extending.
    auto u32 = [&](int at) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(header[at])) |
             static_cast<std::uint32_t>(static_cast<unsigned char>(header[at + 1])) << 8 |
             static_cast<std::uint32_t>(static_cast<unsigned char>(header[at + 2])) << 16 |
             static_cast<std::uint32_t>(static_cast<unsigned char>(header[at + 3])) << 24;
    };
    const std::uint32_t byteRate = u32(28);
    const std::uint32_t dataSize = u32(40);
    // 176400 data bytes at 88200 bytes per second give 2.0; a zero rate keeps the one-second
    // default.
    if (byteRate > 0) seconds = static_cast<double>(dataSize) / byteRate;
  }
  lengths_[clip] = seconds;
  return seconds;
}

int SilentAudio::play(const std::string& clip, float, bool loop) {
  const int id = next_++;
  channels_[id] = Channel{loop ? -1.0 : Clock::time() + lengthOf(clip)};
  return id;
}

void SilentAudio::stop(int channel) {
  channels_.erase(channel);
}

bool SilentAudio::playing(int channel) const {
  auto it = channels_.find(channel);
  if (it == channels_.end()) return false;
  return it->second.ends < 0 || Clock::time() < it->second.ends;
}

}  // namespace pulp
