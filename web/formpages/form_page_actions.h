// The session actions of the URL dispatch that answer with a page of this
// folder: the menu bar (loaded for "/", sent for "QZHome") and the page that
// closes the browser window ("QZProcess"). Other actions go on to the hook
// installed before.
#pragma once

#include <cstdint>

// The menu bar a session shows: the bar of the form it shows when that form
// names one, else 1.
int16_t SessionMenuBarNumber(int32_t session);

void InstallFormPageActions();
void RemoveFormPageActions();
