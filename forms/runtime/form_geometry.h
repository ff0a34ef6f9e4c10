// Form coordinates, clipping, hit testing and invalidation.
//
// Objects lie in form coordinates. The window shows the main form shifted
// by the negated scroll offsets; the objects of a subform row are shown at
// the row's origin (area left, area top + (row - firstRow) x rowHeight, the
// area itself shifted by the scroll offsets). Every routine that draws or
// runs methods sets FormOriginH/V and the clip first; the process's
// DrawClipRect (FormRunState::drawClip) tells object drawing where it may
// draw.
#pragma once

#include <cstdint>

#include "forms/runtime/form_window.h"
#include "platform/base/types.h"
#include "platform/qd/qd_types.h"
#include "platform/tbx/controls.h"

struct FormEventContext;

// The clip of objects handled outside the drawing of the whole form: the row
// band of a subform row, else contentRect.
extern Rect RowClipRect;
// The whole coordinate plane.
extern const Rect WideOpenRect;

// Flags of a subform area object (its subformWord).
constexpr int16_t kSubformRowsSelectable = 1 << 10;
constexpr int16_t kSubformRowsEntered = 1 << 11;
constexpr int16_t kSubformBarNotExtended = 1 << 1;

// Rectangle arithmetic in 16-bit coordinates.
inline Rect ShiftedRect(const Rect& r, int32_t dh, int32_t dv) {
  return Rect{int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv), int16_t(r.right + dh)};
}
inline Rect GrownRect(const Rect& r, int32_t by) {
  return Rect{int16_t(r.top - by), int16_t(r.left - by), int16_t(r.bottom + by), int16_t(r.right + by)};
}
inline bool RectHasArea(const Rect& r) { return r.right > r.left && r.bottom > r.top; }
inline bool RectsMeet(const Rect& a, const Rect& b) {
  return RectHasArea(a) && RectHasArea(b) && a.left < b.right && b.left < a.right && a.top < b.bottom &&
         b.top < a.bottom;
}
inline bool PointInFormRect(Point p, const Rect& r) {
  return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}
// The common part, empty (0, 0, 0, 0) when none.
Rect IntersectRects(const Rect& a, const Rect& b);

// The process's drawing clip (DrawClipRect).
Rect GetDrawClipRect();
void SetDrawClipRect(const Rect& rect);

// The 1-based entry of `subforms`, null outside 1..count.
SubformEntry* SubformEntryAt(FormWindow* form, int16_t index);
// The area rectangle (the area object shifted by the negated scroll offsets)
// and the row band (less headerHeight at the top and footerHeight at the
// bottom) of an entry.
Rect SubformAreaRect(const FormWindow* form, const SubformEntry& entry);
Rect SubformRowBand(const FormWindow* form, const SubformEntry& entry);
// The window origin of row r of the entry.
Point SubformRowOrigin(const FormWindow* form, const SubformEntry& entry, int32_t row);

// Origin and clip for the main form (index 0) or the current row of
// subform entry `index` (1-based).
void ClipToFormArea(int16_t subformIndex, FormWindow* form);
// The table and record an object's value belongs to, and the table whose
// selection it follows (see the source for the rules).
void ResolveObjectTables(Handle table, void* record, Handle object, Handle* outTable, void** outRecord,
                         int16_t subformIndex, Handle* outSelectionTable, int16_t* outTableNumber,
                         FormWindow* form);
// The clickable object under a window point: field objects, active objects
// and subform areas that take clicks, or any that may be dragged from the
// point; the last in list order wins. Null when none.
Handle FindClickableObjectAt(Point point, FormEventContext* context);
// Clips to the focused object (see the source); false when no object has
// the focus or its subform area has no entry.
bool ClipToEntryObject(FormWindow* form);
void ClipToEntrySubform(FormWindow* form);
// The focus feedback of entryObject when drawFocus is set.
void DrawEntryFocus(FormWindow* form);
// The object whose successor is `object` in the chain from `first`.
Handle PreviousInChain(Handle first, Handle object);

// Keeps the current port and its clip; both come back when it ends.
class ClipSaver {
 public:
  ClipSaver();
  ~ClipSaver();
  ClipSaver(const ClipSaver&) = delete;
  ClipSaver& operator=(const ClipSaver&) = delete;

 private:
  GrafPtr port_;
  RgnHandle clip_;
};

// Marks a rectangle of the current port's window for redrawing.
void InvalidateInCurrentPort(const Rect* rect);
// Marks an object's rectangle in row `row` of subform entry `subformIndex`,
// or on the main form for index 0.
void InvalidateObjectInRow(int32_t row, Handle table, void* record, Handle object, int16_t subformIndex,
                           FormEventContext* context);
// The rectangle at the current origin, grown by 4 pixels.
void InvalidateRectGrown(const Rect* rect);
void InvalidateType28Objects(Handle objects);
// Visible active objects of type 27 (picture buttons), each asking the
// installed test for the part to redraw, marked as one region.
using ObjectRedrawTest = Rect (*)(Handle object, const Rect& shown);
void InstallType27RedrawTest(ObjectRedrawTest test);  // null: the whole shown rectangle
void InvalidateType27Objects(FormEventContext* context);
// A new region: the union of the window's visible controls that are neither
// the run time's own (marker title) nor attached to pages. The caller frees it.
RgnHandle OtherControlsRegion(FormWindow* form);
// The title of the controls the form run time creates: C5 B9 BE.
extern const uint8_t kRunTimeControlTitle[4];
bool IsRunTimeControl(ControlRecord* control);
