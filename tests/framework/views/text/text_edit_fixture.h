// For the text-edit area tests: a focused, active text-edit area with a
// vertical bar in the controls' window, keys fed through the input script
// and delivered to the area's view as the window would, and the shared
// off-screen buffer given back before the memory checks.
#pragma once

#include <string>
#include <utility>

#include "framework/core/views/view_layer.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/views/vkey_event.h"
#include "framework/views/text/vtext_edit_area.h"
#include "platform/tbx/cursors.h"
#include "tests/framework/views/controls/controls_fixture.h"

class TextEditTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    root_->answer = true;  // the window grants focus
    WarmScrollBars();
    ASSERT_FALSE(HasFatalFailure());
    area_ = MakeArea(10, 10, 160, 100);
    ASSERT_NE(area_, nullptr);
    view_ = area_->GetView();
  }
  void TearDown() override {
    delete panel_;  // closes and deletes the areas
    panel_ = nullptr;
    DisposeSharedOffscreen();
    ControlsTest::TearDown();
  }
  // The looks keep the pictures of the bars' arrows from their first use
  // to the graphics end: drawn once here, they are not counted as left.
  void WarmScrollBars() {
    const int32_t atStart = gMemPool->GetUsedBytes();
    VTextEditArea* area = MakeArea(0, 0, 100, 100);
    if (VPort* port = root_->AcquirePort()) {
      root_->DrawIfVisible(port);
      root_->ReleasePort();
    }
    area->Close();
    delete area;
    ClearScreen();
    usedBefore_ += gMemPool->GetUsedBytes() - atStart;
  }
  VTextEditArea* MakeArea(int32_t x, int32_t y, int32_t width, int32_t height, VView* parent = nullptr) {
    VTextEditArea* area = VTextEditArea::Make(parent ? parent : panel_, true, false);
    if (!area) return nullptr;
    area->SetPosition(x, y, kInvalNone);
    area->SetSize(width, height, kInvalNone);
    area->SetActive(true);
    area->GetView()->RequestFocus();
    area->GetView()->TakeFocus();
    return area;
  }

  void SetText(const std::string& text) { ASSERT_TRUE(area_->SetTextBytes(text.data(), int32_t(text.size()), true)); }
  std::string GetText() {
    VMacString text;
    area_->GetText(&text, true);
    std::string out(size_t(text.GetLength()), '\0');
    text.GetBytes(out.data(), int32_t(out.size()));
    return out;
  }
  std::pair<int32_t, int32_t> Selection() {
    int32_t start = 0, end = 0;
    area_->GetSelection(&start, &end);
    return {start, end};
  }
  // One scripted key (virtual key, script modifiers) to the view; the view's
  // answer (1: passed on).
  int32_t Key(int32_t virtualKey, uint32_t modifiers = InputScript::kNone) {
    input_.Key(virtualKey, modifiers);
    EventRecord event{};
    for (int32_t tries = 0; tries < 50; ++tries) {
      if (!NextEvent(kEveryEvent, &event)) continue;
      if (event.kind != kKeyDown) continue;
      VKeyEvent key(event);
      return view_->HandleKey(key);
    }
    ADD_FAILURE() << "no key came";
    return -1;
  }

  VTextEditArea* area_ = nullptr;
  VTextEditView* view_ = nullptr;
};
