/*
 * Drives the toolbars dialog of a dock through a scripted host and checks what reaches the dock
 * and its owner. A run starts with a message to the dock, the host's answers decide how the form
 * ends, and the installed area routine is captured so that a test can play the host and send area
 * events itself. An area's life hangs on one slot value: creation fills it, later events carry it
 * back, and a completed close sets it to zero.
 */
#include "framework/views/docks/vtoolbars_dialog.h"

#include <string>
#include <vector>

#include "framework/core/values/typed_arrays.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/docks/vcheck_list.h"
#include "framework/views/docks/vdock_view.h"
#include "framework/views/frames/vscroller.h"
#include "framework/views/lists/varray_list_view.h"
#include "framework/views/plugin/vplugin.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/native_windows.h"
#include "tests/framework/core/host/dialog_fixture.h"

namespace {

// The dock's container, logging what reaches it.
class DockOwner : public VView {
 public:
  DockOwner() : VView(nullptr, &kBounds) {}
  ~DockOwner() override { Close(); }
  // Returning false after logging leaves each message unhandled here, so the log doesn't change
  // its outcome.
  bool HandleMessage(VFrame*, int32_t code, intptr_t) override {
    codes.push_back(code);
    return false;
  }
  std::vector<int32_t> codes;
  static const VRect kBounds;
};
const VRect DockOwner::kBounds(0, 0, 300, 200);

class ToolbarsHostDialogTest : public DialogTest {};

TEST_F(ToolbarsHostDialogTest, TheHostFormRunsWithTheCheckListObjectAndOnlyAcceptanceChangesTheDock) {
  struct Case {
    Hit end;
    bool changed;
  } cases[] = {{{"bCancel", 1, 1}, false}, {{"bOK", 1, 0}, true}};
  for (const Case& c : cases) {
    DockOwner owner;
    auto* dock = new VDockView(&owner, nullptr);
    auto* bar = new VToolbar(dock, 12);
    dock->InsertBar(bar, kDockTop, 0, 0, true);
    script = {c.end};
    // The host's call log outlives a pass, so it is emptied to keep the bCancel run's calls out of
    // the bOK checks.
    host_.calls.clear();
    EXPECT_TRUE(dock->HandleMessage(nullptr, kMsgToolbarsDialog, 0));
    EXPECT_NE(LastBlock(201), nullptr) << "the form was opened";
    const EntryParamBlock* routine = LastBlock(221);
    ASSERT_NE(routine, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(routine->text2), "vCheckList");
    // No box is touched in either run, so the bar stays shown even when the form is accepted.
    EXPECT_TRUE(bar->IsShown());
    // The whole log is compared: with bOK, a repeated message or an additional code would fail as
    // well.
    EXPECT_EQ(owner.codes == std::vector<int32_t>{kMsgToolbarsChanged}, c.changed) << c.end.name;
  }
}

// The host's side of one area object on the open form: it calls the routine
// the dialog installed, with the block of each event.
struct FormAreaObject {
  explicit FormAreaObject(const char* objectName) {
    // The name is stored with its length first: "vCheckList" gives name[0] = 10 and the characters
    // from name[1]. Str31 leaves room for 31 characters at most.
    name[0] = uint8_t(std::strlen(objectName));
    std::memcpy(name + 1, objectName, name[0]);
  }
  intptr_t Send(AreaEventProc routine, int16_t kind, intptr_t message = 0) {
    // A new record for each event means that a message read after Send is the routine's answer or
    // the value passed in, not a leftover. The slot is not reset, because it links the events of
    // one object.
    record = AreaEventRecord{};
    record.kind = kind, record.message = message;
    block = AreaEventBlock{&record, &rect, name, &slot};
    // The zeroed 32 bytes end the copied name, even one of 31 characters.
    char text[32] = {};
    std::memcpy(text, name + 1, name[0]);
    return routine(&block, text, slot, kind);
  }
  AreaEventRecord record{};
  // The order is top, left, bottom, right, so this is 210 - 10 = 200 wide and 120 - 20 = 100 high.
  Rect rect{20, 10, 120, 210};
  Str31 name{};
  intptr_t slot = 0;
  AreaEventBlock block{};
};

class ToolbarsAreaTest : public ToolbarsHostDialogTest {
 protected:
  void SetUp() override {
    ToolbarsHostDialogTest::SetUp();
    win::ResetNativeWindows();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    // The dialog of the current port's window is the one the host opened.
    host_.answers[261] = [](EntryParamBlock* b) { b->long1 = kRecord; };
    // Keeps each installed routine under its object's name. Looking up a name that was not
    // installed gives null, which the test asserts against before calling.
    host_.answers[221] = [this](EntryParamBlock* b) { routines[CText(b->text2)] = b->handle; };
  }
  void TearDown() override {
    StopToolboxEmulation();
    win::ResetNativeWindows();
    ToolbarsHostDialogTest::TearDown();
  }
  static std::string CText(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }
  std::map<std::string, void*> routines;
};

TEST_F(ToolbarsAreaTest, TheCheckListObjectGetsAFrameworkAreaMadeFromTheCreationEvent) {
  DockOwner owner;
  auto* dock = new VDockView(&owner, nullptr);
  auto* bar = new VToolbar(dock, 12);
  dock->InsertBar(bar, kDockTop, 0, 0, true);
  FormAreaObject list("vCheckList"), other("vOther");
  std::vector<std::string> seen;
  // While the form runs, the host makes its area objects, sends them events
  // and closes them before the OK button ends the run.
  host_.answers[203] = [&](EntryParamBlock* b) {
    // The answer is filled in before the checks, since a failing ASSERT returns from this lambda
    // only and the run still needs its ending.
    PutP(b->text2, "bOK");
    b->flag2 = 1;
    b->flag = 0;
    auto* routine = reinterpret_cast<AreaEventProc>(routines["vCheckList"]);
    ASSERT_NE(routine, nullptr);
    VDialQZ* dialog = VDialQZ::FindDialog(kRecord);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(other.Send(routine, kAreaCreated), 0) << "no area for another object";
    const intptr_t made = list.Send(routine, kAreaCreated);
    ASSERT_NE(made, 0);
    EXPECT_EQ(list.slot, made) << "the area is in its private-data slot";
    auto* area = reinterpret_cast<VPlugIn*>(made);
    EXPECT_EQ(area->GetOwnerDialog(), dialog);
    EXPECT_EQ(dialog->CountOwnedAreas(), 1);
    EXPECT_EQ(area->GetWidth(), 200);
    EXPECT_EQ(area->GetHeight(), 101) << "a dialog's area is one pixel taller";
    auto* scroller = dynamic_cast<VScroller*>(area->GetInnerView());
    ASSERT_NE(scroller, nullptr);
    auto* checks = dynamic_cast<VCheckListView*>(scroller->GetContent());
    ASSERT_NE(checks, nullptr);
    ASSERT_EQ(checks->CountColumns(), 2);
    // Columns count from 1, and the single row stands for the one bar in the dock.
    EXPECT_EQ(checks->GetColumnArray(2)->GetCount(), 1);
    EXPECT_EQ(checks->GetColumnWidth(1), 20);
    EXPECT_EQ(checks->GetColumnWidth(1) + checks->GetColumnWidth(2), checks->GetWidth()) << "the names take the rest";
    // The user unticks the first row's box.
    VMouseEvent click(5, 5, 0, false, false, false, false, false, 1, 0);
    // The click goes straight to the view; x = 5 falls within the first column, which is 20 wide.
    checks->MouseDown(click);
    list.Send(routine, kAreaMouseDown);
    EXPECT_EQ(list.record.message, kAreaMsgUsed) << "later events reach the area";
    list.Send(routine, kAreaClosing);
    EXPECT_EQ(dialog->CountOwnedAreas(), 0) << "a closed area is deleted";
    EXPECT_EQ(list.slot, 0);
    list.Send(routine, kAreaMouseDown);  // a stale value reaches nothing
  };
  EXPECT_TRUE(dock->HandleMessage(nullptr, kMsgToolbarsDialog, 0));
  // The area and its check list were deleted before the run ended, so the untick has to outlive
  // the view that took it.
  EXPECT_FALSE(bar->IsShown()) << "the untick is applied on acceptance";
  EXPECT_FALSE(bar->IsAvailable());
}

// A dialog whose area refuses to close.
class RefusingAreaDialog : public VDialQZ {
 public:
  RefusingAreaDialog() : VDialQZ(nullptr, "Form") {}

 protected:
  class Area : public VPlugIn {
   public:
    using VPlugIn::VPlugIn;
    // Refuses whatever the argument, so only a close that doesn't depend on this answer can remove
    // the area.
    bool CanClose(bool) override { return false; }
  };
  VHostFrame* CreateArea(const VString* name, AreaEventBlock* block) override {
    return new Area(this, name, block);
  }
};

TEST_F(ToolbarsAreaTest, AnAreaThatRefusesToCloseStaysUntilTheHostForcesIt) {
  auto* dialog = new RefusingAreaDialog;
  FormAreaObject object("vArea");
  Str31 name;
  std::memcpy(name, object.name, sizeof name);
  AreaEventRecord record{};
  record.kind = kAreaCreated;
  // Calls the routine directly, without running a form; the slot is passed by address so that it
  // can be filled and later cleared.
  ASSERT_NE(VDialQZ::AreaRoutine(&object.slot, name, &object.rect, &record), 0);
  ASSERT_EQ(dialog->CountOwnedAreas(), 1);
  record = AreaEventRecord{};
  record.kind = kAreaClosing;
  VDialQZ::AreaRoutine(&object.slot, name, &object.rect, &record);
  EXPECT_EQ(record.message, kAreaMsgRefusesClose);
  EXPECT_EQ(dialog->CountOwnedAreas(), 1) << "the refusing area is kept";
  EXPECT_NE(object.slot, 0);
  // The message field carries the request in and the answer out, so the earlier refusal is wiped
  // before the forced close is asked for.
  record = AreaEventRecord{};
  record.kind = kAreaClosing;
  record.message = kAreaMsgForceClose;
  VDialQZ::AreaRoutine(&object.slot, name, &object.rect, &record);
  EXPECT_EQ(dialog->CountOwnedAreas(), 0);
  EXPECT_EQ(object.slot, 0);
  delete dialog;
}

}  // namespace
