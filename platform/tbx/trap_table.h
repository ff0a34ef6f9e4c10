// The trap table: one replaceable routine per trap number. The layer's own
// calls that the system patches look their routine up here on every call, so
// a routine installed with SetTrapRoutine takes effect at once, and putting
// back the routine GetTrapRoutine answered restores the layer's behaviour.
//
// Toolbox traps are 0xA800-0xABFF, operating-system traps 0xA000-0xA0FF.
// Routines have different shapes; the table keeps them as one pointer type
// and each caller converts to the shape of its trap. A trap whose routine the
// layer does not have yet answers null until one is set.
#pragma once

#include <cstdint>

enum class TrapKind : int16_t { kOSTrap = 0, kToolboxTrap = 1 };

using TrapRoutine = void (*)();

TrapRoutine GetTrapRoutine(uint16_t trap, TrapKind kind);
// A trap number outside its kind's range is ignored.
void SetTrapRoutine(uint16_t trap, TrapKind kind, TrapRoutine routine);

// The traps the layer dispatches through the table.
namespace trap {
constexpr uint16_t kSetCursor = 0xA851;
constexpr uint16_t kWaitForEvent = 0xA860;
constexpr uint16_t kSetOrigin = 0xA878;
// Runs on the metrics GetFontMetrics filled in (platform/qd/text_drawing.h);
// none until set.
constexpr uint16_t kFontMetrics = 0xA88B;
constexpr uint16_t kNewWindow = 0xA913;
constexpr uint16_t kDisposeWindow = 0xA914;
constexpr uint16_t kShowWindow = 0xA915;
constexpr uint16_t kHideWindow = 0xA916;
constexpr uint16_t kSelectWindow = 0xA91F;
constexpr uint16_t kBeginUpdate = 0xA922;
constexpr uint16_t kEndUpdate = 0xA923;
constexpr uint16_t kFrontWindow = 0xA924;
constexpr uint16_t kInvalRgn = 0xA927;
constexpr uint16_t kInvalRect = 0xA928;
constexpr uint16_t kCloseWindow = 0xA92D;
constexpr uint16_t kNextEvent = 0xA970;
constexpr uint16_t kEventAvailable = 0xA971;
constexpr uint16_t kTrackControl = 0xA968;
constexpr uint16_t kStillDown = 0xA973;
constexpr uint16_t kWaitMouseRelease = 0xA977;
constexpr uint16_t kSystemTask = 0xA9B4;
constexpr uint16_t kNewColorWindow = 0xAA45;
}  // namespace trap

// The routine of a toolbox trap in the shape its caller expects.
template <typename Fn>
Fn ToolboxTrap(uint16_t trapNumber) {
  return reinterpret_cast<Fn>(GetTrapRoutine(trapNumber, TrapKind::kToolboxTrap));
}
