// Strict parsing of command-line numbers: the whole text must be the number,
// and values no one can mean are refused with a message that says why.
#pragma once

#include <optional>
#include <string>

namespace mirevale::cli {

// Largest picture `render` and the player's window are asked for: 8192 pixels
// a side and no more pixels than an 8K screen (7680 x 4320).
inline constexpr int kMaxSide = 8192;
inline constexpr long kMaxPixels = 7680L * 4320;
// Latest scene time `render --time` steps to, and most frames `--frames` writes.
inline constexpr double kMaxSeconds = 3600;
inline constexpr long kMaxFrames = 1000000;

struct Size {
  int width = 0, height = 0;
};

// "WxH", for example "1280x720". Empty *error on success.
std::optional<Size> ParseSize(const std::string& text, std::string* error);
// A decimal whole number in [1, max].
std::optional<long> ParseCount(const std::string& text, long max, std::string* error);
// A finite decimal number in [min, max] ("2.5", "1e3").
std::optional<double> ParseNumber(const std::string& text, double min, double max, std::string* error);

}  // namespace mirevale::cli
