/*
 * Reads an indicator's range from its format text in one pass from left to right, leaving at zero
 * the fields the text does not reach.
 */
#include "toolkit/looks/indicator_range.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

void ParseIndicatorRange(ConstStringPtr text, IndicatorRange* range) {
  *range = IndicatorRange{};
  if (!text) return;
  std::string all(reinterpret_cast<const char*>(text) + 1, text[0]);
  size_t at = 0;
  double* reals[4] = {&range->minimum, &range->maximum, &range->step, &range->fourthValue};
  // Hands out the next piece. Empty pieces count, so "0;;5" gives maximum 0 and step 5, and a
  // closing ";" yields one last empty piece.
  auto next = [&](std::string* piece) {
    if (at > all.size()) return false;
    size_t end = all.find(';', at);
    if (end == std::string::npos) end = all.size();
    *piece = all.substr(at, end - at);
    at = end + 1;
    return true;
  };
  std::string piece;
  for (double* real : reals) {
    if (!next(&piece)) return;
    // The decimal point or comma both read as the separator.
    std::replace(piece.begin(), piece.end(), ',', '.');
    *real = strtod(piece.c_str(), nullptr);
  }
  if (!next(&piece)) return;
  range->options = uint16_t(strtol(piece.c_str(), nullptr, 10));
  if (at < all.size()) {
    std::string rest = all.substr(at);
    range->format[0] = uint8_t(std::min<size_t>(rest.size(), 31));
    memcpy(range->format + 1, rest.data(), range->format[0]);
  }
}
