// Where a document comes from: a plain document file, a document appended to a
// player executable (packed), or resource "DDS" 107 of a Windows executable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace mirevale {

inline constexpr uint16_t kDocumentResourceId = 107;

// Trailer of a packed player: offset (u64), length (u64), magic.
inline constexpr char kPackMagic[8] = {'M', 'R', 'V', 'L', 'D', 'O', 'C', '1'};
inline constexpr size_t kPackTrailerBytes = 24;

enum class Origin { Plain, Packed, WindowsExecutable };

struct DocumentBytes {
  std::span<const uint8_t> bytes;  // a view into the file's bytes
  Origin origin = Origin::Plain;
};

// Finds the document inside `file`. Throws DocumentError when the file is a
// Windows executable without the resource, or a packed trailer is corrupt.
DocumentBytes LocateDocument(std::span<const uint8_t> file);

// `program` with `document` appended and the trailer that finds it.
std::vector<uint8_t> PackDocument(std::span<const uint8_t> program, std::span<const uint8_t> document);

// Reads a whole regular file (a folder, pipe or device is refused, never
// waited on); throws std::runtime_error naming the path and the reason.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);
// Writes a regular file (or a new one) through a ".part" file renamed into
// place: on failure (disk full, a file size limit) the target is untouched, no
// ".part" is left, and it throws. A symbolic link is followed to the file it
// names; a device or pipe is written into directly, every write checked; a
// folder is refused. `executable`: a new file gets execute permission.
void WriteFileBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes, bool executable = false);

}  // namespace mirevale
