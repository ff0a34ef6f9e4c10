#include "platform/tbx/print_driver.h"

#include "platform/config/profiles.h"
#include "platform/config/virtual_printers.h"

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
