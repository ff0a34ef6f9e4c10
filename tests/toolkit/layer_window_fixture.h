// For the toolkit tests that need a toolbox window of the program's frame:
// the layer started on a fresh desktop and the virtual clock, one window at
// global (100, 100) made the current port, the framework's memory, the
// program's resources, an icon cache and a scripted input.
//
// The frame sits at screen (50, 40): local (h, v) of the window is screen
// (h + 150, v + 140).
#pragma once

#include <gtest/gtest.h>

#include "framework/core/object/vtoolbox_memory_mgr.h"
#include "framework/root/vmem_pool.h"
#include "platform/qd/port.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_messages.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "platform/ui/native_windows.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/icons/resource_cache.h"

class LayerWindowTest : public SandboxTest {
 protected:
  static constexpr int32_t kScreenH = 150, kScreenV = 140;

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
    savedPool_ = gMemPool;
    savedManager_ = gMemoryMgr;
    gMemPool = &pool_;
    gMemoryMgr = &manager_;
    UseVirtualClock(true);
    ResetNativeWindows();
    StartToolboxEmulation(512000);
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "Frame";
    RegisterClassA(&wc);
    wc.lpfnWndProc = &SubWindowProc;
    wc.cbWndExtra = 36;
    wc.lpszClassName = "ProgramSub";
    RegisterClassA(&wc);
    HWND frame = CreateWindowExA(0, "Frame", "", WS_POPUP | WS_VISIBLE, 50, 40, 800, 600, nullptr, nullptr,
                                 nullptr, nullptr);
    HWND client = CreateWindowExA(0, "Frame", "", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, frame, nullptr,
                                  nullptr, nullptr);
    LayerStartBlock block{};
    block.size = kLayerStartBlockSize;
    block.version = kLayerStartBlockVersion;
    block.frame = frame;
    block.client = client;
    block.subWindowClass = "ProgramSub";
    ASSERT_EQ(StartLayerWindows(&block), 0);
    Rect bounds{100, 100, 400, 500};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Test"), true, 8,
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
    gMemPool = savedPool_;
    gMemoryMgr = savedManager_;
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

  VMemPool pool_;
  VToolboxMemoryMgr manager_;
  VMemPool* savedPool_ = nullptr;
  VMemoryMgr* savedManager_ = nullptr;
  IconCache icons_;
  int16_t program_ = -1;
  WindowPtr window_ = nullptr;
  InputScript input_;
};
