// The "winspool" printers: the virtual printers of the registry store
// (virtual_printers.h) with their settings.
//
// A printer's context records each page and writes it to a PDF or
// PostScript file at EndPage (print_jobs.h). Printer handles are 32-bit
// tokens: a stale or made-up one is refused.
#pragma once

#include <cstdint>
#include <string>

#include "platform/config/virtual_printers.h"
#include "platform/gdi/gdi.h"
#include "platform/print/devmode.h"

namespace win {

using HANDLE = void*;

constexpr uint32_t PRINTER_ACCESS_USE = 8;
// DocumentProperties modes; IDOK (native_types.h) is its success.
constexpr uint32_t DM_OUT_BUFFER = 2, DM_IN_PROMPT = 4, DM_IN_BUFFER = 8;

BOOL OpenPrinterA(const char* name, HANDLE* printer, const void* defaults);
BOOL ClosePrinter(HANDLE printer);
// Mode 0 answers the size of the printer's DEVMODE. With DM_OUT_BUFFER the
// printer's settings go to out, with DM_IN_BUFFER first changed by every
// field of in that its dmFields names (a paper code also sets the length and
// width of its sheet); answers IDOK, or -1 for a bad printer or a missing
// buffer. There is no screen, so DM_IN_PROMPT asks nothing.
int32_t DocumentPropertiesA(HWND owner, HANDLE printer, const char* device, DEVMODEA* out, const DEVMODEA* in,
                            uint32_t mode);
// A printer context (driver "winspool" or null, device a printer's name) for
// the DEVMODE's paper, orientation and scale (null: the printer's own); the
// information context measures the same page and draws nothing. Null for an
// unknown printer.
HDC CreateDCA(const char* driver, const char* device, const char* output, const DEVMODEA* mode);
HDC CreateICA(const char* driver, const char* device, const char* output, const DEVMODEA* mode);

}  // namespace win

namespace print {

// The page geometry of a printer with these settings.
gdi::PrinterGeometry PageGeometry(const VirtualPrinter& printer, const win::DEVMODEA& mode);

}  // namespace print
