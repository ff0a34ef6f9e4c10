/*
 * Looks up the name and sheet size of a paper code in two constant tables that share one index,
 * the code minus 1. Both lookups test the range before they index, so an unknown code gives an
 * empty name or 0 x 0 instead of a read outside the table. An entry changed or moved in one table
 * needs the same change in the other.
 */
#include "platform/print/paper_codes.h"

namespace win {

namespace {

// Hundredths of a millimetre: Letter is 8.5 inches wide, 8.5 x 2540 = 21590. Width is not always
// the shorter side, as code 4 is 43180 x 27940.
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

// Code 9 reads index 8 in both tables: "A4" and 21000 x 29700. Gaps hold "" because an entry left
// out at the end would be a null pointer.
constexpr const char* kNames[68] = {
    "Letter", "Letter Small", "Tabloid", "Ledger", "Legal", "Statement", "Executive", "A3", "A4", "A4 Small",
    "A5", "B4 (JIS)", "B5 (JIS)", "Folio", "Quarto", "10x14", "11x17", "Note", "Envelope #9", "Envelope #10",
    "Envelope #11", "Envelope #12", "Envelope #14", "", "", "", "Envelope DL", "Envelope C5", "Envelope C3",
    "Envelope C4", "Envelope C6", "Envelope C65", "Envelope B4", "Envelope B5", "Envelope B6", "Envelope Italy",
    "Envelope Monarch", "6 3/4 Envelope", "US Std Fanfold", "German Std Fanfold", "German Legal Fanfold",
    "B4 (ISO)", "Japanese Postcard", "9x11", "10x11", "15x11", "Envelope Invite", "", "", "Letter Extra",
    "Legal Extra", "Tabloid Extra", "A4 Extra", "Letter Transverse", "A4 Transverse", "Letter Extra Transverse",
    "Super A", "Super B", "Letter Plus", "A4 Plus", "A5 Transverse", "B5 (JIS) Transverse", "A3 Extra",
    "A5 Extra", "B5 (ISO) Extra", "A2", "A3 Transverse", "A3 Extra Transverse",
};

}  // namespace

// The result points to a string literal, so it stays valid and must not be freed.
const char* PaperCodeName(int32_t code) { return code >= 1 && code <= kLastPaperCode ? kNames[code - 1] : ""; }

// Both pointers are written on every call, so neither may be null.
void PaperCodeSize(int32_t code, int32_t* width, int32_t* height) {
  Sheet s{0, 0};
  if (code >= 1 && code <= kLastPaperCode) s = kSheets[code - 1];
  *width = s.width;
  *height = s.height;
}

}  // namespace win
