// The language's commands on chart documents: open and save files, clear,
// load from and store into picture fields, copy between areas, the picture
// of an area (with the chart carried inside it), the bounds, the notify
// mask and state, the user method and the editing options; and the menu,
// view, printing, option and page-size commands. Handlers take the
// dispatcher's form (chart_dispatch.h); a null document answers 1.
#pragma once

#include <cstdint>

#include "chart/chart_dispatch.h"

// The handler of a document, menu, view or print command; null for others.
ChartCommandHandler ChartDocumentCommandHandler(int16_t command);
// True for the commands whose handler runs also without a document (to set
// its outputs to -32000 and answer 1).
bool ChartCommandAnswersWithoutDocument(int16_t command);

// The picture of command 9 for the object set `objectId` (-3 a plain
// picture of all objects, -2 all objects with the settings carried, -1 all
// objects, 0 the selection, above 0 that object): the caller's handle, or
// null with the error.
Handle ChartDocumentPicture(ChartDocument* document, int32_t objectId, int16_t* error);

// Menu codes: menu x 1000 + item (1..50999) to the menu (1..25, for
// 14500 + menu) and its item; false when the code is out of range (nothing
// stored) or the item is not allowed (both stored).
bool MenuCodeToItem(ChartDocument* document, int32_t code, int16_t* menu, int16_t* item);
// The item count of menu 14500 + menu (0 without the menu).
int16_t MenuItemCountFor(int16_t menu);
// View options 1 menu strip, 2 info box, 3 tool strip, 6 scroll bars, 9
// rulers (0 off, 2 toggle, else on); 62 for another option.
int16_t SetViewOption(ChartDocument* document, int16_t option, int16_t value);
