#include "plugins/host/callback/handed_addresses.h"

#include <cstring>
#include <vector>

namespace {

struct Area {
  const uint8_t* start;
  int32_t bytes;
};
std::vector<Area> gHandedAreas;

}  // namespace

void NoteHandedAddress(const void* start, int32_t bytes) {
  if (!start || bytes <= 0) return;
  ForgetHandedAddress(start);
  gHandedAreas.push_back({static_cast<const uint8_t*>(start), bytes});
}

void ForgetHandedAddress(const void* start) {
  for (size_t i = 0; i < gHandedAreas.size(); ++i)
    if (gHandedAreas[i].start == start) {
      gHandedAreas.erase(gHandedAreas.begin() + int32_t(i));
      return;
    }
}

bool ReadHandedAddress(const void* address, int32_t* value) {
  auto at = static_cast<const uint8_t*>(address);
  for (const Area& a : gHandedAreas) {
    if (at < a.start || a.bytes < 4) continue;
    if (uintptr_t(at - a.start) > uintptr_t(a.bytes - 4)) continue;
    std::memcpy(value, at, 4);
    return true;
  }
  return false;
}
