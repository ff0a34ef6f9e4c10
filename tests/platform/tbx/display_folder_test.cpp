#include "platform/tbx/display_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/tbx/layer_messages.h"
#include "platform/testkit/layer_frame.h"
#include "platform/time/clock.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_menus.h"
#include "platform/ui/native_windows.h"
#include "tbx_fixture.h"

namespace {

// The program's sub-window procedure: mouse, key and paint messages to the
// layer's handlers.
win::LRESULT LayerSubWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  using namespace win;
  switch (message) {
    case WM_NCHITTEST: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONUP: case WM_MOUSEMOVE:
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

class DisplayFolderTest : public TbxTest {
 protected:
  void TearDown() override {
    StopDisplayFolder();
    TbxTest::TearDown();
  }
  void Type(const std::string& lines) {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << lines;
  }
  // The records a line gave: kind and key, taken off the input.
  std::vector<std::pair<win::InputKind, int32_t>> TakeInput() {
    std::vector<std::pair<win::InputKind, int32_t>> taken;
    win::InputRecord record;
    while (win::PeekInput(&record)) {
      taken.emplace_back(record.kind, record.key);
      win::MSG message;
      win::TakeInputMessage(&message);
    }
    return taken;
  }
};

// One input line per pass, a line not understood skipped, a shot written
// only under a plain name inside the folder and once the screen settled.
TEST_F(DisplayFolderTest, LinesBecomeInputAndShotsOfTheDesktop) {
  EXPECT_FALSE(StartDisplayFolder(sandbox_.Path("nowhere")));
  std::filesystem::create_directories(sandbox_.Path("screen"));
  ASSERT_TRUE(StartDisplayFolder(sandbox_.Path("screen")));
  ASSERT_NE(Document(Rect{100, 100, 200, 200}), nullptr);
  Type("key shift F8\nclick 5 6\nwiggle 1\nkey F13\nshot ../outside\nshot desk\n");
  PollDisplayFolder();
  using K = win::InputKind;
  EXPECT_EQ(TakeInput(), (std::vector<std::pair<K, int32_t>>{{K::kKeyDown, win::VK_SHIFT},
                                                             {K::kKeyDown, win::VK_F1 + 7},
                                                             {K::kKeyUp, win::VK_F1 + 7},
                                                             {K::kKeyUp, win::VK_SHIFT}}));
  PollDisplayFolder();
  EXPECT_EQ(TakeInput(), (std::vector<std::pair<K, int32_t>>{{K::kButtonDown, win::VK_LBUTTON},
                                                             {K::kButtonUp, win::VK_LBUTTON}}));
  // The bad lines go; the shot waits until nothing moved for a while.
  PollDisplayFolder();
  EXPECT_TRUE(TakeInput().empty());
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("screen/desk.png")));
  AdvanceClock(int64_t(31) * 1000000 / 60 + 1000);
  PollDisplayFolder();
  EXPECT_TRUE(std::filesystem::exists(sandbox_.Path("screen/desk.png")));
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("outside.png")));
  // A line still being written waits for its end.
  Type("key F");
  PollDisplayFolder();
  EXPECT_TRUE(TakeInput().empty());
  Type("5\n");
  PollDisplayFolder();
  EXPECT_EQ(TakeInput().size(), 2u);
  // A file written anew is read from its start.
  std::filesystem::remove(sandbox_.Path("screen/input"));
  Type("key A\n");
  PollDisplayFolder();
  EXPECT_EQ(TakeInput().size(), 2u);
}

// A pop-up menu opened while the display runs is written out and answered
// by the next line: positions (through a sub-menu) choose an item; a
// disabled or missing one, or any other line, closes it unchosen, and that
// other line is taken afterwards as usual. The menu takes the button's
// release, as a menu tracking the mouse does.
TEST_F(DisplayFolderTest, APopUpMenuIsWrittenOutAndAnsweredByALine) {
  std::filesystem::create_directories(sandbox_.Path("screen"));
  ASSERT_TRUE(StartDisplayFolder(sandbox_.Path("screen")));
  win::WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &win::DefWindowProcA;
  windowClass.lpszClassName = "DisplayMenuOwner";
  win::RegisterClassA(&windowClass);
  win::HWND owner = win::CreateWindowExA(0, "DisplayMenuOwner", "M", win::WS_OVERLAPPED | win::WS_VISIBLE, 0, 0,
                                         200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  auto add = [](win::HMENU menu, const char* text, win::UINT id, win::UINT state, win::HMENU sub) {
    win::MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = win::MIIM_TYPE | win::MIIM_ID | win::MIIM_STATE | win::MIIM_SUBMENU;
    info.fType = text ? win::MFT_STRING : win::MFT_SEPARATOR;
    info.dwTypeData = const_cast<char*>(text);
    info.wID = id;
    info.fState = state;
    info.hSubMenu = sub;
    win::InsertMenuItemA(menu, 99, 1, &info);
  };
  win::HMENU more = win::CreatePopupMenu();
  add(more, "Deep", 21, 0, nullptr);
  win::HMENU menu = win::CreatePopupMenu();
  add(menu, "Cut", 11, win::MFS_CHECKED, nullptr);
  add(menu, nullptr, 0, 0, nullptr);
  add(menu, "Off", 12, win::MFS_GRAYED, nullptr);
  add(menu, "More", 0, 0, more);
  auto track = [&] { return win::TrackPopupMenuEx(menu, win::TPM_RETURNCMD, 10, 10, owner, nullptr); };
  // Answered once it is shown.
  std::string shown;
  std::thread user([&] {
    const std::string path = sandbox_.Path("screen/menu.txt");
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    shown = Sandbox::ReadFile(path);
    Type("choose 4 1\n");
  });
  // The release of the click that opened it is the menu's.
  win::InjectInput(win::InputRecord{win::InputKind::kButtonUp, win::POINT{10, 10}, win::VK_LBUTTON});
  EXPECT_EQ(track(), 21);
  user.join();
  EXPECT_TRUE(TakeInput().empty());
  EXPECT_EQ(shown, "1\tCut\t(checked)\n2\t-\n3\tOff\t(off)\n4\tMore\n\t1\tDeep\n");
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("screen/menu.txt")));
  struct Case {
    const char* line;
    int32_t chosen;  // 0: closed unchosen
  };
  for (const Case& c : {Case{"choose 1", 11}, Case{"choose 3", 0}, Case{"choose 2", 0}, Case{"choose 4", 0},
                        Case{"choose 9", 0}, Case{"choose 1 1", 0}}) {
    SCOPED_TRACE(c.line);
    Type(std::string(c.line) + "\n");
    EXPECT_EQ(track(), c.chosen);
  }
  PollDisplayFolder();
  EXPECT_TRUE(TakeInput().empty()) << "every choose line was taken";
  Type("click 5 6\n");
  EXPECT_EQ(track(), 0);
  PollDisplayFolder();
  EXPECT_EQ(TakeInput().size(), 2u) << "the click that closed the menu";
  win::DestroyMenu(menu);
  win::DestroyWindow(owner);
}

// A drag line is one gesture as the layer's events show it: the press at
// the first point, the button still down while the mouse goes in small
// steps to the second, the release there; "ctrl" is held throughout. A
// right click is the secondary click. Bad points refuse the line.
TEST_F(DisplayFolderTest, ADragIsAPressMovesAndAReleaseAtTheOtherPoint) {
  ASSERT_EQ(StartLayerFrame("DisplayFrame", "DisplaySub", &LayerSubWindowProc), 0);
  std::filesystem::create_directories(sandbox_.Path("screen"));
  ASSERT_TRUE(StartDisplayFolder(sandbox_.Path("screen")));
  ASSERT_NE(Document(Rect{100, 100, 300, 400}), nullptr);
  EventRecord e;
  while (WaitForEvent(kEveryEvent, &e, 0, nullptr)) {
    if (e.kind == kUpdateEvent) {
      BeginWindowUpdate(reinterpret_cast<WindowPtr>(e.message));
      EndWindowUpdate(reinterpret_cast<WindowPtr>(e.message));
    }
  }
  const int16_t h = kLayerFrameH, v = kLayerFrameV;  // screen = global + the frame's corner
  Type("drag 1 2 3\ndrag 170 x 200 200\ndrag ctrl 170 140 230 180 9\ndrag ctrl 170 140 230 180\n");
  // A refused line takes its pass as a taken one does.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(win::InputPending()) << "line " << i + 1 << " refused";
    PollDisplayFolder();
  }
  ASSERT_TRUE(WaitForEvent(kEveryEvent, &e, 0, nullptr));
  EXPECT_EQ(e.kind, kMouseDown);
  EXPECT_EQ(e.point.h, 170 - h);
  EXPECT_EQ(e.point.v, 140 - v);
  EXPECT_TRUE(e.modifiers & kCommandKey);
  // Still down through every step; each step moves on towards the end and
  // there are several of them.
  std::vector<Point> way;
  while (MouseStillDown()) {
    Point p;
    GetMousePoint(&p);
    way.push_back(p);
  }
  ASSERT_GE(way.size(), 5u);
  for (size_t i = 1; i < way.size(); ++i) {
    EXPECT_GE(way[i].h, way[i - 1].h);
    EXPECT_GE(way[i].v, way[i - 1].v);
    EXPECT_LE(way[i].h - way[i - 1].h, 8);
  }
  EXPECT_EQ(way.back().h, 230 - h - 100) << "local to the window's port";
  EXPECT_EQ(way.back().v, 180 - v - 100);
  ASSERT_TRUE(WaitForEvent(kEveryEvent, &e, 0, nullptr));
  EXPECT_EQ(e.kind, kMouseUp);
  EXPECT_EQ(e.point.h, 230 - h);
  EXPECT_EQ(e.point.v, 180 - v);
  // The ctrl key went up after the release.
  while (WaitForEvent(kEveryEvent, &e, 0, nullptr)) EXPECT_NE(e.kind, kMouseDown);
  EXPECT_FALSE(CurrentModifiers() & kCommandKey);

  Type("click right 170 140\nclick right\n");
  PollDisplayFolder();
  ASSERT_TRUE(WaitForEvent(kEveryEvent, &e, 0, nullptr));
  EXPECT_EQ(e.kind, kMouseDown);
  EXPECT_TRUE(e.modifiers & kControlKey) << "the secondary click";
  ASSERT_TRUE(WaitForEvent(kEveryEvent, &e, 0, nullptr));
  EXPECT_EQ(e.kind, kMouseUp);
  PollDisplayFolder();
  EXPECT_FALSE(WaitForEvent(kEveryEvent, &e, 0, nullptr)) << "a click with no point is refused";
}

}  // namespace
