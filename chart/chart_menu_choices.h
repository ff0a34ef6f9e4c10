// Menu choices of a chart document: from the menu bar of its window, the
// menu strip of its area, a pop-up or the language. A choice runs its menu's
// handler, unless the area has a user method: then the choice goes to that
// method as an action code with the modifier keys instead.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/chart_editing_calls.h"

// Menu sources (ChartGlobals::actionOrigin).
constexpr int16_t kChartSourceCommand = 2;
constexpr int16_t kChartSourceMenu = 3;
constexpr int16_t kChartSourceDoubleClick = 4;
// A menu index outside 1..25.
constexpr int16_t kChartMenuNotHandled = 3;


// choice = menu id x 65536 + item. False when the menu is not the document's.
bool RunMenuChoice(ChartDocument* document, int32_t choice);
// The index 1..25 of the menu id in the document's table; 0 when none.
int16_t FindMenuIndex(const ChartDocument* document, int16_t menuId);
// 3 for an index outside 1..25; else 0 (the user method or the handler ran).
int16_t MenuChoiceHandler(ChartDocument* document, int16_t index, int32_t choice);
// What the last handler run by MenuChoiceHandler answered (55 for a menu
// whose commands are not available yet; 0 otherwise).
int16_t LastMenuHandlerError();
// Bit 0 command, 1 shift, 2 option, 3 control.
int32_t ModifierBits(ChartDocument* document);
int32_t ActionCode(int16_t index, int16_t item, ChartDocument* document);
// The user method's call as a text: name(area;action;modifiers). Runs only
// when the name is a project method's.
int16_t CallUserMethodByText(int16_t index, int32_t choice, ChartDocument* document);
// The user method with three long integers: area, action, modifiers.
int16_t CallUserMethod(int16_t index, int32_t choice, ChartDocument* document);
int16_t BuildUserMethodParams(int16_t index, int32_t choice, Handle* cell, ChartDocument* document);
// Item 1 the About form; others open the desk accessory named by the item.
void AppleMenuHandler(ChartDocument* document, int32_t choice);

// The help key: the help file named by 'QHLP' 14500 opens at its contents
// for the top window. Without the resource the system beeps and the key is
// not handled (false).
bool ChartHelpKey(ChartDocument* document);
