// The stamp's text and the version word, apart from the drawing so that
// readers of them do not pull in QuickDraw.
#include "foundation/text/beta_version_stamp.h"

#include <cstdio>
#include <cstring>

uint32_t ProgramVersionWord = 0;

void BetaVersionStampText(uint32_t version, StringPtr destination) {
  char text[64];
  int n = std::snprintf(text, sizeof text, "Version %X, Beta, Not Debug", unsigned(version));
  destination[0] = uint8_t(n);
  std::memcpy(destination + 1, text, size_t(n));
}
