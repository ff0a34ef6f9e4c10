// The clipboard: an in-process typed scrap. The server runs without a screen,
// so nothing is shared with other programs; data is kept under four-character
// types, at most one block per type, in the order the types were first put.
//
// ReadClipboard answers the data's length (0 or less: none of that type) and,
// given a handle, resizes it and copies the data in; the out offset is where
// the block lies in the scrap (8-byte head per block, blocks padded to even
// sizes), as a classic scrap reports it. Handles stay the caller's.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// -102 (no such type) when the type is absent; -108 when a handle cannot grow.
int32_t ReadClipboard(Handle handle, OSType type, int32_t* offset);
// Adds or replaces the type's data; -50 for a negative count, or for null
// data with a positive count.
OSErr WriteClipboard(int32_t byteCount, OSType type, const void* data);
// Empties the scrap (and, with a hook, the system's clipboard).
void ClearClipboard();
// The scrap's change count: it moves on each time the scrap is emptied or
// the system's clipboard is reported changed, as a classic scrap count does.
int16_t ClipboardChangeCount();

// The program's clipboard hook, between the scrap and the system's clipboard
// (win_clipboard.h): operation 1 after each write, 0 for each format of the
// system's clipboard when a type is read that the scrap lacks (what it
// finds joins the scrap), -1 when the scrap is emptied. Arguments: operation,
// format, device context, destination handle, type, data, in/out length.
using ScrapHook = int32_t (*)(int16_t operation, uint32_t format, void* dc, Handle destination,
                              OSType type, const void* data, int32_t* length);
void SetScrapHook(ScrapHook hook);
// Tells the hook that the system's clipboard now holds a format (operation
// 2); answers the hook's answer, 0 without a hook.
int32_t ScrapClipboardChanged(uint32_t format);
