// Reading a RIFF WAVE file held in memory: the "fmt " record and the samples
// of the "data" chunk. Every length is checked against the bytes that remain.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mirevale {

struct WaveFormat {
  uint16_t formatTag = 0;  // 1 integer PCM, 3 IEEE float, 0xFFFE extensible
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

struct WaveData {
  WaveFormat format;
  std::span<const uint8_t> samples;  // inside the bytes given to ReadWave
};

// The format and samples of a RIFF file of form "WAVE" with "fmt " and "data"
// chunks; nullopt, with the reason in `error`, for anything else.
std::optional<WaveData> ReadWave(std::span<const uint8_t> bytes, std::string* error);

// A canonical WAVE file ("fmt " of 16 bytes, then "data") of these samples.
std::vector<uint8_t> MakeWave(const WaveFormat& format, std::span<const uint8_t> samples);

}  // namespace mirevale
