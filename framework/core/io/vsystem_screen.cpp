// VSystem: key and button state, the cursor and the screen, read from the
// layer's input and desktop.
#include "framework/core/io/vsystem.h"
#include "platform/ui/input.h"
#include "platform/ui/native_windows.h"

namespace {

constexpr int32_t kKeyShift = 16;
constexpr int32_t kKeyControl = 17;
constexpr int32_t kKeyAlt = 18;
constexpr int32_t kKeyCapsLock = 20;
constexpr int32_t kKeyNumLock = 144;
constexpr int32_t kLeftButton = 1;
constexpr int32_t kRightButton = 2;

// The high bit means the key is down now. The low bit can report an earlier press, so it is masked
// off.
bool IsDown(int32_t key) { return (uint16_t(win::GetAsyncKeyState(key)) & 0x8000) != 0; }
// For lock keys the low bit holds the on or off state, whether or not the key is held.
bool IsToggled(int32_t key) { return (win::GetKeyState(key) & 1) != 0; }

struct KeyRange {
  int32_t first, last;
};
// Virtual key codes, both ends included. Codes 1 and 2, the mouse buttons, are in neither table,
// so a click is no key press.
constexpr KeyRange kAnyKeys[] = {{3, 3},   {8, 9},     {12, 13},   {16, 20},  {27, 27},
                                 {32, 57}, {65, 93},   {96, 135},  {144, 145}, {160, 165}};
// Leaves out 16 to 18 and 20, 91 to 93, 144 and 160 to 165: shift, control, alt, the lock keys 20
// and 144, and the Windows and menu keys.
constexpr KeyRange kAnyKeysButModifiers[] = {{3, 3},   {8, 9},   {12, 13},  {19, 19},  {27, 27},
                                             {32, 57}, {65, 90}, {96, 135}, {145, 145}};

// N is deduced from the table, so a range can be added without changing a count.
template <size_t N>
bool AnyDown(const KeyRange (&ranges)[N]) {
  for (const KeyRange& range : ranges)
    for (int32_t key = range.first; key <= range.last; ++key)
      if (IsDown(key)) return true;
  return false;
}

}  // namespace

bool VSystem::IsShiftDown() const { return IsDown(kKeyShift); }
bool VSystem::IsControlDown() const { return IsDown(kKeyControl); }
bool VSystem::IsAltDown() const { return IsDown(kKeyAlt); }
bool VSystem::IsCapsLockOn() const { return IsToggled(kKeyCapsLock); }
bool VSystem::IsNumLockOn() const { return IsToggled(kKeyNumLock); }

bool VSystem::IsMouseButtonDown() const {
  return win::GetAsyncKeyState(kLeftButton) != 0 || win::GetAsyncKeyState(kRightButton) != 0;
}
bool VSystem::IsLeftButtonDown() const { return win::GetAsyncKeyState(kLeftButton) != 0; }
bool VSystem::IsRightButtonDown() const { return win::GetAsyncKeyState(kRightButton) != 0; }

void VSystem::GetMouseScreenPosition(int32_t* h, int32_t* v) const {
  // Starts at zero, so a failed cursor query yields 0, 0. Either output pointer may be null.
  win::POINT p{};
  win::GetCursorPos(&p);
  if (h) *h = p.x;
  if (v) *v = p.y;
}

bool VSystem::IsAnyKeyDown(bool skipModifiers) const {
  // The tables differ in length and so in type, hence the choice between two calls.
  return skipModifiers ? AnyDown(kAnyKeysButModifiers) : AnyDown(kAnyKeys);
}

int32_t VSystem::GetMenuBarHeight() const { return win::GetSystemMetrics(win::SM_CYMENU); }

// The last pixel column, not the width: a screen 1920 wide gives 1919.
int32_t VSystem::GetScreenRight() const { return win::GetSystemMetrics(win::SM_CXSCREEN) - 1; }
int32_t VSystem::GetScreenBottom() const { return win::GetSystemMetrics(win::SM_CYSCREEN) - 1; }

void VSystem::GetScreenRect(Rect* out) const {
  if (!out) return;
  out->top = 0;
  out->left = 0;
  out->right = int16_t(GetScreenRight());
  out->bottom = int16_t(GetScreenBottom());
}
