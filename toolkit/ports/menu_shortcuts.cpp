/*
 * Checks a point, menu or key event and passes it on to the layer's menu calls.
 */
#include "toolkit/ports/menu_shortcuts.h"

#include "platform/qd/port.h"

int32_t PopUpMenuAtPoint(MenuHandle menu, Point point, int16_t item, int16_t font, int16_t size,
                         bool markItem) {
  if (!menu || MenuItemCount(menu) == 0) return 0;
  return PopUpMenuChoice(menu, point, item, font, size, markItem);
}

int32_t PopUpMenuForObject(Point point, int16_t menuId, int16_t item, int16_t font, int16_t size,
                           bool markItem) {
  // Converts the local copy, since PopUpMenuAtPoint expects a global point.
  LocalToGlobalPoint(&point);
  MenuHandle menu = FindMenuById(menuId);
  if (!menu) return 0;
  return PopUpMenuAtPoint(menu, point, item, font, size, markItem);
}

int32_t CommandKeyMenuChoice(const EventRecord& event) {
  if (!(event.modifiers & kCommandKey)) return 0;
  // The low byte of the message is the character; shift and option are passed on separately.
  return MenuKeyChoice(uint8_t(event.message & 0xFF), (event.modifiers & kShiftKey) != 0,
                       (event.modifiers & kOptionKey) != 0);
}
