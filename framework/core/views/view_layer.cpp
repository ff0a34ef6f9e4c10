#include "framework/core/views/view_layer.h"

#include "framework/core/pictures/quicktime.h"
#include "framework/core/views/vhelp_tips.h"
#include "framework/core/values/typed_arrays.h"
#include "platform/qd/offscreen_worlds.h"

VViewService* gViewService = nullptr;
VLongArray* gViewLongArray = nullptr;
GrafPtr gTextEditOffscreen = nullptr;

void NoteUserActivity() {}
void HostMenuSelection(const EventRecord&) {}

namespace {

ViewGraphicsHooks gGraphicsHooks{nullptr, nullptr, nullptr};
ControlsServiceHooks gControlsHooks{nullptr, nullptr, nullptr, nullptr};

}  // namespace

void InstallViewGraphics(const ViewGraphicsHooks& hooks) { gGraphicsHooks = hooks; }
void InstallControlsService(const ControlsServiceHooks& hooks) { gControlsHooks = hooks; }

// The graphics start of the views (looks, screen resolution, the transparent
// copy), in the place of the framework's start that binds the copy.
void BindTransparentBlt() {
  if (gGraphicsHooks.startGraphics) gGraphicsHooks.startGraphics();
}
void InitCursorHolder() {
  gCursor = new VCursor();
  gHelpTips = new VHelpTips();
}
void InitViewService() { gViewService = new VViewService(); }
void InitControlsService() {
  gViewLongArray = new VLongArray();
  if (gControlsHooks.createMenuRegistry) gControlsHooks.createMenuRegistry();
}
void InstallFrameworkWindowProc() {
  if (gControlsHooks.installFrameMenuProcedure) gControlsHooks.installFrameMenuProcedure();
}
void StartPictureSupport() { StartQuickTime(); }
void StopPictureSupport() { StopQuickTime(); }
void DisposeSharedOffscreen() {
  if (gTextEditOffscreen) DisposeOffscreenWorld(gTextEditOffscreen);
  gTextEditOffscreen = nullptr;
}
void RemoveFrameworkWindowProc() {
  if (gControlsHooks.removeFrameMenuProcedure) gControlsHooks.removeFrameMenuProcedure();
}
void ReleaseControlResources() {
  if (gControlsHooks.freeMenuResources) gControlsHooks.freeMenuResources();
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
  delete gHelpTips;
  gHelpTips = nullptr;
  delete gCursor;
  gCursor = nullptr;
}

VLook* GetCurrentLook() { return gGraphicsHooks.currentLook ? gGraphicsHooks.currentLook() : nullptr; }

