/*
 * Parses command-line numbers strictly. The text goes to strtol or strtod only when its first
 * character could begin a number. It is accepted only if the parse used every character, did not
 * overflow and lands in the allowed range; otherwise the caller's error string gets a message
 * quoting the text. ParseSize splits at the first x and uses ParseCount for each side.
 */
#include "cli/arguments.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mirevale::cli {

namespace {

// strtol and strtod accept leading blanks and a sign of their own; a number
// given on the command line starts with a digit (or a '-' we then refuse).
bool StartsLikeNumber(const std::string& text) {
  return !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '.');
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::optional<long> ParseCount(const std::string& text, long max, std::string* error) {
  errno = 0;
  char* end = nullptr;
  // When the text does not look like a number, end stays null and the check below refuses it, so "
  // 7" and "+7" fail.
  long v = StartsLikeNumber(text) ? std::strtol(text.c_str(), &end, 10) : 0;
  if (!end || *end != '\0' || errno == ERANGE || v < 1 || v > max) {
    *error = Quoted(text) + " is not a whole number from 1 to " + std::to_string(max);
    return std::nullopt;
  }
  return v;
}

std::optional<double> ParseNumber(const std::string& text, double min, double max, std::string* error) {
  errno = 0;
  char* end = nullptr;
  double v = StartsLikeNumber(text) ? std::strtod(text.c_str(), &end) : 0;
  if (!end || *end != '\0' || errno == ERANGE || !std::isfinite(v) || v < min || v > max) {
    char range[64];
    std::snprintf(range, sizeof range, "%g to %g", min, max);
    *error = Quoted(text) + " is not a number from " + range;
    return std::nullopt;
  }
  return v;
}

std::optional<Size> ParseSize(const std::string& text, std::string* error) {
  size_t x = text.find_first_of("xX");
  std::string ignored;
  std::optional<long> w, h;
  if (x != std::string::npos) {
    w = ParseCount(text.substr(0, x), kMaxSide, &ignored);
    h = ParseCount(text.substr(x + 1), kMaxSide, &ignored);
  }
  if (!w || !h) {
    *error = Quoted(text) + " is not WIDTHxHEIGHT with 1 to " + std::to_string(kMaxSide) +
             " pixels a side, for example 1280x720";
    return std::nullopt;
  }
  // Each side can pass alone while the product fails: 8192x8192 is 67108864 pixels, above
  // 7680*4320 = 33177600, while 1280x720 = 921600 passes.
  if (*w * *h > kMaxPixels) {
    *error = Quoted(text) + " has more pixels than an 8K screen (7680x4320)";
    return std::nullopt;
  }
  return Size{int(*w), int(*h)};
}

}  // namespace mirevale::cli
