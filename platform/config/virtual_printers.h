// The virtual printers listed in the registry store (HKEY_LOCAL_MACHINE
// "SYSTEM\CurrentControlSet\Control\Print\Printers\<name>", values "Output" =
// "pdf" or "ps", "Resolution" in dots per inch and the unprintable borders
// "BorderLeft", "BorderTop", "BorderRight" and "BorderBottom" in hundredths of
// a millimetre). InstallVirtualPrinters adds "QZ PDF" and "QZ PostScript"
// when missing, and makes "QZ PDF" the default printer (WIN.INI [windows]
// device) when there is none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace print {

struct VirtualPrinter {
  std::string name;
  bool postScript = false;
  int32_t dpi = 300;
  int32_t borderLeft = 0, borderTop = 0, borderRight = 0, borderBottom = 0;  // 0.01 mm
};

void InstallVirtualPrinters();
// False for a name that is not a listed printer (or not a plain name).
bool FindVirtualPrinter(const char* name, VirtualPrinter* out);
// Every listed printer, by name (case ignored).
std::vector<VirtualPrinter> ListVirtualPrinters();

// This server's default printer: the name in WIN.INI [windows] device (before
// its first comma). Get copies it with its terminator into `buffer`; *size
// is the room in bytes and comes back as the bytes needed. False when there
// is no default or the room is short (nothing copied then).
bool GetDefaultPrinterName(char* buffer, uint32_t* size);
// Makes a listed virtual printer the default, matched without case and kept
// under its listed name. False, with nothing changed, for any other name.
bool SetDefaultPrinterName(const char* name);

}  // namespace print
