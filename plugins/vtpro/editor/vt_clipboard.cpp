// The clipboard of report objects: the selection as an objects container
// in machine order ('sVT2'); pictures and plain text pasted as new objects.
#include <algorithm>
#include <cstring>

#include "platform/mem/handles.h"
#include "platform/qd/picture_player.h"
#include "platform/ui/clipboard_store.h"
#include "plugins/vtpro/editor/vt_edit_links.h"
#include "plugins/vtpro/editor/vt_menus.h"
#include "plugins/vtpro/editor/vt_selection.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/model/vt_storage.h"

namespace {

constexpr OSType kClipObjects = FourCC("sVT2"), kClipPicture = FourCC("PICT"), kClipText = FourCC("TEXT");
constexpr int32_t kClipNothingSelected = -8004;
constexpr int16_t kPasteAt = 10, kPastedTextWidth = 100, kPastedTextHeight = 2;

// The scrap's data of a type in a new handle; null when absent.
Handle ClipboardData(OSType type) {
  Handle h = AllocHandle(0);
  if (h == nullptr) return nullptr;
  int32_t offset = 0;
  // An empty entry counts as absent, just like a failed read, so callers never get a handle
  // without data.
  if (ReadClipboard(h, type, &offset) <= 0) {
    FreeHandle(h);
    return nullptr;
  }
  return h;
}

void MarkPasted(Handle context) {
  VTAreaContext* c = VTContext(context);
  c->contentDirty = c->contentChanged = c->modified = 1;
}

// Takes over the content handle: it goes into the new object, or is freed when the undo snapshot
// is refused.
void PasteNewObject(Handle context, int32_t kind, VTRect bounds, Handle content) {
  if (VTSaveUndoSnapshot(context, kVTUndoObjects) == 0) {
    FreeHandle(content);
    return;
  }
  VTObjectRecord o;
  VTNewObjectDefaults(context, kind, &o);
  o.bounds = bounds;
  if (kind == kVTText) VTSnapNewTextHeight(context, &o);
  o.contentHandle = content;
  if (VTInsertSelectedObject(context, &o) < 0) return;
  VTSyncPalette(context, true);
  MarkPasted(context);
}

}  // namespace

// The selection is first copied to a list of its own, which is disposed of as soon as the
// container is written, whether or not that succeeded.
int16_t VTCopyObjects(Handle context) {
  Handle list = VTCopySelectionList(context);
  if (list == nullptr) return kClipNothingSelected;
  Handle container = nullptr;
  const int16_t error = VTWriteObjectList(list, false, &container);
  VTDisposeObjectList(list);
  if (error != 0) {
    if (container) FreeHandle(container);
    return error;
  }
  // Cleared only once the container is complete, so a failed copy leaves the former clipboard in
  // place.
  ClearClipboard();
  const OSErr put = WriteClipboard(HandleByteSize(container), kClipObjects, *container);
  FreeHandle(container);
  return put;
}

void VTCutObjects(Handle context) {
  // Nothing is deleted unless the copy reached the clipboard; an empty selection ends here as
  // well, with kClipNothingSelected.
  if (VTCopyObjects(context) != 0) return;
  if (VTDeleteSelected(context) > 0) VTContext(context)->modified = 1;
}

// Tries objects, then a picture, then text. The first type present decides: if it cannot be used,
// the paste ends without trying the next.
void VTPasteObjects(Handle context) {
  if (Handle container = ClipboardData(kClipObjects)) {
    Handle list = nullptr;
    const int16_t error = VTReadObjectList(container, false, &list);
    FreeHandle(container);
    if (error != 0 || list == nullptr) {
      if (list) VTDisposeObjectList(list);
      return;
    }
    // Taken after the container has been read, so unreadable data does not use up an undo step.
    if (VTSaveUndoSnapshot(context, kVTUndoObjects) == 0) {
      VTDisposeObjectList(list);
      return;
    }
    // Clears the old selection first, which leaves the pasted objects as the ones selected.
    VTDeselectAll(context, false);
    VTAddSelectedObjects(context, list);
    VTResolveNewSources(context);
    VTSyncPalette(context, true);
    MarkPasted(context);
    return;
  }
  if (Handle picture = ClipboardData(kClipPicture)) {
    Rect frame;
    if (!PictureFrameRect(reinterpret_cast<PicHandle>(picture), &frame)) {
      FreeHandle(picture);
      return;
    }
    const int16_t top = frame.top, left = frame.left, bottom = frame.bottom, right = frame.right;
    // Only the size of the picture's frame counts. A frame from 50, 50 to 150, 250 (top, left,
    // bottom, right) gives an object from 10, 10 to 110, 210.
    const VTRect bounds{kPasteAt, kPasteAt, int16_t(kPasteAt + (bottom - top)), int16_t(kPasteAt + (right - left))};
    PasteNewObject(context, kVTPicture, bounds, picture);
    return;
  }
  if (Handle text = ClipboardData(kClipText)) {
    const VTRect bounds{kPasteAt, kPasteAt, int16_t(kPasteAt + kPastedTextHeight), int16_t(kPasteAt + kPastedTextWidth)};
    PasteNewObject(context, kVTText, bounds, text);
  }
}
