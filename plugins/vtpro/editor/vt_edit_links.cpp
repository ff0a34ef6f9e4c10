#include "plugins/vtpro/editor/vt_edit_links.h"

#include <algorithm>
#include <cstring>

#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/cursors.h"
#include "plugins/vtpro/editor/vt_selection.h"
#include "plugins/vtpro/entry/vt_area.h"

namespace {

constexpr int32_t kLinksCancelled = -8003;

Handle ObjectListOf(Handle context) { return VTDoc(VTContext(context)->document)->objectList; }

}  // namespace

int16_t VTSaveUndoSnapshot(Handle, int16_t) { return 1; }

int16_t VTUndoLast(Handle) {
  SysBeep(10);
  return 0;
}

void VTSelectAllObjects(Handle context) {
  Handle list = ObjectListOf(context);
  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next)
    VTObjectAt(list, at)->selected = 1;
  VTSyncPalette(context, true);
}

Handle VTCopySelectionList(Handle context) {
  Handle from = ObjectListOf(context);
  Handle copy = VTNewObjectList();
  if (copy == nullptr) return nullptr;
  int32_t copied = 0;
  for (int32_t at = VTObjects(from)->firstObject; at >= 0; at = VTObjectAt(from, at)->next) {
    if (!VTObjectAt(from, at)->selected) continue;
    VTObjectRecord r = *VTObjectAt(from, at);
    r.contentHandle = VTDuplicate(r.contentHandle);
    r.extrasHandle = VTDuplicate(r.extrasHandle);
    if (VTAddObject(copy, r) < 0) {
      VTFreeHandle(&r.contentHandle);
      VTFreeHandle(&r.extrasHandle);
      VTDisposeObjectList(copy);
      return nullptr;
    }
    ++copied;
  }
  if (copied == 0) {
    VTDisposeObjectList(copy);
    return nullptr;
  }
  VTRenumberObjects(copy);
  return copy;
}

int32_t VTAddSelectedObjects(Handle context, Handle list) {
  Handle into = ObjectListOf(context);
  int32_t added = 0;
  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next) {
    VTObjectRecord r = *VTObjectAt(list, at);
    r.selected = 1;
    if (VTAddObject(into, r) >= 0) {
      ++added;
      VTObjectAt(list, at)->contentHandle = nullptr;
      VTObjectAt(list, at)->extrasHandle = nullptr;
    }
  }
  VTDisposeObjectList(list);
  VTRenumberObjects(into);
  return added;
}

int32_t VTInsertSelectedObject(Handle context, VTObjectRecord* object) {
  VTDeselectAll(context, false);
  object->selected = 1;
  Handle into = ObjectListOf(context);
  const int32_t at = VTAddObject(into, *object);
  if (at < 0) {
    VTFreeHandle(&object->contentHandle);
    VTFreeHandle(&object->extrasHandle);
    return -1;
  }
  VTRenumberObjects(into);
  return at;
}

void VTNewObjectDefaults(Handle context, int32_t kind, VTObjectRecord* object) {
  const VTAreaContext& c = *VTContext(context);
  VTAttributeBlock defaults{};
  defaults.fontName[0] = uint8_t(std::min<int>(c.defaultFont[0], 31));
  std::memcpy(defaults.fontName + 1, c.defaultFont + 1, defaults.fontName[0]);
  defaults.foreColor = c.defaultForeColor;
  defaults.backColor = c.defaultBackColor;
  defaults.fontSize = c.defaultFontSize;
  defaults.fontStyle = c.defaultFontStyle;
  defaults.framePattern = c.defaultFramePattern;
  defaults.fillPattern = c.defaultFillPattern;
  defaults.textAlign = c.defaultTextAlign;
  defaults.lineWidth = c.defaultLineWidth;
  VTInitObjectRecord(object, defaults);
  object->kind = kind;
}

void VTSnapNewTextHeight(Handle, VTObjectRecord* object) {
  int16_t font = 0;
  FontNumberByName(object->fontName, &font);
  SetTextFont(font);
  SetTextSize(object->fontSize > 0 ? object->fontSize : 12);
  SetTextStyle(uint8_t(object->fontStyle));
  FontInfo info{};
  GetFontMetrics(&info);
  const int16_t line = int16_t(std::max(1, info.ascent + info.descent + info.leading));
  const int16_t height = int16_t(object->bounds.bottom - object->bounds.top);
  const int16_t lines = int16_t(std::max(1, (height + line / 2) / line));
  object->bounds.bottom = int16_t(object->bounds.top + lines * line);
}

void VTResolveNewSources(Handle) {}

bool VTMoveAllObjects(Handle context, int16_t dh, int16_t dv) {
  if (dh == 0 && dv == 0) return false;
  Handle list = ObjectListOf(context);
  bool moved = false;
  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next) {
    VTRect& b = VTObjectAt(list, at)->bounds;
    b = {int16_t(b.top + dv), int16_t(b.left + dh), int16_t(b.bottom + dv), int16_t(b.right + dh)};
    moved = true;
  }
  return moved;
}

bool VTDuplicateSelection(Handle) { return false; }
bool VTArrangeSelection(Handle, int16_t) { return false; }
void VTEditSelectedObject(Handle, int16_t) {}

int16_t VTAskSectionOptions(Handle, int16_t, VTSectionRecord*) { return 0; }
int16_t VTAskSectionPosition(Handle) { return 0; }
int16_t VTAskSectionList(Handle, int16_t, Handle) { return 0; }
int16_t VTAskAdjustContent(Handle, bool*, bool*, bool*) { return 0; }
int16_t VTAskRecordSource(Handle, int16_t) { return 0; }
int16_t VTAskScript(Handle, int16_t, Handle, Handle*) { return 0; }
int32_t VTAskTextOutput(Handle) { return kLinksCancelled; }

void VTEnterPreview(Handle) {}
void VTToggleLinkedPreview(Handle) {}
