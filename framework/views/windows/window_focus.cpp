#include "framework/views/windows/window_focus.h"

// The focus manager class joins the framework with the focus chain; until
// then a window makes none and runs without keyboard focus, as it does when
// the allocation fails.
VFocusManager* NewWindowFocusManager(VFrame* owner) {
  (void)owner;
  return nullptr;
}

void ReleaseWindowFocusManager(VFocusManager* manager) { (void)manager; }
void RetainWindowFocusManager(VFocusManager* manager) { (void)manager; }

void MergeWindowFocusManager(VFocusManager* into, VFocusManager* from) { (void)into, (void)from; }

bool FocusManagerMessage(VFocusManager* manager, VFrame* sender, int32_t code, intptr_t value) {
  (void)manager, (void)sender, (void)code, (void)value;
  return false;
}

int32_t FocusManagerKey(VFocusManager* manager, VKeyEvent& event) {
  (void)manager, (void)event;
  return 1;
}

void FocusManagerActivate(VFocusManager* manager) { (void)manager; }
void FocusManagerDeactivate(VFocusManager* manager) { (void)manager; }
void FocusManagerIdle(VFocusManager* manager) { (void)manager; }
