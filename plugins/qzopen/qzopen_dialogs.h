// The small helpers of QZOpen's own dialogs, over the layer's dialog
// records: placing a dialog before it is made, items' boxes, user items,
// highlighting, a button's flash and the frame of the default button.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/dialog_resources.h"

namespace qzopen {

// Moves the bounds of the 'DLOG' resource (in memory) so that the dialog
// is centred on the main screen in the directions asked for.
void CenterDialogResource(int16_t id, bool horizontally, bool vertically);
// The item's box; false for an unknown item.
bool DialogItemRect(WindowPtr dialog, int16_t item, Rect* box);
// Moves the item to the box, keeping its kind and routine.
void DialogItemSetRect(WindowPtr dialog, int16_t item, const Rect& box);
// Makes the item a user item drawn by `proc` over its box.
void DialogItemSetProc(WindowPtr dialog, int16_t item, UserItemProc proc);
// Enables (0) or dims (255) a control item.
void DialogItemSetHilite(WindowPtr dialog, int16_t item, uint8_t hilite);
// Highlights the button, waits 8 ticks and takes the highlight off.
void DialogButtonFlash(WindowPtr dialog, int16_t item);
// Puts the user item over the button's box grown by 4 on each side, drawn
// by DrawDefaultFrame.
void DialogFrameDefault(WindowPtr dialog, int16_t button, int16_t userItem);
// The default button's frame in the current port: a 3 x 3 pen around the
// item's box as a rounded rectangle of 16 x 16 corners; the pen is 1 x 1
// after.
void DrawDefaultFrame(WindowPtr dialog, int16_t item);

}  // namespace qzopen
