#include "platform/tbx/print_driver.h"

#include <cstring>
#include <string>

#include "platform/config/profiles.h"
#include "platform/config/virtual_printers.h"
#include "platform/mem/handles.h"

namespace {

int32_t gOpenCount = 0;
int16_t gLastError = 0;

constexpr int16_t kNoDriverFile = -43;  // fnfErr
constexpr int16_t kNotOpen = -27;       // iIOAbort: closing what is not open

}  // namespace

void PrintOpenDriver() {
  print::InstallVirtualPrinters();
  char device[256] = {};
  if (win::GetProfileStringA("windows", "device", "", device, sizeof device) == 0) {
    gLastError = kNoDriverFile;
    return;
  }
  ++gOpenCount;
  gLastError = 0;
}

void PrintCloseDriver() {
  if (gOpenCount == 0) {
    gLastError = kNotOpen;
    return;
  }
  --gOpenCount;
  gLastError = 0;
}

int16_t PrintLastError() { return gLastError; }
bool PrintDriverIsOpen() { return gOpenCount > 0; }

void PrintDefault(Handle printRecord) {
  if (gOpenCount == 0 || printRecord == nullptr || HandleByteSize(printRecord) < 120) return;
  char device[256] = {};
  win::GetProfileStringA("windows", "device", "", device, sizeof device);
  std::string name(device);
  name = name.substr(0, name.find(','));
  print::VirtualPrinter printer;
  (void)print::FindVirtualPrinter(name.c_str(), &printer);
  // Borders are in 0.01 mm; the record counts points.
  auto points = [](int32_t border) { return int16_t((border * 72 + 1270) / 2540); };
  const int16_t left = points(printer.borderLeft), top = points(printer.borderTop);
  const int16_t right = points(printer.borderRight), bottom = points(printer.borderBottom);
  constexpr int16_t kWidth = 612, kHeight = 792;
  int16_t fields[20] = {};
  fields[0] = 3;                // version
  fields[2] = fields[3] = 72;   // vertical and horizontal resolution
  fields[4] = 0;                // page: top, left, bottom, right
  fields[5] = 0;
  fields[6] = int16_t(kHeight - top - bottom);
  fields[7] = int16_t(kWidth - left - right);
  fields[8] = int16_t(-top);    // paper
  fields[9] = int16_t(-left);
  fields[10] = int16_t(kHeight - top);
  fields[11] = int16_t(kWidth - left);
  uint8_t* record = reinterpret_cast<uint8_t*>(*printRecord);
  std::memset(record, 0, 120);
  std::memcpy(record, fields, 24);
}
