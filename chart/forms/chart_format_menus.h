// The chart window's format and arrange menus: each item becomes one value
// for the attribute and arrangement steps of the document (on the selection,
// or with nothing selected on the defaults of new objects). Every menu first
// finishes the pending undo step and ends by bringing the marks up to date.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"

void FontMenu(ChartDocument* document, int16_t item);
void SizeMenu(ChartDocument* document, int16_t item);
void StyleMenu(ChartDocument* document, int16_t item);
void JustifyMenu(ChartDocument* document, int16_t item);
// The colour of the item of a colour menu (a cell of the drawn grid, else
// the palette's entry); false when none was chosen.
bool ColourOfMenuItem(int16_t item, uint32_t* colour);
void TextColourMenu(ChartDocument* document, int16_t item);
void FillColourMenu(ChartDocument* document, int16_t item);
void LineColourMenu(ChartDocument* document, int16_t item);
void FillPatternMenu(ChartDocument* document, int16_t item);
void LinePatternMenu(ChartDocument* document, int16_t item);
void LineWidthMenu(ChartDocument* document, int16_t item);
void ArrowMenu(ChartDocument* document, int16_t item);
// Item 10: the corner radius form.
void ShapeMenu(ChartDocument* document, int16_t item);
// 1 front, 2 back, 3 and 4 a step forward and backward, 6 align, 8 group, 9
// ungroup (with the option key until no group is left); only with a
// selection.
void ArrangeMenu(ChartDocument* document, int16_t item);

// Bit 13 of every object's flags takes a copy of bit 1.
void RememberSelection(ChartDocument* document);
// The objects whose kind k has bit k - 1 in the set (members of groups too
// when asked).
int32_t CountMatchingObjects(ChartDocument* document, bool intoGroups, uint32_t kinds, Handle list);

// Subscribing: links live inside one document, so the chooser of published
// links offers none and nothing is added.
bool ChooseSubscribeSource(uint8_t name[64]);
void SubscribeCommand(ChartDocument* document);

// The menus above as the document's handler of menu indexes 6 (shape), 8-12,
// 19-24 and 25 (arrange).
void InstallFormatMenus();
