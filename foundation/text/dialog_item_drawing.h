// User-item procedures of the layer's dialogs: dimming an item and framing
// it. Each takes (dialog, item) as the layer's user items do.
//
// Contract: a dim procedure paints the item's box with the grey pattern in
// the pattern-clear mode (11) only while its own switch is set, with the
// port's clip set to the dialog's port rectangle, and leaves the pen in
// pattern copy (8) with the black pattern. An unknown item draws nothing.
#pragma once

#include <cstdint>

#include "platform/tbx/window_records.h"

extern uint8_t DimItemSwitchA;
extern uint8_t DimItemSwitchB;
extern uint8_t DimItemSwitchC;

void DimDialogItemA(WindowPtr dialog, int16_t item);
void DimDialogItemB(WindowPtr dialog, int16_t item);
void DimDialogItemC(WindowPtr dialog, int16_t item);
// Outlines the item's box with a 1 x 1 pen.
void FrameDialogItem(WindowPtr dialog, int16_t item);
