#include "foundation/text/error_code_message.h"

#include "foundation/strings/pstring.h"
#include "foundation/strings/pstring_edit.h"
#include "foundation/text/message_strings.h"
#include "foundation/text/real_text.h"

namespace {

struct CodeEntry {
  int16_t code;
  int16_t entry;
};

// Codes with a fixed entry of list 90. Those up to 201 are the file, memory
// and resource managers' own; 4100 and above are the system's.
constexpr CodeEntry kFixedEntries[] = {
    {17, 21},    {27, 22},    {33, 2},     {34, 3},     {35, 49},    {36, 4},     {37, 5},
    {38, 50},    {39, 6},     {40, 7},     {42, 8},     {43, 9},     {44, 10},    {45, 11},
    {46, 10},    {47, 12},    {48, 13},    {49, 12},    {51, 51},    {54, 52},    {108, 23},
    {120, 53},   {124, 54},   {128, 24},   {200, 47},   {201, 48},   {4100, 25},  {4101, 26},
    {8150, 27},  {8151, 28},  {9938, 59},  {9948, 58},  {9949, 57},  {9950, 56},  {9955, 55},
    {9956, 46},  {9958, 45},  {9976, 44},  {9977, 43},  {9983, 42},  {9984, 41},  {9985, 40},
    {9987, 39},  {9989, 33},  {9990, 32},  {9991, 31},  {9992, 30},  {9993, 29},  {9994, 19},
    {9995, 18},  {9996, 17},  {9997, 16},  {9998, 14},  {9999, 15},  {10500, 34}, {10501, 35},
    {10502, 36}, {10503, 37}, {10504, 38},
};

int16_t FixedEntry(int64_t a) {
  for (const CodeEntry& e : kFixedEntries)
    if (e.code == a) return e.entry;
  return 0;
}

// Entry 3 of the module list with its first "%i" or "%S" replaced by n. The
// marker is looked for from the first to the last but one character.
void ModuleMessage(int32_t n, StringPtr destination) {
  GetIndexedString(destination, kModuleErrorList, 3);
  int16_t length = destination[0];
  for (int16_t i = 1; i < length; ++i) {
    if (destination[i] != '%' || (destination[i + 1] != 'i' && destination[i + 1] != 'S')) continue;
    Str255 number;
    LongToPStr(n, number);
    PStrDelete(destination, i, 2);
    PStrInsert(number, destination, i);
    return;
  }
}

}  // namespace

void ErrorCodeMessage(int32_t code, StringPtr destination) {
  int64_t a = code < 0 ? -int64_t(code) : int64_t(code);
  if (a == 9850) return GetIndexedString(destination, kModuleErrorList, 2);
  if (a >= 9851 && a <= 9869) return ModuleMessage(a - 9850, destination);
  if (a >= 9910 && a <= 9914) return GetIndexedString(destination, kSystemErrorList, int16_t(a - 9816));
  if (a >= 9925 && a <= 9935) return GetIndexedString(destination, kSystemErrorList, int16_t(a - 9842));
  if (int16_t entry = FixedEntry(a)) return GetIndexedString(destination, kSystemErrorList, entry);
  Str255 number;
  LongToPStr(code, number);
  GetIndexedString(destination, kSystemErrorList, 1);
  PStrConcat(destination, 256, destination, number);
}
