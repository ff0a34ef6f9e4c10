#include "framework/controls/printing/paper_sizes.h"

#include <cstdlib>

namespace {

struct Sheet {
  int32_t width, height;
};

// Index = code - 1.
constexpr Sheet kSheets[68] = {
    {21590, 27940}, {21590, 27940}, {27940, 43180}, {43180, 27940}, {21590, 35560}, {13970, 21590},
    {18415, 26670}, {29700, 42000}, {21000, 29700}, {21000, 29700}, {14800, 21000}, {25000, 35400},
    {18200, 25700}, {21590, 33020}, {21500, 27500}, {25400, 35560}, {27940, 43180}, {21590, 27940},
    {9840, 22540},  {10470, 24130}, {11430, 26350}, {12060, 27940}, {12700, 29210}, {0, 0},
    {0, 0},         {0, 0},         {11000, 22000}, {16000, 22900}, {32400, 45800}, {22900, 32400},
    {11400, 16200}, {11400, 22900}, {25000, 35300}, {17600, 25000}, {17600, 12500}, {11000, 23000},
    {9840, 19050},  {9200, 16510},  {37780, 27940}, {21590, 30480}, {21590, 33020}, {25000, 35300},
    {10000, 14800}, {22860, 27940}, {25400, 27940}, {38100, 27940}, {22000, 22000}, {0, 0},
    {0, 0},         {23550, 30480}, {23550, 38100}, {29690, 45720}, {23540, 32230}, {21010, 27940},
    {21000, 29700}, {23550, 30480}, {22700, 35600}, {30500, 48700}, {21590, 32230}, {21000, 33000},
    {14800, 21000}, {18200, 25700}, {32200, 44500}, {17400, 23500}, {20100, 27600}, {42000, 59400},
    {29700, 42000}, {32200, 44500},
};

}  // namespace

void PaperSizeFromCode(int32_t code, int32_t* width, int32_t* height) {
  Sheet s{0, 0};
  if (code >= 1 && code <= 68) s = kSheets[code - 1];
  *width = s.width;
  *height = s.height;
}

int32_t PaperCodeFromSize(int32_t width, int32_t height) {
  const int32_t w = width / 10 * 10, h = height / 10 * 10;
  for (int32_t i = 0; i < 68; ++i)
    if (kSheets[i].width == w && kSheets[i].height == h) return i + 1;
  int32_t best = 0;
  int64_t bestScore = 0;
  for (int32_t i = 0; i < 68; ++i) {
    if (kSheets[i].width == 0) continue;
    const int64_t score = std::llabs((int64_t(w) - kSheets[i].width) * (int64_t(h) - kSheets[i].height));
    if (best == 0 || score < bestScore) best = i + 1, bestScore = score;
  }
  return best;
}
