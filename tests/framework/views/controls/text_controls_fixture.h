// For the text control tests: the controls' fixture with a panel that keeps
// a focus manager (the controls ask it for the focus) and helpers to type.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/views/vkey_event.h"
#include "framework/views/frames/vfocus_manager.h"
#include "tests/framework/views/controls/controls_fixture.h"

// Sorts messages three ways: the focus range goes to the manager, other positive codes to the sink
// if one is set, and the rest to the base view.
class FocusPanel : public VView {
 public:
  explicit FocusPanel(VView* parent) : VView(parent, nullptr), manager(this) {}
  // Closing in this body, while the manager still exists and this class's overrides still apply,
  // lets messages sent during the close be handled here.
  ~FocusPanel() override { Close(); }
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override {
    // Tested first, so focus messages stay with the manager even when a sink is set.
    if (code >= kMsgGetFocusManager && code <= kMsgLostFocus) return manager.HandleMessage(sender, code, value);
    if (code > 0 && messageSink) return messageSink->HandleMessage(sender, code, value);
    return VView::HandleMessage(sender, code, value);
  }
  VCommand* GetAttachedObject(int32_t id) override {
    return commandSource ? commandSource->GetAttachedObject(id) : VView::GetAttachedObject(id);
  }
  VFocusManager manager;
  // This and the sink are borrowed: either may be null, and the panel deletes neither.
  VFrame* commandSource = nullptr;
  VFrame* messageSink = nullptr;
};

// Positions run from 1 to the length, and each character is kept as one byte, which suits ASCII
// text.
inline std::string Utf8(const VString* text) {
  std::string out;
  for (int32_t i = 1; i <= text->GetLength(); ++i) out += char(text->GetUniChar(i));
  return out;
}

// A frame at 10, 20 that is 100 wide and 30 high gives "10,20 100x30".
inline std::string PlaceOf(const VFrame& f) {
  return std::to_string(f.GetX()) + "," + std::to_string(f.GetY()) + " " + std::to_string(f.GetWidth()) + "x" +
         std::to_string(f.GetHeight());
}

class TextControlsTest : public ControlsTest {
 protected:
  using Messages = std::vector<std::pair<int32_t, intptr_t>>;

  void SetUp() override {
    ControlsTest::SetUp();
    focus_ = new FocusPanel(panel_);
    focus_->SetSize(kWidth, kHeight, kInvalNone);
    WarmTextLooks();
  }
  // The looks keep what they draw the frames, arrows and rows with from the
  // first use on, as they do the check boxes' pictures.
  void WarmTextLooks() {
    const int32_t atStart = gMemPool->GetUsedBytes();
    if (VPort* port = root_->AcquirePort()) {
      VStr<8> text;
      text.SetCString("x", 1);
      const VRect rect(0, 0, 40, 20);
      for (int16_t part : {kPartListItem, kPartEditFrame, kPartDropArrow})
        for (int16_t state : {0, -96, -100}) root_->DrawLookPart(port, part, state, &text, &rect, 0);
      root_->ReleasePort();
    }
    ClearScreen();
    // Raises the baseline by what the nine draws left allocated, so the final memory check does
    // not count it.
    usedBefore_ += gMemPool->GetUsedBytes() - atStart;
  }
  void TearDown() override {
    // Must precede the base TearDown, which deletes the parent panel.
    delete focus_;
    focus_ = nullptr;
    ControlsTest::TearDown();
  }
  static void SetText(VCommand* command, const char* text) {
    VStr<255> value;
    value.SetCString(text, 1);
    command->SetStringValue(nullptr, &value, kInvalNone);
  }
  static std::string ValueText(VCommand* command) {
    VUniString text;
    command->GetValueText(&text);
    return Utf8(&text);
  }
  static int32_t Key(VFrame* frame, uint16_t code, char16_t character = 0) {
    VKeyEvent key(character, code, 0, 0, 0);
    return frame->HandleKey(key);
  }
  static void Type(VFrame* frame, const char* text) {
    // Going through uint8_t avoids sign extension: where char is signed, byte 0xE9 would otherwise
    // become 0xFFE9.
    for (const char* c = text; *c; ++c) Key(frame, 0, char16_t(uint8_t(*c)));
  }

  FocusPanel* focus_ = nullptr;
};
