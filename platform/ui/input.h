// Input of the native layer: mouse and keyboard records that a display (or a
// test script) feeds, the key and button state the program reads, the
// cursor position, mouse capture and keyboard focus.
//
// Input records wait in order until the message loop takes them; the state
// that GetKeyState, GetAsyncKeyState and GetCursorPos report is the state
// after the last record taken. Mouse buttons read as released once no input
// is left, so a loop that tracks a pressed button always ends.
#pragma once

#include <cstdint>

#include "platform/ui/native_types.h"

namespace win {

enum class InputKind : uint8_t { kMouseMove, kButtonDown, kButtonUp, kKeyDown, kKeyUp, kWheel };

struct InputRecord {
  InputKind kind;
  POINT point;      // screen coordinates, mouse records
  int32_t key;      // VK_LBUTTON / VK_RBUTTON for buttons, a virtual key for keys,
                    // the signed wheel distance (120 a notch) for the wheel
};

void InjectInput(const InputRecord& record);
bool InputPending();
// The next record, without taking it; false when none.
bool PeekInput(InputRecord* record);

// Bit 15 set while down; bit 0 the toggle of VK_CAPITAL and VK_NUMLOCK
// (each key press turns it over).
int16_t GetKeyState(int32_t key);
int16_t GetAsyncKeyState(int32_t key);
BOOL GetCursorPos(POINT* p);

HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND hwnd);
HWND GetFocus();

// Called by the event waits when they found nothing, with the ticks they
// waited; a test's input script uses it to notice that its input ran out.
using InputIdleHook = void (*)(uint32_t idleTicks);
void SetInputIdleHook(InputIdleHook hook);
void NoteInputIdle(uint32_t idleTicks);

// Called by the mouse-tracking calls when a button is held and no input is
// left to take: a real display would go on feeding the mouse, so a test
// script that runs dry here is at fault. Without a hook the button simply
// reads as released.
using InputStarvedHook = void (*)();
void SetInputStarvedHook(InputStarvedHook hook);
// True (and the hook told) when a mouse button is down and no input waits.
bool NoteTrackingInput();

// For the message queue: takes the next record, updates the state and makes
// the message it gives; false when none is left or it concerns no window.
bool TakeInputMessage(MSG* msg);

}  // namespace win
