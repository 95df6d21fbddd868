#include "wave/wave_file.h"

#include <algorithm>
#include <cstring>

namespace mirevale {

namespace {

uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// The body of the first chunk called `id` among the chunks in `area`. A chunk
// whose stated size runs past the end is cut to what is there when it is the
// last one (recorders that never fixed the size up write such files).
std::optional<std::span<const uint8_t>> FindChunk(std::span<const uint8_t> area, const char* id) {
  size_t at = 0;
  while (area.size() - at >= 8) {
    const uint8_t* head = area.data() + at;
    uint32_t size = U32(head + 4);
    size_t body = at + 8;
    size_t available = area.size() - body;
    if (std::memcmp(head, id, 4) == 0) return area.subspan(body, size < available ? size : available);
    if (size >= available) break;
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return std::nullopt;
}

}  // namespace

std::optional<WaveData> ReadWave(std::span<const uint8_t> bytes, std::string* error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    Fail(error, "not a RIFF WAVE file");
    return std::nullopt;
  }
  uint32_t riffSize = U32(bytes.data() + 4);
  std::span<const uint8_t> area = bytes.subspan(12, std::min<size_t>(bytes.size() - 12, riffSize >= 4 ? riffSize - 4 : 0));
  auto fmt = FindChunk(area, "fmt ");
  if (!fmt || fmt->size() < 16) {
    Fail(error, fmt ? "the \"fmt \" chunk is shorter than 16 bytes" : "no \"fmt \" chunk");
    return std::nullopt;
  }
  auto data = FindChunk(area, "data");
  if (!data) {
    Fail(error, "no \"data\" chunk");
    return std::nullopt;
  }
  WaveData w;
  const uint8_t* f = fmt->data();
  w.format.formatTag = U16(f);
  w.format.channels = U16(f + 2);
  w.format.samplesPerSecond = U32(f + 4);
  w.format.blockAlign = U16(f + 12);
  w.format.bitsPerSample = U16(f + 14);
  // The extensible form names its real sample type in the first two bytes of its sub-format GUID.
  if (w.format.formatTag == 0xFFFE && fmt->size() >= 26) w.format.formatTag = U16(f + 24);
  const WaveFormat& k = w.format;
  if (k.channels == 0 || k.samplesPerSecond == 0 || k.blockAlign == 0) {
    Fail(error, "the \"fmt \" chunk gives no channels, rate or block size");
    return std::nullopt;
  }
  // Whole sample frames only.
  w.samples = data->first(data->size() - data->size() % k.blockAlign);
  return w;
}

std::vector<uint8_t> MakeWave(const WaveFormat& f, std::span<const uint8_t> samples) {
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  uint32_t padded = uint32_t(samples.size() + (samples.size() & 1));
  tag("RIFF");
  u32(4 + 8 + 16 + 8 + padded);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(f.formatTag);
  u16(f.channels);
  u32(f.samplesPerSecond);
  u32(f.samplesPerSecond * f.blockAlign);
  u16(f.blockAlign);
  u16(f.bitsPerSample);
  tag("data");
  u32(uint32_t(samples.size()));
  out.insert(out.end(), samples.begin(), samples.end());
  if (samples.size() & 1) out.push_back(0);
  return out;
}

}  // namespace mirevale
