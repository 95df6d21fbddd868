// Where the played document comes from.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mirevale::app {

// The document to play: the file named on the command line (a document, a
// packed player or a Windows executable); else a document packed into the
// running program (`self`); else none, and the player shows an empty scene.
// `storage` keeps the bytes the result points into. Throws when the named
// file cannot be read, its document cannot be found, or the document found
// (named or packed) is empty: only "no document at all" gives none.
std::span<const uint8_t> FindDocument(const std::string& file, const std::string& self,
                                      std::vector<uint8_t>& storage);

// What the player plays, and where it came from.
struct PlayedDocument {
  std::span<const uint8_t> bytes;  // empty: none (the built-in demo)
  std::string file;                // the file it was read from; empty when packed or none
  bool packed = false;             // carried by the running program
  std::string fallback;            // why the demo plays instead of the scene played last
};

// FILE when given; else the document packed into the program; else
// `remembered` (the scene last played, at an autostart) while that file
// exists and holds a document that reads; else none. A remembered scene that
// is gone or broken is no reason for an empty desktop: the demo plays, and
// `fallback` (also said on stderr) tells why. Throws as FindDocument does.
PlayedDocument ChooseDocument(const std::string& file, const std::string& self, const std::string& remembered,
                              std::vector<uint8_t>& storage);

}  // namespace mirevale::app
