// A dialog run through the program's form run time: a compiled form whose
// first page holds a hierarchical list and a scrollable area, drawn by the
// drawing and event steps the program installs, redrawn, its list replaced
// twice, its pages changed and closed. Every list, scroll bar and handle goes with the window
// exactly once.
#include "tests/forms/dialogs/dialog_fixture.h"

#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_variables.h"
#include "forms/lists/hlist.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_object_services.h"
#include "framework/views/looks/vlooks.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "platform/qd/port.h"
#include "platform/tbx/controls.h"
#include "tests/framework/core/object/framework_memory.h"
#include "toolkit/colour/standard_colours.h"

namespace {

class DialogRunTime : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    StartGraphics();
    InitStandardColours();
    // The run time as the program installs it: drawing steps, objects drawn
    // by kind, the form events.
    static FormRunHandlers run{};
    run = FormRunHandlers{};
    FillFormDrawingHandlers(&run);
    run.drawFormObjects = [](Handle objects, FormWindow* form) {
      DrawFormObjects(nullptr, nullptr, objects, true, true, form, false, nullptr);
    };
    AddFormEventHandlers(&run);
    InstallFormRunHandlers(&run);
  }
  void TearDown() override {
    EndGraphics();
    DialogTest::TearDown();
  }
  static std::vector<std::vector<uint8_t>> Texts(std::initializer_list<const char*> texts) {
    std::vector<std::vector<uint8_t>> out;
    for (const char* t : texts) {
      std::vector<uint8_t> p(1, uint8_t(std::strlen(t)));
      p.insert(p.end(), t, t + std::strlen(t));
      out.push_back(p);
    }
    return out;
  }
  static void SetList(DialogRecord* d, const std::vector<std::vector<uint8_t>>& texts) {
    std::vector<ConstStringPtr> rows;
    std::vector<int32_t> references;
    for (const auto& t : texts) {
      rows.push_back(t.data());
      references.push_back(int32_t(100 + references.size()));
    }
    DlgSetList(d, "vTree", rows.data(), references.data(), int32_t(rows.size()));
  }
  static HList* ListOf(DialogRecord* d) { return HListFromToken(uint32_t(DlgGetLong(d, "vTree"))); }
  FrameworkMemory memory_;
};

TEST_F(DialogRunTime, AListReplacedTwiceInARedrawnDialogLeavesNothingBehind) {
  AddForm(1003, "Lists", R"(form "Lists" size 360 260
page 0
page 1
  variable "vTree" 10 10 80 200 var "vTree" type 23
  variable "area" 100 10 150 200 var "aRows" type 6 scroll
page 2
  variable "more" 10 10 60 200 var "aRows" type 6 scroll
)");
  DialogRecord* d = DlgNew();
  TaggedValue rows;
  MakeUndefinedValue(&rows);
  InitTextArray(&rows);
  for (int i = 0; i < 30; ++i) ValueArrayAppendText(&rows, reinterpret_cast<ConstStringPtr>("\x03row"));
  Str31 name;
  std::memcpy(name, "\x05" "aRows", 6);
  InsertVariable(&d->variables, -FindInVariableTable(&d->variables, name), name, &rows);
  ASSERT_EQ(DlgOpen("Lists", &kDialogEmptyRect, 0, 0, 0, d, 0), d);
  ASSERT_EQ(d->currentPage, 1);
  SetCurrentPort(&d->window->port);

  const auto many = Texts({"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta"});
  SetList(d, many);
  HList* first = ListOf(d);
  ASSERT_NE(first, nullptr);
  const uint32_t firstToken = first->token;
  for (int i = 0; i < 3; ++i) DlgRedraw(d);
  DlgBeginUpdate(d);
  DlgEndUpdate(d);
  DlgRedraw(d);
  ASSERT_NE(first->scrollBar, nullptr);  // eight rows do not fit
  const int16_t controls = d->objectControlCount;

  // A shorter list in its place, drawn, then a long one again.
  SetList(d, Texts({"One"}));
  EXPECT_EQ(HListFromToken(firstToken), nullptr);
  HList* second = ListOf(d);
  ASSERT_NE(second, nullptr);
  DlgRedraw(d);
  DlgBeginUpdate(d);
  DlgEndUpdate(d);
  SetList(d, many);
  HList* third = ListOf(d);
  ASSERT_NE(third, nullptr);
  for (int i = 0; i < 2; ++i) DlgRedraw(d);
  EXPECT_LE(d->objectControlCount, controls);  // no bar of a list gone stays in the window's list
  for (int16_t i = 0; i < d->objectControlCount; ++i) EXPECT_NE(ObjectControlAt(d, i), nullptr);
  ASSERT_NE(third->scrollBar, nullptr);
  HListUpdateRows(third);
  EXPECT_EQ(third->rowCount, int16_t(many.size()));
  const uint32_t lastToken = third->token;
  // Page 2 shown and back: the run time changes the page it accepted, each
  // time with its area's bar.
  DlgGotoPage(d, 2);
  EXPECT_EQ(DlgGetCurrentPage(d), 2);
  EXPECT_EQ(d->objectControlCount, 1);
  DlgRedraw(d);
  DlgGotoPage(d, 1);
  EXPECT_EQ(DlgGetCurrentPage(d), 1);
  DlgRedraw(d);

  // Closed with its list still set: the list and its bar go with the
  // window (the fixture checks every handle came back).
  DlgClose(d);
  EXPECT_EQ(HListFromToken(lastToken), nullptr);
}

}  // namespace

// A dialog closed while an update of its values is open (begun, never
// ended) takes its level of the form nesting with it, so the next dialog's
// end of update pops its own level, not the closed one's.
TEST_F(DialogRunTime, ADialogClosedInsideAnUpdateLeavesTheNestingAsItFoundIt) {
  AddForm(1004, "Plain", R"(form "Plain" size 200 120
page 0
page 1
  variable "vName" 10 10 30 150 var "vName" type 0
)");
  const int16_t before = FormNestingLevel();
  DialogRecord* d = DlgNew();
  ASSERT_EQ(DlgOpen("Plain", &kDialogEmptyRect, 0, 0, 0, d, 0), d);
  DlgBeginUpdate(d);
  ASSERT_EQ(FormNestingLevel(), before + 1);
  DlgClose(d);
  EXPECT_EQ(FormNestingLevel(), before);

  DialogRecord* next = DlgNew();
  ASSERT_EQ(DlgOpen("Plain", &kDialogEmptyRect, 0, 0, 0, next, 0), next);
  DlgBeginUpdate(next);
  DlgEndUpdateLevel(next);
  EXPECT_EQ(FormNestingLevel(), before);
  EXPECT_EQ(next->updateLevel, -1);
  DlgClose(next);
}
