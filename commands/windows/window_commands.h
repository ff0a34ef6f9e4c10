// The window, screen and environment commands, and the process commands that
// hide, show and bring forward a process's windows.
#pragma once

#include <cstdint>

#include "platform/tbx/window_records.h"

// The code the window-kind command reports: 5 a package's window, else by
// the scheduler's kind (1: 8, 2 and 3: 14, 4 to 6: 9), 0 for none.
int16_t WindowKindCode(WindowPtr window);

void RegisterWindowCommands();
// The families registered from RegisterWindowCommands.
void RegisterOpenWindowCommands();     // window and environment commands
void RegisterProcessWindowCommands();  // hide, show, bring forward, frontmost process
