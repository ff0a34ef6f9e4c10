// The state of a chart document's 25 menus and its tool palette: which items
// are enabled and marked, worked out from the document and its selection and
// shown on the real menus while the document is active; the View menu, the
// colour items' fills and the search for a menu key.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/base/types.h"

// Item state primitives: each acts on the document's entry and, while the
// document is active, on the real menu too. Items 0 (the whole menu) to 31.
void SetMenuItemEnabled(ChartDocument* document, int16_t menu, int16_t item, bool enable);
void SetMenuItemText(ChartDocument* document, int16_t item, int16_t menu, ConstStringPtr text);
// The text of item `index` of STR# 14506.
void SetMenuItemTextFromList(ChartDocument* document, int16_t menu, int16_t item, int16_t index);
// Menus taking several marks keep a mask of items 1-31; the others the one
// marked item (0 none).
void SetMenuItemMarkState(int16_t menu, bool marked, int16_t item, ChartDocument* document);
void SetMenuItemChecked(ChartDocument* document, int16_t menu, int16_t item, bool check);
// Both the real menu and its item are enabled.
bool IsRealMenuItemEnabled(int16_t item, int16_t menu);
// Whether the document's entry enables the item (and its menu), own masks
// applied.
bool DocumentItemEnabled(const ChartDocument* document, int16_t menu, int16_t item);

// What a selection can do: the OR over the selected top-level objects
// (groups add their members' bits and bit 23).
uint32_t SelectionCapabilities(ChartDocument* document, int32_t* selectedCount);
// Recomputes the enable state of every menu from the selection when the
// document asks for it (or always when forced).
void RefreshMenus(ChartDocument* document, bool force = false);
// File items, the View marks, the names/values item, then the menus.
void RefreshViewMenu(ChartDocument* document);
// Menu 18: 1 menu strip, 2 tool strip, 3 info box, 4 both scroll bars, 5
// both rulers.
void ViewMenuHandler(ChartDocument* document, int32_t choice);
// After a part is shown or hidden: the content, the bars and the tool
// buttons laid out again (full display only), the view left as it was.
void LayOutChartParts(ChartDocument* document);
// The five view options and the zoom box again (after a document is read).
void ApplyViewOptions(ChartDocument* document);

// Where the scroll bars go in a content rectangle (bars included): the
// horizontal one leaves 32 pixels on its left for the zoom box when that is
// shown.
Rect HorizontalScrollBarRect(ChartDocument* document, const Rect& content, bool zoomBox);
Rect VerticalScrollBarRect(ChartDocument* document, const Rect& content);
// The bars moved into place (hidden while they move, shown again as they
// were, their rectangles redrawn).
void PlaceHorizontalScrollBar(ChartDocument* document);
void PlaceVerticalScrollBar(ChartDocument* document);
// On activation: the real menus take the document's state.
void ApplyDocumentMenus(ChartDocument* document);

// The marks of the text menus from a text style (font name, size, style
// bits with 0x8000 for mixed, justification -1, 0 or 1; no colour here).
// The size item is the one whose text is the size; without one the last
// item (Other) of the package's size menu.
struct ChartTextMarks {
  uint8_t fontName[256];
  int16_t size;
  int16_t style;
  int16_t justification;
};
void RefreshTextMenus(ChartDocument* document, const ChartTextMarks& marks);
int16_t SizeMenuItemFor(int16_t size);
// The fill and pen menus from the current fill and pen
// (14-byte fills: kind at 0, value at 6), width and arrow kind.
void RefreshFillMenus(ChartDocument* document, const uint8_t fill[14]);
void RefreshPenMenus(ChartDocument* document, const uint8_t pen[14], int32_t width, int16_t arrows);
// Menus 19 and 21: kind 0 item 1, kind 1 item 2 (value 0) or 3, others 0.
int16_t ColourMenuItemForFill(const uint8_t fill[14]);

// Menu 3's item 1: enabled while a step is pending, named from STR# 14509
// (undo) or 14508 (redo, when the step is undone) by its kind.
void UpdateUndoItem(ChartDocument* document);

// The line-width item of a width in document units (0 marks nothing).
int16_t LineWidthItem(int32_t width);

// The first enabled item of an enabled menu whose key equivalent is the key
// (case ignored; sub-menu items skipped). False when no item has the key;
// *menu and *item stay 0 when the match is disabled.
bool FindMenuKey(ChartDocument* document, uint8_t key, int16_t* menu, int16_t* item);
