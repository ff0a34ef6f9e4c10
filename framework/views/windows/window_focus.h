// The calls a framework window makes on its focus manager, kept in one
// place. Each is safe with a null manager (then nothing is delivered and the
// window stays usable, as after a failed allocation).
#pragma once

#include <cstdint>

class VFocusManager;
class VFrame;
class VKeyEvent;

// A new manager owned by the window, null when none can be made.
VFocusManager* NewWindowFocusManager(VFrame* owner);
// One sharer fewer: the manager is deleted when it had one, else its count
// is lowered.
void ReleaseWindowFocusManager(VFocusManager* manager);
// One sharer more.
void RetainWindowFocusManager(VFocusManager* manager);
// The frames registered with `from` move into `into`.
void MergeWindowFocusManager(VFocusManager* into, VFocusManager* from);
// The manager's message handling: true when it acted.
bool FocusManagerMessage(VFocusManager* manager, VFrame* sender, int32_t code, intptr_t value);
// 1 when the key was not handled.
int32_t FocusManagerKey(VFocusManager* manager, VKeyEvent& event);
// The focus restored (the last focused frame, or the default one).
void FocusManagerActivate(VFocusManager* manager);
// The focus dropped.
void FocusManagerDeactivate(VFocusManager* manager);
// The idle turn of the focused (or the default) frame.
void FocusManagerIdle(VFocusManager* manager);
