/*
 * Keeps one level of undo for the report's object list, section table or guide list. VTSaveUndo is
 * called before a change and stores a copy of the part in the context; VTUndo swaps that copy with
 * the live part. Because the replaced part becomes the new snapshot, a second VTUndo brings the
 * change back. The context owns the snapshot until VTDisposeUndo frees it, which each new save
 * does first.
 */
#include "plugins/vtpro/editor/vt_undo.h"

#include "platform/mem/handles.h"
#include "platform/tbx/cursors.h"
#include "plugins/vtpro/editor/vt_selection.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_dialogs.h"
#include "plugins/vtpro/entry/vt_text.h"
#include "plugins/vtpro/model/vt_report.h"

namespace {

constexpr int16_t kNoUndoMemoryItem = 32;

// The report's handle of part `kind`; null for an unknown kind.
Handle* UndoPartOf(Handle context, int16_t kind) {
  VTReportDocument* d = VTDoc(VTContext(context)->document);
  switch (kind) {
    case kVTUndoObjects: return &d->objectList;
    case kVTUndoSections: return &d->sectionTable;
    case kVTUndoGuides: return &d->guideList;
    default: return nullptr;
  }
}

}  // namespace

void VTDisposeUndo(Handle context) {
  VTAreaContext* c = VTContext(context);
  Handle copy = c->undoSnapshot;
  const int16_t kind = c->undoKind;
  // Both fields are cleared before the copy is freed, so the context does not hold a handle that
  // is already gone.
  c->undoSnapshot = nullptr;
  c->undoKind = kVTUndoNone;
  if (copy == nullptr) return;
  if (kind == kVTUndoObjects) VTDisposeObjectList(copy);
  else if (kind == kVTUndoSections) VTDisposeSectionTable(copy);
  else FreeHandle(copy);
}

int16_t VTSaveUndo(Handle context, int16_t kind) {
  // The old snapshot goes first, so it is lost even if the new copy fails.
  VTDisposeUndo(context);
  Handle* part = UndoPartOf(context, kind);
  if (part == nullptr) return 1;
  Handle copy = nullptr;
  bool nothingToCopy = false;
  if (kind == kVTUndoObjects) {
    int16_t nonEmpty = 0;
    bool complete = true;
    copy = VTCopyObjectList(*part, true, &nonEmpty, &complete);
    // A snapshot that lost a text or picture would undo into a damaged
    // report: it counts as no snapshot.
    if (copy != nullptr && !complete) {
      VTDisposeObjectList(copy);
      copy = nullptr;
    }
    // A null copy of an empty list is no failure, so the user is not asked in that case.
    nothingToCopy = VTCountObjects(*part) == 0;
  } else if (kind == kVTUndoSections) {
    copy = VTCopySectionTable(*part);
  } else {
    copy = VTDuplicate(*part);
  }
  if (copy != nullptr) {
    VTAreaContext* c = VTContext(context);
    c->undoSnapshot = copy;
    c->undoKind = kind;
    return 1;
  }
  if (nothingToCopy) return 1;
  Str255 message;
  VTPluginString(message, kVTPluginStrings, kNoUndoMemoryItem);
  return VTConfirmBox(VTContext(context)->package, message);
}

int16_t VTUndo(Handle context) {
  VTAreaContext* c = VTContext(context);
  Handle* part = UndoPartOf(context, c->undoKind);
  if (c->undoSnapshot == nullptr || part == nullptr) {
    SysBeep(10);
    return 0;
  }
  Handle was = *part;
  *part = c->undoSnapshot;
  c->undoSnapshot = was;
  if (c->undoKind == kVTUndoObjects) {
    // Slots of the other list: the last duplicate's index means nothing there.
    c->lastDuplicate = -1;
    VTSyncPalette(context, true);
    VTContext(context)->paletteDirty = 1;
  }
  return 1;
}
