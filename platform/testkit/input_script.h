// Scripted input for tests: clicks, presses, moves and keys fed to the
// native layer as a display would feed them (mouse records at screen points,
// key records by virtual key, modifier keys pressed around the key).
//
// While a script is alive it also watches for input running out: once the
// event waits have found nothing for kStarvedTicks of (virtual) time, or
// kStarvedWaits times in a row, it types Escape, which every modal loop of
// the system takes as "cancel". So a loop left without input ends.
//
// A tracking loop (a drag, a scroll-bar arrow, a grow box) polls the mouse
// without waiting: each poll takes the next step of the script. When the
// script runs dry while a button is still down, the test fails with "input
// starved" (a display would have gone on feeding the mouse); the button then
// reads as released so the loop ends.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/native_types.h"

class InputScript {
 public:
  static constexpr uint32_t kStarvedTicks = 600;
  static constexpr uint32_t kStarvedWaits = 2000;

  // Modifier keys held around a key or click.
  enum Modifier : uint32_t { kNone = 0, kShift = 1, kControl = 2, kAlt = 4 };

  InputScript();
  ~InputScript();
  InputScript(const InputScript&) = delete;
  InputScript& operator=(const InputScript&) = delete;

  void MoveTo(int32_t x, int32_t y);
  void Press(int32_t x, int32_t y, int32_t button = win::VK_LBUTTON);
  void Release(int32_t x, int32_t y, int32_t button = win::VK_LBUTTON);
  void Click(int32_t x, int32_t y, uint32_t modifiers = kNone, int32_t button = win::VK_LBUTTON);
  void RightClick(int32_t x, int32_t y, uint32_t modifiers = kNone);
  // The wheel turned by that many notches at the point, with the modifier
  // keys held around it: positive away from the user (towards the start).
  void Wheel(int32_t x, int32_t y, int32_t notches, uint32_t modifiers = kNone);
  void KeyDown(int32_t virtualKey);
  void KeyUp(int32_t virtualKey);
  // Down and up, with the modifier keys held around it.
  void Key(int32_t virtualKey, uint32_t modifiers = kNone);
  // Letters, digits, space and return; capitals with shift.
  void Type(const std::string& text);

  // How many times input ran out and Escape was typed.
  int32_t CancelsTyped() const;

 private:
  void Hold(uint32_t modifiers, bool down);
};
