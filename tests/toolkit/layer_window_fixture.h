// For the toolkit tests that need a toolbox window of the program's frame:
// the layer started on a fresh desktop and the virtual clock, one window
// (by default at global (100, 100), titled "Test") made the current port,
// the framework's memory, the program's resources, an icon cache and a
// scripted input.
//
// The frame sits at screen (50, 40): local (h, v) of the window is screen
// (h + kScreenH, v + kScreenV), (h + 150, v + 140) for the default bounds.
#pragma once

#include <gtest/gtest.h>

#include "platform/qd/port.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_messages.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/layer_frame.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "platform/ui/native_windows.h"
#include "tests/toolkit/framework_memory_scope.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/icons/resource_cache.h"

class LayerWindowTest : public SandboxTest {
 protected:
  // `title` is a Pascal string; `procId` the window's definition.
  explicit LayerWindowTest(Rect bounds = Rect{100, 100, 400, 500}, const char* title = "\x04" "Test",
                           int16_t procId = 8)
      : kScreenH(kLayerFrameH + bounds.left),
        kScreenV(kLayerFrameV + bounds.top),
        bounds_(bounds),
        title_(title),
        procId_(procId) {}

  const int32_t kScreenH, kScreenV;  // window-local to screen offsets

  static win::LRESULT SubWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    using namespace win;
    switch (message) {
      case WM_NCHITTEST: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_MOUSEMOVE:
      case WM_NCLBUTTONDOWN: case WM_NCLBUTTONUP:
        return LayerMouseMessage(hwnd, message, wParam, lParam);
      case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR:
        return LayerKeyMessage(hwnd, message, wParam, lParam);
      case WM_PAINT:
        return LayerPaintMessage(hwnd) ? 0 : DefWindowProcA(hwnd, message, wParam, lParam);
      default: {
        bool runDefault = true;
        LRESULT r = LayerGeneralMessage(hwnd, message, wParam, lParam, &runDefault);
        return runDefault ? DefWindowProcA(hwnd, message, wParam, lParam) : r;
      }
    }
  }

  void SetUp() override {
    using namespace win;
    memory_.Install();
    UseVirtualClock(true);
    ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    ASSERT_EQ(StartLayerFrame("Frame", "ProgramSub", &SubWindowProc), 0);
    window_ = NewWindowRecord(nullptr, &bounds_, reinterpret_cast<ConstStringPtr>(title_), true, procId_,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(window_, nullptr);
    DrainEvents();
    SetCurrentPort(reinterpret_cast<GrafPtr>(window_));
    InitStandardColours();
    program_ = OpenProgramResources();
    SetIconCache(&icons_);
  }
  void TearDown() override {
    SetIconCache(nullptr);
    icons_.FreeAll();
    if (program_ > 0) CloseResourceFile(program_);
    StopToolboxEmulation();
    win::ResetNativeWindows();
    UseVirtualClock(false);
    memory_.Restore();
  }
  void DrainEvents() {
    EventRecord e;
    while (WaitForEvent(kEveryEvent, &e, 0, nullptr)) {
      if (e.kind == kUpdateEvent) {
        BeginWindowUpdate(reinterpret_cast<WindowPtr>(e.message));
        EndWindowUpdate(reinterpret_cast<WindowPtr>(e.message));
      }
    }
  }

  FrameworkMemoryScope memory_;
  Rect bounds_;
  const char* title_;
  int16_t procId_;
  IconCache icons_;
  int16_t program_ = -1;
  WindowPtr window_ = nullptr;
  InputScript input_;
};
