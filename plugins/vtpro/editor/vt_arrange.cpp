/*
 * Works on the report's object list, a chain of records reached by index from firstObject along
 * next, and changes the records in place. The group commands take an undo snapshot before their
 * first write and stop if VTSaveUndo answers 0; VTOffsetObjects leaves that to its caller. The
 * dialog commands work on a copy or a local value and store it by index once the dialog has
 * answered 1. Results reach the screen through the area's contentDirty and contentChanged flags
 * and the document through modified, while moving and resizing just return whether something
 * changed. Duplicating and moving share lastDuplicate and the duplicate offsets.
 */
#include "plugins/vtpro/editor/vt_arrange.h"

#include <algorithm>
#include <cstring>

#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/cursors.h"
#include "plugins/vtpro/editor/vt_editor_dialogs.h"
#include "plugins/vtpro/editor/vt_selection.h"
#include "plugins/vtpro/editor/vt_toolbar.h"
#include "plugins/vtpro/editor/vt_undo.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/model/vt_text_block.h"

namespace {

constexpr int32_t kArrangeOptionsEvent = 2, kArrangeScriptEvent = 4;
constexpr uint8_t kArrangeOptionKey = 58;
constexpr int16_t kArrangeDuplicateStep = 10;

Handle ArrangeListOf(Handle context) { return VTDoc(VTContext(context)->document)->objectList; }

bool ArrangeIsTextKind(int32_t kind) { return kind == kVTText || kind == kVTField || kind == kVTVariable; }

// Setting contentChanged makes VTShowContent rebuild the offscreen image before it copies it. The
// modified flag is left to the callers, since VTApplyAttributes can change objects without asking
// for a redraw.
void ArrangeMarkRedraw(Handle context) {
  VTAreaContext* c = VTContext(context);
  c->contentDirty = c->contentChanged = 1;
}

// Distances come vertical first, like the sides of a VTRect. Swapped arguments would still compile
// and move the object along the wrong axis.
VTRect ArrangeOffset(VTRect r, int32_t dv, int32_t dh) {
  return {int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv), int16_t(r.right + dh)};
}

// The editor's dialogs on an object.
int16_t ArrangeOptionsDialog(Handle context, VTObjectRecord* o) { return VTObjectOptionsDialog(context, o); }

// An object's script is the first part of its text block.
int16_t ArrangeScriptEditor(Handle context, VTObjectRecord* o, int16_t kind) {
  // Read before unpacking, which is handed the address of the handle and may fill it; afterwards a
  // new block could not be told from an old one.
  const bool hadBlock = o->extrasHandle != nullptr;
  Handle parts[4] = {};
  if (VTUnpackTextBlock(&o->extrasHandle, parts) < 0) return -1;
  const int16_t answer = VTScriptDialog(context, kind, &parts[0], o->objectName);
  // The parts are packed back whatever the dialog answered. They are freed here only when packing
  // fails, because then no block has taken them over.
  if (VTPackTextBlock(&o->extrasHandle, parts, false) != 0) VTFreeTextParts(parts);
  // A block made for the dialog goes again unless its script was taken.
  if (!hadBlock && answer != 1) VTFreeHandle(&o->extrasHandle);
  return answer;
}

int16_t ArrangeChangeKindDialog(Handle context, const VTObjectRecord& o, int32_t* kind) {
  int16_t choice = int16_t(*kind);
  const int16_t answer = VTChangeObjectDialog(context, o.order, &choice);
  if (answer == 1) *kind = choice;
  return answer;
}

int16_t ArrangePositionDialog(Handle context, VTRect* bounds, int16_t unit) {
  return VTPositionDialog(context, bounds, unit);
}

// The answer can still be negative when nothing is selected, so callers test it again before they
// use it as an index.
int32_t ArrangeResolveIndex(Handle context, int32_t index) { return index < 0 ? VTFirstSelected(context) : index; }

}  // namespace

// A square is not taller: 10 by 10 gives 0, 10 by 11 gives 1.
int16_t VTIsTaller(VTRect r) { return r.right - r.left < r.bottom - r.top ? 1 : 0; }

void VTApplyLineThickness(VTObjectRecord* o) {
  const int16_t pixels = VTLineWidthPixels(o->lineWidth);
  if (VTIsTaller(o->bounds)) o->bounds.right = int16_t(o->bounds.left + pixels);
  else o->bounds.bottom = int16_t(o->bounds.top + pixels);
}

// Measures the record's font by setting it in the current port, then puts the port's own font,
// size and style back so that later drawing is not affected. The top stays and the bottom moves.
void VTSnapTextHeight(VTObjectRecord* o) {
  GrafPtr port = CurrentPort();
  const int16_t font = port ? port->textFont : 0, size = port ? port->textSize : 0;
  const uint8_t face = port ? port->textFace : 0;
  int16_t number = 0;
  FontNumberByName(o->fontName, &number);
  SetTextFont(number);
  SetTextSize(o->fontSize);
  SetTextStyle(uint8_t(o->fontStyle));
  FontInfo metrics{};
  GetFontMetrics(&metrics);
  if (port) {
    SetTextFont(font);
    SetTextSize(size);
    SetTextStyle(face);
  }
  const int32_t line = metrics.ascent + metrics.descent + metrics.leading;
  // Without a usable line height the bounds stay as they are; the division below would fail on 0.
  if (line <= 0) return;
  // Part lines are dropped, but one line remains: with lines of 12, a height of 30 becomes 24 and
  // a height of 5 becomes 12.
  const int32_t height = std::max<int32_t>((o->bounds.bottom - o->bounds.top) / line, 1) * line;
  o->bounds.bottom = int16_t(o->bounds.top + height);
}

// The answer 0 stands for a refused snapshot as well as for nothing moved.
int16_t VTMoveObjects(Handle context, int16_t dv, int16_t dh, int16_t which) {
  if (VTSaveUndo(context, kVTUndoObjects) == 0) return 0;
  return VTOffsetObjects(context, dv, dh, which);
}

int16_t VTOffsetObjects(Handle context, int16_t dv, int16_t dh, int16_t which) {
  VTAreaContext* c = VTContext(context);
  // While the front-most selected object is still the last duplicate, its move is added to the
  // remembered offset. A copy placed at 10, 10 and then moved 30 to the right makes the next
  // offset 40 across and 10 down.
  if (c->lastDuplicate >= 0 && c->lastDuplicate == VTFirstSelected(context)) {
    c = VTContext(context);
    c->duplicateOffsetH = int16_t(c->duplicateOffsetH + dh);
    c->duplicateOffsetV = int16_t(c->duplicateOffsetV + dv);
  }
  Handle list = ArrangeListOf(context);
  int16_t moved = 0;
  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next) {
    VTObjectRecord* o = VTObjectAt(list, at);
    if (which == kVTSelectedObjects && !o->selected) continue;
    o->bounds = ArrangeOffset(o->bounds, dv, dh);
    // A distance of 0, 0 reports nothing moved even when objects matched.
    if (dv != 0 || dh != 0) moved = 1;
  }
  return moved;
}

int16_t VTResizeObjects(Handle context, int16_t dv, int16_t dh, int16_t which) {
  if (VTSaveUndo(context, kVTUndoObjects) == 0) return 0;
  Handle list = ArrangeListOf(context);
  int16_t changed = 0;
  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next) {
    VTObjectRecord* o = VTObjectAt(list, at);
    if (which == kVTSelectedObjects && !o->selected) continue;
    const VTRect was = o->bounds;
    o->bounds.right = int16_t(o->bounds.right + dh);
    o->bounds.bottom = int16_t(o->bounds.bottom + dv);
    // The left and top sides hold and the moved side gives way: left 40 and right 50 with dh -20
    // would put right at 30, so it becomes 41.
    if (o->bounds.left >= o->bounds.right) o->bounds.right = int16_t(o->bounds.left + 1);
    if (o->bounds.top >= o->bounds.bottom) o->bounds.bottom = int16_t(o->bounds.top + 1);
    // Compared with the old bounds rather than with the distance, as the limit can undo the
    // change: an object from 40 to 41 shrunk by 5 ends at 41 again and does not count.
    if (std::memcmp(&was, &o->bounds, sizeof was) != 0) changed = 1;
  }
  return changed;
}

void VTApplyAttributes(Handle context, int32_t index, bool redraw, const VTAttributeBlock& a) {
  if (VTSaveUndo(context, kVTUndoObjects) == 0) return;
  Handle list = ArrangeListOf(context);
  // Each bit of flags releases one attribute, and those without their bit keep the object's own
  // value.
  auto apply = [&a](VTObjectRecord* o) {
    if (a.flags & 0x2) o->foreColor = a.foreColor;
    if (a.flags & 0x4) o->backColor = a.backColor;
    if (a.flags & 0x20) o->framePattern = a.framePattern;
    if (a.flags & 0x40) o->fillPattern = a.fillPattern;
    if (a.flags & 0x100) {
      o->lineWidth = a.lineWidth;
      // The width has to be stored first, since VTApplyLineThickness reads it from the record.
      if (o->kind == kVTLine) VTApplyLineThickness(o);
    }
    // What follows is for text, fields and variables; a font bit sent to a rectangle has no
    // effect.
    if (!ArrangeIsTextKind(o->kind)) return;
    if (a.flags & 0x1) std::memcpy(o->fontName, a.fontName, sizeof o->fontName);
    if (a.flags & 0x8) o->fontSize = a.fontSize;
    if (a.flags & 0x10) o->fontStyle = a.fontStyle;
    if (a.flags & 0x80) o->textAlign = a.textAlign;
    // Runs once, after name, size and style are all in place, because the line height depends on
    // the three together. Alignment does not alter it and so does not snap.
    if (a.flags & (0x1 | 0x8 | 0x10)) VTSnapTextHeight(o);
  };
  if (index >= 0) {
    apply(VTObjectAt(list, index));
  } else {
    for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next)
      if (VTObjectAt(list, at)->selected) apply(VTObjectAt(list, at));
  }
  if (redraw) ArrangeMarkRedraw(context);
  VTContext(context)->modified = 1;
}

int16_t VTDuplicateSelected(Handle context) {
  if (VTSaveUndo(context, kVTUndoObjects) == 0) return 0;
  VTAreaContext* c = VTContext(context);
  // The learned offset holds only as long as the last duplicate is still the first selected
  // object. Any other selection starts again from the standard step.
  if (c->lastDuplicate < 0 || c->lastDuplicate != VTFirstSelected(context)) {
    c = VTContext(context);
    c->duplicateOffsetH = c->duplicateOffsetV = kArrangeDuplicateStep;
  }
  const VTRect paper = VTPaperRect(VTDoc(VTContext(context)->document)->printRecord);
  bool limited = false, any = false;
  // From the back as the list was before: the copies go to the front and
  // are not visited.
  Handle list = ArrangeListOf(context);
  // Kept because the copies become predecessors of this object. Following prev beyond it would
  // walk into them and duplicate them too.
  const int32_t front = VTObjects(list)->firstObject;
  for (int32_t at = VTObjects(list)->lastObject; at >= 0;) {
    list = ArrangeListOf(context);
    const int32_t prev = VTObjectAt(list, at)->prev;
    if (VTObjectAt(list, at)->selected) {
      // The plain copy still shares its handles with the original until VTDuplicateObjectHandles
      // replaces them. The failure path frees whatever the copy then holds, so that call must not
      // leave the original's handles in it.
      VTObjectRecord copy = *VTObjectAt(list, at);
      // A copy that lost its text or picture is no copy: stop there.
      if (!VTDuplicateObjectHandles(&copy)) {
        VTFreeHandle(&copy.contentHandle);
        VTFreeHandle(&copy.extrasHandle);
        SysBeep(10);
        break;
      }
      c = VTContext(context);
      // Local values, so a limit met by one object changes neither the offset of the others nor
      // the remembered one.
      int32_t dh = c->duplicateOffsetH, dv = c->duplicateOffsetV;
      if (copy.bounds.left + dh > paper.right) {
        // With the paper ending at 500, a left side at 495 and an offset of 10, dh becomes -5 and
        // the copy starts at 490, one step inside the edge.
        dh = paper.right - copy.bounds.left - kArrangeDuplicateStep;
        limited = true;
      }
      if (copy.bounds.top + dv > paper.bottom) {
        dv = paper.bottom - copy.bounds.top - kArrangeDuplicateStep;
        limited = true;
      }
      copy.bounds = ArrangeOffset(copy.bounds, dv, dh);
      if (VTInsertNewObject(context, &copy) < 0) {
        VTFreeHandle(&copy.contentHandle);
        VTFreeHandle(&copy.extrasHandle);
        break;
      }
      // The original gives up its selection to the copy. Its index still holds after the
      // insertion, but the list is fetched afresh.
      VTObjectAt(ArrangeListOf(context), at)->selected = 0;
      any = true;
    }
    if (at == front) break;
    at = prev;
  }
  // Remembered so that VTOffsetObjects can recognise a move of this copy; it is also set when the
  // loop stopped early.
  VTContext(context)->lastDuplicate = int16_t(VTFirstSelected(context));
  if (limited) SysBeep(10);
  return any ? 1 : 0;
}

void VTAlignSelected(Handle context, int16_t mode) {
  if (mode < 1 || mode > 6) return;
  if (VTSaveUndo(context, kVTUndoObjects) == 0) return;
  Handle list = ArrangeListOf(context);
  auto valueOf = [mode](const VTRect& b) -> int16_t {
    switch (mode) {
      case 1: return b.left;
      case 2: return b.top;
      case 3: return int16_t(b.top + (b.bottom - b.top) / 2);
      case 4: return b.right;
      case 5: return b.bottom;
      default: return int16_t(b.left + (b.right - b.left) / 2);
    }
  };
  // The first pass finds the common target and the second moves the objects to it. Lefts and tops
  // take the smallest value, rights and bottoms the largest. Centres of 10, 20 and 40 run 10, 15,
  // 27, not the plain mean of 23.
  bool first = true;
  int16_t target = 0;
  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next) {
    const VTObjectRecord& o = *VTObjectAt(list, at);
    if (!o.selected) continue;
    const int16_t v = valueOf(o.bounds);
    if (first) target = v;
    else if (mode == 1 || mode == 2) target = std::min(target, v);
    else if (mode == 4 || mode == 5) target = std::max(target, v);
    else target = int16_t((target + v) / 2);
    first = false;
  }
  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next) {
    VTObjectRecord* o = VTObjectAt(list, at);
    if (!o->selected) continue;
    const int16_t by = int16_t(target - valueOf(o->bounds));
    const bool across = mode == 1 || mode == 4 || mode == 6;
    // All four sides shift by the same amount along one axis, so aligning never changes a size.
    o->bounds = ArrangeOffset(o->bounds, across ? 0 : by, across ? by : 0);
  }
  ArrangeMarkRedraw(context);
  VTContext(context)->modified = 1;
}

int16_t VTEditTextObject(Handle context, VTObjectRecord* record) { return ArrangeOptionsDialog(context, record); }

void VTEditObject(Handle context, int32_t index) {
  index = ArrangeResolveIndex(context, index);
  if (index < 0) return;
  VTObjectRecord copy = *VTObjectAt(ArrangeListOf(context), index);
  // The Option branch returns on each of its paths; it does not fall through to the options
  // dialog.
  if (VTIsKeyDown(kArrangeOptionKey)) {
    if (!VTContext(context)->optionScriptEdit || (copy.kind != kVTField && copy.kind != kVTVariable)) return;
    // An answer of 0 means that the event took care of the edit. The built-in script editor is
    // then skipped, and the area is just marked for redrawing and as modified.
    if (VTSendObjectEvent(context, index, kArrangeScriptEvent) == 0) {
      ArrangeMarkRedraw(context);
      VTContext(context)->modified = 1;
      return;
    }
    if (ArrangeScriptEditor(context, &copy, copy.kind == kVTField ? 1 : 2) != 1) return;
    *VTObjectAt(ArrangeListOf(context), index) = copy;
    ArrangeMarkRedraw(context);
    VTContext(context)->modified = 1;
    return;
  }
  if (VTSendObjectEvent(context, index, kArrangeOptionsEvent) == 0) return;
  // Framed text gets the event above but no options dialog here.
  if (copy.kind == kVTFramedText) return;
  if (ArrangeOptionsDialog(context, &copy) != 1) return;
  *VTObjectAt(ArrangeListOf(context), index) = copy;
  VTContext(context)->modified = 1;
  // Done after the record is stored, so that the sources are resolved from the new settings in the
  // list.
  if (copy.kind == kVTField || copy.kind == kVTVariable) VTResolveAllSources(context, false, true);
  ArrangeMarkRedraw(context);
}

void VTChangeObjectKind(Handle context, int32_t index) {
  index = ArrangeResolveIndex(context, index);
  if (index < 0) return;
  VTObjectRecord* o = VTObjectAt(ArrangeListOf(context), index);
  if (o->kind == kVTPicture) return;
  int32_t kind = o->kind;
  if (ArrangeChangeKindDialog(context, *o, &kind) != 1 || kind == o->kind) return;
  // Fetched again because the list's block may have moved while the dialog was up.
  o = VTObjectAt(ArrangeListOf(context), index);
  const VTReportDocument* d = VTDoc(VTContext(context)->document);
  // A field without a choice yet starts on the document's own table when dataSourceKind is 1,
  // otherwise on table 0, and in both cases on field 0.
  auto resetSource = [d](VTObjectRecord* r) {
    r->tableNumber = d->dataSourceKind == 1 ? d->sourceValue : 0;
    r->fieldNumber = 0;
  };
  // What belonged to the old kind is dropped while o->kind still names it, so the new kind must be
  // stored after these tests.
  if (o->kind == kVTText) VTFreeHandle(&o->contentHandle);
  if (o->kind == kVTField) {
    o->objectName[0] = 0;
    resetSource(o);
  }
  if (o->kind == kVTVariable) o->objectName[0] = 0;
  if (kind == kVTField) resetSource(o);
  // Lines, ovals and rectangles do not keep a text block, and with it goes any script.
  if (kind == kVTLine || kind == kVTOval || kind == kVTRectangle) VTFreeHandle(&o->extrasHandle);
  if (kind == kVTRectangle) o->objectFlags |= kVTRectangleSides;
  o->kind = kind;
  VTContext(context)->modified = 1;
  // Goes straight on to the options of the new kind, or to its script if Option is held.
  VTEditObject(context, index);
}

void VTEditObjectPosition(Handle context, int32_t index) {
  index = ArrangeResolveIndex(context, index);
  if (index < 0) return;
  // The dialog edits this local copy, so a cancelled one leaves the object untouched.
  VTRect bounds = VTObjectAt(ArrangeListOf(context), index)->bounds;
  if (ArrangePositionDialog(context, &bounds, VTDoc(VTContext(context)->document)->unitKind) != 1) return;
  VTObjectAt(ArrangeListOf(context), index)->bounds = bounds;
  ArrangeMarkRedraw(context);
  VTContext(context)->modified = 1;
}
