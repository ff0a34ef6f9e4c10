// The window, screen and environment commands, and the process commands that
// hide, show and bring forward a process's windows.
#pragma once

void RegisterWindowCommands();
