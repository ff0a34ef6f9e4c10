// The version stamp drawn on beta builds.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The program's version, set at start-up: its top four bits give the stage of
// the build (0xF final, 0xB beta).
extern uint32_t ProgramVersionWord;

// destination := "Version " and the version word in upper-case hexadecimal
// without leading zeros, then ", Beta, Not Debug".
void BetaVersionStampText(uint32_t version, StringPtr destination);

// On a beta build only: draws the stamp in the current port, bold, black on
// white, in the font and size of the display settings ('INT4' 0), 5 points
// from the left edge and 5 points above the bottom less one line's height.
void DrawBetaVersionStamp();
