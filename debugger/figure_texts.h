// Small text helpers of the explorer's figure rows: PStrings to and from
// std::string, string-list items and byte sizes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "debugger/value_text.h"
#include "foundation/text/message_strings.h"
#include "platform/base/types.h"

namespace figure_text {

// The text cut to size - 1 characters.
inline void Put(StringPtr out, int16_t size, const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), size_t(size > 0 ? size - 1 : 0));
  std::memcpy(out + 1, text.data(), n);
  out[0] = uint8_t(n);
}
inline std::string Text(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
inline std::string ListText(int16_t list, int16_t item) {
  Str255 text = {0};
  GetIndexedString(text, list, item);
  return Text(text);
}
// Byte counts beyond 32 bits show as the largest.
inline std::string ByteSize(int64_t bytes) {
  Str255 text = {0};
  ByteSizeText(int32_t(std::clamp<int64_t>(bytes, 0, INT32_MAX)), text, 256);
  return Text(text);
}

}  // namespace figure_text
