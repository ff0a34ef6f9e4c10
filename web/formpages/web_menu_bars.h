// The database's menu bars as the web pages read them: the menus of a bar
// with their titles and the items with their text, method, access group and
// flags, read from the bar's 'MEN4' menus (shell/system/database_menus.h).
//
// Item record (86 bytes, machine order): text PString in 32 bytes (+0), the
// method name PString in 32 bytes (+32), flags (+64, kItem... bits), icon
// (+66), shortcut (+68), mark (+69), access group (+70, 16-bit; 0 everyone).
// Every size is checked against the menu's bytes; a short record is skipped.
#pragma once

#include <cstdint>

#include <vector>

#include "platform/base/types.h"

struct WebMenuItem {
  Str31 text;
  Str31 method;
  int16_t accessGroup;
  uint16_t flags;
};

struct WebMenu {
  Str255 title;
  std::vector<WebMenuItem> items;
};

struct WebMenuBar {
  int16_t number;
  std::vector<WebMenu> menus;
};

// The number of menu bars of the database.
int16_t WebMenuBarCount();
// The bar's menus and items; false when the number is outside 1..count or
// the bar cannot be loaded. Each successful call is paired with
// ReleaseWebMenuBar.
bool GetMenuBar(int16_t bar, WebMenuBar* out);
void ReleaseWebMenuBar(WebMenuBar* bar);
