// The window and environment commands run by the interpreter: windows
// opened for stored forms of People (their size, type and place, the
// positions saved per user), the forms' properties, the screen's size, the
// platform and the interface look.
#include <gtest/gtest.h>

#include "foundation/text/dialog_services.h"
#include "platform/qd/regions.h"
#include "platform/ui/system_settings.h"
#include "shell/ui/window_helpers.h"
#include "tests/commands/windows/window_method_fixture.h"
#include "toolkit/looks/look_parts.h"

namespace {

class OpenWindowCommandsTest : public WindowMethodTest {
 protected:
  void SetUp() override {
    WindowMethodTest::SetUp();
    ShellDialogServices services{};
    services.GetMainScreenRect = GetMainScreenRect;
    InstallShellDialogServices(&services);
    // Wide: 300 by 200, free to be resized; Fixed: 120 by 80, fixed.
    StoreSizedForm(300, "Wide", Rect{0, 0, 200, 300}, "Wide title", true, false);
    StoreSizedForm(301, "Fixed", Rect{0, 0, 80, 120}, "Fixed title", true, true);
    CountHandles();
  }
  void TearDown() override {
    InstallShellDialogServices(nullptr);
    WindowMethodTest::TearDown();
  }
  // The window's whole native frame on the screen.
  static win::RECT Outer(WindowPtr w) {
    win::RECT r{};
    win::GetWindowRect(NativeWindowHandle(w), &r);
    return r;
  }
  static Handle SavedPositions(int16_t id) {
    const int16_t previous = RFUseFile(StructureFileRefNum);
    Handle h = RFGetResourceQuiet(FourCC("POSW"), id);
    RFUseFile(previous);
    return h;
  }
};

TEST_F(OpenWindowCommandsTest, FormWindowsAreSizedTypedAndPlaced) {
  struct Case {
    const char* call;
    int16_t definition;
    int32_t kind;
    const char* where;  // "right": 4 from the screen's right edge; "left"; "centre"; "at": (70, 90)
  } const cases[] = {
      {"OPEN FORM WINDOW([People];\"Wide\")", 8, 1, "centre"},
      {"OPEN FORM WINDOW(\"Fixed\")", 4, 1, "centre"},  // the default table
      {"OPEN FORM WINDOW([People];\"Wide\";5;196608)", 8, 4, "right"},
      {"OPEN FORM WINDOW([People];\"Fixed\";-5;131072)", 5, 4, "left"},
      {"OPEN FORM WINDOW([People];\"Fixed\";1984;70;90)", 1984, 1, "at"},
      {"OPEN FORM WINDOW([People];\"Wide\";720;70;90)", 1990, 1, "at"},
  };
  CurrentCommandBlock()->defaultTable = 1;
  for (const Case& c : cases) {
    ASSERT_EQ(RunLines({std::string("vW:=") + c.call}), 0) << c.call;
    WindowPtr w = WindowIn("vW");
    ASSERT_NE(w, nullptr) << c.call;
    const bool wide = std::string(c.call).find("Wide") != std::string::npos;
    EXPECT_EQ(w->port.portRect.right - w->port.portRect.left, wide ? 300 : 120) << c.call;
    EXPECT_EQ(w->port.portRect.bottom - w->port.portRect.top, wide ? 200 : 80) << c.call;
    EXPECT_EQ(w->definition, c.definition) << c.call;
    EXPECT_EQ(GetWindowKindOf(w), c.kind) << c.call;
    EXPECT_TRUE(w->visible) << c.call;
    EXPECT_EQ(context_->forms.currentForm, w);
    const win::RECT outer = Outer(w);
    const Rect global = GlobalRect(w);
    const std::string where = c.where;
    const int16_t width = wide ? 300 : 120, height = wide ? 200 : 80;
    if (where == "right") {
      EXPECT_EQ(outer.right, 1280 - 4) << c.call;
    } else if (where == "left") {
      EXPECT_EQ(outer.left, 4) << c.call;
    } else if (where == "centre") {
      EXPECT_EQ(global.left, 640 - width / 2) << c.call;
    } else {
      EXPECT_EQ(Describe(global), Describe(Rect{90, 70, int16_t(90 + height), int16_t(70 + width)})) << c.call;
    }
    Str255 title;
    GetWindowTitle(w, title);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), wide ? "Wide title" : "Fixed title");
  }
  // Neither the form nor a table: no window.
  ASSERT_EQ(RunLines({"vNone:=OPEN FORM WINDOW([People];\"Missing\")"}), 0);
  EXPECT_EQ(Variable("vNone"), 0);
  CurrentCommandBlock()->defaultTable = 0;
  ASSERT_EQ(RunLines({"vNone:=OPEN FORM WINDOW(\"Wide\")"}), 0);
  EXPECT_EQ(Variable("vNone"), 0);
}

TEST_F(OpenWindowCommandsTest, SavedPositionsBelongToEachUser) {
  handles_ = -1;  // the structure keeps the position lists made here
  // No list yet: the window goes where it is computed and an empty list is
  // made for the form.
  ASSERT_EQ(SavedPositions(300), nullptr);
  ASSERT_EQ(RunLines({"vW:=OPEN FORM WINDOW([People];\"Wide\";4;131072;*)"}), 0);
  EXPECT_EQ(Outer(WindowIn("vW")).left, 4);
  Handle made = SavedPositions(300);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(HandleByteSize(made), 0);

  // User 7's rectangle is used for user 7 only; user 0's right edge of 0
  // counts as none.
  Handle list = AllocZeroedHandle(20);
  const int16_t saved[10] = {7, 60, 50, 260, 350, 0, 10, 10, 100, 0};
  for (int i = 0; i < 10; ++i) StoreBE16(*list + 2 * i, uint16_t(saved[i]));
  {
    const int16_t previous = RFUseFile(StructureFileRefNum);
    ASSERT_EQ(RFRemoveResourceByID(FourCC("POSW"), 300, true), 0);
    ASSERT_EQ(RFAddResource(list, FourCC("POSW"), 300), 0);
    RFUseFile(previous);
  }
  context_->request.userNumber = 7;
  ASSERT_EQ(RunLines({"vMine:=OPEN FORM WINDOW([People];\"Wide\";4;131072;*)"}), 0);
  EXPECT_EQ(Describe(GlobalRect(WindowIn("vMine"))), "50,60,350,260");
  context_->request.userNumber = 0;
  ASSERT_EQ(RunLines({"vOther:=OPEN FORM WINDOW([People];\"Wide\";4;131072;*)"}), 0);
  EXPECT_EQ(Outer(WindowIn("vOther")).left, 4);
}

TEST_F(OpenWindowCommandsTest, FormPropertiesAreReadFromTheLoadedForm) {
  SetLong("vPages", -1);
  ASSERT_EQ(RunLines({"GET FORM PROPERTIES([People];\"Wide\";vW;vH;vPages;vFixedW;vFixedH;vTitle)",
                      "GET FORM PROPERTIES([People];\"Fixed\";fW;fH)",
                      "vU:=-5", "GET FORM PROPERTIES([People];\"Missing\";vU;vU)"}),
            0);
  EXPECT_EQ(Variable("vW"), 300);
  EXPECT_EQ(Variable("vH"), 200);
  EXPECT_EQ(Variable("vPages"), 1);
  TaggedValue fixed;
  GetProcessVariable(P("vFixedW"), &fixed);
  EXPECT_EQ(fixed.tag, kTagBoolean);
  EXPECT_EQ(ValueBoolean(&fixed), 0);
  EXPECT_EQ(TextOf("vTitle"), "Wide title");
  EXPECT_EQ(Variable("fW"), 120);
  EXPECT_EQ(Variable("fH"), 80);
  EXPECT_EQ(Variable("vU"), -5) << "nothing is written for a missing form";
}

TEST_F(OpenWindowCommandsTest, ScreenPlatformAndLook) {
  // The look is the whole program's: the tests after this one find it as it
  // was (none chosen yet, or the same one).
  struct KeptLook {
    LookPartProc saved = CurrentLookRoutine();
    ~KeptLook() {
      constexpr uint8_t kNoLook = 200;  // outside the five: no current look
      SetCurrentLook(saved ? uint8_t(LookIndexForRoutine(saved) - 1) : kNoLook);
    }
  } keptLook;
  SetLong("vLong", 0);
  ASSERT_EQ(RunLines({"vWide:=SCREEN WIDTH", "vHigh:=SCREEN HEIGHT(*)", "GET PLATFORM PROPERTIES(vLong)",
                      "vReal:=0.5", "GET PLATFORM PROPERTIES(vReal;vVersion;vCpu)"}),
            0);
  EXPECT_EQ(Variable("vWide"), 1280);
  EXPECT_EQ(Variable("vHigh"), 1024);
  TaggedValue v;
  GetProcessVariable(P("vLong"), &v);
  EXPECT_EQ(v.tag, kTagLongint);
  EXPECT_EQ(ValueLongint(&v), 3);
  GetProcessVariable(P("vReal"), &v);
  EXPECT_EQ(v.tag, kTagReal);
  EXPECT_EQ(ValueReal(&v), 3.0);
  EXPECT_EQ(Variable("vVersion"), double(win::GetVersion()));
  EXPECT_EQ(Variable("vCpu"), double(win::PROCESSOR_AMD_X8664));

  // The look: the current one again redraws nothing; another is taken and
  // every visible window is to be redrawn; one out of range changes nothing.
  WindowPtr w = Window(Rect{40, 40, 140, 240}, "Look");
  SetCurrentLook(1);  // look 2
  ValidateRectArea(&w->port.portRect);
  ASSERT_EQ(RunLines({"SET INTERFACE LOOK(1)"}), 0);
  EXPECT_TRUE(EmptyRegion(w->updateRgn));
  ASSERT_EQ(RunLines({"SET INTERFACE LOOK(3)"}), 0);
  EXPECT_EQ(CurrentLookRoutine(), LookRoutineFor(4));
  EXPECT_FALSE(EmptyRegion(w->updateRgn));
  ASSERT_EQ(RunLines({"SET INTERFACE LOOK(9)", "SET INTERFACE LOOK(-2)"}), 0);
  EXPECT_EQ(CurrentLookRoutine(), LookRoutineFor(4));
}

}  // namespace
