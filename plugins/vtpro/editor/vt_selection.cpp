/*
 * Keeps the object selection of a report area and acts on it: hit testing, selecting, deleting,
 * restacking, summing up attributes for the palette and calling the area's object method. The
 * objects are records in one list held by handle, chained by slot index through next and prev with
 * a negative index as the end, and selection is a flag in each record. Changes of selection invert
 * handles in the current port on request and mark the content for a later redraw. Deleting and
 * restacking first take an undo snapshot, give up if it is refused, and renumber the list at the
 * end.
 */
#include "plugins/vtpro/editor/vt_selection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/foundation.h"
#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "plugins/vtpro/editor/vt_draw.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/editor/vt_objects.h"
#include "plugins/vtpro/editor/vt_undo.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_structure_menus.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_text.h"

namespace {

constexpr int16_t kObjectMethodMark = 12345;
constexpr uint16_t kMixedColour = 65535;

Handle ListOf(Handle context) { return VTDoc(VTContext(context)->document)->objectList; }

bool InBox(Point p, VTRect r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

bool SameColour(const VTRGB& a, const VTRGB& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

bool IsTextKind(int32_t kind) { return kind == kVTText || kind == kVTField || kind == kVTVariable; }

// A font name into a 32-byte field, cut to 31 characters.
void CopyFontNameField(uint8_t (&field)[32], ConstStringPtr name) {
  field[0] = std::min<uint8_t>(name[0], 31);
  std::memcpy(field + 1, name + 1, field[0]);
}

// A differing value becomes -1 when the value so far is positive.
void Merge(int16_t* so, int16_t value) {
  // Once a value is -1 it stays so, even if later ones agree again: 3, then 5, then 3 gives -1.
  if (*so > 0 && value != *so) *so = -1;
}

}  // namespace

int16_t VTHitTestObjects(Handle context, Point window, int32_t* index, int16_t* part, bool backToFront) {
  const VTAreaContext& c = *VTContext(context);
  const Point p = VTWindowToLayout(c, window);
  Handle list = ListOf(context);
  *index = -1;
  *part = 0;
  for (int32_t at = backToFront ? VTObjects(list)->lastObject : VTObjects(list)->firstObject; at >= 0;) {
    const VTObjectRecord& o = *VTObjectAt(list, at);
    const VTRect b = o.bounds;
    const bool line = o.kind == kVTLine;
    // A line taller than it is wide keeps its top-left and bottom-left handles, other lines their
    // two top ones. Bounds 100 high and 1 wide can thus answer parts 1, 4 or 0; equal sides count
    // as horizontal.
    const bool vertical = line && b.bottom - b.top > b.right - b.left;
    const bool horizontal = line && !vertical;
    int16_t hit = -1;
    // Corners are tested before the body, so a point in both gives the handle.
    if (InBox(p, VTHandleRect(b.left, b.top))) hit = 1;
    else if (!vertical && InBox(p, VTHandleRect(b.right, b.top))) hit = 2;
    else if (!horizontal && InBox(p, VTHandleRect(b.left, b.bottom))) hit = 4;
    else if (!line && InBox(p, VTHandleRect(b.right, b.bottom))) hit = 3;
    else if (InBox(p, b)) hit = 0;
    if (hit >= 0) {
      *index = at;
      *part = hit;
      return 1;
    }
    at = backToFront ? o.prev : o.next;
  }
  return 0;
}

namespace {

// Inverts the handles of one record in the current port, clipped to the
// content (in window coordinates unless the port is the off-screen world).
class HandleInversionClip {
 public:
  // Narrows the port's clip for this object's lifetime. The saved region goes back into whichever
  // port is current at destruction, so the port must not be switched in between.
  explicit HandleInversionClip(Handle context) : saved_(NewRegion()) {
    const VTAreaContext& c = *VTContext(context);
    GetClipRegion(saved_);
    const VTRect content = CurrentPort() == c.offscreen ? VTWindowToLayoutRect(c, c.contentRect) : c.contentRect;
    const Rect r = VTQDRect(content);
    ClipToRect(&r);
  }
  ~HandleInversionClip() {
    SetClipRegion(saved_);
    FreeRegion(saved_);
  }
  // The region is owned here; a copy would free it twice.
  HandleInversionClip(const HandleInversionClip&) = delete;
  HandleInversionClip& operator=(const HandleInversionClip&) = delete;

 private:
  RgnHandle saved_;
};

// Inverting is its own undo: a second call for the same record takes its handles away again.
// Callers therefore come here only for records whose selection changes.
void InvertClippedHandles(Handle context, int32_t index) {
  HandleInversionClip clip(context);
  VTInvertHandles(context, *VTObjectAt(ListOf(context), index));
}

void MarkSelectionRedraw(Handle context) {
  VTAreaContext* c = VTContext(context);
  c->contentDirty = c->contentChanged = 1;
}

// Sets every record's selection to `to`, inverting the handles of those
// that change when asked.
void SetAllSelected(Handle context, int16_t to, bool redraw) {
  Handle list = ListOf(context);
  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next) {
    // Any nonzero flag counts as selected. Skipping records already in the wanted state keeps
    // their handles from being inverted back.
    if ((VTObjectAt(list, at)->selected != 0) == (to != 0)) continue;
    if (redraw) InvertClippedHandles(context, at);
    VTObjectAt(list, at)->selected = to;
  }
  VTContext(context)->lastDuplicate = -1;
  MarkSelectionRedraw(context);
}

}  // namespace

int32_t VTInsertNewObject(Handle context, VTObjectRecord* record) {
  const int32_t index = VTAddObject(ListOf(context), record, 1);
  if (index < 0) return -1;
  VTResolveAllSources(context, false, true);
  VTAreaContext* c = VTContext(context);
  if (c->port != nullptr) MarkSelectionRedraw(context);
  VTContext(context)->modified = 1;
  return index;
}

int16_t VTIsSelected(Handle context, int32_t index) { return VTObjectAt(ListOf(context), index)->selected; }

int32_t VTFirstSelected(Handle context) {
  Handle list = ListOf(context);
  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next)
    if (VTObjectAt(list, at)->selected) return at;
  return -1;
}

int32_t VTLastSelected(Handle context) {
  Handle list = ListOf(context);
  for (int32_t at = VTObjects(list)->lastObject; at >= 0; at = VTObjectAt(list, at)->prev)
    if (VTObjectAt(list, at)->selected) return at;
  return -1;
}

void VTSelectObject(Handle context, int32_t index, bool redraw, bool toggle) {
  VTObjectRecord* o = VTObjectAt(ListOf(context), index);
  const int16_t was = o->selected;
  // Toggling relies on the flag being 0 or 1. Without toggling, a selected record stays at 1 and
  // its handles are not inverted.
  o->selected = toggle ? int16_t(1 - was) : int16_t(1);
  if (redraw && o->selected != was) InvertClippedHandles(context, index);
  MarkSelectionRedraw(context);
}

void VTDeselectAll(Handle context, bool redraw) { SetAllSelected(context, 0, redraw); }

void VTSelectAll(Handle context, bool redraw) { SetAllSelected(context, 1, redraw); }

void VTSelectInRect(Handle context, VTRect r, bool redraw, bool extend) {
  if (!extend) VTDeselectAll(context, redraw);
  Handle list = ListOf(context);
  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next) {
    VTObjectRecord* o = VTObjectAt(list, at);
    const VTRect b = o->bounds;
    // The overlap must have some width and height: bounds from 10 to 20 and a rectangle from 20 to
    // 30 only touch, and 20 < 20 fails.
    const bool meets = std::max(b.left, r.left) < std::min(b.right, r.right) &&
                       std::max(b.top, r.top) < std::min(b.bottom, r.bottom);
    if (o->selected || !meets) continue;
    o->selected = 1;
    if (redraw) InvertClippedHandles(context, at);
  }
  VTContext(context)->lastDuplicate = -1;
  MarkSelectionRedraw(context);
}

int32_t VTDeleteSelected(Handle context) {
  if (VTSaveUndo(context, kVTUndoObjects) == 0) return 0;
  Handle list = ListOf(context);
  int32_t deleted = 0;
  for (int32_t at = VTObjects(list)->firstObject; at >= 0;) {
    // The link is read before the slot is freed, after which the record can no longer be relied
    // on.
    const int32_t next = VTObjectAt(list, at)->next;
    if (VTObjectAt(list, at)->selected) {
      VTUnlinkObject(list, at);
      VTFreeObjectSlot(list, at);
      ++deleted;
    }
    at = next;
  }
  VTRenumberObjects(list);
  if (deleted > 0) {
    MarkSelectionRedraw(context);
    VTContext(context)->modified = 1;
  }
  return deleted;
}

int16_t VTBringToFront(Handle context) {
  if (VTSaveUndo(context, kVTUndoObjects) == 0) return 0;
  Handle list = ListOf(context);
  // The walk covers the records as they stood on entry and ends at the one that was last then;
  // each link is read before its record moves.
  const int32_t last = VTObjects(list)->lastObject;
  int16_t moved = 0;
  for (int32_t at = VTObjects(list)->firstObject; at >= 0;) {
    const int32_t next = VTObjectAt(list, at)->next;
    if (VTObjectAt(list, at)->selected) {
      VTUnlinkObject(list, at);
      VTLinkObject(list, at, kVTLinkFront, -1);
      moved = 1;
    }
    if (at == last) break;
    at = next;
  }
  VTRenumberObjects(list);
  return moved;
}

int16_t VTSendToBack(Handle context) {
  if (VTSaveUndo(context, kVTUndoObjects) == 0) return 0;
  Handle list = ListOf(context);
  int32_t firstMoved = -1;
  // Moved records land behind those still to be visited, so without the stop at the first one
  // moved the walk would meet them again and not end. With A and C selected, A B C D becomes B C D
  // A, then B D A C, and the walk stops at A.
  for (int32_t at = VTObjects(list)->firstObject; at >= 0 && at != firstMoved;) {
    const int32_t next = VTObjectAt(list, at)->next;
    if (VTObjectAt(list, at)->selected) {
      VTUnlinkObject(list, at);
      VTLinkObject(list, at, kVTLinkBack, -1);
      if (firstMoved < 0) firstMoved = at;
    }
    at = next;
  }
  VTRenumberObjects(list);
  return firstMoved >= 0 ? 1 : 0;
}

int16_t VTBringForward(Handle context) {
  const int32_t f = VTFirstSelected(context), l = VTLastSelected(context);
  if (f < 0) return 0;
  // Instead of the selection, its front neighbour is moved past it: with B and C selected, A B C D
  // becomes B C A D. A selection already at the front has no such neighbour, and the check comes
  // before the snapshot so that none is taken for nothing.
  const int32_t before = VTObjectAt(ListOf(context), f)->prev;
  if (before < 0) return 0;
  if (VTSaveUndo(context, kVTUndoObjects) == 0) return 0;
  Handle list = ListOf(context);
  VTUnlinkObject(list, before);
  VTLinkObject(list, before, kVTLinkAfter, l);
  VTRenumberObjects(list);
  return 1;
}

int16_t VTSendBackward(Handle context) {
  const int32_t f = VTFirstSelected(context), l = VTLastSelected(context);
  if (l < 0) return 0;
  // The mirror case: with B and C selected, A B C D becomes A D B C. Unselected records between
  // the first and last selected keep their place among them.
  const int32_t after = VTObjectAt(ListOf(context), l)->next;
  if (after < 0) return 0;
  if (VTSaveUndo(context, kVTUndoObjects) == 0) return 0;
  Handle list = ListOf(context);
  VTUnlinkObject(list, after);
  VTLinkObject(list, after, kVTLinkBefore, f);
  VTRenumberObjects(list);
  return 1;
}

void VTResolveObjectSource(Handle context, VTObjectRecord* record) {
  // Other kinds, and fields or variables whose list is absent, keep this -1 and so stay
  // unresolved.
  record->sourceIndex = -1;
  const VTAreaContext& c = *VTContext(context);
  if (record->kind == kVTField && c.fieldSourceList != nullptr)
    record->sourceIndex = VTFindMapEntry(c.fieldSourceList, record->tableNumber, record->fieldNumber);
  else if (record->kind == kVTVariable && c.variableSourceList != nullptr)
    record->sourceIndex =
        VTFindVariableEntryByName(c.variableSourceList, *record, record->variableType, record->variableElement);
}

void VTResolveAllSources(Handle context, bool force, bool rebuild) {
  if (rebuild && VTContext(context)->tableMenu == nullptr) (void)VTBuildStructureMenus(context);
  if (VTContext(context)->fieldSourceList == nullptr) return;
  Handle list = ListOf(context);
  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next) {
    // The lookup works on a local copy and only the index is written back through a fresh pointer,
    // so it does not matter if the list's block moves meanwhile.
    VTObjectRecord copy = *VTObjectAt(list, at);
    if (force) copy.sourceIndex = -1;
    if (copy.sourceIndex == -1) VTResolveObjectSource(context, &copy);
    VTObjectAt(list, at)->sourceIndex = copy.sourceIndex;
  }
}

void VTRefreshFieldNames(Handle context) {
  Handle list = ListOf(context);
  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next) {
    const VTObjectRecord& o = *VTObjectAt(list, at);
    if (o.kind != kVTField) continue;
    Str255 text;
    if (VTFieldReferenceText(o.tableNumber, o.fieldNumber, text) != 0) continue;
    VTObjectRecord* r = VTObjectAt(list, at);
    r->objectName[0] = uint8_t(std::min<int>(text[0], 31));
    std::memcpy(r->objectName + 1, text + 1, r->objectName[0]);
  }
}

int16_t VTGetSelectionAttributes(Handle context, VTAttributeBlock* out) {
  const VTAreaContext& c = *VTContext(context);
  VTAttributeBlock a{};
  // The defaults go in first and remain the answer for font name, size and style when the
  // selection holds no text kind.
  CopyFontNameField(a.fontName, c.defaultFont);
  a.fontSize = c.defaultFontSize;
  a.fontStyle = c.defaultFontStyle;
  a.textAlign = c.defaultTextAlign;
  a.framePattern = c.defaultFramePattern;
  a.fillPattern = c.defaultFillPattern;
  a.foreColor = c.defaultForeColor;
  a.backColor = c.defaultBackColor;
  a.lineWidth = c.defaultLineWidth;
  // Two flags are needed because the first text object may come after other kinds: it must replace
  // the text defaults outright, not be compared with them.
  bool anyText = false, any = false;
  Handle list = ListOf(context);
  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next) {
    const VTObjectRecord& o = *VTObjectAt(list, at);
    if (!o.selected) continue;
    if (IsTextKind(o.kind)) {
      if (!anyText) {
        VTCopyText(a.fontName, o.fontName);
        a.fontSize = o.fontSize;
        a.fontStyle = o.fontStyle;
        a.textAlign = o.textAlign;
        anyText = true;
      } else {
        // The length byte is compared together with the characters, so a name that merely begins
        // alike still differs. An empty name already means mixed and stays empty.
        if (a.fontName[0] != 0 && std::memcmp(a.fontName, o.fontName, size_t(a.fontName[0]) + 1) != 0)
          a.fontName[0] = 0;
        if (a.fontSize > 0 && o.fontSize != a.fontSize) a.fontSize = 0;
        Merge(&a.fontStyle, o.fontStyle);
        Merge(&a.textAlign, o.textAlign);
      }
    }
    if (!any) {
      a.framePattern = o.framePattern;
      a.fillPattern = o.fillPattern;
      a.foreColor = o.foreColor;
      a.backColor = o.backColor;
      a.lineWidth = o.lineWidth;
      any = true;
    } else {
      Merge(&a.framePattern, o.framePattern);
      Merge(&a.fillPattern, o.fillPattern);
      Merge(&a.lineWidth, o.lineWidth);
      if (!IsTextKind(o.kind)) Merge(&a.textAlign, o.textAlign);
      if (!SameColour(a.foreColor, o.foreColor)) a.foreColor = {kMixedColour, kMixedColour, kMixedColour};
      if (!SameColour(a.backColor, o.backColor)) a.backColor = {kMixedColour, kMixedColour, kMixedColour};
    }
  }
  *out = a;
  return any ? 1 : 0;
}

// The output pointers are written in every case, so each must be valid; without a selection they
// receive the defaults.
int16_t VTGetSelectionAttributes(Handle context, StringPtr fontName, int16_t* size, int16_t* style, int16_t* align,
                                 int16_t* framePattern, int16_t* fillPattern, VTRGB* foreColor, VTRGB* backColor,
                                 int16_t* lineWidth) {
  VTAttributeBlock a;
  const int16_t any = VTGetSelectionAttributes(context, &a);
  VTCopyText(fontName, a.fontName);
  *size = a.fontSize;
  *style = a.fontStyle;
  *align = a.textAlign;
  *framePattern = a.framePattern;
  *fillPattern = a.fillPattern;
  *foreColor = a.foreColor;
  *backColor = a.backColor;
  *lineWidth = a.lineWidth;
  return any;
}

void VTSyncPalette(Handle context, bool redraw) {
  VTAttributeBlock a;
  const bool selection = VTGetSelectionAttributes(context, &a) != 0;
  VTAreaContext* c = VTContext(context);
  if (!selection) {
    CopyFontNameField(a.fontName, c->defaultFont);
    a.fontSize = c->defaultFontSize;
    a.framePattern = c->defaultFramePattern;
    a.fillPattern = c->defaultFillPattern;
    a.foreColor = c->defaultForeColor;
    a.backColor = c->defaultBackColor;
    a.lineWidth = c->defaultLineWidth;
  }
  // The comparison has to come before the shown set is overwritten below. That set is brought up
  // to date even when the palette is hidden.
  const bool changed = std::memcmp(c->lastFont, a.fontName, size_t(a.fontName[0]) + 1) != 0 ||
                       c->lastFontSize != a.fontSize || c->lastFontStyle != a.fontStyle ||
                       c->lastTextAlign != a.textAlign || c->lastFramePattern != a.framePattern ||
                       c->lastFillPattern != a.fillPattern || !SameColour(c->lastForeColor, a.foreColor) ||
                       !SameColour(c->lastBackColor, a.backColor) || c->lastLineWidth != a.lineWidth;
  VTCopyText(c->lastFont, a.fontName);
  c->lastFontSize = a.fontSize;
  c->lastFontStyle = a.fontStyle;
  c->lastTextAlign = a.textAlign;
  c->lastFramePattern = a.framePattern;
  c->lastFillPattern = a.fillPattern;
  c->lastForeColor = a.foreColor;
  c->lastBackColor = a.backColor;
  c->lastLineWidth = a.lineWidth;
  if (redraw && changed && c->viewMode == kVTDesignView && c->showPalette) c->paletteDirty = 1;
}

void VTSetTool(Handle context, int16_t tool) {
  VTAreaContext* c = VTContext(context);
  c->currentTool = tool;
  if (c->showPalette) c->paletteDirty = 1;
}

void VTResetTool(Handle context) {
  // Testing first spares the palette a redraw, as VTSetTool marks a shown one even for the same
  // tool.
  if (VTContext(context)->currentTool != 0) VTSetTool(context, 0);
}

int32_t VTCallObjectMethod(Handle context, int32_t event, int32_t number, const VTObjectRecord* object) {
  const VTAreaContext& c = *VTContext(context);
  // Both the name and the mark must be set. The same 1 comes back when the call text cannot be
  // built below.
  if (c.objectMethodName[0] == 0 || c.objectMethodMark != kObjectMethodMark) return 1;
  const int32_t kind = object != nullptr && (event == 1 || event == 2 || event == 4) ? object->kind : 0;
  char call[300];
  // For a method named Foo, area reference 3, event 2, number 5 and kind 1 give Foo(3;2;5;1). The
  // name carries its length in byte 0, hence the counted %.*s.
  const int n = std::snprintf(call, sizeof call, "%.*s(%u;%d;%d;%d)", c.objectMethodName[0],
                              reinterpret_cast<const char*>(c.objectMethodName + 1), c.reference, event, number, kind);
  // snprintf reports the full length it needed, so this also catches a cut text. What passes is
  // under 256 and lies whole in the buffer.
  if (n <= 0 || n >= 256) return 1;
  Handle text = AllocHandle(n);
  if (text == nullptr) return 1;
  std::memcpy(*text, call, size_t(n));
  TaggedValue result;
  std::memset(&result, 0, sizeof result);
  result.tag = kTagLongint;
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.handle = text;
  b.long1 = reinterpret_cast<intptr_t>(&result);
  // The host call may run code that changes the current port, so the port is put back, and the
  // text freed, before an error can return.
  GrafPtr port = CurrentPort();
  const int16_t error = VTSendHost(EX_FORMULA_EVALUATE_TEXT, &b);
  FreeHandle(text);
  SetCurrentPort(port);
  if (error != 0) return error;
  // A real is cut towards zero, 2.9 giving 2; a result that is neither real nor longint answers 0.
  if (result.tag == kTagReal) return int32_t(ValueReal(&result));
  return result.tag == kTagLongint ? ValueLongint(&result) : 0;
}

int32_t VTSendObjectEvent(Handle context, int32_t index, int32_t event) {
  if (index < 0) return VTCallObjectMethod(context, event, -1, nullptr);
  // The method may change the list while it runs, so the call gets a copy of the record. The
  // number passed is the record's order, not its slot index.
  const VTObjectRecord copy = *VTObjectAt(ListOf(context), index);
  return VTCallObjectMethod(context, event, copy.order, &copy);
}
