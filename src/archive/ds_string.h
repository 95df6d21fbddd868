// ds_string: the UTF-16 text type of every name, path and text in a document.
#pragma once

#include <string>
#include <string_view>

namespace mirevale {

using ds_string = std::u16string;

// UTF-16 to UTF-8. Returns false (and leaves `out` partly filled) when the text
// holds an unpaired surrogate, which UTF-8 cannot carry.
bool Utf16ToUtf8(std::u16string_view in, std::string& out);
// UTF-8 to UTF-16. Returns false on malformed UTF-8.
bool Utf8ToUtf16(std::string_view in, ds_string& out);

// Lossy conversions for messages and file names (bad units become U+FFFD).
std::string ToUtf8(std::u16string_view in);
ds_string FromUtf8(std::string_view in);

}  // namespace mirevale
