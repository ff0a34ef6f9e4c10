#include "web/formpages/web_menu_bars.h"

int16_t WebMenuBarCount() { return 0; }
bool GetMenuBar(int16_t, WebMenuBar*) { return false; }
void ReleaseWebMenuBar(WebMenuBar*) {}
