// Pop-up menus at a point and the command-key menu shortcut, on the layer's
// menu choices. A choice is (menu id << 16) | item; 0 is none.
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"
#include "platform/tbx/events.h"
#include "platform/tbx/menus.h"

// `point` is global; `item` is put under the mouse (and checked while shown
// with `markItem`). A menu without items chooses nothing.
int32_t PopUpMenuAtPoint(MenuHandle menu, Point point, int16_t item, int16_t font, int16_t size,
                         bool markItem);
// `point` is in the current port's coordinates; the menu is the bar's menu
// of that id (none: nothing chosen).
int32_t PopUpMenuForObject(Point point, int16_t menuId, int16_t item, int16_t font, int16_t size,
                           bool markItem);
// A key event's menu choice: only with the command key down.
int32_t CommandKeyMenuChoice(const EventRecord& event);
