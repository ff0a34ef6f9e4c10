// For the control tests: the frames' window and root (which logs the
// messages that reach the top), a panel under it that answers the commands
// by number, the virtual clock (each mouse poll of a tracking loop is one
// tick), scripted input, the system object, the program's resources as the
// framework's resource file, and a recording host that counts help tips.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/views/vhelp_tips.h"
#include "framework/views/controls/vcheck_box_view.h"
#include "framework/views/controls/vcontrol_view.h"
#include "framework/views/frames/vcommand.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/input_script.h"
#include "platform/time/clock.h"
#include "tests/framework/core/host/host_fixture.h"
#include "tests/framework/views/frames/frames_fixture.h"

// A view over the whole root that knows the test's commands.
class CommandPanel : public VView {
 public:
  explicit CommandPanel(VView* parent) : VView(parent, nullptr) {}
  ~CommandPanel() override {
    Close();
    for (auto& entry : commands) delete entry.second;
  }
  VCommand* GetAttachedObject(int32_t id) override {
    auto it = commands.find(id);
    return it == commands.end() ? nullptr : it->second;
  }
  VCommand* Add(int32_t number, const char* title = "") {
    VStr<255> text;
    text.SetCString(title, 1);
    auto* command = new VCommand(number, &text, false);
    commands[number] = command;
    return command;
  }
  std::map<int32_t, VCommand*> commands;
};

class ControlsTest : public FramesTest {
 protected:
  void SetUp() override {
    UseVirtualClock(true);
    FramesTest::SetUp();
    gSystem = new VSystem();
    gHelpTips = new VHelpTips();
    keptFile_ = gHostResFile;
    file_ = new VResFile(CurrentResourceFile());
    gHostResFile = file_;
    keptEntry_ = gHostEntry;
    gHostEntry = &FakeHost::Entry;
    host_.answers[305] = [this](EntryParamBlock* block) {
      tips.push_back(std::string(reinterpret_cast<const char*>(block->text + 1), block->text[0]));
    };
    panel_ = new CommandPanel(root_);
    WarmLooks();
  }
  // The looks keep the pictures of their check boxes and radio buttons from
  // the first use to the graphics end: drawn once here, they are not counted
  // as left behind.
  void WarmLooks() {
    const int32_t atStart = gMemPool->GetUsedBytes();
    VCommand* command = panel_->Add(-1);
    for (int16_t part : {kControlPartCheckBox, kControlPartRadioButton}) {
      for (int32_t value : {0, 1, 2, -100, -99, -97}) {
        command->SetLongValue(nullptr, value, kInvalNone);
        auto* box = new VCheckBase(panel_, part);
        box->SetCommand(-1);
        box->SetSize(20, 20, kInvalNone);
        if (VPort* port = root_->AcquirePort()) {
          root_->DrawIfVisible(port);
          root_->ReleasePort();
        }
        box->Close();
        delete box;
      }
    }
    delete command;
    panel_->commands.erase(-1);
    ClearScreen();
    usedBefore_ += gMemPool->GetUsedBytes() - atStart;
  }
  void TearDown() override {
    delete panel_;  // before the memory check of the frames' fixture
    panel_ = nullptr;
    gHostEntry = keptEntry_;
    gHostResFile = keptFile_;
    delete file_;
    delete gHelpTips;
    gHelpTips = nullptr;
    delete gSystem;
    gSystem = nullptr;
    FramesTest::TearDown();
    UseVirtualClock(false);
  }

  // The messages (code, value) that climbed to the root, taken.
  std::vector<std::pair<int32_t, intptr_t>> Sent() {
    std::vector<std::pair<int32_t, intptr_t>> sent;
    for (const FrameMessage& m : root_->messages)
      if (m.code > 0) sent.push_back({m.code, m.value});
    root_->messages.clear();
    return sent;
  }
  // Press at a point of the control, the mouse held at each point in turn
  // (one poll each), released at the last; the events go down the tree.
  void Drag(VFrame* control, int32_t h, int32_t v, const std::vector<VPoint>& path) {
    int32_t sx = 0, sy = 0;
    ScreenPoint(control->GetOriginX() + h, control->GetOriginY() + v, &sx, &sy);
    input_.Press(sx, sy);
    for (const VPoint& p : path) {
      ScreenPoint(control->GetOriginX() + p.x, control->GetOriginY() + p.y, &sx, &sy);
      input_.MoveTo(sx, sy);
    }
    const VPoint last = path.empty() ? VPoint(h, v) : path.back();
    ScreenPoint(control->GetOriginX() + last.x, control->GetOriginY() + last.y, &sx, &sy);
    input_.Release(sx, sy);
    DeliverMouse();
  }
  void ClickOn(VFrame* control) { Drag(control, control->GetWidth() / 2, control->GetHeight() / 2, {}); }
  // The mouse moved to a point of the window's client area (or outside it).
  void MoveMouse(int32_t h, int32_t v) {
    int32_t sx = 0, sy = 0;
    ScreenPoint(h, v, &sx, &sy);
    input_.MoveTo(sx, sy);
    TakeInput();
  }
  // Lets the waiting input records through (the window's update events
  // would keep an unbounded loop going).
  static void TakeInput() {
    EventRecord event{};
    for (int32_t i = 0; i < 16; ++i) NextEvent(kEveryEvent, &event);
  }
  static std::vector<VPoint> Hold(int32_t h, int32_t v, int32_t polls) {
    return std::vector<VPoint>(size_t(polls), VPoint(h, v));
  }

  CommandPanel* panel_ = nullptr;
  InputScript input_;
  FakeHost host_;
  std::vector<std::string> tips;
  VResFile* file_ = nullptr;
  VResFile* keptFile_ = nullptr;
  HostEntryProc keptEntry_ = nullptr;
};
