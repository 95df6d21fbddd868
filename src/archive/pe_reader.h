// Resources of a Windows executable or DLL (PE32 and PE32+), read from its bytes.
// Bounded: every offset and size is checked against the file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>

namespace mirevale {

class PeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A resource type or name: a number, or a string such as u"DDS".
using ResourceId = std::variant<uint16_t, std::u16string>;

inline constexpr uint16_t kRtRcData = 10;

class PeFile {
 public:
  // Parses the headers; throws PeError when `bytes` is not a PE file.
  explicit PeFile(std::span<const uint8_t> bytes);

  // The bytes of resource (type, name), first language found; nullopt if absent.
  // Throws PeError when the resource directory is corrupt.
  std::optional<std::span<const uint8_t>> FindResource(const ResourceId& type, const ResourceId& name) const;

  bool is64() const { return is64_; }

  // True when `bytes` starts like a PE file ("MZ").
  static bool Looks(std::span<const uint8_t> bytes);

 private:
  struct Section {
    uint32_t va, vsize, rawOffset, rawSize;
  };
  // File offset of `size` bytes at relative virtual address `rva`.
  size_t MapRva(uint32_t rva, uint32_t size) const;
  // Finds the directory entry matching `id` in the directory at `dirOffset`
  // (offset inside the resource section); returns its raw OffsetToData.
  std::optional<uint32_t> FindEntry(uint32_t dirOffset, const ResourceId* id) const;
  uint32_t U32At(size_t off) const;
  uint16_t U16At(size_t off) const;

  std::span<const uint8_t> bytes_;
  bool is64_ = false;
  Section sections_[96];
  uint32_t sectionCount_ = 0;
  uint32_t resRva_ = 0, resSize_ = 0;
  size_t resFile_ = 0;  // file offset of the resource directory
};

}  // namespace mirevale
