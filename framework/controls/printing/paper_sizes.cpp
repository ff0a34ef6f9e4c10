/*
 * Reads sheet sizes from the platform's table by code, and searches that table the other way for
 * an exact size, then for the closest.
 */
#include "framework/controls/printing/paper_sizes.h"

#include <cstdlib>

#include "platform/print/paper_codes.h"

void PaperSizeFromCode(int32_t code, int32_t* width, int32_t* height) { win::PaperCodeSize(code, width, height); }

int32_t PaperCodeFromSize(int32_t width, int32_t height) {
  const int32_t w = width / 10 * 10, h = height / 10 * 10;
  int32_t sw = 0, sh = 0;
  for (int32_t code = 1; code <= win::kLastPaperCode; ++code) {
    win::PaperCodeSize(code, &sw, &sh);
    if (sw == w && sh == h) return code;
  }
  int32_t best = 0;
  int64_t bestScore = 0;
  for (int32_t code = 1; code <= win::kLastPaperCode; ++code) {
    win::PaperCodeSize(code, &sw, &sh);
    // A code without a size would score w x h and could win for a small sheet.
    if (sw == 0) continue;
    const int64_t score = std::llabs((int64_t(w) - sw) * (int64_t(h) - sh));
    if (best == 0 || score < bestScore) best = code, bestScore = score;
  }
  return best;
}
