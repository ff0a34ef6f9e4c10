// The current process's stack of form windows: each window opened over the
// current one is pushed, and closing returns to the one below.
//
// The stack handle (ProcessContext::forms.windowStack) holds one 16-byte
// entry per level, bottom first: the window (pointer-wide, +0), the open-form
// count saved with it (16-bit, +8) and its flag byte (+10). The top entry's
// window is the process's current window (forms.currentForm); the depth is
// forms.windowCount.
#pragma once

#include <cstdint>

#include "platform/tbx/window_records.h"

struct ProcessContext;

constexpr int32_t kWindowStackEntryBytes = 16;

// Pushes a window, which becomes the current one; false when memory is short.
bool PushProcessWindow(WindowPtr window, int16_t savedOpenFormCount, uint8_t flag);
// Pushes a window over the current one as a record window does: the entry
// below keeps the process's open-form count and its window's entry flag,
// which is then cleared, and the count starts again at 0 for the new
// window. False, with nothing changed, when memory is short.
bool PushProcessWindowOnTop(WindowPtr window);
// The 1-based level of a window in the current process's stack (0 when it
// is not there; the top entry when it is there twice), and the window at a
// level (null outside the stack).
int32_t ProcessWindowStackIndex(WindowPtr window);
// The same in the stack of any process's context (0 for a null context).
int32_t WindowStackLevelIn(const ProcessContext* context, WindowPtr window);
WindowPtr ProcessWindowAtLevel(int32_t level);
// Closes the current process's windows from the top down to and including
// stack level `level` (1-based). Nothing while a form is being opened in the
// current window (open-form count above 0) or when there is no current
// window.
void CloseProcessWindows(int32_t level);
// At the end of the context's process: every window of its stack from the
// top down, open forms or not, each first handed to `closeShown` (null:
// none) for what it shows, then the stack itself; the context is left with
// no window.
void DisposeWindowStackOf(ProcessContext* context, void (*closeShown)(WindowPtr window));
