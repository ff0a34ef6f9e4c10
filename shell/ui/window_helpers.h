// Window placement and look helpers over the layer's native windows: the
// main screen's rectangle, rectangles of a maximised or minimised window,
// maximising and restoring, dragging by the caption, clicking and flashing
// native buttons and their mnemonics, the system colours of the looks, the
// native form of the next process window, and the wait for the shell's open
// request at start.
//
// Without a screen there is no tool window of the interface toolkit beside
// the frame, so its 30-pixel allowances never apply; a window's icon is
// kept by its native window but never drawn.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/qd_types.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/native_types.h"
#include "platform/ui/system_settings.h"

// Raised while a modal dialog of these helpers runs (none is left open
// without a screen); the frame reads it.
extern int16_t WindowsHelpersModalCount;

// The whole desktop's client area, or the frame's client area as the
// program's windows see it (left 0, top 0, bottom + 20); a minimised frame
// counts with its restored placement less 46 in height and 8 in width.
void GetMainScreenRect(Rect* rect, bool wholeScreen);
// Screen coordinates into those of the top-level window that holds the
// window (the frame for a pop-up), then 20 added to top and bottom.
void ScreenRectToFrameLocal(WindowPtr window, Rect* rect);
// For a maximised or minimised window: the rectangle moved by the window's
// restored placement.
void GetZoomedWindowRect(WindowPtr window, Rect* rect);
// A window with a maximise box: kind 8 maximises (unless maximised), other
// kinds restore a maximised window.
void MaximizeOrRestore(WindowPtr window, int32_t kind);
bool IsWindowMinimized(win::HWND hwnd);
// From system version 4 on (always here): the window's small icon becomes
// the program's icon resource 205.
constexpr uint16_t kProgramWindowIcon = 205;
void SetWindowIconByVersion(win::HWND hwnd);
void RestoreIfMinimized(win::HWND hwnd);
void RestoreFrameIfMinimized();
// The caption drag a right click with Control starts: the window gets the
// non-client button down on its caption at the cursor.
void DragWindowByCaption(win::HWND hwnd);
// A left button down on a native control at a point given (v, h).
void ClickControlAt(win::HWND control, Point at);
// Presses a native button, 15 ticks later releases it and tells its parent
// (WM_COMMAND); nothing for a control marked -1.
void FlashButton(win::HWND button);
// Presses every native button of the front window whose title has "&"
// before the character (Mac character set, upper-cased); answers how many.
int16_t PressMnemonic(uint8_t character);
// The client window starts this many pixels below its placement's top.
void SetMdiClientTop(int32_t pixels);
// Moves the top edge of the frame's client window by delta pixels, keeping
// its bottom (never above the frame's client area): the tool bar's strip
// takes the top 32 pixels and gives them back with -32.
void MoveFrameWindowTop(int16_t delta);

// The system colours the looks draw with, read again on a colour change:
// 6, 16, 15, 14, 18, 17, 20, 13 and 24 in that order.
constexpr int32_t kLookSystemColorCount = 9;
extern win::COLORREF LookSystemColors[kLookSystemColorCount];
void LoadSystemColors();
// With the system look on: the face and text colours of the looks from
// system colours 15 and 18.
extern win::COLORREF LookFaceColor;
extern win::COLORREF LookTextColor;
void LoadLookColors();
// Before a 32-bit pixel map is drawn: each magenta pixel (0x00FF00FF in the
// map's 0RGB words) becomes the face colour (white without the system look).
void DrawBitsWithFaceColor(uint32_t* pixels, int32_t count);

// The picture recorded as drawing records into a metafile in memory, then
// played into the current port's device context onto the rectangle (the
// port's local coordinates). kParam for a damaged picture or no rectangle,
// kMemFull when the metafile cannot be made; nothing is drawn then.
OSErr DrawPictureThroughMetafile(PicHandle picture, const Rect* rect);

// Before a process window is made: the native form of the next window, for
// kinds 0, 1, 3, 6 and 8 when their condition holds (see the source).
void SetNextWindowStyle(int32_t kind, int32_t value, int16_t definition);

// After start: up to ten 5-tick event waits until the shell's open request
// has arrived; then, unless it was handled, its message is taken from the
// frame's queue and handed to the frame's procedure. Nothing without a frame.
void WaitForShellOpen();
// The shell's open request for a path, as a second start makes it: a DDE
// conversation with the frame carrying "[open(path)]". The path must name a
// regular file the server's user may read, given as an absolute POSIX path
// or in the system's form; 0, or -43 (no such file), -5000 (not readable),
// -37 (a name the request cannot carry: too long or with control
// characters), -50 (no frame to take it).
OSErr RequestShellOpen(const char* path);
// What a code of RequestShellOpen means, in a few words.
const char* ShellOpenErrorText(OSErr err);
