// What the application shell keeps for the toolkit to read. The shell sets
// these at start-up (and again when an opened database brings its default
// fonts); the toolkit only reads them. A field is added when a toolkit part
// comes to read it.
#pragma once

#include <cstdint>

#include "platform/tbx/window_records.h"

struct ShellGlobalsRecord {
  int16_t defaultFontNumber;  // the application's default font, used by lists and tips
  int16_t defaultFontSize;    // its size in points
  WindowPtr currentUpdateWindow;  // the window whose update runs, else null
  WindowPtr mainWindow;           // the application's main window, else null
  uint8_t mainWindowZoomed;       // noted when the main window was zoomed
  uint8_t cursorTrackingSuspended;  // set: windows leave the cursor alone
  uint8_t processQuitting;        // the current process is told to quit
};

// Until the shell sets them: the default font settings in force before any
// database is opened, font 1 (the application font) at 12 points;
// no window, nothing suspended, nobody quitting.
extern ShellGlobalsRecord ShellGlobals;
