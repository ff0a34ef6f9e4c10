#include "framework/core/views/view_layer.h"

#include "framework/core/pictures/quicktime.h"
#include "framework/core/values/typed_arrays.h"

VCursor* gCursor = nullptr;
VViewService* gViewService = nullptr;
VLongArray* gViewLongArray = nullptr;

void NoteUserActivity() {}
void HostMenuSelection(const EventRecord&) {}
void DragFrameWindow(VWindow*, WindowPtr, Point) {}
void GrowFrameWindow(VWindow*, WindowPtr, Point) {}
// Headless: the button is up at once, where it went down.
bool TrackCloseBox(WindowPtr, Point) { return true; }
bool TrackZoom(WindowPtr, Point, int16_t) { return true; }
void ZoomFrameWindow(VWindow*, int16_t) {}
void WindowMouseMoved(VWindow*, const EventRecord&) {}
void DrawFrameWindow(VWindow*, int32_t) {}
void WindowMessage(VWindow*, int32_t) {}

namespace {

ViewGraphicsHooks gGraphicsHooks{nullptr, nullptr, nullptr};

}  // namespace

void InstallViewGraphics(const ViewGraphicsHooks& hooks) { gGraphicsHooks = hooks; }

// The graphics start of the views (looks, screen resolution, the transparent
// copy), in the place of the framework's start that binds the copy.
void BindTransparentBlt() {
  if (gGraphicsHooks.startGraphics) gGraphicsHooks.startGraphics();
}
void InitCursorHolder() { gCursor = new VCursor(); }
void InitViewService() { gViewService = new VViewService(); }
void InitControlsService() { gViewLongArray = new VLongArray(); }
void InstallFrameworkWindowProc() {}
void InitOleAndRichEdit() {}
void StartPictureSupport() { StartQuickTime(); }
void StopPictureSupport() { StopQuickTime(); }
void DisposeSharedOffscreen() {}
void FreeRichEdit() {}
void RemoveFrameworkWindowProc() {}
void ReleaseControlResources() {
  delete gViewLongArray;
  gViewLongArray = nullptr;
}
void ReleaseGraphicsCaches() {
  if (gGraphicsHooks.endGraphics) gGraphicsHooks.endGraphics();
}
void DeleteViewService() {
  delete gViewService;
  gViewService = nullptr;
}
void DeleteCursorHolder() {
  delete gCursor;
  gCursor = nullptr;
}

VKeyShortcut::VKeyShortcut(int32_t command, uint8_t character, bool flag7, bool flag6, bool flag5,
                           bool flag4)
    : command_(command),
      character_(character),
      flags_(uint8_t(flag7 << 7 | flag6 << 6 | flag5 << 5 | flag4 << 4)) {}

VLook* GetCurrentLook() { return gGraphicsHooks.currentLook ? gGraphicsHooks.currentLook() : nullptr; }

VFileSystemItem* ChooseFileDialog(VFileDialogDesc*) { return nullptr; }

VFolder* ChooseFolderDialog(const VString*) { return nullptr; }

intptr_t FileDialogHook(void*, uint32_t, uintptr_t, intptr_t) { return 0; }
