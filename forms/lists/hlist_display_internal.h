// What the hierarchical-list display and event files share.
#pragma once

#include "forms/lists/hlist_display.h"

namespace hlist_display {

constexpr int16_t kHighlightColour = 30;      // look colour index of a highlighted row's back
constexpr int16_t kHighlightTextColour = 28;  // and of its text
constexpr int16_t kDefaultRowHeight = 16;     // pixels, when a list has none yet

inline bool PictureLook(const HList* list) { return list->pictureLook != 0; }
inline int16_t IndentUnit(const HList* list) {
  return PictureLook(list) ? 10 : (list->expandPictureWidth < 1 ? 1 : list->expandPictureWidth);
}
inline bool InRect(Point p, const Rect& r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }
inline Rect Grown(Rect r, int16_t by) {
  return Rect{int16_t(r.top - by), int16_t(r.left - by), int16_t(r.bottom + by), int16_t(r.right + by)};
}
inline ControlHandle ScrollBarOf(const HList* list) {
  auto* control = reinterpret_cast<ControlHandle>(list->scrollBar);
  return control == reinterpret_cast<ControlHandle>(intptr_t(-1)) ? nullptr : control;
}
// Whole rows that fit in the content rectangle (at least 1).
int16_t WholeRows(const HList* list);
// The window whose port is current, or null.
WindowPtr CurrentWindow();
// Sets a list in a form to its colours (a colours request of the look).
void SetListColours(const HList* list);
// Moves an open editor's rectangles with the rows: onto its item's row.
void PlaceEditor(HList* list);
// Geometry without the item's icon: the text start the icon is drawn at.
void RowGeometry(HList* list, int16_t row, Rect* rowRect, Point* textPen, bool withIcon);
int16_t RowOfItem(HList* list, Handle item);
// The item the list's open editor edits, or null.
Handle EditedItem(const HList* list);

}  // namespace hlist_display
