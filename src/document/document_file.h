// The document a file holds, whatever form it has: the stored document, a player
// carrying one, a Windows executable with it among its resources, or the JSON
// form of a scene that a user edits. Every command that plays or reads a
// document takes it from here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace mirevale {

// Whether `bytes` are the JSON form of a scene: the first character after any
// white space (and a UTF-8 byte order mark) is "{". Stored documents begin with
// a string's marker byte 0xFF, executables with "MZ" or 0x7F "ELF".
bool IsJsonScene(std::span<const uint8_t> bytes);

// The stored document in `storage`, the bytes of a file from `baseDir`: found as
// LocateDocument finds it, or, for a JSON scene, built from it (the pictures and
// sounds it names read relative to `baseDir`) into `storage`, which keeps the
// bytes the result points into. Throws DocumentError, for a JSON scene saying
// that it cannot be used and why.
std::span<const uint8_t> DocumentInFile(std::vector<uint8_t>& storage, const std::filesystem::path& baseDir);

}  // namespace mirevale
