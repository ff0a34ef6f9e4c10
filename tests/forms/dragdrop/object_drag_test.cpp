// Form objects in drags: the dragged object's description, the drop
// handler's answer at a point, the objects' own type sets, and whole drags
// played out with the mouse from a form object or a window to the drop
// record of the form window under the release.
#include "forms/dragdrop/object_drag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/drawing/active_object_fields.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_window.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/frames/vview.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/input_script.h"
#include "platform/ui/native_windows.h"
#include "tests/forms/dragdrop/drag_windows.h"
#include "tests/framework/core/object/framework_memory.h"

namespace object_drag_test {

// Only reinterprets the bytes, so the literal has to begin with its own length byte. The objects
// made here pass "\x00", a length of 0.
ConstStringPtr AsPString(const char* text) { return reinterpret_cast<ConstStringPtr>(text); }

// Trusts the length byte and copies that many characters, so it suits only strings whose length
// fits their buffer. The check on the damaged name therefore reads just the length byte.
std::string Text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// A drop handler that notes where it was asked.
class AskedTypes : public FormDragTypes {
 public:
  // The flags false, true are the reverse of the pair true, false that the tests pass for the set
  // on the giving side of a drag.
  AskedTypes() : FormDragTypes(nullptr, false, true, true, 0, false) {}
  // Keeps the point it was given and hands back whatever the test put in `answer`, so a test can
  // check both the coordinates going in and the verdict coming out.
  bool AcceptsDropAt(int32_t h, int32_t v) override {
    ++asked;
    askedH = h, askedV = v;
    return answer;
  }
  int32_t asked = 0;
  int32_t askedH = 0, askedV = 0;
  bool answer = true;
};

// The lambdas installed as drop handler lookups capture nothing, so they reach the current test's
// handler and its call count through these globals. SetUp renews both for each test.
AskedTypes* gAsked = nullptr;
int32_t gTypesAsked = 0;

// Gives each test one field object (table 2, field 7) and one active object named "<>List", and
// checks afterwards that neither handles nor framework memory were left behind. A test that makes
// further objects has to dispose of them itself.
class ObjectDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counted before any object exists, so TearDown can compare only after both chains are
    // disposed of.
    handles_ = LiveHandleCount();
    field_ = NewFieldObject(AsPString("\x00"));
    ObjectHead(field_)->rect = Rect{20, 20, 40, 60};
    ObjectAs<FieldObject>(field_)->tableNumber = 2;
    ObjectAs<FieldObject>(field_)->fieldNumber = 7;
    active_ = NewVariableObject(AsPString("\x00"));
    // Seven bytes: the length 6 and the six characters of "<>List", without the literal's closing
    // zero.
    std::memcpy(ActiveData(active_)->variableName, "\x06<>List", 7);
    ActiveData(active_)->interprocess = 1;
    gAsked = &asked_;
    gTypesAsked = 0;
    poolBefore_ = gMemPool->GetUsedBytes();
  }
  void TearDown() override {
    InstallObjectDragTypes(nullptr);
    InstallObjectDragTest(nullptr);
    // The type sets are dropped while their objects still exist and before the pool is compared.
    // This also runs for tests that gave no sets, so forgetting an absent one has to be harmless.
    ForgetObjectDragTypes(field_);
    ForgetObjectDragTypes(active_);
    EXPECT_EQ(gMemPool->GetUsedBytes(), poolBefore_) << "framework memory left in use";
    (void)DisposeObjectChain(field_, false);  // tear-down, after the checks
    (void)DisposeObjectChain(active_, false);
    EXPECT_EQ(LiveHandleCount(), handles_);
  }

  // Declared first, so it is constructed before `asked_` and destroyed after it.
  FrameworkMemory memory_;
  int64_t poolBefore_ = 0;
  int32_t handles_ = 0;
  Handle field_ = nullptr;
  Handle active_ = nullptr;
  AskedTypes asked_;
  FormWindow form_{};
};

TEST_F(ObjectDragTest, TheSourceDescribesItsObjectByKind) {
  FormDragTypes types(nullptr, true, false, true, 0, false);
  ObjectDropFrame fromActive(&form_, active_, &types);
  DescribeDragSource(&fromActive);
  const DragSourceDescription& a = fromActive.Description();
  EXPECT_EQ(a.object, active_);
  EXPECT_EQ(Text(a.variableName), "<>List");
  EXPECT_EQ(a.interprocess, 1);
  // An active object is identified by its variable name, so table and field stay 0. The field
  // below is the mirror case: an empty name, with table 2 and field 7.
  EXPECT_EQ(a.tableNumber, 0);
  EXPECT_EQ(a.fieldNumber, 0);

  ObjectDropFrame fromField(&form_, field_, &types);
  DescribeDragSource(&fromField);
  const DragSourceDescription& f = fromField.Description();
  EXPECT_EQ(f.object, field_);
  EXPECT_EQ(f.variableName[0], 0);
  EXPECT_EQ(f.tableNumber, 2);
  EXPECT_EQ(f.fieldNumber, 7);

  // A name longer than 31 characters in a damaged record is cut to 31.
  ActiveData(active_)->variableName[0] = 200;
  // The same frame is described a second time, so the call has to refill a description that
  // already holds "<>List".
  DescribeDragSource(&fromActive);
  EXPECT_EQ(fromActive.Description().variableName[0], 31);

  // A window source has no object: nothing is filled.
  WindowDragSource fromWindow(nullptr);
  // 99 is a marker. A 0 here could not tell an untouched description from one that had been
  // cleared.
  fromWindow.Description().tableNumber = 99;
  DescribeDragSource(&fromWindow);
  EXPECT_EQ(fromWindow.Description().tableNumber, 99);
  DescribeDragSource(nullptr);
  fromActive.Close();
  fromField.Close();
  fromWindow.Close();
}

// The drop handler is consulted only for objects that can hold one, and it sees the point measured
// from the object's top left corner, not from the form's.
TEST_F(ObjectDragTest, OnlyAFieldOrActiveObjectWithAHandlerIsAskedRelativeToItsCorner) {
  InstallObjectDragTypes([](Handle) -> FormDragTypes* {
    ++gTypesAsked;
    return gAsked;
  });
  Handle rect = NewShapeObject(kObjRect);
  Handle text = NewTextObject(kObjText);
  for (Handle still : {rect, text}) {
    // The rectangle contains the point (10, 10), so the refusal comes from the kind of object and
    // not from a miss.
    ObjectHead(still)->rect = Rect{0, 0, 100, 100};
    EXPECT_FALSE(ObjectAcceptsDrop(still, &form_, Point{10, 10}, 0));
  }
  EXPECT_EQ(gTypesAsked, 0);  // a static object asks nothing
  EXPECT_EQ(asked_.asked, 0);
  ASSERT_EQ(0, DisposeObjectChain(rect, false));
  ASSERT_EQ(0, DisposeObjectChain(text, false));

  // A Point is written v first, then h: this is v 35, h 50, inside the field's rectangle. The
  // closing 1 comes back as `copyRefused`.
  EXPECT_TRUE(ObjectAcceptsDrop(field_, &form_, Point{35, 50}, 1));
  EXPECT_EQ(asked_.askedH, 30);  // 50 - left 20
  EXPECT_EQ(asked_.askedV, 15);  // 35 - top 20
  EXPECT_EQ(DropContext().targetObject, field_);
  EXPECT_EQ(DropContext().targetWindow, &form_);
  EXPECT_EQ(DropContext().copyRefused, 1);

  asked_.answer = false;
  // Top 5 and left 8, so the point v 6, h 9 lies 1 from each edge.
  ObjectHead(active_)->rect = Rect{5, 8, 30, 90};
  EXPECT_FALSE(ObjectAcceptsDrop(active_, &form_, Point{6, 9}, 0));
  EXPECT_EQ(asked_.askedH, 1);
  EXPECT_EQ(asked_.askedV, 1);
  // The context names the object that was asked even though it refused, and `copyRefused` falls
  // back to 0 instead of keeping the 1 of the previous call.
  EXPECT_EQ(DropContext().targetObject, active_);
  EXPECT_EQ(DropContext().copyRefused, 0);

  // Without a handler nothing takes a drop.
  InstallObjectDragTypes(nullptr);
  EXPECT_FALSE(ObjectAcceptsDrop(field_, &form_, Point{35, 50}, 0));
  EXPECT_FALSE(ObjectAcceptsDrop(nullptr, &form_, Point{35, 50}, 0));
}

TEST_F(ObjectDragTest, TrackingAsksTheDropHandlerAtThePointInTheForm) {
  InstallObjectDragTypes([](Handle) -> FormDragTypes* { return gAsked; });
  FormDragTypes giver(nullptr, true, false, true, 0, false);
  // No drag runs here, so the giving side is entered by hand in the record of process 0.
  ProcessDragInfo(0)->sourceTypes = &giver;
  form_.objects = field_;
  form_.scrollV = 5;  // the field shows 5 pixels higher than it lies in the form
  {
    // The inner block ends the targets' life before the drag record is forgotten.
    FormDropTargets targets;
    asked_.answer = false;
    // The point lies on the field once scrolling is counted, yet the result is null because the
    // handler refuses. Changing only the answer to true makes the same point a target.
    EXPECT_EQ(targets.FindTargetAt(&form_, Point{25, 30}, 0), nullptr);
    EXPECT_EQ(asked_.asked, 1);
    EXPECT_EQ(asked_.askedV, 10);  // 25 + 5 - top 20
    // 30 - left 20. The form is not scrolled sideways, so nothing is added.
    EXPECT_EQ(asked_.askedH, 10);
    EXPECT_EQ(DropContext().targetObject, field_);
    asked_.answer = true;
    EXPECT_NE(targets.FindTargetAt(&form_, Point{25, 30}, 0), nullptr);
  }
  // `giver` is a local, so the record pointing to it has to go before the test returns.
  ForgetProcessDragInfo(0);
}

// Follows one set through giving, replacing and removing, then checks that clearing a form reaches
// its objects and no others.
TEST_F(ObjectDragTest, AnObjectsOwnTypeSetsAreItsDropHandlerAndItsDragTest) {
  InstallFormObjectDragTypes();
  EXPECT_FALSE(CanDragObject(field_, &form_, Point{25, 25}, 0));  // none given yet
  FormDragTypes* types = GiveObjectDragTypes(field_, true, false);
  ASSERT_NE(types, nullptr);
  EXPECT_EQ(ObjectDropHandler(field_), types);
  EXPECT_TRUE(CanDragObject(field_, &form_, Point{25, 25}, 0));
  EXPECT_FALSE(ObjectAcceptsDrop(field_, &form_, Point{25, 25}, 0));  // it takes no drops

  // Given again it is replaced; with neither flag it goes.
  ASSERT_NE(GiveObjectDragTypes(field_, false, true), nullptr);
  EXPECT_FALSE(CanDragObject(field_, &form_, Point{25, 25}, 0));
  EXPECT_TRUE(ObjectAcceptsDrop(field_, &form_, Point{25, 25}, 0));
  EXPECT_EQ(GiveObjectDragTypes(field_, false, false), nullptr);
  EXPECT_EQ(ObjectDropHandler(field_), nullptr);

  // Only field and active objects take one.
  Handle rect = NewShapeObject(kObjRect);
  EXPECT_EQ(GiveObjectDragTypes(rect, true, true), nullptr);
  ASSERT_EQ(0, DisposeObjectChain(rect, false));

  // A form window's objects lose theirs with it, on every page.
  Handle header = NewFormHeader(2);
  Handle other = NewFieldObject(AsPString("\x00"));
  // `other` hangs only from page 2 of the header, while `active_` is in the window's own object
  // list. Clearing the form has to follow both paths.
  ObjectAs<FormHeader>(header)->pages[2].first = BitsFromHandle(other);
  ObjectAs<FormHeader>(header)->pages[2].last = BitsFromHandle(other);
  form_.formHeader = header;
  form_.objects = active_;
  ASSERT_NE(GiveObjectDragTypes(active_, true, true), nullptr);
  ASSERT_NE(GiveObjectDragTypes(other, true, true), nullptr);
  ASSERT_NE(GiveObjectDragTypes(field_, true, true), nullptr);
  ForgetFormDragTypes(&form_);
  EXPECT_EQ(ObjectDropHandler(active_), nullptr);
  EXPECT_EQ(ObjectDropHandler(other), nullptr);
  EXPECT_NE(ObjectDropHandler(field_), nullptr);  // not the form's
  // Unhooks `other` from the page first, so that disposing of the header cannot reach it. It is
  // then disposed of exactly once, by its own call.
  ObjectAs<FormHeader>(header)->pages[2].first = 0;
  ObjectAs<FormHeader>(header)->pages[2].last = 0;
  ASSERT_EQ(0, DisposeObjectChain(header, true));
  ASSERT_EQ(0, DisposeObjectChain(other, false));
}

TEST_F(ObjectDragTest, TheDraggerKeepsTheCallersOptionsWord) {
  FormDragger dragger(nullptr, VMouseEvent(1, 1, 0, false, false, false, false, false, 1, 0), nullptr);
  EXPECT_EQ(dragger.OptionsWord(), 0);
  SetDragOptions(&dragger, 0xB00F);
  // The top bit of the word is set: 0xB00F is 45071, but read as a signed 16-bit number it would
  // be -20465 and the comparison would fail.
  EXPECT_EQ(dragger.OptionsWord(), 0xB00F);
  SetDragOptions(nullptr, 1);
  EXPECT_EQ(dragger.WindowUnderMouse(), nullptr);  // not tracked
}

// Drags played out over real windows: forms A and B, and a plain window C
// owned by process 5, whose form window is C's form.
FormWindow* gFormA = nullptr;
FormWindow* gFormB = nullptr;
WindowPtr gPlain = nullptr;
// The process number the shell hook reports. It decides whose run state is addressed, and the
// drags themselves run as process 3.
int16_t gProcess = 3;

// Adds real windows and scripted mouse input to the base fixture. `field_` in form A can only be
// dragged and `target_` in form B can only take drops, so each drag has one possible giver and one
// possible taker.
class PlayedDrag : public ObjectDragTest {
 protected:
  void SetUp() override {
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    // The emulation is started first, so whatever handles it holds are already in the base
    // fixture's count. TearDown mirrors this by comparing before it stops the emulation.
    ObjectDragTest::SetUp();
    handlesBefore_ = handles_;
    // The three windows do not overlap: A spans h 40 to 200, B h 300 to 460, and the plain one
    // starts at v 220, below both. A release point therefore falls in one window at most.
    formA_.window = NewDragWindow(Rect{60, 40, 160, 200});
    formB_.window = NewDragWindow(Rect{60, 300, 160, 460});
    gPlain = NewDragWindow(Rect{220, 40, 320, 200});
    target_ = NewFieldObject(AsPString("\x00"));
    ObjectHead(target_)->rect = Rect{20, 20, 40, 60};
    formA_.objects = field_;
    formB_.objects = target_;
    gFormA = &formA_;
    gFormB = &formB_;
    FormShellHooks shell{};
    shell.processNumber = [] { return gProcess; };
    InstallFormShellHooks(&shell);
    // The run state belongs to the current process, so the number becomes 5 just long enough to
    // enter form C as that process's form window.
    gProcess = 5;
    CurrentFormRunState()->currentFormWindow = &formC_;
    gProcess = 3;
    FormDragHooks drag{};
    // Answers null for the plain window, which is what sends an object's drag to the owner's form
    // window.
    drag.formWindowOf = [](WindowPtr w) -> FormWindow* {
      return w == gFormA->window ? gFormA : w == gFormB->window ? gFormB : nullptr;
    };
    drag.windowOwner = [](WindowPtr w) { return int16_t(w == gPlain ? 5 : 3); };
    InstallFormDragHooks(&drag);
    InstallFormObjectDragTypes();
    poolBefore_ = gMemPool->GetUsedBytes();  // the type sets go before it is compared
    GiveObjectDragTypes(field_, true, false);
    GiveObjectDragTypes(target_, false, true);
  }
  void TearDown() override {
    ForgetObjectDragTypes(target_);
    InstallFormDragHooks(nullptr);
    // Process 5's run state still points to `formC_`, a member of this fixture.
    ResetFormRunState(5);
    InstallFormShellHooks(nullptr);
    ForgetProcessDragInfo(3);
    ForgetDropReport(&formA_);
    ForgetDropReport(&formB_);
    (void)DisposeObjectChain(target_, false);  // tear-down, after the checks
    for (WindowPtr w : {formA_.window, formB_.window, gPlain}) DisposeWindowRecord(w);
    // Compares handle counts taken before the windows and `target_` existed, so both have to be
    // gone by now.
    ObjectDragTest::TearDown();
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }
  // Press at `from`, move past the start distance, release at `to` (global).
  static void Script(InputScript* script, Point from, Point to) {
    // The script works in screen coordinates while the tests think in global ones, so both ends
    // are converted here.
    const win::POINT a = GlobalToScreen(from), b = GlobalToScreen(to);
    script->Press(a.x, a.y);
    script->MoveTo(a.x + 2, a.y);
    script->MoveTo(a.x + 12, a.y + 3);
    script->MoveTo(b.x, b.y);
    script->Release(b.x, b.y);
  }
  // `at` is global, the same point the script presses at.
  static EventRecord MouseDown(Point at) { return EventRecord{kMouseDown, 0, 0, at, 0}; }

  FormWindow formA_{};
  FormWindow formB_{};
  FormWindow formC_{};
  Handle target_ = nullptr;
  int32_t handlesBefore_ = 0;
};

TEST_F(PlayedDrag, AFormObjectDroppedOnAnotherFormsObjectAnswersThatFormsDropRecord) {
  // v 25, h 30 is inside `field_`, and the release at v 30, h 40 is inside `target_`; both
  // rectangles run from 20 to 40 down and 20 to 60 across.
  const Point from = ScreenPoint(formA_.window, 25, 30);
  InputScript script;
  Script(&script, from, ScreenPoint(formB_.window, 30, 40));
  FormDropRecord* record = DragFormObject(field_, &formA_, MouseDown(from), 7);
  EXPECT_EQ(record, &formB_.dropRecord);
  EXPECT_EQ(formB_.dropRecord.dropPending, 1);
  EXPECT_EQ(formB_.dropRecord.dropObject, target_);
  const DragInfo* report = DropReportOf(&formB_);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->sourceObject, field_);
  EXPECT_EQ(report->sourceForm, &formA_);
  EXPECT_EQ(report->dropPoint.v, 30);  // in B's window
  EXPECT_EQ(report->dropPoint.h, 40);
  // The giving form's own record stays untouched; the drop is noted only where it landed.
  EXPECT_EQ(formA_.dropRecord.dropPending, 0);
}

// The returned record depends on the window under the release and on the kind of source: only an
// object's drag falls back to the form window of the window's owner.
TEST_F(PlayedDrag, TheWindowUnderTheReleaseDecidesTheAnswer) {
  struct Case {
    const char* name;
    bool fromWindow;  // DragFromWindow from the plain window
    int32_t to;       // 0 outside every window, 1 the plain window, 2 form B's empty part
    FormWindow* expected;
  };
  const Case cases[] = {
      {"an object dropped outside every window", false, 0, nullptr},
      {"an object over a window without a form: its owner's form window", false, 1, &formC_},
      {"an object over a form away from its objects", false, 2, &formB_},
      {"a window's drag outside every window", true, 0, nullptr},
      {"a window's drag over a window without a form: no fallback", true, 1, nullptr},
      {"a window's drag over a form", true, 2, &formB_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Form B's point, v 80, h 120, is within its window of 100 by 160 but below `target_`, which
    // ends at v 40.
    const Point to = c.to == 0   ? ScreenToGlobal(win::POINT{900, 600})
                     : c.to == 1 ? ScreenPoint(gPlain, 50, 100)
                                 : ScreenPoint(formB_.window, 80, 120);
    WindowPtr fromWindow = c.fromWindow ? gPlain : formA_.window;
    const Point from = ScreenPoint(fromWindow, 25, 30);
    InputScript script;
    Script(&script, from, to);
    FormDropRecord* record = nullptr;
    if (c.fromWindow) {
      // The plain window's content as a framework view.
      const win::POINT corner = GlobalToScreen(ScreenPoint(gPlain, 0, 0));
      const VRect screen(0, 0, 32767, 32767);
      // The last two numbers are the window's size: 200 - 40 = 160 across and 320 - 220 = 100
      // down. The corner is in screen coordinates because the root view starts at 0, 0 of the
      // screen.
      const VRect content(corner.x, corner.y, 160, 100);
      auto* root = new VView(nullptr, &screen);
      auto* view = new VView(root, &content);
      record = DragFromWindow(gPlain, view, MouseDown(from), 0);
      root->Close();
      delete root;
    } else {
      record = DragFormObject(field_, &formA_, MouseDown(from), 0);
    }
    EXPECT_EQ(record, c.expected ? &c.expected->dropRecord : nullptr);
    // A record can come back without any object having taken the drop, so a caller has to look at
    // `dropPending` and not just at a non-null result.
    EXPECT_EQ(formB_.dropRecord.dropPending, 0);  // no object took it
  }
}

TEST_F(PlayedDrag, AWindowsDragDroppedOnAFormObjectIsReportedWithoutASourceObject) {
  const Point from = ScreenPoint(gPlain, 25, 30);
  InputScript script;
  Script(&script, from, ScreenPoint(formB_.window, 30, 40));
  const win::POINT corner = GlobalToScreen(ScreenPoint(gPlain, 0, 0));
  const VRect screen(0, 0, 32767, 32767);
  const VRect content(corner.x, corner.y, 160, 100);
  auto* root = new VView(nullptr, &screen);
  auto* view = new VView(root, &content);
  FormDropRecord* record = DragFromWindow(gPlain, view, MouseDown(from), 0);
  root->Close();
  delete root;
  EXPECT_EQ(record, &formB_.dropRecord);
  EXPECT_EQ(formB_.dropRecord.dropObject, target_);
  const DragInfo* report = DropReportOf(&formB_);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->sourceObject, nullptr);
  // The process that ran the drag, not 5, the owner of the plain window it started from.
  EXPECT_EQ(report->sourceProcess, 3);
}

TEST_F(PlayedDrag, AWindowsContentStandsForItsViewWhenItHasNone) {
  const Point from = ScreenPoint(gPlain, 25, 30);
  InputScript script;
  Script(&script, from, ScreenPoint(formB_.window, 30, 40));
  // Same press and release as in the test above, but without a view from the caller; the answer
  // has to be the same record.
  EXPECT_EQ(DragFromWindowContent(gPlain, MouseDown(from), 0), &formB_.dropRecord);
  const DragInfo* report = DropReportOf(&formB_);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->sourceObject, nullptr);
  EXPECT_EQ(report->dropPoint.v, 30);  // the content's own coordinates carried over
  EXPECT_EQ(report->dropPoint.h, 40);
  // A bare record that was never opened as a window. It gives null, as does a null window.
  WindowRecord notListed{};
  EXPECT_EQ(DragFromWindowContent(&notListed, MouseDown(from), 0), nullptr);
  EXPECT_EQ(DragFromWindowContent(nullptr, MouseDown(from), 0), nullptr);
}

}  // namespace object_drag_test
