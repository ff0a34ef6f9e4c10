/*
 * Keeps one printer's settings in a PrintOptionRecord and builds the lists of papers, sources and
 * printers. A record fills itself on first use: SetPrintOption and GetPrintOption both go through
 * OptionsLoad, which takes the default printer when none is named and reads its DEVMODE through
 * the winspool calls. After that an option changes the record alone, except option 100, which asks
 * winspool again and carries the old settings over to the new printer. GetPrinterInfoList needs a
 * record but reads nothing from it; it gathers a list in a vector, then copies it to a block that
 * the caller owns.
 */
#include "platform/print/print_options.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/config/profiles.h"
#include "platform/config/virtual_printers.h"
#include "platform/mem/handles.h"
#include "platform/print/paper_codes.h"
#include "platform/print/winspool.h"
#include "platform/ui/native_types.h"

namespace {

constexpr int16_t kOptionsUserPaper = 256;  // DMPAPER_USER: a sheet of the record's own size
constexpr int32_t kOptionsPaperNameBytes = 64, kOptionsSourceNameBytes = 24, kOptionsPrinterNameBytes = 256;

struct OptionsSource {
  int16_t id;
  const char* name;
};
// Lists 5 and -6 both walk this table in order, so element n of one belongs to element n of the
// other.
constexpr OptionsSource kOptionsSources[] = {
    {kSourceAutomatic, "Automatically Select"}, {1, "Upper Tray"}, {2, "Lower Tray"}, {4, "Manual Feed"}};

// Codes for which PaperCodeSize gives no width are left out. Lists 1, -2 and -3 all start from
// this result, which keeps their elements in step.
std::vector<int16_t> OptionsPaperCodes() {
  std::vector<int16_t> codes;
  for (int16_t code = 1; code <= win::kLastPaperCode; ++code) {
    int32_t w = 0, h = 0;
    win::PaperCodeSize(code, &w, &h);
    if (w > 0) codes.push_back(code);
  }
  return codes;
}

bool OptionsIsPaperCode(int32_t code) {
  // Both start at 0, so a code that PaperCodeSize leaves untouched counts as no paper.
  int32_t w = 0, h = 0;
  win::PaperCodeSize(code, &w, &h);
  return w > 0;
}

bool OptionsIsSource(int32_t id) {
  for (const OptionsSource& s : kOptionsSources)
    if (s.id == id) return true;
  return false;
}

std::string OptionsDefaultPrinter() {
  print::InstallVirtualPrinters();
  char device[256] = {};
  win::GetProfileStringA("windows", "device", "", device, sizeof device);
  std::string name(device);
  // The entry reads "name,driver,port" and only the part before the first comma is kept:
  // "Office,winspool,LPT1:" gives "Office". Without a comma find returns npos and the whole text
  // is the name.
  return name.substr(0, name.find(','));
}

// The printer's settings, with `in` merged when given; false for a printer
// that is not listed.
bool OptionsReadPrinterMode(const std::string& name, const win::DEVMODEA* in, win::DEVMODEA* out) {
  win::HANDLE printer = nullptr;
  if (!win::OpenPrinterA(name.c_str(), &printer, nullptr)) return false;
  const uint32_t mode = win::DM_OUT_BUFFER | (in ? win::DM_IN_BUFFER : 0);
  const bool ok = win::DocumentPropertiesA(nullptr, printer, name.c_str(), out, in, mode) == win::IDOK;
  win::ClosePrinter(printer);
  return ok;
}

// A failed read leaves loaded false, so the next call tries again with the printer name already
// filled in here.
bool OptionsLoad(PrintOptionRecord* r) {
  if (r->loaded) return true;
  if (r->printer.empty()) r->printer = OptionsDefaultPrinter();
  r->loaded = OptionsReadPrinterMode(r->printer, nullptr, &r->mode);
  return r->loaded;
}

// Texts of `width` bytes each, zero-padded and cut to leave a terminator.
Ptr OptionsTextBlock(const std::vector<std::string>& texts, int32_t width) {
  if (texts.empty()) return nullptr;
  Ptr block = AllocBlock(int32_t(texts.size()) * width);
  if (!block) return nullptr;
  std::memset(block, 0, size_t(texts.size()) * size_t(width));
  // At most width - 1 bytes are copied, so the zero fill above always leaves a terminator.
  for (size_t i = 0; i < texts.size(); ++i)
    std::memcpy(block + i * size_t(width), texts[i].data(), std::min(texts[i].size(), size_t(width - 1)));
  return block;
}

}  // namespace

uint8_t SetPrintOption(PrintOptionRecord* r, int32_t option, int32_t value1, int32_t value2, const char* text) {
  if (!r) return 0;
  // Handled before the common load below, because a new printer can be chosen even when the
  // present one cannot be read.
  if (option == 100) {
    win::DEVMODEA mode{};
    if (!text || !print::FindVirtualPrinter(text, nullptr)) return 0;
    // The present settings are merged into the new printer's when they load; otherwise it starts
    // from its own defaults. The result goes to a local first, so a refusal leaves the record's
    // printer and settings as they were.
    if (!OptionsReadPrinterMode(text, OptionsLoad(r) ? &r->mode : nullptr, &mode)) return 0;
    r->printer = text;
    r->mode = mode;
    r->loaded = true;
    return 1;
  }
  if (!OptionsLoad(r)) return 0;
  win::DEVMODEA& m = r->mode;
  switch (option) {
    case 1:
      if (value2 == 0) {
        if (!OptionsIsPaperCode(value1)) return 0;
        int32_t w = 0, h = 0;
        // PaperCodeSize answers in hundredths of a millimetre and the DEVMODE holds tenths: A4 is
        // 21000 by 29700 and is stored as 2100 by 2970.
        win::PaperCodeSize(value1, &w, &h);
        m.dmPaperSize = int16_t(value1);
        m.dmPaperWidth = int16_t(w / 10);
        m.dmPaperLength = int16_t(h / 10);
      } else {
        // The DEVMODE fields are 16-bit, so larger numbers are refused here before the casts could
        // change them.
        if (value1 <= 0 || value2 <= 0 || value1 > INT16_MAX || value2 > INT16_MAX) return 0;
        m.dmPaperSize = kOptionsUserPaper;
        m.dmPaperWidth = int16_t(value1);
        m.dmPaperLength = int16_t(value2);
      }
      return 1;
    case 2:
      if (value1 != win::DMORIENT_PORTRAIT && value1 != win::DMORIENT_LANDSCAPE) return 0;
      m.dmOrientation = int16_t(value1);
      return 1;
    case 3:
      if (value1 < 1 || value1 > 1000) return 0;
      m.dmScale = int16_t(value1);
      return 1;
    case 4:
      if (value1 < 1 || value1 > 9999) return 0;
      m.dmCopies = int16_t(value1);
      return 1;
    case 5:
      if (!OptionsIsSource(value1)) return 0;
      m.dmDefaultSource = int16_t(value1);
      return 1;
    case 6:
    case 7:
    case 8:
      r->kept[option] = {value1, value2};
      return 1;
    case 9:
      if (value1 != 1 && value1 != 2) return 0;
      r->destination = value1;
      // A null text clears an earlier path.
      r->destinationPath = text ? text : "";
      return 1;
    case 11:
      if (value1 < 1 || value1 > 3) return 0;
      r->pages = value1;
      return 1;
    default:
      return 0;
  }
}

uint8_t GetPrintOption(PrintOptionRecord* r, int32_t option, int32_t* value1, int32_t* value2, std::string* text) {
  if (!r || !value1 || !value2) return 0;
  if (!OptionsLoad(r)) return 0;
  *value1 = *value2 = 0;
  const win::DEVMODEA& m = r->mode;
  switch (option) {
    case 1:
      // Mirrors how option 1 is set: a known code comes back as (code, 0), a sheet of its own size
      // as (width, height).
      if (OptionsIsPaperCode(m.dmPaperSize)) *value1 = m.dmPaperSize;
      else *value1 = m.dmPaperWidth, *value2 = m.dmPaperLength;
      return 1;
    case 2: *value1 = m.dmOrientation; return 1;
    case 3: *value1 = m.dmScale; return 1;
    case 4: *value1 = m.dmCopies; return 1;
    case 5: *value1 = m.dmDefaultSource; return 1;
    case 6:
    case 7:
    case 8: {
      auto it = r->kept.find(option);
      // An option never set still answers 1, with both values 0.
      if (it != r->kept.end()) *value1 = it->second.first, *value2 = it->second.second;
      return 1;
    }
    case 9:
      *value1 = r->destination;
      if (text) *text = r->destinationPath;
      return 1;
    case 11: *value1 = r->pages; return 1;
    case 100:
      if (text) *text = r->printer;
      return 1;
    default: return 0;
  }
}

OSErr GetPrinterInfoList(PrintOptionRecord* r, int32_t list, int32_t* count, Ptr* block, int32_t* elementSize) {
  if (!r || !count || !block || !elementSize) return -50;
  *count = 0;
  *block = nullptr;
  // elementSize carries the wanted text width in and the real element size out, so it is read
  // before a case overwrites it.
  const int32_t asked = *elementSize;
  auto width = [&](int32_t own) { return asked > 0 ? asked : own; };
  std::vector<std::string> texts;
  std::vector<int16_t> numbers;
  std::vector<int32_t> pairs;
  switch (list) {
    case 1:
      for (int16_t code : OptionsPaperCodes()) texts.push_back(win::PaperCodeName(code));
      *elementSize = width(kOptionsPaperNameBytes);
      break;
    case -2:
      numbers = OptionsPaperCodes();
      break;
    case -3:
      // Width and height are pushed one after the other, so the vector holds two numbers per
      // paper; the count is halved and the element size is 8 bytes.
      for (int16_t code : OptionsPaperCodes()) {
        int32_t w = 0, h = 0;
        win::PaperCodeSize(code, &w, &h);
        pairs.push_back(w / 10);
        pairs.push_back(h / 10);
      }
      break;
    case 5:
      for (const OptionsSource& s : kOptionsSources) texts.push_back(s.name);
      *elementSize = width(kOptionsSourceNameBytes);
      break;
    case -6:
      for (const OptionsSource& s : kOptionsSources) numbers.push_back(s.id);
      break;
    case 100:
    case 101:
    case 102:
      print::InstallVirtualPrinters();
      for (const print::VirtualPrinter& p : print::ListVirtualPrinters())
        texts.push_back(list == 100 ? p.name : list == 101 ? "winspool" : p.postScript ? "QZPS:" : "QZPDF:");
      *elementSize = width(kOptionsPrinterNameBytes);
      break;
    default:
      return -50;
  }
  // Each list fills just one of the three vectors, and that decides the element format. If all are
  // empty, the count stays 0, the block null and the status 0.
  if (!texts.empty()) {
    *block = OptionsTextBlock(texts, *elementSize);
    *count = int32_t(texts.size());
  } else if (!numbers.empty()) {
    *elementSize = 2;
    *block = AllocBlock(int32_t(numbers.size()) * 2);
    if (*block) std::memcpy(*block, numbers.data(), numbers.size() * 2);
    *count = int32_t(numbers.size());
  } else if (!pairs.empty()) {
    *elementSize = 8;
    *block = AllocBlock(int32_t(pairs.size()) * 4);
    if (*block) std::memcpy(*block, pairs.data(), pairs.size() * 4);
    *count = int32_t(pairs.size() / 2);
  }
  // A count without a block means the allocation failed. The count goes back to 0 so that the
  // caller does not walk a null block.
  if (*count > 0 && !*block) {
    *count = 0;
    return -108;
  }
  return 0;
}
