/*
 * Feeds scripted mouse and keyboard input to the native input layer and notices when a test runs
 * out of it. Constructing a script resets one shared set of counters and installs two hooks;
 * destroying it removes them, so two scripts must not overlap. Every action ends in one inject
 * function that also restarts the idle count, and when waiting goes on too long without input, the
 * idle hook types Escape.
 */
#include "platform/testkit/input_script.h"

#include <gtest/gtest.h>

#include <cctype>

#include "platform/ui/input.h"

namespace {

// The idle counts cover the time since the last injected input, while `cancels` adds up over the
// script's life.
struct Starvation {
  uint32_t idleTicks = 0;
  uint32_t idleWaits = 0;
  int32_t cancels = 0;
  bool starvedReported = false;
};

Starvation& Starved() {
  static Starvation s;
  return s;
}

void Inject(win::InputKind kind, int32_t x, int32_t y, int32_t key) {
  Starved().idleTicks = Starved().idleWaits = 0;
  Starved().starvedReported = false;
  win::InjectInput(win::InputRecord{kind, win::POINT{x, y}, key});
}

void OnIdle(uint32_t ticks) {
  Starvation& s = Starved();
  s.idleTicks += ticks;
  s.idleWaits += 1;
  // Either limit is enough, so waits that report zero ticks still reach an end.
  if (s.idleTicks < InputScript::kStarvedTicks && s.idleWaits < InputScript::kStarvedWaits) return;
  // These go through Inject, which zeroes the idle counts, so another Escape comes only after a
  // further full idle period.
  Inject(win::InputKind::kKeyDown, 0, 0, win::VK_ESCAPE);
  Inject(win::InputKind::kKeyUp, 0, 0, win::VK_ESCAPE);
  s.cancels += 1;
}

// A tracking loop found the button held with the script spent: the test
// forgot a release. Reported once until more input is given; the button then
// reads as released, so the loop still ends.
void OnStarved() {
  Starvation& s = Starved();
  if (s.starvedReported) return;
  s.starvedReported = true;
  ADD_FAILURE() << "input starved: the script ran out while a mouse button was down";
}

}  // namespace

InputScript::InputScript() {
  Starved() = Starvation{};
  win::SetInputIdleHook(&OnIdle);
  win::SetInputStarvedHook(&OnStarved);
}

InputScript::~InputScript() {
  win::SetInputIdleHook(nullptr);
  win::SetInputStarvedHook(nullptr);
}

void InputScript::MoveTo(int32_t x, int32_t y) { Inject(win::InputKind::kMouseMove, x, y, 0); }

void InputScript::Press(int32_t x, int32_t y, int32_t button) {
  Inject(win::InputKind::kButtonDown, x, y, button);
}

void InputScript::Release(int32_t x, int32_t y, int32_t button) {
  Inject(win::InputKind::kButtonUp, x, y, button);
}

void InputScript::Click(int32_t x, int32_t y, uint32_t modifiers, int32_t button) {
  Hold(modifiers, true);
  Press(x, y, button);
  Release(x, y, button);
  Hold(modifiers, false);
}

void InputScript::RightClick(int32_t x, int32_t y, uint32_t modifiers) {
  Click(x, y, modifiers, win::VK_RBUTTON);
}

void InputScript::Wheel(int32_t x, int32_t y, int32_t notches, uint32_t modifiers) {
  constexpr int32_t kWheelDelta = 120;  // one notch
  Hold(modifiers, true);
  // The wheel amount travels in the record's key field, sign included: -2 notches are sent as
  // -240.
  Inject(win::InputKind::kWheel, x, y, notches * kWheelDelta);
  Hold(modifiers, false);
}

void InputScript::KeyDown(int32_t vk) { Inject(win::InputKind::kKeyDown, 0, 0, vk); }
void InputScript::KeyUp(int32_t vk) { Inject(win::InputKind::kKeyUp, 0, 0, vk); }

void InputScript::Key(int32_t vk, uint32_t modifiers) {
  Hold(modifiers, true);
  KeyDown(vk);
  KeyUp(vk);
  Hold(modifiers, false);
}

void InputScript::Type(const std::string& text) {
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      // Letter key codes equal the upper-case ASCII codes, so 'a' and 'A' send the same key and
      // differ only in Shift. Digits and space are their own codes; characters outside these
      // branches are skipped silently.
      Key(std::toupper(u), std::isupper(u) ? kShift : kNone);
    } else if (std::isdigit(u) || c == ' ') {
      Key(u);
    } else if (c == '\n' || c == '\r') {
      Key(win::VK_RETURN);
    }
  }
}

int32_t InputScript::CancelsTyped() const { return Starved().cancels; }

void InputScript::Hold(uint32_t modifiers, bool down) {
  // The order must follow the modifier bits, since bit i selects keys[i]: a mask of 5 holds Shift
  // and Alt but not Control.
  const int32_t keys[] = {win::VK_SHIFT, win::VK_CONTROL, win::VK_MENU};
  for (int32_t i = 0; i < 3; ++i) {
    if (modifiers & (1u << i)) down ? KeyDown(keys[i]) : KeyUp(keys[i]);
  }
}
