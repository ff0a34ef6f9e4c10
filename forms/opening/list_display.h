// The list display of a list window: the table's selection shown through an
// output form, whose markers cut its objects into three bands. The header
// band (form top to the header marker) stays at the top of the content, the
// footer band (detail marker to footer marker; none when the footer marker
// is not below the detail marker) at its bottom, and between them the
// detail band (header marker to detail marker) is drawn once per record of
// the selection, from listFirstRow on, one row per band height.
//
// Rectangles, in the window's local coordinates: listHeaderRect is the
// header band, listContentRect the rows between the bands; both span the
// content's width. Horizontally every band follows scrollH; the rows scroll
// by whole rows and never move the form's vertical offset (scrollV stays 0).
// The window's vertical bar counts rows: its value is the first row shown,
// its maximum the first row of the last page (rows beyond 32767 are reached
// by the keys only).
//
// Drawing a row makes its record the table's current record for the time of
// the row and runs the form's display-detail event (8) for it; afterwards
// the table's selection position is put back and no record stays loaded,
// as the list window shows none.
//
// Nothing here allocates what outlives a call.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/qd_types.h"
#include "platform/tbx/controls.h"

struct FormWindow;

// Computes the bands' rectangles from contentRect and the form's markers,
// keeps listFirstRow within the selection, and sets the vertical bar's
// range and value. Nothing outside listMode.
void LayOutListDisplay(FormWindow* form);
// Draws what of the header, the rows and the footer meets `area` (local)
// into the form's window; the part of the rows below the last record is
// left blank.
void DrawListDisplay(FormWindow* form, const Rect& area);

// Row height (the detail band's), 0 without a detail band.
int16_t ListRowHeight(const FormWindow* form);
// Rows wholly inside listContentRect, at least 1 when there is room for part
// of one.
int32_t ListRowsShown(const FormWindow* form);
// The records the list shows: the table's selection count.
int32_t ListRowCount(const FormWindow* form);
// The first row of the last page.
int32_t ListLastFirstRow(const FormWindow* form);

// Shows the list from `firstRow` (kept between 0 and the first row of the
// last page): the rows are redrawn and the bar follows. False when the list
// did not move.
bool ScrollListTo(FormWindow* form, int32_t firstRow);
// The list's keys: up and down arrows one row, page up and page down one
// page, home the first row, end the last page. True when the key is one of
// them (whether the list moved or not).
bool ListDisplayKey(FormWindow* form, uint8_t character);
// The wheel's signed steps, one row a step: positive (turned away from the
// user) towards the first row.
void ListDisplayWheel(FormWindow* form, int16_t steps);
// One step of a part of the vertical bar: arrows one row, page parts one
// page, the thumb to the bar's value.
void ListScrollBarAction(FormWindow* form, ControlHandle bar, int16_t part);
