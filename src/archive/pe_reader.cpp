/*
 * Reads a Windows PE executable in place, over bytes it does not own, to fetch its resources. The
 * constructor checks the MZ and PE signatures, notes the resource directory's address and size,
 * and copies the section headers. FindResource then walks the resource tree from type to name to
 * language, and maps the data entry's address through those sections to a span of the file. Header
 * reads go through U16At and U32At, which throw PeError rather than read past the end.
 */
#include "archive/pe_reader.h"

#include <algorithm>
#include <cstring>

namespace mirevale {

namespace {
// In a directory entry's data field the top bit marks a subdirectory; in its name field the same
// bit marks a string name.
constexpr uint32_t kSubdirectory = 0x80000000u;
constexpr uint32_t kNamed = 0x80000000u;
}  // namespace

bool PeFile::Looks(std::span<const uint8_t> b) { return b.size() >= 2 && b[0] == 'M' && b[1] == 'Z'; }

uint32_t PeFile::U32At(size_t off) const {
  if (off > bytes_.size() || bytes_.size() - off < 4) throw PeError("PE file ends inside a header at byte " + std::to_string(off));
  uint32_t v;
  std::memcpy(&v, bytes_.data() + off, 4);
  return v;
}

uint16_t PeFile::U16At(size_t off) const {
  if (off > bytes_.size() || bytes_.size() - off < 2) throw PeError("PE file ends inside a header at byte " + std::to_string(off));
  uint16_t v;
  std::memcpy(&v, bytes_.data() + off, 2);
  return v;
}

PeFile::PeFile(std::span<const uint8_t> bytes) : bytes_(bytes) {
  if (!Looks(bytes)) throw PeError("not a Windows executable: no \"MZ\" signature");
  // The PE header offset is stored at 0x3C. The COFF header follows its four-byte signature, with
  // the section count at +2, the optional header size at +16, and the optional header at +20.
  uint32_t pe = U32At(0x3C);
  if (U32At(pe) != 0x00004550) throw PeError("not a Windows executable: no \"PE\" signature at byte " + std::to_string(pe));
  size_t coff = size_t(pe) + 4;
  uint16_t nSections = U16At(coff + 2);
  uint16_t optSize = U16At(coff + 16);
  size_t opt = coff + 20;
  uint16_t magic = U16At(opt);
  size_t dirs;
  // PE32 (0x10b) and PE32+ (0x20b) put the data directories 96 and 112 bytes in, with their count
  // in the word just before.
  if (magic == 0x10b) dirs = opt + 96;
  else if (magic == 0x20b) { dirs = opt + 112; is64_ = true; }
  else throw PeError("unknown optional-header magic " + std::to_string(magic));
  uint32_t nDirs = U32At(dirs - 4);
  // The resource table is directory 2, at eight bytes per directory. It is read only when both the
  // count and the optional header reach it.
  if (nDirs > 2 && dirs + 2 * 8 + 8 <= opt + optSize) {
    resRva_ = U32At(dirs + 2 * 8);
    resSize_ = U32At(dirs + 2 * 8 + 4);
  }
  if (nSections > std::size(sections_)) throw PeError("too many sections: " + std::to_string(nSections));
  size_t sec = opt + optSize;
  for (uint16_t i = 0; i < nSections; ++i, sec += 40) {
    sections_[i] = {U32At(sec + 12), U32At(sec + 8), U32At(sec + 20), U32At(sec + 16)};
  }
  sectionCount_ = nSections;
  if (resRva_ && resSize_) resFile_ = MapRva(resRva_, 16);
}

size_t PeFile::MapRva(uint32_t rva, uint32_t size) const {
  for (uint32_t i = 0; i < sectionCount_; ++i) {
    const Section& s = sections_[i];
    // A section is found by the larger of its virtual and stored sizes, but the range must lie in
    // stored bytes. Example: va 0x1000 at file offset 0x400 maps rva 0x1010 to 0x410.
    uint32_t extent = std::max(s.vsize, s.rawSize);
    if (rva >= s.va && uint64_t(rva) - s.va < extent) {
      uint64_t within = uint64_t(rva) - s.va;
      if (within + size > s.rawSize) throw PeError("resource data runs past its section's stored bytes");
      uint64_t off = uint64_t(s.rawOffset) + within;
      if (off + size > bytes_.size()) throw PeError("resource data runs past the end of the file");
      return size_t(off);
    }
  }
  throw PeError("address " + std::to_string(rva) + " lies in no section");
}

std::optional<uint32_t> PeFile::FindEntry(uint32_t dirOffset, const ResourceId* id) const {
  // Offsets are relative to the resource root. A directory is a 16-byte header, with its named and
  // numbered entry counts at +12 and +14, followed by 8-byte entries.
  if (uint64_t(dirOffset) + 16 > resSize_) throw PeError("resource directory lies outside the resource section");
  size_t dir = resFile_ + dirOffset;
  uint32_t count = uint32_t(U16At(dir + 12)) + U16At(dir + 14);
  if (uint64_t(dirOffset) + 16 + uint64_t(count) * 8 > resSize_) throw PeError("resource directory entries run past the section");
  for (uint32_t i = 0; i < count; ++i) {
    size_t e = dir + 16 + size_t(i) * 8;
    uint32_t nameField = U32At(e);
    uint32_t data = U32At(e + 4);
    if (!id) return data;  // first entry (languages)
    bool match = false;
    if (nameField & kNamed) {
      if (const auto* s = std::get_if<std::u16string>(id)) {
        uint32_t strOff = nameField & ~kNamed;
        if (uint64_t(strOff) + 2 > resSize_) throw PeError("resource name lies outside the resource section");
        // A string name is a 16-bit length followed by that many UTF-16 units. A numeric id never
        // matches a named entry.
        uint16_t len = U16At(resFile_ + strOff);
        if (uint64_t(strOff) + 2 + uint64_t(len) * 2 > resSize_) throw PeError("resource name runs past the section");
        if (len == s->size()) {
          match = true;
          for (uint16_t k = 0; k < len && match; ++k) {
            char16_t c = char16_t(U16At(resFile_ + strOff + 2 + k * 2));
            char16_t w = (*s)[k];
            // Resource names compare without regard to ASCII case.
            auto up = [](char16_t x) { return (x >= u'a' && x <= u'z') ? char16_t(x - 32) : x; };
            match = up(c) == up(w);
          }
        }
      }
    } else if (const auto* n = std::get_if<uint16_t>(id)) {
      match = (nameField & 0xFFFF) == *n;
    }
    if (match) return data;
  }
  return std::nullopt;
}

std::optional<std::span<const uint8_t>> PeFile::FindResource(const ResourceId& type, const ResourceId& name) const {
  if (!resRva_ || !resSize_) return std::nullopt;
  auto t = FindEntry(0, &type);
  if (!t) return std::nullopt;
  if (!(*t & kSubdirectory)) throw PeError("resource type entry is not a directory");
  auto n = FindEntry(*t & ~kSubdirectory, &name);
  if (!n) return std::nullopt;
  if (!(*n & kSubdirectory)) throw PeError("resource name entry is not a directory");
  auto l = FindEntry(*n & ~kSubdirectory, nullptr);
  if (!l) return std::nullopt;
  if (*l & kSubdirectory) throw PeError("resource language entry is a directory");
  // The data entry's first two words are the data's address and size, and the address is mapped
  // again through the sections.
  if (uint64_t(*l) + 16 > resSize_) throw PeError("resource data entry lies outside the resource section");
  uint32_t rva = U32At(resFile_ + *l);
  uint32_t size = U32At(resFile_ + *l + 4);
  size_t off = MapRva(rva, size);
  return bytes_.subspan(off, size);
}

}  // namespace mirevale
