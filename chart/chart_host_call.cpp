/*
 * Carries the chart's calls to the host's call-back, answering kHostCodeNotServed itself when
 * there is no call-back, and copies strings into limited room.
 */
#include "chart/chart_host_call.h"

#include <cstring>

#include "chart/chart_globals.h"

void ChartHostCall(int16_t code, EntryParamBlock* block) {
  if (gChart == nullptr || gChart->hostEntry == nullptr) {
    block->error = kHostCodeNotServed;
    return;
  }
  gChart->hostEntry(code > 0 ? int16_t(-code) : code, block);
}

void ChartHostCallBlock(ChartHostBlock* block, int16_t code) { ChartHostCall(code, &block->params); }

void CopyPStringMax(StringPtr destination, ConstStringPtr source, int32_t max) {
  if (source == nullptr) {
    destination[0] = 0;
    return;
  }
  const int32_t n = source[0] < max ? source[0] : max;
  std::memmove(destination + 1, source + 1, size_t(n));
  destination[0] = uint8_t(n);
}

void CopyCString(char* destination, const char* source, int32_t room) {
  if (room <= 0) return;
  if (source == nullptr) {
    destination[0] = 0;
    return;
  }
  // One byte stays free for the terminator: with room 5 at most 4 characters are copied, so
  // "abcdef" becomes "abcd" and a zero.
  const size_t n = strnlen(source, size_t(room - 1));
  std::memmove(destination, source, n);
  destination[n] = 0;
}
