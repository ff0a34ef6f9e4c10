#include "foundation/text/display_record.h"

#include <cstring>

void InitDisplayRecord(uint8_t* record) {
  static const uint8_t kFlags[6] = {1, 1, 0, 1, 1, 1};
  std::memcpy(record + 4, kFlags, sizeof kFlags);
  for (int32_t group = 0; group < 4; ++group) std::memset(record + 10 + group * 10, 0, 8);
  record[50] = 0;
}

bool IsNegative(const int32_t* value) { return *value < 0; }
