// The message queue of the one thread: posted messages first, then input
// (input.h) turned into mouse and key messages, then WM_PAINT for a visible
// window whose update region is not empty, as Windows hands them out.
//
// Update regions are kept per window in client coordinates. A paint message
// stays due until the window's procedure validates its region; the default
// procedure validates all of it.
#pragma once

#include "platform/gfx/region.h"
#include "platform/ui/native_types.h"

namespace win {

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Answers whether a message was there; with PM_REMOVE it is taken off. A null
// window takes any window's message.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
// Posts WM_CHAR (or WM_SYSCHAR with Alt) for a key message that types a
// character; answers whether it did.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
// Whether a posted (not input, not paint) message waits.
bool PostedMessagePending();

// A null rectangle means the whole client area. Without `erase` the area
// keeps its pixels when the update is drawn (unless some other call
// invalidates it with erasing before that).
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// The queue grows as messages come: every size from 1 up is taken (0 below
// that).
BOOL SetMessageQueue(int32_t size);
// Sends WM_PAINT at once when the window's update region is not empty.
BOOL UpdateWindow(HWND hwnd);
// The bounding box of the update region; answers whether it is not empty.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// The whole update region, in client coordinates.
gfx::Region NativeUpdateRegion(HWND hwnd);
// The part of the update region to be erased before it is drawn.
gfx::Region NativeEraseRegion(HWND hwnd);
void InvalidateRegion(HWND hwnd, const gfx::Region& region);
void ValidateRegion(HWND hwnd, const gfx::Region& region);

}  // namespace win
