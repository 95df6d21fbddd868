// The WAVE reader on arbitrary bytes: a format and samples that lie inside the
// input, or an error; what it reads must survive being written and read again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "wave/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto wave = mirevale::ReadWave({data, size}, &error);
  if (!wave) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const mirevale::WaveFormat& f = wave->format;
  if (!wave->samples.empty() && (wave->samples.data() < data || wave->samples.data() + wave->samples.size() > data + size))
    __builtin_trap();
  if (f.channels == 0 || f.samplesPerSecond == 0 || f.blockAlign == 0 || wave->samples.size() % f.blockAlign != 0)
    __builtin_trap();
  std::vector<uint8_t> again = mirevale::MakeWave(f, wave->samples);
  auto back = mirevale::ReadWave(again, &error);
  if (!back || back->format.formatTag != f.formatTag || back->format.channels != f.channels ||
      back->format.samplesPerSecond != f.samplesPerSecond || back->format.blockAlign != f.blockAlign ||
      back->format.bitsPerSample != f.bitsPerSample || back->samples.size() != wave->samples.size() ||
      (!back->samples.empty() && std::memcmp(back->samples.data(), wave->samples.data(), back->samples.size()) != 0))
    __builtin_trap();
  return 0;
}
