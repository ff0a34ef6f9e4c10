/*
 * Passes a window's focus calls on to its VFocusManager, turning sharing and merging into
 * HandleMessage codes. The number of sharers lives in the manager itself, so retain, release and
 * merge hold no state here, and a retain needs a matching release before the manager can go.
 */
#include "framework/views/windows/window_focus.h"

#include "framework/views/frames/vfocus_manager.h"
#include "framework/views/frames/vframe.h"

VFocusManager* NewWindowFocusManager(VFrame* owner) { return new VFocusManager(owner); }

void ReleaseWindowFocusManager(VFocusManager* manager) {
  if (!manager) return;
  // The manager writes its count through this pointer, passed as an integer. If the message goes
  // unanswered, the 0 set here leads to deletion.
  int32_t count = 0;
  manager->HandleMessage(nullptr, kMsgFocusManagerCount, reinterpret_cast<intptr_t>(&count));
  if (count <= 1) delete manager;
  else manager->HandleMessage(nullptr, kMsgFocusManagerUse, 0);
}

void RetainWindowFocusManager(VFocusManager* manager) {
  if (manager) manager->HandleMessage(nullptr, kMsgFocusManagerUse, 1);
}

void MergeWindowFocusManager(VFocusManager* into, VFocusManager* from) {
  if (into && from) into->HandleMessage(nullptr, kMsgMergeFocusManager, reinterpret_cast<intptr_t>(from));
}

bool FocusManagerMessage(VFocusManager* manager, VFrame* sender, int32_t code, intptr_t value) {
  return manager && manager->HandleMessage(sender, code, value);
}

int32_t FocusManagerKey(VFocusManager* manager, VKeyEvent& event) {
  return manager ? manager->HandleKey(event, true) : kKeyNotHandled;
}

void FocusManagerActivate(VFocusManager* manager) {
  if (manager) manager->Activate();
}

void FocusManagerDeactivate(VFocusManager* manager) {
  if (manager) manager->Deactivate();
}

void FocusManagerIdle(VFocusManager* manager) {
  if (manager) manager->FocusIdle();
}
