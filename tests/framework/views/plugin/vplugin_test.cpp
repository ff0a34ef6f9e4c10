#include "framework/views/plugin/vplugin.h"

#include <string>
#include <vector>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vhandle_res_file.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/root/vmem_pool.h"
#include "framework/views/docks/vtoolbar.h"
#include "framework/views/frames/vfocus_manager.h"
#include "framework/views/port/vport.h"
#include "framework/views/windows/vwindow.h"
#include "platform/gdi/gdi.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"
#include "tests/framework/core/strings/ascii_text.h"
#include "tests/framework/views/plugin/area_sender.h"
#include "tests/framework/views/views_fixture.h"

namespace {

// A coloured frame that can take the focus and asks for a deferred redraw
// when clicked.
class AreaChild : public VFrame {
 public:
  AreaChild(VView* parent, VRect bounds, uint32_t color, bool letsFocusGo = true)
      : VFrame(parent, &bounds), color_(color), letsFocusGo_(letsFocusGo) {}
  bool MouseDown(VMouseEvent&) override {
    ++clicks;
    InvalidateLater(WindowRect());
    return true;
  }
  bool CanLoseFocus() override { return letsFocusGo_; }
  void Draw(VPort* port) override {
    port->SetFillRGB(color_);
    port->SetPenRGB(color_);
    port->FillFrameRectValues(0, 0, width_, height_);
  }
  int32_t clicks = 0;

 private:
  uint32_t color_;
  bool letsFocusGo_;
};

class RefusingArea : public VPlugIn {
 public:
  using VPlugIn::VPlugIn;
  bool CanClose(bool mayRefuse) override {
    asked.push_back(mayRefuse);
    return false;
  }
  std::vector<bool> asked;
};

class VPlugInTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    win::ResetNativeWindows();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    UseVirtualClock(true);
    usedBefore_ = gMemPool->GetUsedBytes();
  }
  void TearDown() override {
    EXPECT_EQ(VWindow::CountWindows(), 0);
    EXPECT_EQ(gMemPool->GetUsedBytes(), usedBefore_) << "framework memory left in use";
    UseVirtualClock(false);
    DiscardEvents(kEveryEvent);
    DisposeAllWindowRecords();
    StopToolboxEmulation();
    win::ResetNativeWindows();
    ViewsTest::TearDown();
  }
  // A dialog-like host window whose port is current, as during a host event.
  VWindow* HostWindow(int32_t width = 300, int32_t height = 200) {
    auto* w = new VWindow(static_cast<VFrame*>(nullptr), kWindowKindDocument, false, false, false);
    w->SetPosition(40, 60, kInvalNone);
    w->SetSize(width, height, kInvalNone);
    w->SetShown(true);
    SetCurrentPort(&w->GetWindowRecord()->port);
    return w;
  }
  // The area of a creation event (kind 16) from the sender.
  VPlugIn* Create(AreaSender* sender, intptr_t table = 0, int16_t page = 0, int16_t objectKind = 0) {
    AreaEventBlock* block = sender->Block(kAreaCreated, 0, table, page, objectKind);
    auto* area = new VPlugIn(nullptr, nullptr, block);
    area->HandleAreaEvent(block);
    return area;
  }
  static void Tick(int32_t ticks) { AdvanceClock(int64_t(ticks) * 1000000 / 60 + 1); }

  FakeAreaHost host_;
  int64_t usedBefore_ = 0;
};

TEST_F(VPlugInTest, AnAreaWithoutBlockIsAPlainSquareOutsideForms) {
  VStr<40> name;
  name.SetCString("plain", 0);
  VPlugIn area(nullptr, &name, nullptr);
  EXPECT_EQ(area.GetKind(), FourCC("PLUG"));
  EXPECT_EQ(area.GetWidth(), 200);
  EXPECT_EQ(area.GetHeight(), 200);
  EXPECT_EQ(area.GetOriginX(), 0);
  EXPECT_EQ(area.GetPage(), -1);
  EXPECT_EQ(area.GetTable(), 0);
  EXPECT_EQ(area.GetRootWindow(), nullptr);
  EXPECT_TRUE(area.IsMadeWithoutBlock());
  EXPECT_TRUE(area.HasNoOwner());
  EXPECT_EQ(area.GetProcess(), 3) << "the host's current process";
  EXPECT_EQ(area.GetAttachedObject(3), nullptr);
  EXPECT_NE(area.AddCommand(3, nullptr), nullptr);
  EXPECT_EQ(area.AddCommand(3, nullptr), nullptr) << "a number already taken";
  EXPECT_EQ(area.AddCommand(0, nullptr), nullptr);
}

TEST_F(VPlugInTest, CreationReadsTablePageAndPlaceFromTheEvent) {
  struct Case {
    intptr_t when;     // table
    int16_t page;
    int32_t table, expectPage, height;
    bool named;
  } cases[] = {
      {0, 4, 0, -1, 51, false},   // a dialog: one pixel taller, no page
      {-1, 4, 0, -1, 51, false},  // -1 means no table
      {7, 2, 7, 2, 50, true},     // a table's form
  };
  for (const Case& c : cases) {
    VWindow* w = HostWindow();
    AreaSender sender("vArea", 10, 20, 60, 120);
    VPlugIn* area = Create(&sender, c.when, c.page, 0x0105);
    ASSERT_EQ(sender.Area(), area) << "the private-data slot holds the area";
    EXPECT_EQ(area->GetRootWindow(), w);
    EXPECT_EQ(area->GetTable(), c.table);
    EXPECT_EQ(area->GetPage(), c.expectPage);
    EXPECT_EQ(area->GetOriginX(), 20);
    EXPECT_EQ(area->GetOriginY(), 10);
    EXPECT_EQ(area->GetWidth(), 100);
    EXPECT_EQ(area->GetHeight(), c.height);
    EXPECT_EQ(area->GetObjectKind(), c.named ? 5 : 0);
    EXPECT_EQ(area->GetObjectName()->GetLength(), c.named ? 5 : 0);
    EXPECT_FALSE(area->IsMadeWithoutBlock());
    delete area;  // the last area takes its root window with it
  }
}

TEST_F(VPlugInTest, TwoAreasShareTheirWindowUntilTheLastGoes) {
  HostWindow();
  AreaSender first("a", 0, 0, 50, 50), second("b", 0, 60, 50, 110);
  VPlugIn* a = Create(&first);
  VPlugIn* b = Create(&second);
  EXPECT_EQ(a->GetRootWindow(), b->GetRootWindow());
  delete a;
  EXPECT_EQ(VWindow::CountWindows(), 1);
  delete b;
  EXPECT_EQ(VWindow::CountWindows(), 0);
}

TEST_F(VPlugInTest, AClickAnswersUsedOnlyWhileTheHostWaitsForIt) {
  HostWindow();
  AreaSender sender("a", 0, 0, 100, 100);
  VPlugIn* area = Create(&sender);
  auto* child = new AreaChild(area, VRect(10, 10, 30, 30), 0x0000FF);
  for (int32_t state = 0; state <= 4; ++state) {
    area->SetHostRequestState(state);
    area->SetNextHostRequestState(9);
    const AreaEventRecord& r = sender.Send(kAreaMouseDown, 0, 0, 20, 20);
    const bool used = state != 2 && state != 3;
    EXPECT_EQ(r.message, used ? kAreaMsgUsed : 0) << "state " << state;
    EXPECT_EQ(area->GetHostRequestState(), used ? 9 : state) << "the next state follows each 301";
    sender.Send(kAreaMouseUp, 0, 0, 20, 20);
    Tick(30);
  }
  EXPECT_EQ(child->clicks, 5);
  delete area;
}

TEST_F(VPlugInTest, ClosingCanBeRefusedUnlessForced) {
  HostWindow();
  for (intptr_t message : {intptr_t(0), intptr_t(kAreaMsgForceClose)}) {
    AreaSender sender("a", 0, 0, 40, 40);
    AreaEventBlock* block = sender.Block(kAreaCreated);
    auto* area = new RefusingArea(nullptr, nullptr, block);
    area->HandleAreaEvent(block);
    const AreaEventRecord& r = sender.Send(kAreaClosing, message);
    const bool forced = message == kAreaMsgForceClose;
    EXPECT_EQ(area->IsClosed(), forced);
    EXPECT_EQ(r.message, forced ? kAreaMsgForceClose : kAreaMsgRefusesClose);
    ASSERT_EQ(area->asked.size(), 1u);
    EXPECT_EQ(area->asked[0], !forced) << "a forced close may not be refused";
    delete area;
  }
}

TEST_F(VPlugInTest, TabLeavesTheAreaBothWays) {
  HostWindow();
  AreaSender sender("a", 0, 0, 40, 40);
  VPlugIn* area = Create(&sender);
  struct Case {
    uint16_t modifiers;
    intptr_t answer;
  } cases[] = {{0, kAreaMsgTabOut}, {kShiftKey, kAreaMsgShiftTabOut}};
  for (const Case& c : cases) {
    const AreaEventRecord& r = sender.Send(kAreaKeyDown, (0x30 << 8) | 9, 0, 0, 0, int16_t(c.modifiers));
    EXPECT_EQ(r.message, c.answer);
    EXPECT_TRUE(area->IsKeyPending());
    sender.Send(kAreaKeyUp);
  }
  // A key nobody uses goes back to the host.
  EXPECT_EQ(sender.Send(kAreaKeyDown, (0x00 << 8) | 'x').message, kAreaMsgKeyNotUsed);
  delete area;
}

TEST_F(VPlugInTest, UnknownKindsAndLateUpdatesAreDeclined) {
  HostWindow();
  AreaSender sender("a", 0, 0, 40, 40);
  VPlugIn* area = Create(&sender);
  for (int16_t kind : {7, 19, 26, 44, 84, 602}) {
    EXPECT_EQ(sender.Send(kind).modifiers, kAreaModDeclined) << kind;
  }
  EXPECT_EQ(sender.Send(kAreaUpdate, 0, 1).modifiers, kAreaModDeclined);
  EXPECT_EQ(sender.Send(kAreaIdle).modifiers, 0);
  delete area;
}

TEST_F(VPlugInTest, APageShowsOnlyItsOwnAreas) {
  HostWindow();
  AreaSender inForm("a", 0, 0, 40, 40), inDialog("b", 0, 50, 40, 90);
  VPlugIn* formArea = Create(&inForm, 3, 2);
  VPlugIn* dialogArea = Create(&inDialog);
  inForm.Send(kAreaPageShown, 0, 1);
  inDialog.Send(kAreaPageShown, 0, 1);
  EXPECT_FALSE(formArea->IsShown());
  EXPECT_TRUE(dialogArea->IsShown()) << "an area outside a form ignores pages";
  inForm.Send(kAreaPageShown, 0, 0x70002);
  EXPECT_TRUE(formArea->IsShown()) << "the low 16 bits name the page";
  delete formArea;
  delete dialogArea;
}

TEST_F(VPlugInTest, AClickReachesTheWindowOnlyAtTheFirstIdleTwoTicksLater) {
  VWindow* w = HostWindow();
  AreaSender sender("a", 10, 10, 110, 110);
  VPlugIn* area = Create(&sender);
  new AreaChild(area, VRect(10, 10, 30, 30), 0x0000FF);
  win::HWND handle = w->GetNativeHandle();
  win::ValidateRect(handle, nullptr);
  sender.Send(kAreaMouseDown, 0, 0, 30, 30);
  sender.Send(kAreaMouseUp, 0, 0, 30, 30);
  EXPECT_FALSE(area->GetPendingUpdate().IsEmpty());
  win::RECT box{};
  Tick(1);
  sender.Send(kAreaIdle);
  EXPECT_FALSE(win::GetUpdateRect(handle, &box, 0)) << "one tick is too early";
  EXPECT_FALSE(area->GetPendingUpdate().IsEmpty());
  Tick(1);
  sender.Send(kAreaIdle);
  ASSERT_TRUE(win::GetUpdateRect(handle, &box, 0));
  EXPECT_EQ(box.left, 20);
  EXPECT_EQ(box.top, 20);
  EXPECT_EQ(box.right, 50);
  EXPECT_TRUE(area->GetPendingUpdate().IsEmpty());
  EXPECT_EQ(area->GetNextIdleTick(), 0u);
  delete area;
}

}  // namespace
