/*
 * Carries the editor commands into object editing, the dialogs and the preview, turning each
 * result into the form the caller expects: a bool, a count or an answer code. The calls find the
 * report through the area's context, so they need a context whose document is in place. Two
 * functions form a copy and paste path: VTCopySelectionList makes a separate list of copies, and
 * VTAddSelectedObjects takes such a list, moves its handles into the report and disposes of it, so
 * a list serves for one paste only.
 */
#include "plugins/vtpro/editor/vt_edit_links.h"

#include <cstring>

#include "platform/mem/handles.h"
#include "plugins/vtpro/editor/vt_arrange.h"
#include "plugins/vtpro/editor/vt_area_window.h"
#include "plugins/vtpro/editor/vt_editor_dialogs.h"
#include "plugins/vtpro/editor/vt_preview.h"
#include "plugins/vtpro/editor/vt_selection.h"
#include "plugins/vtpro/editor/vt_tracking.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_run.h"

namespace {

constexpr int32_t kLinksCancelled = -8003;

Handle ObjectListOf(Handle context) { return VTDoc(VTContext(context)->document)->objectList; }

}  // namespace

int16_t VTSaveUndoSnapshot(Handle context, int16_t kind) { return VTSaveUndo(context, kind) != 0 ? 1 : 0; }

int16_t VTUndoLast(Handle context) { return VTUndo(context); }

void VTSelectAllObjects(Handle context) {
  VTSelectAll(context, false);
  VTSyncPalette(context, true);
}

Handle VTCopySelectionList(Handle context) { return VTCopySelectedObjects(ObjectListOf(context), true); }

// Ownership moves object by object. Once the report has taken a record, the list's entry loses its
// two handles, so that disposing of the list cannot free what the report now holds. An object that
// was not added keeps its handles and goes with the list; the count leaves it out.
int32_t VTAddSelectedObjects(Handle context, Handle list) {
  // From the back, each to the front: the pasted objects keep their
  // stacking order.
  int32_t added = 0;
  for (int32_t at = VTObjects(list)->lastObject; at >= 0; at = VTObjectAt(list, at)->prev) {
    VTObjectRecord r = *VTObjectAt(list, at);
    if (VTAddObject(ObjectListOf(context), &r, 1) >= 0) {
      ++added;
      VTObjectAt(list, at)->contentHandle = nullptr;
      VTObjectAt(list, at)->extrasHandle = nullptr;
    }
  }
  VTDisposeObjectList(list);
  return added;
}

// The old selection is cleared before the add, so it is gone even when the add fails. After a
// failure the caller's record has null handles and must not be used as an object again.
int32_t VTInsertSelectedObject(Handle context, VTObjectRecord* object) {
  VTDeselectAll(context, false);
  const int32_t at = VTInsertNewObject(context, object);
  if (at < 0) {
    VTFreeHandle(&object->contentHandle);
    VTFreeHandle(&object->extrasHandle);
  }
  return at;
}

void VTNewObjectDefaults(Handle context, int32_t kind, VTObjectRecord* object) {
  VTInitNewObject(context, object);
  object->kind = kind;
}

void VTSnapNewTextHeight(Handle, VTObjectRecord* object) { VTSnapTextHeight(object); }

void VTResolveNewSources(Handle context) { VTResolveAllSources(context, false, true); }

bool VTMoveAllObjects(Handle context, int16_t dh, int16_t dv) {
  // The move call takes the vertical distance first, the reverse of this function's own order. A
  // move by 0, 0 returns false without touching the objects.
  return (dh != 0 || dv != 0) && VTMoveObjects(context, dv, dh, kVTAllObjects) != 0;
}

bool VTDuplicateSelection(Handle context) { return VTDuplicateSelected(context) != 0; }

bool VTArrangeSelection(Handle context, int16_t how) {
  switch (how) {
    case 1: return VTBringToFront(context) != 0;
    case 2: return VTBringForward(context) != 0;
    case 3: return VTSendToBack(context) != 0;
    case 4: return VTSendBackward(context) != 0;
    default: return false;
  }
}

void VTEditSelectedObject(Handle context, int16_t item) {
  const int32_t index = VTFirstSelected(context);
  if (index < 0) return;
  if (item == 11) VTEditObject(context, index);
  else if (item == 12) VTChangeObjectKind(context, index);
  else if (item == 13) VTEditObjectPosition(context, index);
}

// The section number is not needed here because the record carries its own index.
int16_t VTAskSectionOptions(Handle context, int16_t, VTSectionRecord* edited) {
  return VTSectionDialog(context, edited);
}
int16_t VTAskSectionPosition(Handle context) { return VTSectionPositionDialog(context); }
int16_t VTAskSectionList(Handle context, int16_t mode, Handle sections) {
  return VTSectionListDialog(context, sections, mode);
}
int16_t VTAskAdjustContent(Handle context, bool* objects, bool* sections, bool* guides) {
  int16_t a = *objects, b = *sections, c = *guides;
  const int16_t answer = VTAdjustDialog(context, &a, &b, &c);
  *objects = a != 0;
  *sections = b != 0;
  *guides = c != 0;
  return answer;
}
int16_t VTAskRecordSource(Handle context, int16_t mode) {
  return VTReportSourceDialog(context, VTContext(context)->document, mode);
}
int16_t VTAskScript(Handle context, int16_t kind, Handle script, Handle* edited) {
  *edited = nullptr;
  // The dialog works on a copy, so the caller's script stays as it was whatever the answer. A null
  // script is no error: the editor then starts without text, and only a failed copy of a real
  // script gives -1.
  Handle text = VTDuplicate(script);
  if (script != nullptr && text == nullptr) return -1;
  const int16_t answer = VTScriptDialog(context, kind, &text, nullptr);
  if (answer == 1) *edited = text;
  else VTFreeHandle(&text);
  return answer;
}
int32_t VTAskTextOutput(Handle context) {
  // A dialog the host cannot show counts as accepted with the settings as
  // they are.
  if (VTPrintOptionsDialog(context) == 0) return kLinksCancelled;
  Str255 path{};
  int16_t volume = 0;
  return VTRunToTextFile(context, path, &volume, 1);
}

void VTEnterPreview(Handle context) { VTEnterPreviewMode(context, 1); }
void VTToggleLinkedPreview(Handle context) { VTTogglePreview(context); }
