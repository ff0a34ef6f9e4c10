// A root view standing in for a framework window: it answers its window
// record and native window, lends a buffered port on the window's context
// and logs the messages that reach the top of the tree.
#pragma once

#include <cstdint>
#include <functional>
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
  // A port taken while another is held is the same one: the last release
  // gives it back.
  VPort* AcquirePort() override {
    if (!lendsPorts) return nullptr;
    ++acquired;
    if (held_++ > 0) return port_;
    dc_ = win::GetDC(GetNativeHandle());
    port_ = new VBufferedPort(dc_);
    port_->SetLook(2);  // the interface look, as a window's port has
    return port_;
  }
  void ReleasePort() override {
    if (held_ == 0 || --held_ > 0) return;
    delete port_;
    port_ = nullptr;
    if (dc_) win::ReleaseDC(GetNativeHandle(), dc_);
    dc_ = nullptr;
  }
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override {
    messages.push_back({sender, code, value});
    if (onMessage) onMessage(code);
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
  // Called for each message after it is logged (a test's command handler).
  std::function<void(int32_t code)> onMessage;

 private:
  WindowPtr window_;
  win::HDC dc_ = nullptr;
  VPort* port_ = nullptr;
  int32_t held_ = 0;
};

