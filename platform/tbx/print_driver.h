// The toolbox print driver: opened and closed in pairs around printing, with
// the error of its last call. Opening installs the virtual printers when
// missing and needs a default printer (WIN.INI [windows] device): without one
// it fails with fnfErr (-43), as a missing driver file did; every open that succeeded counts, and the driver
// stays open until as many closes.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

void PrintOpenDriver();
void PrintCloseDriver();
// 0 after a call that worked.
int16_t PrintLastError();
bool PrintDriverIsOpen();
// The default printer's page set-up into a 120-byte print record (the
// classic layout: version 3, 72 dots per inch both ways, the printable page
// at 8 with its top-left at 0,0, the paper at 16 around it): US Letter with
// the printer's unprintable borders. Nothing without an open driver or for a
// record shorter than 120 bytes.
void PrintDefault(Handle printRecord);
