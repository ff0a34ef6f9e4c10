// The sheets of the Windows paper codes 1-68 (DEVMODE dmPaperSize), in
// hundredths of a millimetre, portrait (width first): the printers size their
// pages by them and the framework's paper lookups search them.
#pragma once

#include <cstdint>

namespace win {

constexpr int32_t kLastPaperCode = 68;

// 0 x 0 for a code without a size (24-26, 48, 49) and outside 1-68.
void PaperCodeSize(int32_t code, int32_t* width, int32_t* height);
// The sheet's name as printers list it ("A4", "Letter"); empty for a code
// without a size and outside 1-68.
const char* PaperCodeName(int32_t code);

}  // namespace win
