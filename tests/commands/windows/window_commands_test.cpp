// The window and screen commands run by the interpreter over the layer's
// windows and form windows: where a window is and how a rectangle read is
// given back, titles, visibility and kinds, the window chain and lists, a
// package window's key in a reference's place, references that name no
// window, the process's current window, and a web connection's process.
#include <gtest/gtest.h>

#include <functional>

#include "commands/windows/window_commands.h"
#include "forms/runtime/form_host.h"
#include "foundation/text/dialog_services.h"
#include "language/values/array_value.h"
#include "platform/qd/regions.h"
#include "platform/tbx/display_devices.h"
#include "platform/ui/input.h"
#include "platform/ui/native_windows.h"
#include "tests/commands/windows/window_method_fixture.h"

namespace {

class WindowCommandsTest : public WindowMethodTest {
 protected:
  void SetUp() override {
    WindowMethodTest::SetUp();
    CountHandles();
  }
};

TEST_F(WindowCommandsTest, RectangleReadAndGivenBackLeavesTheWindowWhereItWas) {
  for (bool inFrame : {false, true}) {
    StopLayer();
    StartLayer(inFrame);
    for (int16_t definition : {4, 8, 2, 1984}) {
      WindowPtr w = Window(Rect{70, 30, 270, 430}, "Placed", definition);
      const Rect before = GlobalRect(w);
      SetReference("vW", w);
      ASSERT_EQ(RunLines({"GET WINDOW RECT(vL;vT;vR;vB;vW)", "SET WINDOW RECT(vL;vT;vR;vB;vW)",
                          "GET WINDOW RECT(vL2;vT2;vR2;vB2;vW)"}),
                0);
      EXPECT_EQ(Describe(GlobalRect(w)), Describe(before)) << inFrame << " " << definition;
      EXPECT_EQ(Variable("vL2"), Variable("vL"));
      EXPECT_EQ(Variable("vT2"), Variable("vT"));
      EXPECT_EQ(Variable("vR") - Variable("vL"), 400);
      EXPECT_EQ(Variable("vB") - Variable("vT"), 200);
      DisposeWindowRecord(w);
    }
  }
}

TEST_F(WindowCommandsTest, RectanglesAreMeasuredInTheFramesClientAreaBelowAMenuBar) {
  StopLayer();
  StartLayer(true);
  WindowPtr w = Window(Rect{0, 0, 100, 200}, "Corner", 2);
  SetReference("vW", w);
  ASSERT_EQ(RunLines({"GET WINDOW RECT(vL;vT;vR;vB;vW)", "GET WINDOW RECT(fL;fT;fR;fB;-1)"}), 0);
  EXPECT_EQ(Variable("vL"), 0);
  EXPECT_EQ(Variable("vT"), 20);
  EXPECT_EQ(Variable("vR"), 200);
  EXPECT_EQ(Variable("vB"), 120);
  // The frame's client area on the screen, with no menu bar added.
  EXPECT_EQ(Variable("fL"), kLayerFrameH);
  EXPECT_EQ(Variable("fT"), kLayerFrameV);
  EXPECT_EQ(Variable("fR"), kLayerFrameH + 800);
  EXPECT_EQ(Variable("fB"), kLayerFrameV + 600);
}

TEST_F(WindowCommandsTest, SettingTheRectangleMovesAndResizesPastTheFormsLimits) {
  WindowPtr w = Window(Rect{50, 50, 250, 350}, "Sized", 8);
  FormWindow* form = FormOver(w);
  form->resizableWidth = form->resizableHeight = 1;
  form->minWidth = form->maxWidth = 300;
  form->minHeight = form->maxHeight = 200;
  static int layouts = 0;
  layouts = 0;
  static FormRunHandlers handlers{};
  handlers = FormRunHandlers{};
  handlers.layout = [](FormEventContext*) { ++layouts; };
  InstallFormRunHandlers(&handlers);
  SetReference("vW", w);

  // The present size: moved only, no resize event, nothing to redraw.
  ValidateRectArea(&w->port.portRect);
  ASSERT_EQ(RunLines({"GET WINDOW RECT(vL;vT;vR;vB;vW)", "SET WINDOW RECT(vL+10;vT+5;vR+10;vB+5;vW)"}), 0);
  EXPECT_EQ(Describe(GlobalRect(w)), Describe(Rect{55, 60, 255, 360}));
  EXPECT_EQ(layouts, 0);
  EXPECT_TRUE(EmptyRegion(w->updateRgn));

  // A new size is applied although the form's limits forbid it; the form
  // hears of it, the window is to be redrawn, and the limits come back.
  ASSERT_EQ(RunLines({"GET WINDOW RECT(vL;vT;vR;vB;vW)", "SET WINDOW RECT(vL;vT;vL+500;vT+260;vW)"}), 0);
  EXPECT_EQ(w->port.portRect.right - w->port.portRect.left, 500);
  EXPECT_EQ(w->port.portRect.bottom - w->port.portRect.top, 260);
  EXPECT_EQ(layouts, 1);
  EXPECT_FALSE(EmptyRegion(w->updateRgn));
  EXPECT_EQ(form->minWidth, 300);
  EXPECT_EQ(form->maxWidth, 300);
  EXPECT_EQ(form->minHeight, 200);
  EXPECT_EQ(form->maxHeight, 200);
  // An inverted rectangle leaves a window with no content, nothing worse.
  ASSERT_EQ(RunLines({"SET WINDOW RECT(vL;vT;vL-50;vT-20;vW)"}), 0);
  EXPECT_EQ(w->port.portRect.right - w->port.portRect.left, 0);
  EXPECT_EQ(w->port.portRect.bottom - w->port.portRect.top, 0);
  InstallFormRunHandlers(nullptr);
}

// Windows, back to front: Back (a document), Palette (layer kind 14,
// registered floating), Modal (registered modal), Front (a document over
// a form window); the package window list has Palette under key 777.
class WindowChainTest : public WindowCommandsTest {
 protected:
  void SetUp() override {
    WindowCommandsTest::SetUp();
    back_ = Window(Rect{300, 300, 400, 500}, "Back", 4, kDocumentWindow);
    palette_ = Window(Rect{200, 200, 300, 400}, "Palette", 1984, kFloatingWindow);
    palette_->windowKind = kGroupedWindowKind;
    modal_ = Window(Rect{150, 150, 250, 350}, "Modal", 1, kModalWindow);
    front_ = Window(Rect{40, 40, 140, 240}, "Front", 4, kDocumentWindow);
    FormOver(front_);
    Key(777, palette_);
    SetReference("vBack", back_);
    SetReference("vPalette", palette_);
    SetReference("vModal", modal_);
    SetReference("vFront", front_);
  }

 public:
  WindowPtr back_ = nullptr, palette_ = nullptr, modal_ = nullptr, front_ = nullptr;
};

TEST_F(WindowChainTest, MethodsFindInspectAndChangeTheWindows) {
  struct Row {
    std::vector<std::string> lines;
    std::function<void(WindowChainTest*)> check;
  };
  const std::vector<Row> rows = {
      // The chain and the lists.
      {{"vF:=FRONTMOST WINDOW"}, [](WindowChainTest* t) { EXPECT_EQ(t->WindowIn("vF"), t->front_); }},
      {{"HIDE WINDOW(vFront)", "HIDE WINDOW(vModal)", "vF:=FRONTMOST WINDOW", "vS:=FRONTMOST WINDOW(*)"},
       [](WindowChainTest* t) {
         EXPECT_EQ(t->WindowIn("vF"), t->back_) << "the palette is skipped";
         EXPECT_EQ(t->WindowIn("vS"), t->palette_);
         EXPECT_FALSE(t->front_->visible);
       }},
      {{"vN:=NEXT WINDOW(vModal)", "vE:=NEXT WINDOW(vBack)"},
       [](WindowChainTest* t) {
         EXPECT_EQ(t->WindowIn("vN"), t->palette_) << "the next window reaches a palette";
         EXPECT_EQ(Variable("vE"), 0);
       }},
      {{"WINDOW LIST(aAll)", "WINDOW LIST(aWith;*)", "vFirst:=aAll{1}", "vLast:=aWith{4}"},
       [](WindowChainTest* t) {
         TaggedValue all, with;
         GetProcessVariable(P("aAll"), &all);
         GetProcessVariable(P("aWith"), &with);
         EXPECT_EQ(ValueArrayCount(&all), 3);
         EXPECT_EQ(ValueArrayCount(&with), 4);
         EXPECT_EQ(t->WindowIn("vFirst"), t->front_);
         EXPECT_EQ(t->WindowIn("vLast"), t->back_);
       }},
      // Titles: set only when they differ; the package key works as well.
      {{"SET WINDOW TITLE(\"Renamed\";vFront)", "vT:=GET WINDOW TITLE(vFront)", "vP:=GET WINDOW TITLE(777)"},
       [](WindowChainTest*) {
         EXPECT_EQ(TextOf("vT"), "Renamed");
         EXPECT_EQ(TextOf("vP"), "Palette");
       }},
      {{"SET WINDOW TITLE(\"Keyed\";777)"},
       [](WindowChainTest* t) {
         Str255 title;
         GetWindowTitle(t->palette_, title);
         EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "Keyed");
       }},
      // Kinds and owners.
      {{"vK1:=WINDOW KIND(vFront)", "vK2:=WINDOW KIND(vModal)", "vK3:=WINDOW KIND(777)", "vK4:=WINDOW KIND(vPalette)",
        "vK5:=WINDOW KIND(-1)", "vOwner:=WINDOW PROCESS(vFront)"},
       [](WindowChainTest*) {
         EXPECT_EQ(Variable("vK1"), 8);
         EXPECT_EQ(Variable("vK2"), 9);
         EXPECT_EQ(Variable("vK3"), 5) << "a package's window";
         EXPECT_EQ(Variable("vK4"), 5) << "by its token too";
         EXPECT_EQ(Variable("vK5"), 0);
         EXPECT_EQ(Variable("vOwner"), 0) << "no process of the scheduler owns it";
       }},
      // Visibility and redrawing through the key and the token.
      {{"HIDE WINDOW(777)"}, [](WindowChainTest* t) { EXPECT_FALSE(t->palette_->visible); }},
      {{"HIDE WINDOW(777)", "SHOW WINDOW(777)"}, [](WindowChainTest* t) { EXPECT_TRUE(t->palette_->visible); }},
      {{"REDRAW WINDOW(vBack)"}, [](WindowChainTest* t) { EXPECT_FALSE(EmptyRegion(t->back_->updateRgn)); }},
      // The window under a point and its part.
      {{"vHit:=FIND WINDOW(100;90;vPart)", "vNone:=FIND WINDOW(1000;900;vPart2)"},
       [](WindowChainTest* t) {
         EXPECT_EQ(t->WindowIn("vHit"), t->front_);
         EXPECT_EQ(Variable("vPart"), kInContent);
         EXPECT_EQ(Variable("vNone"), 0);
       }},
      // The rectangle through the key equals the one through the token.
      {{"GET WINDOW RECT(vL;vT;vR;vB;777)", "GET WINDOW RECT(wL;wT;wR;wB;vPalette)"},
       [](WindowChainTest*) {
         EXPECT_EQ(Variable("vL"), Variable("wL"));
         EXPECT_EQ(Variable("vB"), Variable("wB"));
         EXPECT_EQ(Variable("vR") - Variable("vL"), 200);
       }},
      {{"SET WINDOW RECT(10;40;210;140;777)"},
       [](WindowChainTest* t) { EXPECT_EQ(Describe(GlobalRect(t->palette_)), "10,20,210,120"); }},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    ShowWindowRecord(front_);
    ShowWindowRecord(modal_);
    ShowWindowRecord(palette_);
    ValidateRectArea(&back_->port.portRect);
    ASSERT_EQ(RunLines(rows[i].lines), 0) << "row " << i;
    rows[i].check(this);
  }
}

TEST_F(WindowChainTest, TipWindowsAreNeverReported) {
  SetTipsWindow(front_);
  ASSERT_EQ(RunLines({"vF:=FRONTMOST WINDOW", "WINDOW LIST(aAll;*)", "vN:=NEXT WINDOW(vFront)"}), 0);
  EXPECT_EQ(WindowIn("vF"), modal_);
  TaggedValue all;
  GetProcessVariable(P("aAll"), &all);
  EXPECT_EQ(ValueArrayCount(&all), 3);
  EXPECT_EQ(WindowIn("vN"), modal_);
  SetTipsWindow(nullptr);
}

TEST_F(WindowChainTest, ReferencesThatNameNoWindowDoNothing) {
  DisposeWindowRecord(back_);  // its token is stale now
  WindowPtr again = Window(Rect{300, 300, 400, 500}, "Again");
  ASSERT_NE(WindowReferenceOf(again), int32_t(Variable("vBack")));
  for (const char* ref : {"vBack", "-1", "0", "123456"}) {
    SetLong("vL", 77);
    const std::string r = ref;
    ASSERT_EQ(RunLines({"vK:=WINDOW KIND(" + r + ")", "vT:=GET WINDOW TITLE(" + r + ")",
                        "vO:=WINDOW PROCESS(" + r + ")", "vN:=NEXT WINDOW(" + r + ")", "HIDE WINDOW(" + r + ")",
                        "SET WINDOW TITLE(\"x\";" + r + ")", "SET WINDOW RECT(0;0;10;10;" + r + ")",
                        "ERASE WINDOW(" + r + ")", "MAXIMIZE WINDOW(" + r + ")", "REDRAW WINDOW(" + r + ")"}),
              0);
    EXPECT_EQ(Variable("vK"), 0) << ref;
    EXPECT_EQ(TextOf("vT"), "") << ref;
    EXPECT_EQ(Variable("vO"), 0) << ref;
    EXPECT_EQ(Variable("vN"), 0) << ref;
    if (r != "-1") {
      ASSERT_EQ(RunLines({"GET WINDOW RECT(vL;vT;vR;vB;" + r + ")"}), 0);
      EXPECT_EQ(Variable("vL"), 77) << ref << ": left untouched";
    }
  }
  for (WindowPtr w : {again, front_, modal_, palette_}) EXPECT_TRUE(w->visible);
  EXPECT_EQ(Describe(GlobalRect(again)), "300,300,500,400");
}

TEST_F(WindowChainTest, AWebConnectionsProcessFindsNoWindow) {
  context_->webFlag = 1;
  SetLong("vL", 77);
  ASSERT_EQ(RunLines({"vT:=GET WINDOW TITLE(vFront)", "vK:=WINDOW KIND(777)", "HIDE WINDOW(vFront)",
                      "GET WINDOW RECT(vL;vT2;vR;vB;vFront)", "vTitle:=GET WINDOW TITLE", "DRAG WINDOW"}),
            0);
  EXPECT_EQ(TextOf("vT"), "");
  EXPECT_EQ(Variable("vK"), 0);
  EXPECT_TRUE(front_->visible);
  EXPECT_EQ(Variable("vL"), 77);
  EXPECT_EQ(TextOf("vTitle"), "");
  context_->webFlag = 0;
}

// The caption clicks the native windows were sent: window, hit code, point.
struct WindowsCaptionClick {
  win::HWND window;
  win::WPARAM hit;
  win::LPARAM point;
};
std::vector<WindowsCaptionClick> windowsCaptionClicks;
win::WNDPROC windowsPreviousProc = nullptr;

win::LRESULT WindowsNotingProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_NCLBUTTONDOWN) windowsCaptionClicks.push_back({hwnd, wParam, lParam});
  return win::CallWindowProcA(windowsPreviousProc, hwnd, message, wParam, lParam);
}

TEST_F(WindowChainTest, DraggingHandsTheFrontWindowACaptionClickAtTheCursor) {
  windowsCaptionClicks.clear();
  for (WindowPtr w : {front_, modal_}) {
    windowsPreviousProc = reinterpret_cast<win::WNDPROC>(win::SetWindowLongA(
        NativeWindowHandle(w), win::GWL_WNDPROC, reinterpret_cast<intptr_t>(&WindowsNotingProc)));
  }
  win::SetCursorPos(321, 123);
  ASSERT_EQ(RunLines({"DRAG WINDOW"}), 0);
  SetServerMainWindow(front_);  // the server's own window in front is passed over
  ASSERT_EQ(RunLines({"DRAG WINDOW"}), 0);
  SetServerMainWindow(nullptr);
  ASSERT_EQ(windowsCaptionClicks.size(), 2u);
  EXPECT_EQ(windowsCaptionClicks[0].window, NativeWindowHandle(front_));
  EXPECT_EQ(windowsCaptionClicks[0].hit, win::WPARAM(win::HTCAPTION));
  EXPECT_EQ(windowsCaptionClicks[0].point, win::MAKELPARAM(321, 123));
  EXPECT_EQ(windowsCaptionClicks[1].window, NativeWindowHandle(modal_));
}

TEST_F(WindowChainTest, WithoutAWindowTheProcesssOwnOrTheServerWindowIsMeant) {
  SetServerMainWindow(back_);
  ASSERT_EQ(RunLines({"vT:=GET WINDOW TITLE"}), 0);
  EXPECT_EQ(TextOf("vT"), "Back") << "a process without windows: the server window";
  ASSERT_EQ(RunLines({"vW:=OPEN WINDOW(60;60;260;160;4;\"Mine\")", "vT:=GET WINDOW TITLE", "HIDE WINDOW"}), 0);
  EXPECT_EQ(TextOf("vT"), "Mine");
  EXPECT_FALSE(WindowIn("vW")->visible);
  EXPECT_TRUE(back_->visible);
  SetServerMainWindow(nullptr);
}

TEST_F(WindowCommandsTest, OnlyWindowsWithAMaximizeBoxAreMaximizedAndRestored) {
  WindowPtr zoomable = Window(Rect{60, 60, 160, 260}, "Zoom", 8);
  WindowPtr plain = Window(Rect{200, 60, 300, 260}, "Plain", 4);
  SetReference("vZoom", zoomable);
  SetReference("vPlain", plain);
  ASSERT_EQ(RunLines({"MAXIMIZE WINDOW(vZoom)", "MAXIMIZE WINDOW(vPlain)"}), 0);
  EXPECT_TRUE(win::IsZoomed(NativeWindowHandle(zoomable)));
  EXPECT_FALSE(win::IsZoomed(NativeWindowHandle(plain)));
  EXPECT_EQ(Describe(GlobalRect(plain)), "60,200,260,300");
  ASSERT_EQ(RunLines({"MAXIMIZE WINDOW(vZoom)", "RESTORE WINDOW(vZoom)"}), 0);
  EXPECT_FALSE(win::IsZoomed(NativeWindowHandle(zoomable)));
  EXPECT_EQ(Describe(GlobalRect(zoomable)), "60,60,260,160");
}

TEST_F(WindowCommandsTest, ErasingTheCurrentWindowStartsItsTextAtTheCorner) {
  ASSERT_EQ(RunLines({"vW:=OPEN WINDOW(40;50;240;150;4)"}), 0);
  WindowPtr other = Window(Rect{300, 300, 400, 500}, "Other");
  SetReference("vOther", other);
  // The pen the message commands write at.
  int16_t* pen = context_->forms.messagePen;
  GrafPtr before = CurrentPort();
  pen[0] = 12;
  pen[1] = 34;
  ASSERT_EQ(RunLines({"ERASE WINDOW(vOther)"}), 0);
  EXPECT_EQ(pen[0], 12) << "another window's erasing leaves the position";
  EXPECT_EQ(CurrentPort(), before);
  ASSERT_EQ(RunLines({"ERASE WINDOW"}), 0);
  EXPECT_EQ(pen[0], 0);
  EXPECT_EQ(pen[1], 0);
  EXPECT_EQ(CurrentPort(), before);

  // The message window erased: the next message starts at its corner.
  context_->forms.messageWindow = other;
  pen[0] = 12;
  pen[1] = 34;
  ASSERT_EQ(RunLines({"ERASE WINDOW(vOther)"}), 0);
  EXPECT_EQ(pen[0], 0);
  EXPECT_EQ(pen[1], 0);
  context_->forms.messageWindow = nullptr;
}

TEST_F(WindowCommandsTest, OpenWindowPushesAWindowOfTheTypesKind) {
  struct Case {
    const char* type;
    int32_t kind;
    uint8_t closeBox;
    int16_t definition;
  } const cases[] = {
      {"", 4, 1, 1},          // the default type 1
      {";-2", 2, 0, 2},       // a negative type: floating, no close box
      {";4", 1, 1, 4},
      {";5", 4, 1, 5},
      {";-1985", 2, 0, 721},  // 1984 to 1992 stand for 720 to 728
  };
  int32_t depth = 0;
  for (const Case& c : cases) {
    ASSERT_EQ(RunLines({std::string("vW:=OPEN WINDOW(40;50;240;150") + c.type + ")"}), 0) << c.type;
    WindowPtr w = WindowIn("vW");
    ASSERT_NE(w, nullptr) << c.type;
    EXPECT_EQ(GetWindowKindOf(w), c.kind) << c.type;
    EXPECT_EQ(w->goAwayFlag, c.closeBox) << c.type;
    EXPECT_EQ(w->definition, c.definition) << c.type;
    EXPECT_EQ(Describe(GlobalRect(w)), "40,50,240,150");
    EXPECT_EQ(context_->forms.windowCount, ++depth);
    EXPECT_EQ(context_->forms.currentForm, w);
    EXPECT_EQ(CurrentPort(), &w->port);
  }
  // Without parameters: the current window, brought forward.
  ASSERT_EQ(RunLines({"vCurrent:=OPEN WINDOW"}), 0);
  EXPECT_EQ(WindowIn("vCurrent"), context_->forms.currentForm);
  EXPECT_EQ(context_->forms.windowCount, depth);
}

TEST_F(WindowCommandsTest, OpenWindowTakesThePendingTitleAndOffsetsOnce) {
  CommandProcessBlock& block = context_->commands;
  std::memcpy(block.pendingWindowTitle, "\x07Pending", 8);
  block.pendingWindowOffsets[0] = 15;
  block.pendingWindowOffsets[1] = 25;
  block.pendingWindowOffsetSet[0] = block.pendingWindowOffsetSet[1] = 1;
  ASSERT_EQ(RunLines({"vW:=OPEN WINDOW(40;50;240;150;4;\"\";\"CloseIt\")", "vT:=GET WINDOW TITLE(vW)",
                      "vW2:=OPEN WINDOW(40;50;240;150;4)", "vT2:=GET WINDOW TITLE(vW2)"}),
            0);
  EXPECT_EQ(TextOf("vT"), "") << "a title given, though empty, is the title";
  EXPECT_EQ(Describe(GlobalRect(WindowIn("vW"))), "55,75,255,175") << "moved by the offsets, same size";
  Str255 method;
  EXPECT_TRUE(WindowCloseMethod(WindowIn("vW"), method));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(method + 1), method[0]), "CloseIt");
  EXPECT_EQ(Describe(GlobalRect(WindowIn("vW2"))), "40,50,240,150") << "the offsets were used up";
  EXPECT_EQ(block.pendingWindowTitle[0], 0);

  std::memcpy(block.pendingWindowTitle, "\x07Pending", 8);
  ASSERT_EQ(RunLines({"vW3:=OPEN WINDOW(40;50;240;150;4)", "vT3:=GET WINDOW TITLE(vW3)"}), 0);
  EXPECT_EQ(TextOf("vT3"), "Pending");
  EXPECT_FALSE(WindowCloseMethod(WindowIn("vW3"), method));
  // A disposed window's close method goes with it.
  WindowPtr closing = WindowIn("vW");
  const int32_t stale = WindowReferenceOf(closing);
  DisposeWindowRecord(closing);
  EXPECT_EQ(WindowOfReference(stale), nullptr);
}

TEST_F(WindowCommandsTest, TheScreenIsTheLayersFixedScreen) {
  StopLayer();
  StartLayer(false, 1024, 768);
  ASSERT_EQ(RunLines({"SCREEN COORDINATES(vL;vT;vR;vB)", "SCREEN DEPTH(vDepth;vColour)", "vCount:=SCREEN COUNT",
                      "vBar:=MENU BAR HEIGHT", "vScreen:=MENU BAR SCREEN"}),
            0);
  EXPECT_EQ(Describe(MainDisplayDevice()->pixels.bounds), "0,0,1023,767");
  EXPECT_EQ(Variable("vL"), 0);
  EXPECT_EQ(Variable("vT"), 0);
  EXPECT_EQ(Variable("vR"), 1024);
  EXPECT_EQ(Variable("vB"), 768);
  EXPECT_EQ(Variable("vDepth"), 32);
  EXPECT_EQ(Variable("vColour"), 1);
  EXPECT_EQ(Variable("vCount"), 1);
  EXPECT_EQ(Variable("vBar"), win::GetSystemMetrics(win::SM_CYMENU));
  EXPECT_EQ(Variable("vScreen"), 1);
}

}  // namespace
