// Hierarchical list commands over a list shown by a form object in a real
// form window: methods build the list the object shows, change it and ask
// for a redraw; the list and the window's pixels follow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/lists/language_lists.h"
#include "forms/clicks/form_routing.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/lists/hlist.h"
#include "forms/lists/hlist_display.h"
#include "forms/loadvars/form_variables.h"
#include "forms/runtime/form_event_context.h"
#include "platform/tbx/controls.h"
#include "tests/commands/dispatch/library_method_fixture.h"
#include "tests/forms/form_window_fixture.h"

namespace {

// The form window fixture run by hand inside a method test.
class HListShownForm : public FormWindowTest {
 public:
  HListShownForm() : FormWindowTest(Rect{60, 40, 300, 340}) {}
  void TestBody() override {}
  void Start() { SetUp(); }
  void Stop() { TearDown(); }
  using FormWindowTest::Erase;
  using FormWindowTest::NewActive;
  using FormWindowTest::Pixel;
  using FormWindowTest::ShowLast;
  using FormWindowTest::window_;
  FormWindow* Form() { return &form_; }
};

class HListFormWindowTest : public LibraryMethodTest {
 protected:
  void SetUp() override {
    LibraryMethodTest::SetUp();
    form_.Start();
  }
  void TearDown() override {
    Run(Lines({"CLEAR HLIST(vTree)"}));
    form_.Stop();
    LibraryMethodTest::TearDown();
  }
  void RunOk(const std::vector<std::string>& lines) {
    Run(Lines(lines));
    ASSERT_EQ(LastRuntimeError, 0) << lines.back();
  }
  // Pixels that are not white in the band of a row (1-based) of the list.
  int32_t InkInRow(const HList* list, int16_t row) {
    int32_t ink = 0;
    const int32_t top = list->contentRect.top + (row - 1) * list->rowHeight;
    for (int32_t v = top + 1; v < top + list->rowHeight - 1; ++v)
      for (int32_t h = list->contentRect.left + 1; h < list->contentRect.right - 1; ++h)
        if (form_.Pixel(h, v) != 0xFFFFFF) ++ink;
    return ink;
  }
  void Draw(Handle object) {
    form_.Erase();
    DrawActiveObject(object, nullptr, false);
  }
  HListShownForm form_;
};

TEST_F(HListFormWindowTest, TheShownListFollowsTheMethodsChanges) {
  // The object's variable is a declared longint, as a form declares it.
  RunOk({"DECLARE LONGINT(vTree)", "vTree:=NEW HLIST", "vSub:=NEW HLIST", "HLIST APPEND ITEM(vSub;\"child\";21)",
         "HLIST APPEND ITEM(vTree;\"alpha\";1;vSub;1)", "HLIST APPEND ITEM(vTree;\"beta\";2)"});
  Handle object = form_.NewActive(kActiveHierarchicalList, Rect{20, 20, 122, 160}, "vTree");
  form_.ShowLast();
  TaggedValue reference;
  GetProcessVariable(P("vTree"), &reference);
  ASSERT_EQ(reference.tag, kTagLongint);
  HList* list = HListFromToken(uint32_t(ValueLongint(&reference)));
  ASSERT_NE(list, nullptr);
  list->fontNumber = 1;
  list->fontSize = 12;
  list->minRowHeight = 20;
  list->objectRect = ObjectHead(object)->rect;
  HListPrepareDisplay(list, 0, nullptr, nullptr, 0, nullptr);
  Draw(object);
  ASSERT_EQ(list->rowCount, 3);
  for (int16_t row = 1; row <= 3; ++row) EXPECT_GT(InkInRow(list, row), 0) << row;
  EXPECT_EQ(InkInRow(list, 4), 0);

  // Collapsing the first item through its sub-list argument and deleting
  // the second: one row is left, drawn once the method asks for a redraw.
  RunOk({"HLIST SET ITEM(vTree;1;\"alpha\";1;vSub;0)", "HLIST DELETE ITEM(vTree;2)", "vN:=COUNT HLIST ITEMS(vTree)",
         "REDRAW HLIST(vTree)"});
  EXPECT_EQ(Variable("vN"), 1);
  Draw(object);
  EXPECT_GT(InkInRow(list, 1), 0);
  EXPECT_EQ(InkInRow(list, 2), 0);
  EXPECT_EQ(InkInRow(list, 3), 0);
  // A stale reference in the variable draws nothing and is no list.
  const int32_t stale = ValueLongint(&reference);
  const HList shown = *list;
  RunOk({"vCopy:=vTree", "CLEAR HLIST(vTree)"});
  Draw(object);
  EXPECT_EQ(InkInRow(&shown, 1), 0);
  EXPECT_EQ(HListFromToken(uint32_t(stale)), nullptr);
  Run(Lines({"vN:=COUNT HLIST ITEMS(vCopy)"}));
  EXPECT_EQ(LastRuntimeError, kErrNoList);
  LastRuntimeError = 0;
  RunOk({"vTree:=NEW HLIST"});
}

// A method clears the list while the object still shows it: the object
// shows no list any more, a wheel over it scrolls nothing and does not
// reach the freed list, and the scroll bar the display made goes with it.
TEST_F(HListFormWindowTest, AListClearedWhileShownIsNoLongerTheObjects) {
  RunOk({"DECLARE LONGINT(vTree)", "vTree:=NEW HLIST", "HLIST APPEND ITEM(vTree;\"alpha\";1)",
         "HLIST APPEND ITEM(vTree;\"beta\";2)"});
  Handle object = form_.NewActive(kActiveHierarchicalList, Rect{20, 20, 122, 160}, "vTree");
  form_.ShowLast();
  // Shown outside a form's control list, the list keeps the bar it made.
  RebuildObjectList(nullptr, object);
  HList* list = ObjectShownList(object);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->scrollBar, nullptr);
  EXPECT_NE(FirstWindowControl(form_.window_), nullptr);

  RunOk({"CLEAR HLIST(vTree)"});
  EXPECT_EQ(ObjectShownList(object), nullptr);
  EXPECT_EQ(FirstWindowControl(form_.window_), nullptr);
  Point at{70, 90};
  SetCurrentPort(&form_.window_->port);
  LocalToGlobalPoint(&at);
  EventRecord wheel{};
  wheel.kind = kMouseWheelEvent;
  wheel.message = intptr_t(uint16_t(-2));
  wheel.point = at;
  FormEventContext context;
  InitFormEventContext(&context, form_.Form(), &wheel);
  FormWheel(&context);
  RunOk({"vTree:=NEW HLIST"});
}

}  // namespace
