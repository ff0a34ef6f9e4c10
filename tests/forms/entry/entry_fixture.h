// Entry tests' fixture: a fresh layer with a 32-bit off-screen port current,
// options records holding a filter text, and a check that the handles in use
// come back to where they were.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/model/object_options.h"
#include "foundation/text/date_text.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/native_windows.h"

class EntryTest : public SandboxTest {
 protected:
  void SetUp() override {
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    Rect bounds{0, 0, 200, 300};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    GetCurrentWorld(&savedPort_, &savedDevice_);
    SetCurrentWorld(world_, nullptr);
    SetTextFont(21);
    SetTextSize(12);
    EraseRectArea(&bounds);
    // The two-digit year window is worked out once and kept.
    Str255 warm;
    const DateRec date{1, 1, 2000};
    DateToText(&date, warm, 4);
    handlesBefore_ = LiveHandleCount();
  }
  void TearDown() override {
    for (Handle h : owned_) FreeHandle(h);
    owned_.clear();
    EXPECT_EQ(LiveHandleCount(), handlesBefore_);
    SetCurrentWorld(savedPort_, savedDevice_);
    DisposeOffscreenWorld(world_);
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }
  // An options record whose entry filter is `filter` (freed at the end).
  Handle Options(const std::string& filter) {
    Handle h = NewObjectOptions();
    EXPECT_NE(h, nullptr);
    const int32_t at = int32_t(offsetof(ObjectOptions, longText));
    ResizeHandle(h, at + 1 + int32_t(filter.size()));
    uint8_t* p = reinterpret_cast<uint8_t*>(*h) + at;
    p[0] = uint8_t(filter.size());
    std::memcpy(p + 1, filter.data(), filter.size());
    owned_.push_back(h);
    return h;
  }
  static std::string Text(TextEditRecord* te) {
    if (te->teLength == 0) return "";
    return std::string(reinterpret_cast<const char*>(*te->hText), size_t(te->teLength));
  }

  GrafPtr world_ = nullptr;
  GrafPtr savedPort_ = nullptr;
  DeviceHandle savedDevice_ = nullptr;
  int32_t handlesBefore_ = 0;
  std::vector<Handle> owned_;
};
