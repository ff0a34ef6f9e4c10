// Files dropped on a window: a window that accepts them (DragAcceptFiles)
// receives WM_DROPFILES as a posted message whose word parameter is the drop
// handle, which names the files in the drop's order until DragFinish. A
// window that does not accept files gets nothing (no handle is made).
#pragma once

#include <cstdint>

#include "platform/ui/native_types.h"

namespace win {

using HDROP = uintptr_t;

void DragAcceptFiles(HWND hwnd, BOOL accept);
// What a display (or a test) does when files are let go over a window: 0
// when the window is gone, accepts no files or the list is empty.
HDROP DropFilesOnWindow(HWND hwnd, const char* const* paths, int32_t count);
// Index 0xFFFFFFFF answers the count. Otherwise copies the path, cut to
// size - 1 (nothing with a null buffer), and answers its full length; 0 for
// an unknown handle or index.
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);
void DragFinish(HDROP drop);
int32_t LiveDropCount();  // tests

}  // namespace win
