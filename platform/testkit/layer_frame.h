// For tests of the layer's windows: the program's frame at screen
// (kLayerFrameH, kLayerFrameV), 800 x 600, with a client window filling it,
// and the layer started on it so that toolbox windows live in the client
// window as windows of the sub-window class.
#pragma once

#include "platform/tbx/layer_start.h"
#include "platform/ui/native_windows.h"

constexpr int16_t kLayerFrameH = 50, kLayerFrameV = 40;

// Registers `frameClass` and `subClass` (whose windows run `subProc`), opens
// the frame and its client window, and answers what StartLayerWindows does.
inline OSErr StartLayerFrame(const char* frameClass, const char* subClass, win::WNDPROC subProc) {
  using namespace win;
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.lpszClassName = frameClass;
  RegisterClassA(&wc);
  wc.lpfnWndProc = subProc;
  wc.cbWndExtra = 36;
  wc.lpszClassName = subClass;
  RegisterClassA(&wc);
  HWND frame = CreateWindowExA(0, frameClass, "", WS_POPUP | WS_VISIBLE, kLayerFrameH, kLayerFrameV, 800, 600,
                               nullptr, nullptr, nullptr, nullptr);
  HWND client = CreateWindowExA(0, frameClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, frame, nullptr, nullptr,
                                nullptr);
  LayerStartBlock block{};
  block.size = kLayerStartBlockSize;
  block.version = kLayerStartBlockVersion;
  block.frame = frame;
  block.client = client;
  block.subWindowClass = subClass;
  return StartLayerWindows(&block);
}
