#include "framework/core/views/view_layer.h"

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

void BindTransparentBlt() {}
void InitCursorHolder() { gCursor = new VCursor(); }
void InitViewService() { gViewService = new VViewService(); }
void InitControlsService() { gViewLongArray = new VLongArray(); }
void InstallFrameworkWindowProc() {}
void InitOleAndRichEdit() {}
void StartPictureSupport() {}
void StopPictureSupport() {}
void DisposeSharedOffscreen() {}
void FreeRichEdit() {}
void RemoveFrameworkWindowProc() {}
void ReleaseControlResources() {
  delete gViewLongArray;
  gViewLongArray = nullptr;
}
void ReleaseGraphicsCaches() {}
void DeleteViewService() {
  delete gViewService;
  gViewService = nullptr;
}
void DeleteCursorHolder() {
  delete gCursor;
  gCursor = nullptr;
}
