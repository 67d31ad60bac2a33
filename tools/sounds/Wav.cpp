/*
 * Converts between float samples and 16-bit WAV bytes. Writing builds the whole file in memory
 * before opening it, and reading loads the whole file before walking its chunks. The byte helpers
 * put the low byte first by shifting, so the result doesn't depend on the machine's byte order.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace sounds {

namespace {

void putU32(std::vector<char>& bytes, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putU16(std::vector<char>& bytes, std::uint16_t v) {
  bytes.push_back(static_cast<char>(v & 0xFF));
  bytes.push_back(static_cast<char>(v >> 8));
}

std::uint32_t getU32(const unsigned char* p) {
  // The top byte is widened to unsigned first, since shifting it as an int could reach the sign
  // bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t getU16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

bool writeWav(const std::filesystem::path& file, const Samples& samples, std::string& error) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<char> bytes;
  bytes.reserve(44 + dataBytes);
  bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
  // The 44-byte header less the 8 bytes of this tag and size field.
  putU32(bytes, 36 + dataBytes);
  bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  putU32(bytes, 16);
  putU16(bytes, 1);  // PCM
  putU16(bytes, 1);  // mono
  putU32(bytes, kSampleRate);
  putU32(bytes, kSampleRate * 2);
  putU16(bytes, 2);
  putU16(bytes, 16);
  bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
  putU32(bytes, dataBytes);
  for (float s : samples) {
    // Full scale maps to 32767 or -32767. Going through int16_t keeps the sign bits, so -1 is
    // stored as FF FF.
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    putU16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

bool readWav(const std::filesystem::path& file, WavData& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  // A file that can't be opened yields no bytes and is reported here too.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(&bytes[8], "WAVE", 4) != 0) {
    error = file.string() + ": not a RIFF/WAVE file";
    return false;
  }
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = getU32(&bytes[at + 4]);
    const std::size_t body = at + 8;
    // A chunk that claims more bytes than remain ends the search, so the reads below stay inside
    // the buffer.
    if (body + size > bytes.size()) break;
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
      if (getU16(&bytes[body]) != 1) {
        error = file.string() + ": not PCM";
        return false;
      }
      out.channels = getU16(&bytes[body + 2]);
      out.sampleRate = static_cast<int>(getU32(&bytes[body + 4]));
      out.bitsPerSample = getU16(&bytes[body + 14]);
      // Samples are accepted only after this, so the bit depth tested comes from this file and not
      // from the caller's old values.
      haveFormat = true;
    } else if (std::memcmp(&bytes[at], "data", 4) == 0 && haveFormat && out.bitsPerSample == 16) {
      out.samples.resize(size / 2);
      for (std::size_t i = 0; i < out.samples.size(); ++i) {
        out.samples[i] = static_cast<std::int16_t>(getU16(&bytes[body + 2 * i]));
      }
      return true;
    }
    // Chunks are padded to even sizes: a body of 5 bytes moves on by 6.
    at = body + size + (size & 1);
  }
  error = file.string() + ": no 16-bit PCM data chunk";
  return false;
}

}  // namespace sounds
