// Helpers of the drawing tests: length-prefixed texts from C strings, and an
// off-screen world made current for the time of a test.
#pragma once

#include <cstdint>

#include "platform/qd/offscreen_worlds.h"
#include "tests/forms/form_test_bytes.h"

// A PString for the length of the full expression it is made in.
struct PText {
  uint8_t bytes[256];
  explicit PText(const char* text) { SetP(bytes, text); }
  operator ConstStringPtr() const { return bytes; }
};
inline PText P(const char* text) { return PText(text); }

// An off-screen world of the given size, current while the object lives;
// the previous port and device come back afterwards.
class CurrentWorld {
 public:
  CurrentWorld(int16_t width, int16_t height) {
    GetCurrentWorld(&savedPort_, &savedDevice_);
    const Rect bounds{0, 0, height, width};
    if (NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0) == 0) SetCurrentWorld(world_, nullptr);
  }
  ~CurrentWorld() {
    SetCurrentWorld(savedPort_, savedDevice_);
    if (world_) DisposeOffscreenWorld(world_);
  }
  CurrentWorld(const CurrentWorld&) = delete;
  CurrentWorld& operator=(const CurrentWorld&) = delete;
  GrafPtr world() const { return world_; }

 private:
  GrafPtr world_ = nullptr;
  GrafPtr savedPort_ = nullptr;
  DeviceHandle savedDevice_ = nullptr;
};
