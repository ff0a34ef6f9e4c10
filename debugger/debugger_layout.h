// The debugger window's layout and watch set, kept per user in the
// structure file ('dbpr' and 'dbws', id -n for user n > 0, else -1) and per
// process in memory between two windows.
//
// 'dbpr' on the item stream: version (16-bit, 1), the window's global
// bounds (top, left, bottom, right, 16-bit each), three percentages
// (16-bit) and the two tree panes' display settings (32-bit). The
// percentages place the splitters below the 30-pixel button strip:
//   first  = (main splitter top - (top + 30)) x 100 / (bottom - (top + 30))
//   second = (vertical splitter left - left) x 100 / (right - left)
//   third  = (right splitter top - (top + 30)) x 100 / (main top - (top + 30))
// in integer division. 'dbws' is the expressions pane's rows (watch_rows.h).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr ResType kDebuggerLayoutType = FourCC("dbpr");
constexpr ResType kDebuggerWatchSetType = FourCC("dbws");
constexpr int16_t kDebuggerStripHeight = 30;

struct DebuggerLayout {
  int16_t version = 1;
  Rect bounds{0, 0, 0, 0};
  int16_t first = 50;
  int16_t second = 50;
  int16_t third = 50;
  int32_t expressionsSetting = 0;
  int32_t objectsSetting = 0;
};

// The resource id of a user's layout and watch set.
int16_t DebuggerResourceId(int16_t user);
// Percentages from the window's bounds and the splitters' edges, all in the
// same coordinates; 50 where a divisor is 0.
void ComputeProportions(DebuggerLayout* layout, int16_t mainTop, int16_t verticalLeft, int16_t rightTop);
// The splitters' edges back from the percentages and the bounds.
void PlaceSplitters(const DebuggerLayout& layout, int16_t* mainTop, int16_t* verticalLeft, int16_t* rightTop);

// A new handle of the stored form; none without memory.
Handle WriteDebuggerLayout(const DebuggerLayout& layout);
// False, and the defaults left, for a record that is short, of another
// version or with bounds that are no rectangle.
bool ReadDebuggerLayout(Handle record, DebuggerLayout* layout);

// The current process's layout and watch set replaced by these (taken
// over; either may be none); with write, both are written to the
// structure file under the user's id as well. 0 or the write's error.
OSErr SaveDebuggerState(Handle layout, Handle watchSet, bool write);
// The current process's layout when it holds one; else the user's from the
// structure file, which also replaces the process's watch set. None when
// there is none (the caller keeps its defaults). The handle stays the
// process's.
Handle LoadDebuggerState();
