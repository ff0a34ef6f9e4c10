// Tab controls: active objects (kind 9) of display type 16 whose tabs are the
// choices of their variable, either an array (its current element is the
// selected tab) or a number holding the token of a live hierarchical list
// (its current row is the selected tab; rows may carry icons).
//
// Tabs that do not fit are scrolled with two arrows at the right end of the
// row, which then keeps kTabArrowReserve pixels free. Tabs of a list whose
// texts do not fit but whose icons do show their icons only, with the item
// text as a tip.
//
// The run-time fields live in the object's record (VariableObject):
//   tabFlags        kept1   kTabsLaidOut, kTabsOverflow, kTabsIconsOnly; the
//                           value kTabsResetFirst asks for firstTab 1
//   tabRowHeight    kept2   the font's line height or the tallest icon, + 5
//   firstTab        kept4   first visible tab, 1-based
//   lastPartialTab  spare3  the tab cut at the right at the last drawing, 0
//                           when none was
// Nothing among the object's stored properties frames or unframes the body,
// so noBodyFrame reads 0: the body is always framed.
//
// Widths are kept per tab in a vector, however many tabs there are.
// Coordinates: objects in form coordinates; the window shows them shifted by
// (FormOriginH, FormOriginV); drawing goes to the current port.
#pragma once

#include <cstdint>
#include <cstring>

#include "forms/model/form_object.h"
#include "platform/base/types.h"
#include "platform/qd/qd_types.h"
#include "platform/tbx/events.h"
#include "toolkit/toolkit.h"

constexpr uint16_t kTabsOverflow = 1;
constexpr uint16_t kTabsIconsOnly = 2;
constexpr uint16_t kTabsLaidOut = 4;
constexpr uint16_t kTabsResetFirst = 128;

// Pixels kept free at the right end of an overflowing row: the arrows and a
// margin.
constexpr int16_t kTabArrowReserve = 42;
// The arrows' pictures: active and inactive, both halves in one picture
// (left arrow in the left 16 pixels, right arrow in the right 16).
constexpr int16_t kTabArrowsActive = 803;
constexpr int16_t kTabArrowsInactive = 805;
constexpr int16_t kTabArrowsWidth = 32;
constexpr int16_t kTabArrowWidth = 16;

inline VariableObject* TabData(Handle object) { return ObjectAs<VariableObject>(object); }
inline uint16_t TabFlags(Handle object) { return uint16_t(TabData(object)->kept1); }
inline void SetTabFlags(Handle object, uint16_t flags) { TabData(object)->kept1 = int16_t(flags); }
inline int16_t TabRowHeight(Handle object) { return TabData(object)->kept2; }
inline void SetTabRowHeight(Handle object, int16_t height) { TabData(object)->kept2 = height; }
inline int16_t FirstTab(Handle object) { return TabData(object)->kept4; }
inline void SetFirstTab(Handle object, int16_t tab) { TabData(object)->kept4 = tab; }
inline int16_t LastPartialTab(Handle object) {
  int16_t tab;
  std::memcpy(&tab, TabData(object)->spare3, sizeof tab);
  return tab;
}
inline void SetLastPartialTab(Handle object, int16_t tab) {
  std::memcpy(TabData(object)->spare3, &tab, sizeof tab);
}
inline uint8_t NoBodyFrame(Handle) { return 0; }

// An active object of display type 16 whose record is big enough.
bool IsTabControl(Handle object);

// Computes tabFlags, tabRowHeight and firstTab from the object's font and
// variable; answers the new tabFlags (0 for an object that is no tab
// control). The port's font is left set to the object's.
int16_t TabLayout(Handle object);

// Draws the control within the update rectangle (window coordinates; null:
// no limit), laying it out first when it is not.
void DrawTabControl(Handle object, const Rect* updateRect);

// One tab from x (window coordinates) in the row `rowRect`: the x after it,
// or -1 when in overflow mode it was cut at the row's right end less
// kTabArrowReserve. `selected` and `index` are 1-based (selected -1: the
// selected tab is not in view); `icon` is a picture reference (0 none).
int16_t DrawTab(uint8_t overflow, const Rect& rowRect, const uint8_t* text, int16_t length, int16_t x,
                int16_t rowHeight, int16_t selected, int16_t index, bool enabled, bool withText, int32_t icon,
                bool iconsOnly, LookPartProc look);

// The edges of the body below the row (`rect` is the whole control).
void DrawTabBody(const Rect& rect, LookPartProc look, int16_t rowHeight);

// The two arrows at the right end of the row from the right arrow's and the
// left arrow's pictures; `greyRamp` erases their area in the grey-ramp face
// first.
void DrawTabArrows(const Rect& rowRect, int16_t rightPicture, int16_t leftPicture, int16_t rowHeight,
                   bool greyRamp);

// A mouse-down on the control (event point global; the port is the form's
// window): the arrows scroll the row, a tab chooses itself. 1 when the
// selected tab changed. A disabled variable ignores the click.
uint8_t ClickTabControl(Handle object, const EventRecord* event);

// Idle over the control at a point of the window: in icons-only mode over
// a live list, when a tip is due, the tab under the point shows its item
// text as a tip.
void TabTips(Point point, Handle object);
