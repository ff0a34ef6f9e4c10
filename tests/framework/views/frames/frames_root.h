// A root view standing in for a framework window: it answers its window
// record and native window, lends a buffered port on the window's context
// and logs the messages that reach the top of the tree.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/views/frames/vview.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/native_windows.h"

struct FrameMessage {
  VFrame* sender;
  int32_t code;
  intptr_t value;
};

class FramesRoot : public VView {
 public:
  FramesRoot(WindowPtr window, int32_t width, int32_t height) : VView(nullptr, nullptr), window_(window) {
    width_ = width, height_ = height;
  }
  ~FramesRoot() override { Close(); }

  VFrame* GetWindowFrame() override { return this; }
  WindowPtr GetWindowRecord() override { return window_; }
  win::HWND GetNativeHandle() override { return window_ ? NativeWindowHandle(window_) : nullptr; }
  VPort* AcquirePort() override {
    if (!lendsPorts) return nullptr;
    dc_ = win::GetDC(GetNativeHandle());
    port_ = new VBufferedPort(dc_);
    port_->SetLook(2);  // the interface look, as a window's port has
    ++acquired;
    return port_;
  }
  void ReleasePort() override {
    delete port_;
    port_ = nullptr;
    if (dc_) win::ReleaseDC(GetNativeHandle(), dc_);
    dc_ = nullptr;
  }
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override {
    messages.push_back({sender, code, value});
    return answer;
  }
  void Draw(VPort* port) override {
    port->SetFillRGB(uint32_t(0x00FF00));
    port->SetPenRGB(uint32_t(0x00FF00));
    port->FillFrameRectValues(0, 0, width_, height_);
  }

  std::vector<FrameMessage> messages;
  bool answer = false;
  bool lendsPorts = true;
  int32_t acquired = 0;

 private:
  WindowPtr window_;
  win::HDC dc_ = nullptr;
  VPort* port_ = nullptr;
};

