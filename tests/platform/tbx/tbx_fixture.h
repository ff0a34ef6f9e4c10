// A fresh layer per test: empty desktop, empty queue, virtual clock.
#pragma once

#include "platform/testkit/input_script.h"
#include "platform/testkit/sandbox.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/native_windows.h"

// Starts the emulated toolbox for each test and stops it afterwards, resetting the native windows
// on both sides so that none carries over.
class TbxTest : public SandboxTest {
 protected:
  void SetUp() override {
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
  }
  void TearDown() override {
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }
  static WindowPtr Document(Rect bounds, bool goAway = true, int16_t definition = 8) {
    // The title is a length byte and three letters; the literal is split because D would otherwise
    // extend the hex escape.
    return NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x03" "Doc"), true,
                           definition, reinterpret_cast<WindowPtr>(intptr_t(-1)), goAway, 0);
  }
  InputScript input_;
};
