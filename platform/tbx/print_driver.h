// The toolbox print driver: opened and closed in pairs around printing, with
// the error of its last call. Opening installs the virtual printers when
// missing and needs a default printer (WIN.INI [windows] device): without one
// it fails with fnfErr (-43), as a missing driver file did; every open that succeeded counts, and the driver
// stays open until as many closes.
#pragma once

#include <cstdint>

void PrintOpenDriver();
void PrintCloseDriver();
// 0 after a call that worked.
int16_t PrintLastError();
bool PrintDriverIsOpen();
