// What the chart package takes from Windows directly: system colours, the
// system's version, the default GUI font for the menu strip, the help file,
// and the hook that lets an area's menu strip slide like a menu bar.
//
// The hook keeps its window, rectangles and the procedure it replaced in
// cells of this file: one strip pop-up at a time.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/qd_types.h"
#include "platform/tbx/window_records.h"

struct ChartDocument;

// GetSysColor of index, each byte x 257 (red from the low byte).
void SystemColourRGB(int32_t index, RGBColor* rgb);
// A Windows colour (0x00BBGGRR) in that form.
void ColourRefToRGB(uint32_t colour, RGBColor* rgb);
bool IsWindows4OrLater();
// The face name of DEFAULT_GUI_FONT (SYSTEM_FONT before version 4).
void DefaultGuiFontName(StringPtr name);
// The point size the menu strip uses for that font.
int16_t DefaultGuiFontSize();
// Point size for a font height in pixels (|lfHeight|).
int16_t FontSizeForHeight(int32_t height);

// The help file's contents (WinHelp command 3) for the top window.
void ShowHelpIndex(const char* helpFile);
// While a strip menu of the document's area is open: the area window's
// messages pass through StripHookProc, which, when the idle menu loop finds
// the cursor on another title of the strip, closes the menu (a button-up)
// and opens the other one (a button-down at the cursor). The strip and the
// open title (stripTemporary[0]) are taken from the document.
void InstallStripHook(ChartDocument* document);
void RemoveStripHook();
// The rectangle of the native parent of the window's native window, moved
// so that its top-left is (0, 0); empty without a parent.
void ParentWindowBounds(WindowPtr window, Rect* rect);
