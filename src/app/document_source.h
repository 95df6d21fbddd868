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
// file cannot be read or its document cannot be found.
std::span<const uint8_t> FindDocument(const std::string& file, const std::string& self,
                                      std::vector<uint8_t>& storage);

}  // namespace mirevale::app
