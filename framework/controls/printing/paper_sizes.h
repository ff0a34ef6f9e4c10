// The sheet sizes of the Windows paper codes 1-68 (DEVMODE dmPaperSize), in
// hundredths of a millimetre, portrait (width first), and the two lookups
// over them. Codes 24-26, 48 and 49 have no size.
#pragma once

#include <cstdint>

// 0 x 0 for a code without a size and for any code outside 1-68.
void PaperSizeFromCode(int32_t code, int32_t* width, int32_t* height);
// The first code of exactly this size (both measures cut to whole tenths of
// a millimetre first), else the first code with the least
// |(width - w) x (height - h)|: one measure agreeing is a perfect score.
int32_t PaperCodeFromSize(int32_t width, int32_t height);
