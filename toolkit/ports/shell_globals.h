// What the application shell keeps for the toolkit to read. The shell sets
// these at start-up (and again when an opened database brings its default
// fonts); the toolkit only reads them. A field is added when a toolkit part
// comes to read it.
#pragma once

#include <cstdint>

struct ShellGlobalsRecord {
  int16_t defaultFontNumber;  // the application's default font, used by lists and tips
  int16_t defaultFontSize;    // its size in points
};

// Until the shell sets them: the default font settings in force before any
// database is opened, font 1 (the application font) at 12 points.
extern ShellGlobalsRecord ShellGlobals;
