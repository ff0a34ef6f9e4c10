/*
 * Plays the host's part towards a plug-in area: it sends events to the area and checks the
 * answers, the area's state, the drawn pixels and the layout documents it stores. Most tests open
 * a host window first, since its port has to be current when the area is created, then build the
 * area from a creation block and send later events through the same sender. The answer comes back
 * in the message or modifiers of the returned record, while the requests the area makes itself
 * collect in the fake host. The toolbox emulation, the virtual clock and the framework's memory
 * pool are shared by the whole process, so the fixture starts them before a test and stops them
 * afterwards. An area has to be deleted inside its test, because the teardown counts windows and
 * pool bytes.
 */
#include "framework/views/plugin/vplugin.h"

#include <string>
#include <vector>

#include "framework/core/host/vdial_qz.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/views/frames/vcommand.h"
#include "framework/core/io/vhandle_res_file.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/root/vmem_pool.h"
#include "framework/views/docks/vstatus_bar.h"
#include "framework/views/docks/vtoolbar.h"
#include "framework/views/frames/vdrop_site.h"
#include "framework/views/frames/vfocus_manager.h"
#include "framework/views/plugin/vplug_in_doc_mgr.h"
#include "framework/views/port/vport.h"
#include "framework/views/windows/vwindow.h"
#include "platform/gdi/gdi.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"
#include "platform/gfx/surface.h"
#include "platform/testkit/golden_images.h"
#include "platform/mem/handles.h"
#include "platform/base/endian.h"
#include <cstring>
#include "tests/framework/core/strings/ascii_text.h"
#include "tests/framework/views/plugin/area_sender.h"
#include "tests/framework/views/views_fixture.h"

// Another test of the program may name a function Text.
using AreaText = struct Text;

namespace {

// A coloured frame that can take the focus and asks for a deferred redraw
// when clicked.
class AreaChild : public VFrame {
 public:
  // The colour keeps red in its low byte: 0x0000FF is read back from the window surface as
  // 0xFF0000. With letsFocusGo false the child holds on to the focus, which the activation and
  // click tests use to make the area refuse a request.
  AreaChild(VView* parent, VRect bounds, uint32_t color, bool letsFocusGo = true)
      : VFrame(parent, &bounds), color_(color), letsFocusGo_(letsFocusGo) {}
  bool MouseDown(VMouseEvent&) override {
    ++clicks;
    // The rectangle goes into the area's pending update and does not reach the native window yet;
    // the test of the two-tick delay depends on this. It is in window coordinates, so the offsets
    // of the area and the child are both included.
    InvalidateLater(WindowRect());
    return true;
  }
  bool CanLoseFocus() override { return letsFocusGo_; }
  void Draw(VPort* port) override {
    port->SetFillRGB(color_);
    port->SetPenRGB(color_);
    // Drawing uses the frame's own coordinates from (0, 0), so the position in the window comes
    // entirely from the port handed in. Pen and fill share one colour, so an edge drawn with the
    // pen cannot differ from the inside.
    port->FillFrameRectValues(0, 0, width_, height_);
  }
  int32_t clicks = 0;

 private:
  uint32_t color_;
  bool letsFocusGo_;
};

// Refuses to close whatever it is asked and records the question. Because the result is the same
// both times, a forced close that succeeds proves that the area went on in spite of the refusal.
class RefusingArea : public VPlugIn {
 public:
  using VPlugIn::VPlugIn;
  bool CanClose(bool mayRefuse) override {
    asked.push_back(mayRefuse);
    return false;
  }
  // Holds one entry for each call of CanClose, so a test can check both the argument and that the
  // question was put exactly once.
  std::vector<bool> asked;
};

class VPlugInTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    win::ResetNativeWindows();
    // A failed ASSERT leaves SetUp at once; the test body is then skipped, but TearDown still
    // runs.
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    UseVirtualClock(true);
    // The baseline is taken last, after the emulation has started, so that pool memory used by the
    // start itself is not charged to the test. TearDown expects exactly this figure again.
    usedBefore_ = gMemPool->GetUsedBytes();
  }
  void TearDown() override {
    // Both checks come before the cleanup, while the emulation still runs and nothing has been
    // disposed of on the test's behalf. They are EXPECTs, so the cleanup below happens even when
    // one fails and the next test starts from a clean state.
    EXPECT_EQ(VWindow::CountWindows(), 0);
    EXPECT_EQ(gMemPool->GetUsedBytes(), usedBefore_) << "framework memory left in use";
    UseVirtualClock(false);
    // Events left in the queue would otherwise be picked up by the next test that reads it.
    DiscardEvents(kEveryEvent);
    DisposeAllWindowRecords();
    StopToolboxEmulation();
    win::ResetNativeWindows();
    ViewsTest::TearDown();
  }
  // A dialog-like host window whose port is current, as during a host event.
  VWindow* HostWindow(int32_t width = 300, int32_t height = 200) {
    // The caller does not delete this window. It goes with the last area whose root window it is,
    // so a test that opens one must also create an area on it and delete that area, or the window
    // count in TearDown fails.
    auto* w = new VWindow(static_cast<VFrame*>(nullptr), kWindowKindDocument, false, false, false);
    w->SetPosition(40, 60, kInvalNone);
    w->SetSize(width, height, kInvalNone);
    w->SetShown(true);
    SetCurrentPort(&w->GetWindowRecord()->port);
    return w;
  }
  // The area of a creation event (kind 16) from the sender.
  VPlugIn* Create(AreaSender* sender, intptr_t table = 0, int16_t page = 0, int16_t objectKind = 0) {
    // A plain creation event has no structure of its own: the table travels in the place of the
    // time, the page in the horizontal and the object kind in the vertical coordinate. The same
    // block is used twice, first by the constructor, which reads the place and names from it, and
    // then as the event itself.
    AreaEventBlock* block = sender->Block(kAreaCreated, 0, table, page, objectKind);
    auto* area = new VPlugIn(nullptr, nullptr, block);
    area->HandleAreaEvent(block);
    return area;
  }
  // A tick is a sixtieth of a second and the clock counts microseconds. The division rounds down,
  // so one microsecond is added to be sure the tick is reached: one tick gives 16666 + 1 = 16667,
  // two give 33333 + 1 = 33334. The widening to 64 bits comes before the multiplication, which
  // would overflow 32 bits above 2147 ticks.
  static void Tick(int32_t ticks) { AdvanceClock(int64_t(ticks) * 1000000 / 60 + 1); }

  // Records what the area asks of its host and lets a test choose the host's answers, such as its
  // version or its next event. It lives for the whole test, so a loop over several cases has to
  // clear the lists itself.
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
  // AddCommand returns null when it refuses. Number 3 is free the first time and taken the second,
  // and 0 is not accepted as a command number at all.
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
    // The sender takes top, left, bottom, right. This makes the area 120 - 20 = 100 wide and 60 -
    // 10 = 50 high; outside a form one pixel is added to the height, which gives the 51 of the
    // first two cases.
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
    // The kind is the low byte of the event's value, so 0x0105 gives 5. Kind and object name are
    // kept only when there is a table; in the two dialog cases both stay empty although the event
    // carried them.
    EXPECT_EQ(area->GetObjectKind(), c.named ? 5 : 0);
    EXPECT_EQ(area->GetObjectName()->GetLength(), c.named ? 5 : 0);
    EXPECT_FALSE(area->IsMadeWithoutBlock());
    delete area;  // the last area takes its root window with it
  }
}

// Only an area outside forms that is not offscreen names its window; the
// host gets 80 characters at most.
TEST_F(VPlugInTest, NamingAnAreaOutsideFormsRetitlesItsHostWindow) {
  struct Case {
    intptr_t table;
    bool offscreen;
    bool renames;
  } cases[] = {{0, false, true}, {7, false, false}, {0, true, false}};
  for (const Case& c : cases) {
    // The list is cleared before the area is created, not just before it is named, so the single
    // request expected below also shows that creation sends no request of its own.
    host_.sent.clear();
    host_.renamed = nullptr;
    VWindow* w = HostWindow();
    AreaSender sender("vArea", 10, 20, 60, 120);
    VPlugIn* area = Create(&sender, c.table);
    area->SetOffscreen(c.offscreen);
    // Ninety characters lie above the host's limit of 80. The request is cut to 80 while the
    // frame's own name must keep all 90, so the cut has to be made on a copy.
    area->SetNameCString(std::string(90, 'n').c_str());
    if (c.renames) {
      ASSERT_EQ(host_.sent.size(), 1u);
      EXPECT_EQ(host_.sent[0], "66:" + std::string(80, 'n'));
      EXPECT_EQ(host_.renamed, w->GetWindowRecord());
    } else {
      EXPECT_TRUE(host_.sent.empty()) << c.table;
    }
    EXPECT_EQ(area->GetName()->GetLength(), 90) << "the frame keeps its whole name";
    delete area;
  }
}

// The host's name buffer holds 31 characters whatever its length byte says.
TEST_F(VPlugInTest, ANameLongerThanTheHostsBufferReadsOnlyTheBuffer) {
  HostWindow();
  AreaSender sender("vArea", 0, 0, 30, 40);
  AreaCreationInfo info;
  // A table is needed here, because without one the area keeps no object name and the length would
  // be 0 whatever the buffer holds.
  info.table = 4, info.page = 3;
  AreaEventBlock* block = sender.Block(kAreaCreatedAdvanced, reinterpret_cast<intptr_t>(&info), 0, 9, 0x0102);
  // One length byte and 31 characters fill the 32 bytes. The length byte is then set to 200, so a
  // reader that believed it would run 169 bytes past the end of the vector; the expected length of
  // 31 shows that the buffer's size wins.
  std::vector<uint8_t> longName(32, 'x');
  longName[0] = 200;
  block->name = longName.data();
  auto* area = new VPlugIn(nullptr, nullptr, block);
  EXPECT_EQ(area->GetObjectName()->GetLength(), 31);
  delete area;
}

TEST_F(VPlugInTest, OtherCreationEventsCarryTableAndPageInTheHostStructure) {
  HostWindow();
  AreaSender sender("vArea", 0, 0, 30, 40);
  AreaCreationInfo info;
  info.table = 4, info.page = 3;
  // The 9 sits where a plain creation event carries its page and must be ignored in favour of the
  // 3 in the structure. The object kind still comes from the event: 0x0102 has the low byte 2.
  AreaEventBlock* block = sender.Block(kAreaCreatedAdvanced, reinterpret_cast<intptr_t>(&info), 0, 9, 0x0102);
  auto* area = new VPlugIn(nullptr, nullptr, block);
  EXPECT_EQ(area->GetTable(), 4);
  EXPECT_EQ(area->GetPage(), 3);
  EXPECT_EQ(area->GetObjectKind(), 2);
  EXPECT_EQ(area->GetHeight(), 30) << "in a table's form the area keeps its rectangle's height";
  delete area;
}

TEST_F(VPlugInTest, TwoAreasShareTheirWindowUntilTheLastGoes) {
  HostWindow();
  // The second area starts at 60, to the right of the first one's edge at 50, so they lie side by
  // side on one window.
  AreaSender first("a", 0, 0, 50, 50), second("b", 0, 60, 50, 110);
  VPlugIn* a = Create(&first);
  VPlugIn* b = Create(&second);
  EXPECT_EQ(a->GetRootWindow(), b->GetRootWindow());
  // The window must survive this, as the second area still uses it as its root. Dropping it here
  // would leave that area with a dangling root window; the count therefore stays at 1 and falls to
  // 0 only with the last area.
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
  // In states 2 and 3 the answer stays 0 and the state is left alone. In 0, 1 and 4 the click is
  // answered as used and the prepared next state is taken over, so state 1 turns into 9 while
  // state 3 is still 3. The child gets the click in all five turns, as the final count shows: the
  // state affects the answer, not the delivery.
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
    // The area is built by hand because Create makes a plain VPlugIn. The steps are the same:
    // construct from the block, then handle that block as an event.
    auto* area = new RefusingArea(nullptr, nullptr, block);
    area->HandleAreaEvent(block);
    const AreaEventRecord& r = sender.Send(kAreaClosing, message);
    // Without force, CanClose is asked with true, its refusal is passed on to the host and the
    // area stays open. With force it is still asked once, now with false, its refusal is ignored
    // and the force value stands in the answer.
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
    // The message packs the key code into the second byte and the character into the lowest: (0x30
    // << 8) | 9 is 0x3009, and character 9 is the tab. The shift key in the modifiers selects the
    // backward direction.
    const AreaEventRecord& r = sender.Send(kAreaKeyDown, (0x30 << 8) | 9, 0, 0, 0, int16_t(c.modifiers));
    EXPECT_EQ(r.message, c.answer);
    EXPECT_TRUE(area->IsKeyPending());
    // A key press leaves the area with a key pending. Releasing it here lets the next case begin
    // without one.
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
  for (int16_t kind : {7, 19, 26, 44, 84}) {
    EXPECT_EQ(sender.Send(kind).modifiers, kAreaModDeclined) << kind;
  }
  // An update whose third argument is 1 is the late one. The kind itself is known to the area, so
  // here the argument alone causes the refusal; the drawing test sends an update without it and
  // gets 0.
  EXPECT_EQ(sender.Send(kAreaUpdate, 0, 1).modifiers, kAreaModDeclined);
  EXPECT_EQ(sender.Send(kAreaIdle).modifiers, 0);
  delete area;
}

TEST_F(VPlugInTest, APageShowsOnlyItsOwnAreas) {
  HostWindow();
  AreaSender inForm("a", 0, 0, 40, 40), inDialog("b", 0, 50, 40, 90);
  // This area belongs to page 2 of table 3; the other one is made without a table and so has no
  // page of its own to compare with.
  VPlugIn* formArea = Create(&inForm, 3, 2);
  VPlugIn* dialogArea = Create(&inDialog);
  inForm.Send(kAreaPageShown, 0, 1);
  inDialog.Send(kAreaPageShown, 0, 1);
  EXPECT_FALSE(formArea->IsShown());
  EXPECT_TRUE(dialogArea->IsShown()) << "an area outside a form ignores pages";
  // 0x70002 has 2 in its low 16 bits, which is the form area's page. A comparison of the whole
  // value would keep the area hidden.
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
  // Empties the native update region, so that whatever opening the window left invalid cannot be
  // mistaken for the rectangle of the click.
  win::ValidateRect(handle, nullptr);
  sender.Send(kAreaMouseDown, 0, 0, 30, 30);
  sender.Send(kAreaMouseUp, 0, 0, 30, 30);
  // The click has marked the child through InvalidateLater, but so far this exists only inside the
  // area. Time must pass and an idle event must arrive before it is handed on; neither is enough
  // alone.
  EXPECT_FALSE(area->GetPendingUpdate().IsEmpty());
  win::RECT box{};
  Tick(1);
  sender.Send(kAreaIdle);
  EXPECT_FALSE(win::GetUpdateRect(handle, &box, 0)) << "one tick is too early";
  EXPECT_FALSE(area->GetPendingUpdate().IsEmpty());
  Tick(1);
  sender.Send(kAreaIdle);
  ASSERT_TRUE(win::GetUpdateRect(handle, &box, 0));
  // The child starts at 10 + 10 = 20 in the window and is 30 wide, so the update box runs from 20
  // to 50.
  EXPECT_EQ(box.left, 20);
  EXPECT_EQ(box.top, 20);
  EXPECT_EQ(box.right, 50);
  EXPECT_TRUE(area->GetPendingUpdate().IsEmpty());
  // A value of 0 means that no idle turn is due any more; it goes back to this once the pending
  // rectangle has been handed over.
  EXPECT_EQ(area->GetNextIdleTick(), 0u);
  delete area;
}

// A client pixel of the window as 0xRRGGBB.
// A screen point of the window's zoom box; false when it has none.
bool FindWindowPartPoint(VWindow* w, int32_t* sx, int32_t* sy) {
  // Searches the window's outer rectangle row by row and asks for the part under each screen
  // point, stopping at the first hit. The outer rectangle is needed because the zoom box lies in
  // the frame, outside the client area. The two results are written only on success.
  win::RECT outer{};
  win::GetWindowRect(w->GetNativeHandle(), &outer);
  for (int32_t y = outer.top; y < outer.bottom; ++y) {
    for (int32_t x = outer.left; x < outer.right; ++x) {
      WindowPtr hit = nullptr;
      const int16_t part = FindWindowPart(ScreenToGlobal(win::POINT{x, y}), &hit);
      // The box may report zooming out or zooming in, depending on the window's present state, so
      // both parts count. The window has to match too, since another one may cover the same point.
      if ((part == kInZoomOut || part == kInZoomIn) && hit == w->GetWindowRecord()) {
        *sx = x, *sy = y;
        return true;
      }
    }
  }
  return false;
}

uint32_t WindowPixel(VWindow* w, int32_t h, int32_t v) {
  gfx::Surface* surface = nullptr;
  win::POINT origin{};
  gfx::Region visible;
  // The value returned on failure has bits above the 24 of a colour, so it cannot equal any pixel
  // a test expects.
  if (!win::NativeDrawTarget(w->GetNativeHandle(), &surface, &origin, &visible)) return 0xDEADBEEF;
  // Client coordinates are moved by the origin, because the window's client area need not begin at
  // the surface's first pixel.
  return surface->PixelAt(origin.x + h, origin.y + v);
}

TEST_F(VPlugInTest, AnUpdateDrawsTheAreaIntoTheWindowSurface) {
  VWindow* w = HostWindow(160, 100);
  AreaSender sender("a", 20, 30, 80, 130);
  VPlugIn* area = Create(&sender);
  // The area's corner is at (30, 20) in the window, so this child covers 40 to 80 across and 30 to
  // 60 down. The next covers 70 to 120 and 45 to 75. They overlap, and the point (75, 50) checked
  // below lies in both, which shows that the child added later is drawn later.
  new AreaChild(area, VRect(10, 10, 40, 30), 0x0000FF);
  new AreaChild(area, VRect(40, 25, 50, 30), 0x00A000);
  WindowPtr record = w->GetWindowRecord();
  SetCurrentPort(&record->port);
  // An update pass limits drawing to the invalid part of the window. Without marking the whole
  // port first, some or all of the area's drawing could be clipped away.
  InvalRect(&record->port.portRect);
  BeginWindowUpdate(record);
  const AreaEventRecord& r = sender.Send(kAreaUpdate);
  EndWindowUpdate(record);
  EXPECT_EQ(r.modifiers, 0);
  EXPECT_EQ(WindowPixel(w, 45, 35), 0xFF0000u) << "the first child at the area's origin + (10, 10)";
  EXPECT_EQ(WindowPixel(w, 75, 50), 0x00A000u) << "the later child on top";

  gfx::Surface drawn;
  ASSERT_EQ(drawn.Create(160, 100, gfx::kWhite), 0);
  // Copies the window pixel by pixel into a surface of the same size, so that the comparison with
  // the stored image covers the client area and not the window's frame.
  for (int32_t v = 0; v < 100; ++v)
    for (int32_t h = 0; h < 160; ++h) drawn.SetPixelAt(h, v, WindowPixel(w, h, v));
  EXPECT_TRUE(testkit::MatchesGolden(drawn, QZ_VIEWS_GOLDEN, QZ_VIEWS_IMAGES, "plugin_area_update"));
  delete area;
}

// An area in a form narrower than its minimum edits in a window of its own:
// the click opens it below the area, the other windows and the host's tool
// bar step aside, the window's events reach the area, and Command-Q brings
// everything back as it was, the mode again by the size rule.
TEST_F(VPlugInTest, ATooSmallAreaEditsInItsOwnWindowUntilCommandQ) {
  VWindow* w = HostWindow(300, 200);
  WindowPtr form = w->GetWindowRecord();
  AreaSender sender("Body", 40, 30, 90, 130);
  VPlugIn* area = Create(&sender, 3);
  // The docked frame is the content that moves with the area into its own window. The child is
  // placed inside this view and not directly in the area, and the view must be visible again once
  // the form is back.
  auto* inner = new VView(area, nullptr);
  area->SetDockedFrame(inner, true);
  new AreaChild(inner, VRect(2, 2, 20, 20), 0x0000FF);
  // The area is 130 - 30 = 100 wide and 90 - 40 = 50 high, so a minimum width of 150 is not met. A
  // minimum of 0 sets no demand for that side. The mode is worked out again at each change of the
  // minimum, as the three calls show.
  area->SetMinimumSize(150, 0);
  EXPECT_EQ(area->GetMode(), kAreaModeTooSmall);
  area->SetMinimumSize(100, 50);
  EXPECT_EQ(area->GetMode(), kAreaModeInPlace) << "100 x 50 is enough";
  area->SetMinimumSize(150, 0);
  host_.toolbarShown = 1;

  int32_t turns = 0;
  bool formHidden = false;
  WindowPtr own = nullptr;
  int32_t ownLeft = 0, ownTop = 0, ownWidth = 0, ownHeight = 0;
  uint32_t drawn = 0;
  gfx::Surface shot;
  // The click further down does not return until editing is over: the area fetches its events from
  // this callback meanwhile. Turn 1 supplies an update, turn 2 nothing and turn 3 Command-Q.
  // Whatever concerns the own window has to be noted in here, because the window no longer exists
  // when the click returns.
  host_.nextEvent = [&](EventRecord* event) -> int32_t {
    ++turns;
    VWindow* window = area->GetOwnWindow();
    if (!window) return 0;
    own = window->GetWindowRecord();
    *event = EventRecord{};
    if (turns == 1) {
      formHidden = !form->visible;
      ownLeft = window->GetX(), ownTop = window->GetY();
      ownWidth = window->GetWidth(), ownHeight = window->GetHeight();
      // The update event handed back must find something invalid, or the drawing would be clipped
      // to nothing and the pixel read in the next turn would prove little.
      InvalRect(&own->port.portRect);
      event->kind = kUpdateEvent;
      event->message = reinterpret_cast<intptr_t>(own);
      return 1;
    }
    if (turns == 2) {
      // The area lies five pixels inside its window, so x = 10 is 5 within the area. The child
      // covers 2 to 22 there, and the point is well inside it.
      drawn = WindowPixel(window, 5 + 5, 5);
      if (shot.Create(window->GetWidth(), window->GetHeight(), gfx::kWhite) == 0)
        for (int32_t v = 0; v < window->GetHeight(); ++v)
          for (int32_t h = 0; h < window->GetWidth(); ++h) shot.SetPixelAt(h, v, WindowPixel(window, h, v));
      return 0;  // no event: a cursor or idle turn
    }
    event->kind = kKeyDown;
    event->message = 'q';
    event->modifiers = kCommandKey;
    return 1;
  };
  int32_t sx = 0, sy = 0;
  // The place on the screen is read before the click, while the area still sits in its form; the
  // own window's expected position is worked out from it.
  area->GetScreenOrigin(&sx, &sy);
  sender.Send(kAreaMouseDown, 0, 0, 40, 50);

  // Exactly three turns also means that no further event is requested after Command-Q.
  EXPECT_EQ(turns, 3);
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(formHidden) << "the form's window steps aside";
  EXPECT_EQ(ownLeft, sx - 5);
  EXPECT_EQ(ownTop, sy + 5);
  EXPECT_EQ(ownWidth, 110) << "five pixels wider on each side";
  EXPECT_EQ(ownHeight, 50);
  EXPECT_EQ(drawn, 0xFF0000u) << "the area draws in its own window";
  EXPECT_TRUE(testkit::MatchesGolden(shot, QZ_VIEWS_GOLDEN, QZ_VIEWS_IMAGES, "plugin_own_window"));
  EXPECT_EQ(host_.sent, (std::vector<std::string>{"179:0", "421", "421", "179:1"}));
  // The entries are read by index below, so a wrong count has to stop the test here.
  ASSERT_EQ(host_.handedWindows.size(), 2u);
  EXPECT_EQ(host_.handedWindows[0], static_cast<void*>(own));
  EXPECT_EQ(host_.handedWindows[1], static_cast<void*>(form));
  EXPECT_TRUE(form->visible);
  EXPECT_EQ(area->GetOwnWindow(), nullptr);
  EXPECT_EQ(area->GetRootWindow(), w);
  EXPECT_EQ(area->GetParent(), w);
  EXPECT_EQ(area->GetOriginX(), 30);
  EXPECT_EQ(area->GetWidth(), 100);
  EXPECT_TRUE(inner->IsShown());
  EXPECT_EQ(area->GetMode(), kAreaModeTooSmall) << "still too small in its form";
  EXPECT_EQ(VWindow::CountWindows(), 1) << "the own window is gone";
  // The callback refers to local variables of this test, but the fake host belongs to the fixture
  // and outlives them. It is removed before they go, so that no late request can reach them.
  host_.nextEvent = nullptr;
  delete area;
}

// The layout document against a framework file (the area's 'XPRF' and the
// resources it names) and a host file that keeps the 'DOCK' documents.
class VPlugInDocumentTest : public VPlugInTest {
 protected:
  void SetUp() override {
    VPlugInTest::SetUp();
    AreaText frameworkPath("C:\\framework.rsrc"), hostPath("C:\\host.rsrc");
    framework_ = new VResFile(&frameworkPath, true);
    hostFile_ = new VResFile(&hostPath, true);
    // The area reaches both files through the host, which answers with these file numbers; without
    // them a request for the framework's or the host's file would not lead to the files made here.
    host_.frameworkFile = framework_->GetFileNumber();
    host_.hostFile = hostFile_->GetFileNumber();
    bridge_ = new VHostBridge(&FakeAreaHost::Entry);
  }
  void TearDown() override {
    // The files must be gone before the base TearDown, which compares the pool's use with a
    // baseline taken before they were made. They go in the reverse order of their creation, with
    // the bridge first.
    delete bridge_;
    delete hostFile_;
    delete framework_;
    VPlugInTest::TearDown();
  }
  void AddProfile(int32_t version) {
    // One entry: 'XDOK' ids 500 to 500.
    uint8_t data[14];
    // The profile is packed without gaps: the version at 0, the count at 4, the type at 6 and the
    // first and last id at 10 and 12, 14 bytes together. The type is not on a multiple of four,
    // which is why the values are copied and not stored through typed pointers.
    std::memcpy(data, &version, 4);
    const int16_t count = 1, first = 500, last = 500;
    const uint32_t type = FourCC("XDOK");
    std::memcpy(data + 4, &count, 2);
    std::memcpy(data + 6, &type, 4);
    std::memcpy(data + 10, &first, 2);
    std::memcpy(data + 12, &last, 2);
    // Removing the former profile first lets a test call this again with a new version without
    // leaving two resources under one id.
    framework_->RemoveResource(FourCC("XPRF"), 500);
    framework_->AddResource(FourCC("XPRF"), 500, nullptr, data, 14);
  }
  void AddDockList(const std::vector<int16_t>& bars) {
    // Three words precede the bars: the second is the status bar's id, 0 for none, and the third
    // the number of toolbars. {12, 13} thus becomes 0, 0, 2, 12, 13. An existing list is not
    // replaced here; a caller that wants a new one removes the old one first.
    std::vector<int16_t> words = {0, 0, int16_t(bars.size())};
    words.insert(words.end(), bars.begin(), bars.end());
    framework_->AddResource(FourCC("XDOK"), 500, nullptr, words.data(), int32_t(words.size() * 2));
  }
  // The 'DOCK' document of that name kept by the host, as a resource file.
  std::vector<int16_t> StoredDockList(const char* name, int32_t* stamp) {
    // The result is empty when there is no such document or it has no list. The version is written
    // only when the document carries one, so a caller sees its own starting value otherwise.
    AreaText text(name);
    std::vector<int16_t> words;
    Handle stored = hostFile_->GetResourceByNameOrNumber(FourCC("DOCK"), &text, nullptr);
    if (!stored) return words;
    VHandleResFile document(*stored, hostFile_->GetResourceSize(stored));
    if (Handle s = document.GetResource(FourCC("XDVE"), 0, nullptr)) {
      std::memcpy(stamp, *s, 4);
      document.ReleaseResourceHandle(s);
    }
    if (Handle list = document.GetResource(FourCC("XDOK"), 500, nullptr)) {
      const int32_t size = document.GetResourceSize(list);
      words.resize(size_t(size / 2));
      std::memcpy(words.data(), *list, size_t(size));
      document.ReleaseResourceHandle(list);
    }
    // The document is read from the bytes behind this handle, so it is released only after the
    // last resource has been copied out.
    hostFile_->ReleaseResourceHandle(stored);
    return words;
  }
  // The bytes of one resource of the stored 'DOCK' document of that name.
  std::vector<uint8_t> StoredResource(const char* name, ResType type, int16_t id) {
    // Finds the document as StoredDockList does but hands back one resource unread. A missing
    // document or resource gives an empty vector, so a caller has to check the size before it
    // looks at a byte.
    AreaText text(name);
    std::vector<uint8_t> bytes;
    Handle stored = hostFile_->GetResourceByNameOrNumber(FourCC("DOCK"), &text, nullptr);
    if (!stored) return bytes;
    VHandleResFile document(*stored, hostFile_->GetResourceSize(stored));
    if (Handle r = document.GetResource(type, id, nullptr)) {
      bytes.resize(size_t(document.GetResourceSize(r)));
      std::memcpy(bytes.data(), *r, bytes.size());
      document.ReleaseResourceHandle(r);
    }
    hostFile_->ReleaseResourceHandle(stored);
    return bytes;
  }
  // An 'XBAR' without items at the dock position with the flags.
  void AddBar(int16_t id, uint8_t position, uint8_t flags) {
    // Byte 0 is the dock position and byte 1 the flags; the bar's x and y follow as 32-bit values
    // at 2 and 6. All the rest stays zero, which describes a bar without items.
    uint8_t data[44] = {};
    data[0] = position;
    data[1] = flags;
    framework_->AddResource(FourCC("XBAR"), id, nullptr, data, int32_t(sizeof data));
  }
  VPlugIn* MakeArea(AreaSender* sender) {
    VPlugIn* area = Create(sender);
    // The id is what links the area to its resources: the profile and the dock list above are both
    // stored as 500. The area is made without a table, so it counts as one of a dialog.
    area->SetId(500);
    return area;
  }

  // As a member it exists before SetUp opens the files and is destroyed after TearDown has closed
  // them.
  Sandbox sandbox_;  // the resource files live in its folder
  VResFile* framework_ = nullptr;
  VResFile* hostFile_ = nullptr;
  VHostBridge* bridge_ = nullptr;
};

namespace {

// Makes each toolbar a loading area asks for, docked at the top.
VView* MakeDocumentBar(VDockView* dock, VPort*, VResFileBase* file, VDockBarKind kind, int16_t id) {
  // Returning null declines the request, here for any kind but a toolbar and for a toolbar without
  // a file to read from.
  if (kind != VDockBarKind::kToolbar || !file) return nullptr;
  auto* bar = new VToolbar(dock, id);
  // Both places say append, so the bars end up in the order in which the document lists them; the
  // tests compare exactly that order.
  dock->InsertBar(bar, kDockTop, kAppendBarPlace, kAppendBarPlace, false);
  return bar;
}

std::vector<int16_t> BarIds(VDockView* dock) {
  std::vector<int16_t> ids;
  const VChainListOf<VToolbar*>& bars = dock->GetBars(kDockTop);
  // These lists count from 1, so the loop runs up to and including the count.
  for (int32_t i = 1; i <= bars.GetCount(); ++i) ids.push_back(int16_t(bars.GetAt(i)->GetId()));
  return ids;
}

}  // namespace

TEST_F(VPlugInDocumentTest, TheDocumentIsKeptWhileTheProfileVersionHolds) {
  HostWindow();
  AddProfile(7);
  AddDockList({11});
  AreaText name("Layout");
  AreaSender sender("a", 0, 0, 100, 100);
  VPlugIn* area = MakeArea(&sender);
  ASSERT_EQ(area->LoadAreaDocument(&name), 1);
  ASSERT_NE(area->GetDocumentHandle(), nullptr);
  int32_t stamp = 0;
  EXPECT_EQ(StoredDockList("Layout", &stamp), (std::vector<int16_t>{0, 0, 1, 11}));
  EXPECT_EQ(stamp, 7) << "'XDVE' carries the profile's version";

  // A changed stored list survives a reload while the version holds...
  framework_->RemoveResource(FourCC("XDOK"), 500);
  // The framework's list now names 12 and 13, but the profile still says version 7, as does the
  // stored copy. The copy therefore stays in use and its bar 11 must still be there after the
  // reload.
  AddDockList({12, 13});
  ASSERT_EQ(area->LoadAreaDocument(&name), 1);
  EXPECT_EQ(StoredDockList("Layout", &stamp), (std::vector<int16_t>{0, 0, 1, 11}));
  // ...and is rebuilt from the framework's file once it changes.
  AddProfile(8);
  ASSERT_EQ(area->LoadAreaDocument(&name), 1);
  EXPECT_EQ(StoredDockList("Layout", &stamp), (std::vector<int16_t>{0, 0, 2, 12, 13}));
  EXPECT_EQ(stamp, 8);
  EXPECT_EQ(hostFile_->CountResources(FourCC("DOCK")), 1) << "stored again under the same name";
  delete area;
}

// A layout document: its 'XDVE' version and an 'XDOK' listing the bars;
// the handle is the framework's.
Handle LayoutDocument(int32_t version, const std::vector<int16_t>& bars) {
  // Starts from an empty handle that the resource file then fills. The caller owns the result and
  // has to dispose of it.
  Handle image = gMemoryMgr->NewHandle(0, 0);
  {
    VHandleResFile document(image, true);
    document.AddResource(FourCC("XDVE"), 0, nullptr, &version, 4);
    std::vector<int16_t> words = {0, 0, int16_t(bars.size())};
    words.insert(words.end(), bars.begin(), bars.end());
    document.AddResource(FourCC("XDOK"), 500, nullptr, words.data(), int32_t(words.size() * 2));
    // Puts the added resources into the image. The block ends right after it, so that the file
    // object is gone before the handle is given away.
    document.Update();
  }
  return image;
}

void StoreLayout(VResFile* file, const char* name, Handle document) {
  AreaText text(name);
  // The older document of that name is removed first; otherwise a lookup by name could find it in
  // place of the new one. The bytes are copied into the file, so the caller may dispose of its
  // handle straight away.
  file->RemoveNamedResource(FourCC("DOCK"), &text);
  file->AddResource(FourCC("DOCK"), -1, &text, *document, gMemoryMgr->GetHandleSize(document));
}

// The bars the 'XDOK' of a layout document lists (none without one).
std::vector<int16_t> ListedBars(Handle document) {
  std::vector<int16_t> words;
  if (!document) return words;
  VHandleResFile file(document, false);
  if (Handle list = file.GetResource(FourCC("XDOK"), 500, nullptr)) {
    words.resize(size_t(file.GetResourceSize(list) / 2));
    std::memcpy(words.data(), *list, words.size() * 2);
    file.ReleaseResourceHandle(list);
  }
  // Drops the three leading words: 0, 0, 1, 8 gives just 8. A list of three words or fewer names
  // no bar, and the check keeps the start from being moved past the end.
  return words.size() > 3 ? std::vector<int16_t>(words.begin() + 3, words.end()) : std::vector<int16_t>();
}

// Tells whether the layout exists and, on the way, reads its version. A layout without a version
// still counts as present, but then the caller's value stays untouched.
bool HasLayout(VResFile* file, const char* name, int32_t* stamp) {
  AreaText text(name);
  Handle stored = file->GetResourceByNameOrNumber(FourCC("DOCK"), &text, nullptr);
  if (!stored) return false;
  VHandleResFile document(*stored, file->GetResourceSize(stored));
  if (Handle s = document.GetResource(FourCC("XDVE"), 0, nullptr)) {
    std::memcpy(stamp, *s, 4);
    document.ReleaseResourceHandle(s);
  }
  file->ReleaseResourceHandle(stored);
  return true;
}

TEST_F(VPlugInDocumentTest, APlugInLayoutIsLookedUpInTheUserFileTheHostsFileThenThePrefs) {
  AreaText userPath("C:\\user.rsrc"), prefsPath("C:\\prefs.rsrc");
  // The area is given pointers to these two local files, so it must be deleted before the test
  // function ends and they are destroyed.
  VResFile user(&userPath, true), prefs(&prefsPath, true);
  AddProfile(2);
  AddDockList({6});  // what a layout built from the package's 'XPRF' lists
  AreaSender sender("Body", 0, 0, 60, 60);
  VPlugIn* area = Create(&sender, 3);  // the object name comes with a table
  area->SetNoOwner(false);              // an area of a form
  AreaText kind("Kind"), name("Layout");
  area->SetAreaFiles(500, &kind, framework_, &user, &prefs);
  struct Stored {
    VResFile* file;
    const char* name;
    std::vector<int16_t> bars;
  };
  // The order of this table is the expected order of the search. The host's file is tried twice,
  // first with the object's name and then with the kind's name. All four layouts carry version 2
  // like the profile, so the place alone decides.
  const Stored stored[] = {{&user, "Layout", {7}}, {hostFile_, "Body", {8}}, {hostFile_, "Kind", {10}},
                           {&prefs, "Layout", {9}}};
  for (const Stored& s : stored) {
    Handle document = LayoutDocument(2, s.bars);
    StoreLayout(s.file, s.name, document);
    gMemoryMgr->DisposeHandle(document);
  }
  // Each found layout is used, then removed to uncover the next place.
  for (const Stored& s : stored) {
    // With all four present 7 is found, then 8, 10 and 9 as the places are emptied one after
    // another. This also shows that a layout found elsewhere is not copied into the user file,
    // because the next turn would find it there first.
    ASSERT_EQ(area->LoadDockLayout(&name), 1) << s.name;
    EXPECT_EQ(ListedBars(area->GetDocumentHandle()), s.bars) << s.name;
    AreaText text(s.name);
    s.file->RemoveNamedResource(FourCC("DOCK"), &text);
  }
  // A layout of another version is not used: the package's own is, and a
  // copy goes into the per-user file; the Prefs keep what they had.
  Handle stale = LayoutDocument(1, {9});
  StoreLayout(&prefs, "Layout", stale);
  // The remaining layout has version 1 and the profile version 2, so it is passed over and the
  // package's list with bar 6 is used. The new copy carries 2, while the passed-over one still
  // carries 1.
  ASSERT_EQ(area->LoadDockLayout(&name), 1);
  EXPECT_EQ(ListedBars(area->GetDocumentHandle()), (std::vector<int16_t>{6}));
  int32_t stamp = 0;
  ASSERT_TRUE(HasLayout(&user, "Layout", &stamp));
  EXPECT_EQ(stamp, 2);
  ASSERT_TRUE(HasLayout(&prefs, "Layout", &stamp));
  EXPECT_EQ(stamp, 1);
  // Closing saves it back where it was stored.
  user.RemoveNamedResource(FourCC("DOCK"), &name);
  // The copy has just been removed from the user file, so finding it there again can only be the
  // work of this call.
  area->SaveDockLayout(&name);
  EXPECT_TRUE(HasLayout(&user, "Layout", &stamp));

  // An area of a dialog looks in the Prefs alone, and keeps its copy there.
  area->SetNoOwner(true);
  ASSERT_EQ(area->LoadDockLayout(&name), 1);
  EXPECT_EQ(ListedBars(area->GetDocumentHandle()), (std::vector<int16_t>{6})) << "the user's layout is not a dialog's";
  ASSERT_TRUE(HasLayout(&prefs, "Layout", &stamp));
  // The Prefs held version 1 until now. Finding 2 shows that the outdated layout was replaced
  // there, although a current one stood in the user file the whole time.
  EXPECT_EQ(stamp, 2);
  gMemoryMgr->DisposeHandle(stale);
  delete area;
}

TEST_F(VPlugInDocumentTest, WithoutProfileEveryKnownTypeIsCopied) {
  HostWindow();
  AddDockList({21});
  // Has the same id as the area's own resources, so only its type can keep it out of the document.
  framework_->AddResource(FourCC("TEXT"), 500, nullptr, "x", 1);
  AreaText name("Plain");
  AreaSender sender("a", 0, 0, 100, 100);
  VPlugIn* area = MakeArea(&sender);
  ASSERT_EQ(area->LoadAreaDocument(&name), 1);
  // Starts at a value no version here has, so that the 0 checked below must have been read from
  // the stored document.
  int32_t stamp = -1;
  EXPECT_EQ(StoredDockList("Plain", &stamp), (std::vector<int16_t>{0, 0, 1, 21}));
  EXPECT_EQ(stamp, 0);
  VHandleResFile document(area->GetDocumentHandle(), false);
  EXPECT_FALSE(document.HasResource(FourCC("TEXT"), 500)) << "only the area types";
  delete area;
}

TEST_F(VPlugInDocumentTest, SavingListsEveryBarEvenBeyondTheStoredCount) {
  HostWindow();
  AddProfile(1);
  AddDockList({31});
  AreaText name("Bars");
  AreaSender sender("a", 0, 0, 200, 400);
  VPlugIn* area = MakeArea(&sender);
  // The maker is installed for the whole process, not for one area, so it must be in place before
  // the document is loaded and be taken out again before the test ends.
  InstallDockBarMaker(&MakeDocumentBar);
  ASSERT_EQ(area->LoadAreaDocument(&name), 1);
  EXPECT_EQ(BarIds(area), (std::vector<int16_t>{31})) << "the bars come from the document in memory";
  // The stored list counts one bar. Saving has to go by the bars really present, so the count must
  // rise to 3 and all three ids must follow it.
  for (int16_t id : {32, 33}) area->InsertBar(new VToolbar(area, id), 2, -10000, -10000, true);
  area->SaveAreaDocument(&name);
  int32_t stamp = 0;
  EXPECT_EQ(StoredDockList("Bars", &stamp), (std::vector<int16_t>{0, 0, 3, 31, 32, 33}));
  // The saved document is the one a new area reads, and it rebuilds every bar.
  AreaSender again("b", 0, 0, 200, 400);
  // The first area still exists, so the two hold separate bars under equal ids; what this one
  // shows can only have come from the stored document.
  VPlugIn* reread = MakeArea(&again);
  ASSERT_EQ(reread->LoadAreaDocument(&name), 1);
  EXPECT_EQ(BarIds(reread), (std::vector<int16_t>{31, 32, 33}));
  InstallDockBarMaker(nullptr);
  delete reread;
  delete area;
}

TEST_F(VPlugInDocumentTest, SavingWritesEveryBarsStateIntoTheDocument) {
  HostWindow();
  // Status bar 40, toolbars 31 and 32, all shown at first.
  std::vector<int16_t> words = {0, 40, 2, 31, 32};
  framework_->AddResource(FourCC("XDOK"), 500, nullptr, words.data(), int32_t(words.size() * 2));
  AddBar(31, kDockTop, 0x80);
  AddBar(32, kDockTop, 0xA0);
  AddBar(40, kDockBottom, 0x80);
  AreaText name("States");
  AreaSender sender("a", 0, 0, 200, 400);
  VPlugIn* area = MakeArea(&sender);
  ASSERT_EQ(area->LoadAreaDocument(&name), 1);
  const VChainListOf<VToolbar*>& top = area->GetBars(kDockTop);
  ASSERT_EQ(top.GetCount(), 2);
  ASSERT_NE(area->GetStatusBar(), nullptr);
  // Position 1 is the first bar, number 31, and position 2 is number 32, as in the list above.
  VToolbar* hidden = top.GetAt(1);
  VToolbar* moved = top.GetAt(2);
  hidden->SetAvailable(false);
  moved->SetDockPosition(kDockLeft);
  moved->SetPosition(7, 9, 0);
  area->GetStatusBar()->SetShown(false);
  area->SaveAreaDocument(&name);

  const std::vector<uint8_t> first = StoredResource("States", FourCC("XBAR"), 31);
  const std::vector<uint8_t> second = StoredResource("States", FourCC("XBAR"), 32);
  const std::vector<uint8_t> status = StoredResource("States", FourCC("XBAR"), 40);
  ASSERT_EQ(first.size(), 44u);
  ASSERT_EQ(second.size(), 44u);
  ASSERT_EQ(status.size(), 44u);
  EXPECT_EQ(first[1], 0x00) << "an unavailable bar is saved hidden";
  EXPECT_EQ(second[0], kDockLeft);
  // Moving the bar to another side leaves its flags alone: 0xA0 goes in and 0xA0 comes out. The
  // bars that were hidden go from 0x80 to 0, so 0x80 is the bit that says shown.
  EXPECT_EQ(second[1], 0xA0);
  EXPECT_EQ(int32_t(LoadLE32(second.data() + 2)), 7);
  EXPECT_EQ(int32_t(LoadLE32(second.data() + 6)), 9);
  EXPECT_EQ(status[1], 0x00) << "the status bar keeps whether it is shown";
  delete area;
}

TEST_F(VPlugInDocumentTest, AnAreaWithoutOwnerOrBlockKeepsNoDocument) {
  AddProfile(1);
  AddDockList({41});
  AreaText name("None");
  VPlugIn plain(nullptr, nullptr, nullptr);
  plain.SetNoOwner(false);
  // The answer 0 means that no document was loaded. With the owner setting turned round and the id
  // set, the same area loads one, so having no block does not prevent loading.
  EXPECT_EQ(plain.LoadAreaDocument(&name), 0);
  plain.SetNoOwner(true);
  plain.SetId(500);
  ASSERT_EQ(plain.LoadAreaDocument(&name), 1);
  plain.SaveAreaDocument(&name);  // made without block: nothing is written back
  int32_t stamp = 0;
  // The list is 0, 0, 1, 41, four words, just as loading stored it.
  EXPECT_EQ(StoredDockList("None", &stamp).size(), 4u);
}

TEST_F(VPlugInTest, TheRecordCrossesAsSixteenFixedBytes) {
  AreaEventRecord record;
  // The values are chosen so that a wrong byte order, a swapped pair or a lost sign shows up: the
  // bytes of the message all differ, and the time and one coordinate are negative.
  record.kind = 83, record.message = 0x11223344, record.when = -2;
  record.where = Point{-5, 0x0102};
  record.modifiers = 0x4F4B;
  uint8_t bytes[kAreaEventRecordBytes];
  EncodeAreaEventRecord(record, bytes);
  // The fields follow without gaps, lowest byte first: kind at 0, message at 2, time at 6, the
  // vertical then the horizontal coordinate at 10 and 12, modifiers at 14. So -2 is FE FF FF FF
  // and -5 is FB FF.
  const uint8_t expected[kAreaEventRecordBytes] = {83, 0,    0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF,
                                                   0xFF, 0xFF, 0xFB, 0xFF, 0x02, 0x01, 0x4B, 0x4F};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
  AreaEventRecord back;
  DecodeAreaEventRecord(bytes, &back);
  EXPECT_EQ(back.kind, 83);
  EXPECT_EQ(back.message, 0x11223344);
  EXPECT_EQ(back.when, -2);
  EXPECT_EQ(back.where.v, -5);
  EXPECT_EQ(back.where.h, 0x0102);
  EXPECT_EQ(back.modifiers, 0x4F4B);
}

TEST_F(VPlugInTest, FocusComesAndGoesWithActivationAndTellsTheEditMenu) {
  HostWindow();
  AreaSender sender("a", 0, 0, 60, 60);
  VPlugIn* area = Create(&sender);
  auto* child = new AreaChild(area, VRect(5, 5, 20, 20), 0x0000FF, false);
  area->SetId(1);
  // Chosen before the activation, because the area gives the focus to its default target when the
  // activation is accepted.
  child->MakeDefaultTarget();
  host_.sent.clear();
  EXPECT_EQ(sender.Send(kAreaActivate, 0, 1).modifiers, kAreaModDeclined) << "an inactive area declines";
  EXPECT_EQ(sender.Send(kAreaSelectionQuery).message, 0);
  area->SetActive(true);
  EXPECT_EQ(sender.Send(kAreaActivate, 0, 1).modifiers, 0);
  EXPECT_TRUE(area->IsFocused());
  EXPECT_EQ(area->GetFocus(), child) << "the default target takes the focus";
  // The number after the colon holds the edit commands available. This child offers none, so it is
  // 0; a child that can cut and copy gives 12 in a later test.
  EXPECT_EQ(host_.sent, (std::vector<std::string>{"307:0"})) << "the Edit menu is refreshed at once";
  EXPECT_EQ(sender.Send(kAreaSelectionQuery).message, kAreaMsgTakesFocus);
  // The child will not let the focus go.
  EXPECT_EQ(sender.Send(kAreaDeactivate).message, kAreaMsgKeepsFocus);
  EXPECT_EQ(sender.Send(kAreaFocusRequest).message, kAreaMsgKeepsFocus);
  EXPECT_TRUE(area->IsFocused());
  delete area;
}

// An area that takes drops of one kind and moves the feedback rectangle.
class DropArea : public VPlugIn {
 public:
  using VPlugIn::VPlugIn;
  // Handing out a site makes the area a drop target. The drag blocks in the test name this site's
  // own block, which ties the event to this area.
  VDropSite* GetDropSite() override { return &site; }
  bool AcceptsDrop(void*, int32_t kind, const VPoint& point) override {
    // Drag-over and drop both add to this list, so after one of each the first entry is from the
    // drag and the second from the drop.
    points.push_back(point);
    return kind == 5;
  }
  void Drop(void*, int32_t kind, const VPoint& point) override {
    dropped.push_back(kind);
    points.push_back(point);
  }
  void OnBeforeDrop(AreaDragBlock* block) override { before = block; }
  void HostDataEvent(void* data) override { hostData = data; }
  void DrawDropFeedback(VDropSite*, int32_t, const VRect* rect, const VPoint&, int16_t, VPort*) override {
    // Writes through the const pointer on purpose, so that the caller's rectangle changes and the
    // area can hand the moved one back to the host. This is valid only as long as the caller
    // passes a rectangle that is not itself const.
    auto* moved = const_cast<VRect*>(rect);
    moved->x += 1, moved->y += 2;
  }
  VDropSite site;
  std::vector<VPoint> points;
  std::vector<int32_t> dropped;
  AreaDragBlock* before = nullptr;
  void* hostData = nullptr;
};

TEST_F(VPlugInTest, DragsAreServedOnlyToRecentHostsAndAreasWithADropSite) {
  HostWindow();
  struct Case {
    int32_t version;
    int32_t kind;
    int16_t answer;
  } cases[] = {{1700, 5, kAreaModDropYes}, {1700, 6, kAreaModDropNo}, {1648, 5, 0}, {0x10000 + 1700, 5, kAreaModDropYes}};
  for (const Case& c : cases) {
    host_.version = c.version;
    VHostBridge bridge(&FakeAreaHost::Entry);
    AreaSender sender("a", 10, 10, 60, 60);
    AreaEventBlock* block = sender.Block(kAreaCreated);
    auto* area = new DropArea(nullptr, nullptr, block);
    area->HandleAreaEvent(block);
    int32_t sx = 0, sy = 0;
    area->GetScreenOrigin(&sx, &sy);
    // The block's point is (8, 7) from the area's corner, while the drag-over event below says (3,
    // 4). The different values show which one is used: the event's for dragging, the block's for
    // dropping.
    AreaDragBlock drag{area->site.GetBlock(), c.kind, Point{int16_t(sy + 7), int16_t(sx + 8)}};
    EXPECT_EQ(sender.Send(kAreaDragOver, reinterpret_cast<intptr_t>(&drag), 0, int16_t(sx + 3), int16_t(sy + 4)).modifiers,
              c.answer)
        << c.version << " " << c.kind;
    // Sent whatever the drag was answered. Kind 6 was refused there and still reaches Drop, so an
    // area must not take the earlier refusal as a guarantee.
    sender.Send(kAreaDrop, reinterpret_cast<intptr_t>(&drag));
    if (c.answer != 0) {
      ASSERT_EQ(area->points.size(), 2u);
      EXPECT_EQ(area->points[0].x, 3);
      EXPECT_EQ(area->points[0].y, 4);
      EXPECT_EQ(area->points[1].x, 8) << "a drop takes the block's point";
      EXPECT_EQ(area->before, &drag);
      EXPECT_EQ(area->hostData, &drag) << "the drop's data reaches the area first";
      ASSERT_EQ(area->dropped.size(), 1u);
      EXPECT_EQ(area->dropped[0], c.kind);
      // The rectangle is top 1, left 2, bottom 11, right 22. The area moves it by 1 across and 2
      // down to 3, 3, 13, 23, and the screen origin is added on the way back. The expected right
      // edge is therefore sx + 23 and the bottom sy + 13.
      AreaFeedbackBlock feedback{area->site.GetBlock(), 5, Rect{1, 2, 11, 22}, Point{0, 0}, 0};
      EXPECT_EQ(sender.Send(kAreaDragFeedback, reinterpret_cast<intptr_t>(&feedback)).modifiers, kAreaModDropYes);
      EXPECT_EQ(feedback.rect.left, sx + 3) << "the moved rectangle is written back in screen coordinates";
      EXPECT_EQ(feedback.rect.top, sy + 3);
      EXPECT_EQ(feedback.rect.right, sx + 23);
      EXPECT_EQ(feedback.rect.bottom, sy + 13);
      feedback.state = 1;
      feedback.rect = Rect{1, 2, 11, 22};
      sender.Send(kAreaDragFeedback, reinterpret_cast<intptr_t>(&feedback));
      EXPECT_EQ(feedback.rect.left, 2) << "state 1 writes nothing back";
    } else {
      EXPECT_TRUE(area->points.empty());
      EXPECT_TRUE(area->dropped.empty());
      EXPECT_EQ(area->hostData, nullptr);
    }
    delete area;
  }
}

TEST_F(VPlugInTest, AnAreaTheServerPlacesGrowsByOnePixelForItsGrowBox) {
  VWindow* w = HostWindow(160, 100);
  AreaSender sender("a", 0, 0, 100, 160);
  VPlugIn* area = Create(&sender);
  // Marks the area as one that is placed for it, which is the case in which the update adds the
  // pixel for the grow box.
  area->SetNoOwner(false);
  WindowPtr record = w->GetWindowRecord();
  InvalRect(&record->port.portRect);
  BeginWindowUpdate(record);
  sender.Send(kAreaUpdate);
  EndWindowUpdate(record);
  EXPECT_EQ(area->GetWidth(), 161);
  EXPECT_EQ(area->GetHeight(), 101);
  EXPECT_FALSE(area->IsRedrawMarked());
  // A move to the same place changes nothing; another place is taken.
  sender.Send(kAreaMoved);
  EXPECT_EQ(area->GetWidth(), 161);
  // Changes the rectangle the sender's next events carry. It is 80 - 6 = 74 wide and 50 - 5 = 45
  // high, and with the extra pixel the area becomes 75 x 46.
  sender.Place() = Rect{5, 6, 50, 80};
  sender.Send(kAreaMoved);
  EXPECT_EQ(area->GetOriginX(), 6);
  EXPECT_EQ(area->GetOriginY(), 5);
  EXPECT_EQ(area->GetWidth(), 75);
  EXPECT_EQ(area->GetHeight(), 46);
  delete area;
}

// Counts the commands that reach it and may pass missing ones to the host.
class CommandArea : public VPlugIn {
 public:
  using VPlugIn::VPlugIn;
  bool DoCommand(VFrame*, int32_t command, intptr_t) override {
    commands.push_back(command);
    return true;
  }
  bool PassCommandToHost(int32_t) override { return passToHost; }
  // Holds back one command at most. With 0 nothing is held back, since no command can have that
  // number.
  bool IsCommandDisabled(int32_t command) override { return command == heldBack; }
  std::vector<int32_t> commands;
  bool passToHost = false;
  int32_t heldBack = 0;
};

TEST_F(VPlugInTest, AShortcutRunsItsCommandOrGoesBackToTheHost) {
  HostWindow();
  AreaSender sender("a", 0, 0, 40, 40);
  AreaEventBlock* block = sender.Block(kAreaCreated);
  auto* area = new CommandArea(nullptr, nullptr, block);
  area->HandleAreaEvent(block);
  const intptr_t message = (0x07 << 8) | 'x';
  // Built only to learn the key code in the form that shortcuts compare. Taking it from an event
  // with the same message and modifiers makes sure that the shortcut matches the key sent below.
  const VKeyEvent pressed(EventRecord{kKeyDown, message, 0, Point{0, 0}, kCommandKey});
  area->GetShortcuts()->Append(new VShortcut(500, pressed.GetKeyCode(), true, false, false, true));
  VCommand* command = area->AddCommand(500, nullptr);
  ASSERT_NE(command, nullptr);

  command->SetEnabled(true, kInvalNone);
  EXPECT_EQ(sender.Send(kAreaKeyDown, message, 0, 0, 0, int16_t(kCommandKey)).message, kAreaMsgUsed);
  EXPECT_EQ(area->commands, (std::vector<int32_t>{500}));
  EXPECT_EQ(command->GetLongValue(), 1) << "a toggle shortcut flips the value";
  sender.Send(kAreaKeyUp);

  // Disabled: back to the host only in the normal state and when the area agrees.
  command->SetEnabled(false, kInvalNone);
  struct Case {
    int32_t serverState;
    bool pass;
    intptr_t answer;
  } cases[] = {{2, true, kAreaMsgKeyNotUsed}, {2, false, kAreaMsgUsed}, {1, true, kAreaMsgUsed}};
  for (const Case& c : cases) {
    host_.serverState = c.serverState;
    area->passToHost = c.pass;
    EXPECT_EQ(sender.Send(kAreaKeyDown, message, 0, 0, 0, int16_t(kCommandKey)).message, c.answer)
        << c.serverState << " " << c.pass;
    sender.Send(kAreaKeyUp);
  }
  // Still the one run from the enabled state: none of the three presses of the disabled shortcut
  // reached DoCommand.
  EXPECT_EQ(area->commands.size(), 1u);

  // A command the area holds back is a disabled one, enabled or not; the
  // refresh enables every other command of the list.
  area->AddCommand(501, nullptr);
  area->heldBack = 500;
  // The result is the number of commands enabled afterwards: 501 alone while 500 is held back, and
  // both once nothing is held back any more.
  EXPECT_EQ(area->RefreshCommandStates(), 1);
  EXPECT_FALSE(command->IsEnabled());
  // Enabled by hand, the command is still refused, because the area is asked again when the key
  // arrives. The flag alone does not decide.
  command->SetEnabled(true, kInvalNone);
  host_.serverState = 2;
  area->passToHost = true;
  EXPECT_EQ(sender.Send(kAreaKeyDown, message, 0, 0, 0, int16_t(kCommandKey)).message, kAreaMsgKeyNotUsed);
  EXPECT_EQ(area->commands.size(), 1u);
  area->heldBack = 0;
  EXPECT_EQ(area->RefreshCommandStates(), 2);
  delete area;
}

// Logs the hover calls it receives.
class HoverChild : public VFrame {
 public:
  HoverChild(VView* parent, VRect bounds, std::vector<std::string>* log) : VFrame(parent, &bounds), log_(log) {}
  void MouseOver(VMouseEvent& e, bool entered) override {
    // The position is the one in the event as the child receives it, already relative to the
    // child.
    log_->push_back(std::string(entered ? "enter " : "over ") + std::to_string(e.x) + "," + std::to_string(e.y));
  }
  void MouseLeft() override { log_->push_back("left"); }

 private:
  // Belongs to the test, not to the frame, and must stay alive as long as the frame can receive
  // mouse calls.
  std::vector<std::string>* log_;
};

TEST_F(VPlugInTest, CursorEventsTrackTheHoveredFrame) {
  HostWindow();
  AreaSender sender("a", 10, 10, 110, 110);
  VPlugIn* area = Create(&sender);
  std::vector<std::string> log;
  auto* child = new HoverChild(area, VRect(10, 10, 30, 30), &log);
  // The child's corner lies at 10 + 10 = 20 in the window, so 25, 25 arrives as 5,5 and 26, 27 as
  // 6,7. The repeated position in between adds no entry.
  sender.Send(kAreaCursor, 0, 0, 25, 25);
  sender.Send(kAreaCursor, 0, 0, 25, 25);  // the same place: nothing
  sender.Send(kAreaCursor, 0, 0, 26, 27);
  EXPECT_EQ(area->GetHoverFrame(), child);
  sender.Send(kAreaCursor, 0, 0, 90, 90);
  EXPECT_EQ(log, (std::vector<std::string>{"enter 5,5", "over 6,7", "left"}));
  EXPECT_EQ(area->GetHoverFrame(), area) << "over the area's own background";
  area->SetHostRequestState(1);
  // The cursor events before this one changed the hover without any state set. While the host
  // waits, even a move over plain background is answered as used.
  EXPECT_EQ(sender.Send(kAreaCursor, 0, 0, 91, 90).message, kAreaMsgUsed);
  // The live mouse is far outside the area: the idle turn lets the hover go.
  sender.Send(kAreaCursor, 0, 0, 25, 25);
  sender.Send(kAreaIdle);
  EXPECT_EQ(area->GetHoverFrame(), nullptr);
  EXPECT_EQ(log.back(), "left");
  int32_t mx = 0, my = 0;
  area->GetLastMouse(&mx, &my);
  // The remembered position is cleared along with the hover. Since a repeated position is ignored,
  // keeping the old one would let a return to the same spot go unnoticed.
  EXPECT_EQ(mx, -1);
  EXPECT_EQ(my, -1);
  delete area;
}

TEST_F(VPlugInTest, AClickOutsideAFocusThatWillNotLeaveIsSwallowed) {
  HostWindow();
  AreaSender sender("a", 0, 0, 100, 100);
  VPlugIn* area = Create(&sender);
  auto* holding = new AreaChild(area, VRect(10, 10, 20, 20), 0x0000FF, false);
  auto* other = new AreaChild(area, VRect(50, 50, 20, 20), 0x00FF00);
  area->SetActive(true);
  holding->MakeDefaultTarget();
  sender.Send(kAreaActivate);
  ASSERT_EQ(area->GetFocus(), holding);
  // This point lies inside the other child, which covers 50 to 70. The focused child is asked
  // first and will not let go, so the click is dropped before it gets there.
  sender.Send(kAreaMouseDown, 0, 0, 55, 55);
  sender.Send(kAreaMouseUp, 0, 0, 55, 55);
  EXPECT_EQ(other->clicks, 0);
  Tick(30);
  sender.Send(kAreaMouseDown, 0, 0, 15, 15);
  EXPECT_EQ(holding->clicks, 1) << "a click inside the focused frame goes on";
  delete area;
}

// An area made with a dialog as its parent is registered there, and a command that it does not
// handle itself is offered to that dialog.
TEST_F(VPlugInTest, AnOwnerDialogKeepsItsAreasAndTakesTheirCommands) {
  class Dialog : public VDialQZ {
   public:
    Dialog() : VDialQZ(nullptr, "form") {}
    uint8_t FrameCommand(VObject*, int32_t command, intptr_t) override {
      commands.push_back(command);
      return 1;
    }
    std::vector<int32_t> commands;
  };
  VHostBridge bridge(&FakeAreaHost::Entry);
  auto* dialog = new Dialog;
  VStr<40> name;
  name.SetCString("list", 0);
  auto* kept = new VPlugIn(dialog, &name, nullptr);
  auto* dropped = new VPlugIn(dialog, &name, nullptr);
  EXPECT_FALSE(kept->HasNoOwner());
  EXPECT_EQ(dialog->CountOwnedAreas(), 2);
  EXPECT_TRUE(kept->HandleMessage(nullptr, 700, 0));
  EXPECT_EQ(dialog->commands, (std::vector<int32_t>{700}));
  // The area has to take itself off the dialog's list when it goes. If it stayed there, deleting
  // the dialog would delete it a second time.
  delete dropped;
  EXPECT_EQ(dialog->CountOwnedAreas(), 1);
  delete dialog;  // takes the remaining area with it
}

// A focusable frame that can cut and copy and logs the edit commands.
class EditingChild : public VFrame {
 public:
  EditingChild(VView* parent, VRect bounds) : VFrame(parent, &bounds) {}
  // 4 and 8 together make the 12 that is sent to the host. They belong to commands 3 and 4, cut
  // and copy, the only two codes this child is expected to receive.
  int32_t GetEditFlags() override { return 4 | 8; }
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override {
    if (code >= 1 && code <= 7) {
      codes.push_back(code);
      return true;
    }
    // Other messages go on to the base class, so the frame still behaves normally in everything
    // but the edit commands.
    return VFrame::HandleMessage(sender, code, value);
  }
  std::vector<int32_t> codes;
};

TEST_F(VPlugInTest, EditEventsReachTheFocusedFrameOnlyWhileTheirCommandIsEnabled) {
  HostWindow();
  AreaSender sender("a", 0, 0, 60, 60);
  VPlugIn* area = Create(&sender);
  auto* child = new EditingChild(area, VRect(5, 5, 20, 20));
  // Enabling needs commands to act on. All seven are added, so that those the child does not offer
  // are present but disabled, and not merely absent.
  for (int32_t number = 1; number <= 7; ++number) area->AddCommand(number, nullptr);
  area->SetActive(true);
  child->MakeDefaultTarget();
  host_.sent.clear();
  sender.Send(kAreaActivate);
  ASSERT_EQ(area->GetFocus(), child);
  EXPECT_EQ(host_.sent, (std::vector<std::string>{"307:12"})) << "cut and copy enabled in the host's Edit menu";
  EXPECT_TRUE(area->IsCutEnabled());
  EXPECT_TRUE(area->IsCopyEnabled());
  EXPECT_FALSE(area->IsPasteEnabled());
  EXPECT_FALSE(area->IsUndoEnabled());
  // Six events are sent, but with only commands 3 and 4 enabled the child sees just those two, in
  // the order sent.
  for (int16_t kind : {kAreaUndo, kAreaCut, kAreaCopy, kAreaPaste, kAreaClear, kAreaSelectAll}) sender.Send(kind);
  EXPECT_EQ(child->codes, (std::vector<int32_t>{3, 4}));
  delete area;
}

// The document's view an area asks for the frame its edit commands act on.
class DocumentLink : public VFrame {
 public:
  DocumentLink(VView* parent, VFrame* target) : VFrame(parent, nullptr), target(target) {}
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override {
    // Answers the two questions about the edit target and leaves the rest to the base class. The
    // value is the address of a frame pointer, which the link fills in; true tells the area that
    // it has been set.
    if (code != kMsgEditTarget && code != kMsgOffscreenEditTarget) return VFrame::HandleMessage(sender, code, value);
    asked.push_back(code);
    *reinterpret_cast<VFrame**>(value) = target;
    return true;
  }
  // Not owned by the link. It may be null, which says that the edit commands have nothing to act
  // on, and a test can change it between two calls.
  VFrame* target;
  std::vector<int32_t> asked;
};

TEST_F(VPlugInTest, TheEditMenuFollowsTheTargetItsDocumentLinkNames) {
  HostWindow();
  AreaSender sender("a", 0, 0, 60, 60);
  // Made with a table, so it starts as an area of a form; turning on offscreen later is what
  // changes both the question it asks and whether the host hears of it.
  VPlugIn* area = Create(&sender, 3);
  auto* editing = new EditingChild(area, VRect(5, 5, 20, 20));  // cut and copy
  for (int32_t number = 1; number <= 7; ++number) area->AddCommand(number, nullptr);
  auto* link = new DocumentLink(area, editing);
  area->SetDocumentLink(link);
  host_.sent.clear();
  // An area of a form keeps its own commands in step; the host is not told.
  area->UpdateEditMenu(2);
  EXPECT_EQ(link->asked, (std::vector<int32_t>{kMsgEditTarget}));
  EXPECT_TRUE(area->IsCutEnabled());
  EXPECT_TRUE(area->IsCopyEnabled());
  EXPECT_FALSE(area->IsPasteEnabled());
  EXPECT_TRUE(host_.sent.empty());
  // An offscreen area asks for its own target and tells the host when asked
  // to (mode 2) or when something changed.
  area->SetOffscreen(true);
  area->UpdateEditMenu(2);
  EXPECT_EQ(link->asked.back(), kMsgOffscreenEditTarget);
  EXPECT_EQ(host_.sent, (std::vector<std::string>{"307:12"}));
  // Mode 0 reports changes only. The target still offers cut and copy, so the host gets nothing;
  // with the target gone the value falls from 12 to 0 and one more request goes out.
  area->UpdateEditMenu(0);
  EXPECT_EQ(host_.sent.size(), 1u) << "nothing changed";
  link->target = nullptr;
  area->UpdateEditMenu(0);
  EXPECT_EQ(host_.sent.back(), "307:0");
  EXPECT_FALSE(area->IsCutEnabled());
  // The focus turns reach the same path once the link is set.
  host_.sent.clear();
  // Restored before the activation, which would otherwise find no target and report 0.
  link->target = editing;
  area->SetActive(true);
  sender.Send(kAreaActivate);
  EXPECT_EQ(link->asked.back(), kMsgOffscreenEditTarget);
  EXPECT_EQ(host_.sent, (std::vector<std::string>{"307:12"}));
  delete area;
}

// A manager that logs its loads; an area that logs its creation data.
class LoggingDocMgr : public VPlugInDocMgr {
 public:
  explicit LoggingDocMgr(std::vector<std::string>* log) : log_(log) {}
  uint32_t GetDocumentSignature() override { return FourCC("SHT2"); }
  // Data of this version is accepted, while version 4 is treated as if there were none.
  uint32_t GetDocumentVersion() override { return 3; }
  void LoadDocument() override { log_->push_back("load"); }

 private:
  std::vector<std::string>* log_;
};

class DocumentArea : public VPlugIn {
 public:
  using VPlugIn::VPlugIn;
  // The manager writes to the area's log, so the two kinds of entry, data handed over and document
  // loaded, stand in one list in the order in which they happened.
  VPlugInDocMgr* CreateDocMgr() override { return new LoggingDocMgr(&log); }
  void AfterCreate(const void* data, int32_t size) override {
    log.push_back(data ? "data " + std::to_string(size) : "no data");
  }
  // A member of the derived class is destroyed before the base destructor runs. A manager still
  // alive at that point must not write here, so logging from its destructor is ruled out.
  std::vector<std::string> log;
};

TEST_F(VPlugInTest, TheContextHandsItsDataOverAndLoadsByTheHostsVersion) {
  HostWindow();
  // Stored data in the other byte order is the manager's too; a version
  // above the manager's is not.
  const uint32_t swapped[2] = {ByteSwap32(FourCC("SHT2")), ByteSwap32(3)};
  const uint32_t newer[3] = {FourCC("SHT2"), 4, 0};
  struct Case {
    int32_t version;
    const void* data;
    int32_t size;
    std::vector<std::string> log;
    int16_t answer;
  } cases[] = {
      {1666, swapped, 8, {"data 8", "load"}, kAreaModHasContext},
      {1667, swapped, 8, {"data 8"}, kAreaModAsksAgain},
      {1667, newer, 12, {"no data"}, kAreaModAsksAgain},
      {1667, swapped, 7, {"no data"}, kAreaModAsksAgain},
  };
  for (const Case& c : cases) {
    host_.version = c.version;
    // Made afresh in each turn, after the host's version has been set, and gone again at the end
    // of the turn.
    VHostBridge bridge(&FakeAreaHost::Entry);
    AreaContext context{};
    context.code = kAreaContextCode;
    context.data = const_cast<void*>(c.data);
    context.dataSize = c.size;
    AreaSender sender("Body", 0, 0, 60, 60);
    AreaEventBlock* block = sender.Block(kAreaCreatedAdvanced, reinterpret_cast<intptr_t>(&context));
    auto* area = new DocumentArea(nullptr, nullptr, block);
    EXPECT_EQ(area->GetTable(), 0) << "the context names no table";
    // Virtual calls made while the base constructor runs do not reach DocumentArea, so the log can
    // only begin to fill here. Version 1666 loads at once; from 1667 in this table the load is
    // left out and the area asks for its context again.
    area->HandleAreaEvent(block);
    EXPECT_EQ(area->log, c.log) << c.version << " " << c.size;
    EXPECT_EQ(sender.Send(0).modifiers, 0);
    EXPECT_EQ(area->IsMadeByContext(), true);
    area->log.clear();
    EXPECT_EQ(sender.Send(kAreaContextAgain, reinterpret_cast<intptr_t>(&context)).modifiers, kAreaModHasContext);
    EXPECT_EQ(sender.Send(kAreaLoad).modifiers, kAreaModLoaded);
    // The context sent again and the load event each bring a load, and no data entry is added this
    // time.
    EXPECT_EQ(area->log, (std::vector<std::string>{"load", "load"}));
    delete area;
  }
}

TEST_F(VPlugInTest, TheFirstZoomOfTheOwnWindowTakesTheFormWindowsContent) {
  VWindow* form = HostWindow(300, 200);
  AreaSender sender("Body", 40, 30, 90, 130);
  VPlugIn* area = Create(&sender, 3);
  area->SetDockedFrame(new VView(area, nullptr), true);
  area->SetMinimumSize(150, 0);
  int32_t turns = 0;
  std::string first, second, title;
  InputScript* input = nullptr;
  auto zoomClick = [&](VWindow* window, EventRecord* event) {
    int32_t sx = 0, sy = 0;
    // Without a zoom box there is nothing to click; 0 makes this a turn without an event.
    if (!FindWindowPartPoint(window, &sx, &sy)) return 0;
    delete input;
    // The event only announces the press. The script supplies the mouse itself, including the
    // release that ends the tracking, and so must outlive this function; it is deleted at the next
    // click or after editing has ended.
    input = new InputScript;
    input->Press(sx, sy);
    input->Release(sx, sy);
    event->kind = kMouseDown;
    event->point = ScreenToGlobal(win::POINT{sx, sy});
    return 1;
  };
  auto bounds = [](VWindow* w) {
    return std::to_string(w->GetX()) + "," + std::to_string(w->GetY()) + " " + std::to_string(w->GetWidth()) + "x" +
           std::to_string(w->GetHeight());
  };
  host_.nextEvent = [&](EventRecord* event) -> int32_t {
    VWindow* window = area->GetOwnWindow();
    if (!window) return 0;
    *event = EventRecord{};
    // Counts only turns in which the own window exists. Turn 1 names the area and clicks the zoom
    // box, turn 2 notes the size and clicks again, and turn 3 notes the state and falls through to
    // Command-Q.
    switch (++turns) {
      case 1:
        // Named meanwhile, the own window takes the name; the host is not asked.
        area->SetNameCString("Letter");
        title = window->GetName() ? Ascii(*window->GetName()) : std::string();
        return zoomClick(window, event);
      case 2:
        first = bounds(window) + " area " + std::to_string(area->GetWidth());
        return zoomClick(window, event);
      case 3: second = window->IsZoomed() ? "zoomed" : "not zoomed"; break;
      default: break;
    }
    event->kind = kKeyDown;
    event->message = 'q';
    event->modifiers = kCommandKey;
    return 1;
  };
  // Brings the window's stored position and size up to date with the native window before they are
  // written down as the expected content.
  form->ReadNativeBounds();
  const std::string content = bounds(form);
  sender.Send(kAreaMouseDown, 0, 0, 40, 50);
  delete input;
  // The form's window is 300 wide, and five pixels on either side leave 290 for the area.
  EXPECT_EQ(first, content + " area 290") << "five pixels each side stay the window's";
  EXPECT_EQ(second, "zoomed") << "the next zoom is the window's own";
  EXPECT_EQ(title, "Letter");
  // rfind with position 0 looks at the start of the text only, so this fails exactly for requests
  // that begin with 66:, the renaming of a host window.
  for (const std::string& sent : host_.sent) EXPECT_NE(sent.rfind("66:", 0), 0u) << sent;
  EXPECT_EQ(area->GetWidth(), 100);
  host_.nextEvent = nullptr;
  // The scripted clicks may have left events behind; they are dropped before the area and its
  // window go.
  DiscardEvents(kEveryEvent);
  delete area;
}

}  // namespace
