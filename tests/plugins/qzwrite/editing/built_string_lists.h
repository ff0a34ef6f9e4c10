// The word processor's string lists as the built plug-in's file holds them,
// for dialog tests that copy them into their own resource file.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"

namespace qzwrite_test {

// The lists at these offsets from the plug-in's base in the built
// QZWrite.RSR (count, then the texts); a list the file lacks is left out.
// The image's file is closed again: the caller makes its own file current.
using StringListBytes = std::vector<std::pair<int16_t, std::vector<uint8_t>>>;
inline StringListBytes BuiltStringLists(int16_t base, const std::vector<int16_t>& offsets) {
  StringListBytes lists;
  std::ifstream file(std::string(QZ_BUILT_PLUGINS) + "/QZWrite.RSR", std::ios::binary);
  std::vector<uint8_t> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (image.empty()) return lists;
  const int16_t imageFile = OpenResourceImage(image.data(), uint32_t(image.size()), "QZWrite");
  if (imageFile <= 0) return lists;
  for (int16_t offset : offsets) {
    Handle h = FetchResourceFromCurrent(FourCC("STR#"), int16_t(base + offset));
    if (!h) continue;
    const auto* bytes = reinterpret_cast<const uint8_t*>(*h);
    lists.emplace_back(int16_t(base + offset), std::vector<uint8_t>(bytes, bytes + HandleByteSize(h)));
  }
  CloseResourceFile(imageFile);
  return lists;
}

}  // namespace qzwrite_test
