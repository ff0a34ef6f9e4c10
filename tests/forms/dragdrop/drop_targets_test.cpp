// Drop targets under the mouse of real windows: the target found by native
// window and screen point (form objects and package windows), the frame the
// drop frames of one window share, the highlighting by the drag options, the
// remembered target process, and the object's own say through event 21.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "forms/dragdrop/form_drag.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "framework/core/views/vmouse_event.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/input_script.h"
#include "framework/views/frames/vview.h"
#include "platform/ui/native_windows.h"
#include "tests/forms/dragdrop/drag_windows.h"
#include "tests/forms/runtime/form_run_fixture.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

// Runs drop targets against two window records in an emulated toolbox: a form window holding one
// field, and a package window. The stub hooks capture nothing, so they take their answers from
// file-level globals and leave their traces there, and SetUp puts most of those back before a test
// starts. A test gets frames from FormDropTargets, or drives a FormDragger, and then reads the
// frame, the window's changed pixels or the drop report kept for a form or window. The last test
// stands apart: it uses the form run fixture and lets an object's method accept or refuse the
// drag.
ConstStringPtr AsPString(const char* text) { return reinterpret_cast<ConstStringPtr>(text); }

FormWindow* gForm = nullptr;
WindowPtr gPackage = nullptr;
Handle gArea = nullptr;
VDropSite* gPackageTypes = nullptr;
// Handed back by the areaReplyWord stub once an area has been sent an event. 0 counts as no answer
// and leaves the decision to the type sets, while kDragReplyNO refuses.
uint16_t gAreaReply = 0;
uint8_t gOptions = 0;
std::vector<int16_t> gDropAreaEvents;
int32_t gActing = 0;  // acting as a window's process, nested depth
// Windows passed to actAsWindowProcess, oldest first, so back() tells whose process was acted for
// last.
std::vector<WindowPtr> gActedFor;

// Rects are top, left, bottom, right. The form window's content starts on the screen at v 60, h 40
// and the package window's at v 60, h 300, so they lie side by side without overlapping. The
// field's local {20, 20, 40, 60} therefore shows at {80, 60, 100, 100} on the screen.
class DropTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    // Counted after the toolbox has started and before the windows and objects are made, so its
    // own handles stay out of the leak check in TearDown.
    handles_ = LiveHandleCount();
    form_.window = NewDragWindow(Rect{60, 40, 160, 200});
    gPackage = NewDragWindow(Rect{60, 300, 160, 460});
    field_ = NewFieldObject(AsPString("\x00"));
    ObjectHead(field_)->rect = Rect{20, 20, 40, 60};
    ObjectAs<FieldObject>(field_)->tableNumber = 2;
    ObjectAs<FieldObject>(field_)->fieldNumber = 3;
    form_.objects = field_;
    form_.tableNumber = 2;
    gArea = NewPackageWindowArea(AsPString("\x04" "Area"), 12);
    gForm = &form_;
    gPackageTypes = &packageTypes_;
    gAreaReply = 0;
    gOptions = 0;
    gDropAreaEvents.clear();
    gActing = 0;
    gActedFor.clear();

    FormShellHooks shell{};
    // The dragging process is 3 throughout this fixture. That is why the searches pass 3 and the
    // block of process 3 is the one filled in and forgotten.
    shell.processNumber = [] { return int16_t(3); };
    // Only the form's own window has a form. For the package window this answers null, which
    // leaves it to the packageWindow hook below.
    shell.formWindowOfWindow = [](WindowPtr w) { return w == gForm->window ? gForm : nullptr; };
    shell.sendAreaEvent = [](Handle, int16_t event, const void*) -> intptr_t {
      gDropAreaEvents.push_back(event);
      return 0;
    };
    shell.areaReplyWord = [] { return gAreaReply; };
    InstallFormShellHooks(&shell);
    FormDragHooks drag{};
    // Pairs with stopActing. The depth goes up here and down there, so a path that switches
    // process and returns without switching back leaves gActing above 0 and fails TearDown.
    drag.actAsWindowProcess = [](WindowPtr w) {
      ++gActing;
      gActedFor.push_back(w);
      return true;
    };
    drag.stopActing = [] { --gActing; };
    // 9 and 5 both differ from the dragging process 3, so a report that mixes up the window's
    // owner and the dragger shows.
    drag.windowProcess = [](WindowPtr w) { return int16_t(w == gPackage ? 9 : 5); };
    // Answers false and leaves *out alone for other windows. The 77 is an arbitrary key that must
    // come back as the frame's drag value and as the report's targetValue.
    drag.packageWindow = [](WindowPtr w, PackageDropWindow* out) {
      if (w != gPackage) return false;
      *out = PackageDropWindow{77, gArea, gPackageTypes};
      return true;
    };
    drag.dragOptions = [] { return gOptions; };
    InstallFormDragHooks(&drag);
    // The same set is answered for whatever object is asked about, which is enough here because
    // the form holds a single field.
    InstallObjectDragTypes([](Handle) -> FormDragTypes* { return gFieldTypes; });
    gFieldTypes = &fieldTypes_;
    // Lets a search for process 3 find a giving set to match against, even in tests that never
    // start a drag.
    ProcessDragInfo(3)->sourceTypes = &giver_;
    // Taken last, so that what the set-up itself uses from the framework pool is not counted
    // against the test.
    poolBefore_ = gMemPool->GetUsedBytes();
  }
  void TearDown() override {
    // Checked before anything is released here, so frames, draggers and views must already be gone
    // when the test body ends.
    EXPECT_EQ(gMemPool->GetUsedBytes(), poolBefore_) << "framework memory left in use";
    EXPECT_EQ(gActing, 0) << "every switch to a window's process is undone";
    InstallObjectDragTypes(nullptr);
    InstallFormDragHooks(nullptr);
    InstallFormShellHooks(nullptr);
    // The drag block and the reports outlive the frames and draggers that filled them. They are
    // forgotten while the form and window they are kept under still exist.
    ForgetProcessDragInfo(3);
    ForgetDropReport(&form_);
    ForgetWindowDropReport(gPackage);
    (void)DisposeObjectChain(field_, false);  // tear-down, after the checks
    (void)DisposeObjectChain(gArea, false);
    DisposeWindowRecord(form_.window);
    DisposeWindowRecord(gPackage);
    // Comes after the objects and windows are disposed of, and before the emulation stops, since
    // the count must be back at the value taken in SetUp.
    EXPECT_EQ(LiveHandleCount(), handles_);
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }

  // Copies the form window's pixels row by row from the top, so pixel (h, v) lands at v * width +
  // h. With a width of 160, h 17 and v 18 is entry 18 * 160 + 17 = 2897.
  std::vector<uint32_t> Snapshot() const {
    const gfx::Surface& s = *PortSurface(&form_.window->port);
    std::vector<uint32_t> pixels;
    for (int32_t v = 0; v < s.Height(); ++v)
      for (int32_t h = 0; h < s.Width(); ++h) pixels.push_back(s.PixelAt(h, v));
    return pixels;
  }
  // Whether any pixel in r (local) changed since `before`.
  bool Changed(const std::vector<uint32_t>& before, const Rect& r) const {
    // Uses the index layout of Snapshot, so the surface must still have the size it had then. The
    // bottom and right edges are left out, and r has to lie inside the surface because the index
    // into the snapshot is not checked.
    const gfx::Surface& s = *PortSurface(&form_.window->port);
    for (int32_t v = r.top; v < r.bottom; ++v)
      for (int32_t h = r.left; h < r.right; ++h)
        if (s.PixelAt(h, v) != before[size_t(v) * size_t(s.Width()) + size_t(h)]) return true;
    return false;
  }

  // Read by the InstallObjectDragTypes stub. It is static because that stub has no access to the
  // fixture object.
  static inline FormDragTypes* gFieldTypes = nullptr;
  FrameworkMemory memory_;
  int64_t poolBefore_ = 0;
  int32_t handles_ = 0;
  FormWindow form_{};
  Handle field_ = nullptr;
  // The second argument says whether the set gives drags and the third whether it takes them. This
  // one only gives, and the two below only take, so a match works in one direction.
  FormDragTypes giver_{nullptr, true, false, true, 0, false};
  FormDragTypes fieldTypes_{nullptr, false, true, true, 0, false};
  FormDragTypes packageTypes_{nullptr, false, true, true, 0, false};
};

TEST_F(DropTargets, TheTargetUnderAScreenPointOfANativeWindow) {
  FormDropTargets targets;
  const win::HWND formNative = NativeWindowHandle(form_.window);
  const win::HWND packageNative = NativeWindowHandle(gPackage);

  // Local v 25, h 30 is inside the field and becomes v 85, h 70 on the screen. ScreenPoint takes v
  // before h, as Point does.
  FormDropFrame* onField = targets.FindTargetAt(formNative, ScreenPoint(form_.window, 25, 30), 0, 3);
  ASSERT_NE(dynamic_cast<ObjectDropFrame*>(onField), nullptr);
  EXPECT_EQ(static_cast<ObjectDropFrame*>(onField)->GetObject(), field_);
  // The frame made before answers again at a point it holds.
  EXPECT_EQ(targets.FindTargetAt(formNative, ScreenPoint(form_.window, 35, 55), 0, 3), onField);
  // v 80, h 100 is still within the window's 100 by 160 content but outside the field, so this is
  // a miss on objects and not on the window.
  EXPECT_EQ(targets.FindTargetAt(formNative, ScreenPoint(form_.window, 80, 100), 0, 3), nullptr);  // no object there
  EXPECT_EQ(targets.FindTargetAt(nullptr, ScreenPoint(form_.window, 25, 30), 0, 3), nullptr);      // no window

  FormDropFrame* onPackage = targets.FindTargetAt(packageNative, ScreenPoint(gPackage, 10, 10), 0, 3);
  ASSERT_NE(dynamic_cast<PackageWindowDropFrame*>(onPackage), nullptr);
  EXPECT_EQ(onPackage->GetDragValue(), 77);  // the window's key
  // One event 80 went to the package's area during the search. The area gave no answer, so the
  // matching type sets let the frame through.
  EXPECT_EQ(gDropAreaEvents, std::vector<int16_t>{80});
  EXPECT_EQ(gActedFor.back(), gPackage);  // asked as the window's process

  // The drop frames of one window share its frame, which goes with the last.
  FormDropTargets more;
  // A separate FormDropTargets makes its own drop frame for the same field, which shows that the
  // window frame is shared by window and not by target set.
  FormDropFrame* second = more.FrameFor(&form_, field_, &fieldTypes_);
  ASSERT_NE(onField->GetWindowFrame(), nullptr);
  EXPECT_EQ(second->GetWindowFrame(), onField->GetWindowFrame());
  EXPECT_NE(onPackage->GetWindowFrame(), onField->GetWindowFrame());
  EXPECT_EQ(SharedWindowFrame(form_.window), onField->GetWindowFrame());
  // The drag's frame search goes to that frame while it lives.
  DropForwarder forwarder;
  EXPECT_NE(forwarder.FindFrameAt(formNative, VPoint(30, 25)), nullptr);
  EXPECT_EQ(forwarder.FindFrameAt(nullptr, VPoint(30, 25)), nullptr);

  // The program's answer for the window's form window holds over the forms' own.
  FormDragHooks drag = FormDrag();
  // drag began as a copy of the installed hooks, so the other stubs stay in place. A null answer
  // from this hook is final: the shell's formWindowOfWindow, which would have found the form, does
  // not get its turn.
  drag.formWindowOf = [](WindowPtr) -> FormWindow* { return nullptr; };
  InstallFormDragHooks(&drag);
  // A new set is needed because targets already holds a frame at this point and could answer with
  // it.
  FormDropTargets fresh;
  EXPECT_EQ(fresh.FindTargetAt(formNative, ScreenPoint(form_.window, 25, 30), 0, 3), nullptr);
}

// The area's NO wins over matching types, and with no answer the package's own set must take form
// drags. Each case is looked up twice, because the second search meets what the first one left
// behind.
TEST_F(DropTargets, APackageWindowAnswersNoOrTakesNoFormDrags) {
  struct Case {
    const char* name;
    uint16_t reply;
    bool typesTaken;
    bool found;
  } const cases[] = {
      {"no answer: the types decide", 0, true, true},
      {"NO refuses", kDragReplyNO, true, false},
      {"a set that takes nothing", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives nothing and takes nothing. It is declared before targets, so it is still there when
    // the frames that may refer to it are destroyed.
    FormDragTypes deaf(nullptr, false, false, true, 0, false);
    gPackageTypes = c.typesTaken ? static_cast<VDropSite*>(&packageTypes_) : &deaf;
    gAreaReply = c.reply;
    FormDropTargets targets;
    EXPECT_EQ(targets.FindTargetAt(NativeWindowHandle(gPackage), ScreenPoint(gPackage, 10, 10), 0, 3) != nullptr,
              c.found);
    // Looking again at the same window finds the frame made before, with the same answer.
    EXPECT_EQ(targets.FindTargetAt(NativeWindowHandle(gPackage), ScreenPoint(gPackage, 20, 20), 0, 3) != nullptr,
              c.found);
  }
}

TEST_F(DropTargets, ADropOnAPackageWindowIsReportedUnderItAndRemembersItsProcess) {
  FormDropTargets targets;
  // Built on the stack with the giving set. It is declared before the dragger, so it outlives the
  // dragger that points to it.
  ObjectDropFrame source(&form_, field_, &giver_);
  FormDragger dragger(nullptr, VMouseEvent(40, 30, 0, false, false, false, false, false, 1, 0), &source);
  dragger.BeginDrag(nullptr);
  // The outline that follows the mouse is the object's, shifted by the scroll.
  EXPECT_EQ(dragger.Outline().top, 20);
  EXPECT_EQ(dragger.Outline().right, 60);
  // 8 pixels is past the start distance, and DropOn refuses until a drag has started.
  dragger.TrackMouse(8, 0);
  FormDropFrame* target = targets.FindTargetAt(NativeWindowHandle(gPackage), ScreenPoint(gPackage, 10, 10), 0, 3);
  ASSERT_NE(target, nullptr);
  // The first point is the drop in the window's own coordinates, the second where its content
  // starts on the screen: v 60, h 300. Together they give the screen point v 70, h 310.
  ASSERT_TRUE(dragger.DropOn(target, Point{10, 10}, Point{60, 300}));
  EXPECT_EQ(dragger.TargetWindow(), gPackage);
  EXPECT_EQ(dragger.TargetProcess(), 9);  // the window's owner, not the dragging process
  const DragInfo* report = WindowDropReportOf(gPackage);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->header, 1);
  // A package window has no form object to name, so the receiver is told apart by the key in
  // targetValue instead.
  EXPECT_EQ(report->targetObject, nullptr);
  EXPECT_EQ(report->sourceObject, field_);
  EXPECT_EQ(report->targetValue, 77);
  EXPECT_EQ(report->draggingProcess, 3);
  // The report is kept under the window alone. The form the drag came from must not look as if it
  // had received a drop.
  EXPECT_EQ(DropReportOf(&form_), nullptr);
}

// Value 1 asks for the outline and value 2 for the paint, so 3 gives both. 0 chooses neither but
// still gets the outline, so a target is not left without feedback.
TEST_F(DropTargets, TheDragOptionsChooseTheOutlineAndThePaint) {
  struct Case {
    uint8_t options;
    bool outlined;
    bool painted;
  } const cases[] = {{0, true, false}, {1, true, false}, {2, false, true}, {3, true, true}};
  const Rect object{20, 20, 40, 60};
  const Rect ring{17, 17, 20, 63};     // the top edge of the outline, 3 pixels out
  const Rect inside{24, 24, 36, 56};  // away from every edge
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "options " << int(c.options));
    gOptions = c.options;
    // A new set in each pass, so the frame starts without a highlight from the options before.
    FormDropTargets targets;
    FormDropFrame* frame = targets.FrameFor(&form_, field_, &fieldTypes_);
    const std::vector<uint32_t> before = Snapshot();
    // Type 0 puts the highlight on. The snapshot has to be taken just before it, as both checks
    // below compare against the plain window.
    frame->TrackDragOver(0, Point{25, 30});
    EXPECT_EQ(Changed(before, ring), c.outlined);
    EXPECT_EQ(Changed(before, inside), c.painted);
    EXPECT_EQ(frame->CurrentElement(), kNoElement);
    // Given in screen coordinates: top 20 + 60 = 80 and left 20 + 40 = 60.
    const Rect screen = frame->TargetRegion();
    EXPECT_EQ(screen.top - object.top, 60);  // the object on the screen
    EXPECT_EQ(screen.left - object.left, 40);
    // Drawing again (type 1) takes it off: exclusive-or.
    frame->TrackDragOver(1, Point{25, 30});
    EXPECT_FALSE(Changed(before, Rect{0, 0, 100, 160}));
  }
  // Type 2 updates only.
  FormDropTargets targets;
  FormDropFrame* frame = targets.FrameFor(&form_, field_, &fieldTypes_);
  const std::vector<uint32_t> before = Snapshot();
  frame->TrackDragOver(2, Point{25, 30});
  EXPECT_FALSE(Changed(before, Rect{0, 0, 100, 160}));
  EXPECT_EQ(frame->CurrentElement(), kNoElement);
  // Even the type 2 call, which draws nothing, was made as the process of the form's window.
  EXPECT_EQ(gActedFor.back(), form_.window);
}

// The highlight is drawn by exclusive-or, so each draw must be matched by exactly one more to
// remove it. These moves check that the dragger keeps that count right on staying, leaving and
// ending.
TEST_F(DropTargets, MovingTheMouseKeepsOneHighlightAndLeavingTakesItOff) {
  gOptions = 1;
  FormDropTargets targets;
  ObjectDropFrame source(&form_, field_, &giver_);
  FormDropFrame* target = targets.FrameFor(&form_, field_, &fieldTypes_);
  FormDragger dragger(nullptr, VMouseEvent(40, 30, 0, false, false, false, false, false, 1, 0), &source);
  dragger.TrackMouse(9, 0);
  // Taken once the drag is under way and before a target is highlighted, so later differences come
  // from the highlight alone.
  const std::vector<uint32_t> before = Snapshot();
  const Rect ring{17, 17, 20, 63};
  dragger.TrackOver(target, Point{25, 30});
  // A dragger that drew again on this move would erase the outline, and the ring check below would
  // fail.
  dragger.TrackOver(target, Point{26, 31});  // still over it: still outlined
  EXPECT_TRUE(Changed(before, ring));
  dragger.TrackOver(nullptr, Point{0, 0});  // left it
  EXPECT_FALSE(Changed(before, Rect{0, 0, 100, 160}));
  dragger.TrackOver(target, Point{25, 30});
  // Ends with the highlight still on, so the dragger has to remember the target it last drew on
  // and undo it.
  dragger.EndDrag(nullptr, nullptr);  // the drop takes the highlight off too
  EXPECT_FALSE(Changed(before, Rect{0, 0, 100, 160}));
}

// Plays a whole gesture through Track, from v 85, h 70 in the form window to v 70, h 312 in the
// package window. The earlier tests hand the target to the dragger, while here it must be found
// from the point of the release.
TEST_F(DropTargets, ADragPlayedOutIsReportedUnderTheWindowOfTheRelease) {
  const Point from = ScreenPoint(form_.window, 25, 30);
  const Point to = ScreenPoint(gPackage, 10, 12);
  InputScript script;
  script.Press(from.h, from.v);
  // 3 pixels is under the start distance of 5, and the 20 of the next move is over it, so the drag
  // begins while still in the form window.
  script.MoveTo(from.h + 3, from.v);  // not yet a drag
  script.MoveTo(from.h + 20, from.v);
  script.MoveTo(to.h, to.v);
  script.Release(to.h, to.v);
  const VRect screen(0, 0, 1280, 1024);
  auto* view = new VView(nullptr, &screen);  // stands for the screen: its points are screen points
  ObjectDropFrame source(&form_, field_, &giver_);
  {
    // The inner block destroys the dragger before the view it tracks in is closed and deleted. The
    // report is read after both are gone.
    FormDragger dragger(view, VMouseEvent(from.h, from.v, 0, false, false, false, false, false, 1, 0), &source);
    dragger.Track();
    EXPECT_TRUE(dragger.Dragging());
    EXPECT_EQ(dragger.TargetWindow(), gPackage);
    EXPECT_EQ(dragger.TargetProcess(), 9);
  }
  view->Close();
  delete view;
  const DragInfo* report = WindowDropReportOf(gPackage);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->sourceObject, field_);
  EXPECT_EQ(report->dropPoint.v, 10);  // in the package window
  EXPECT_EQ(report->dropPoint.h, 12);
  // 70 - 10 = 60, and for h 312 - 12 = 300: the top left of the package window's content.
  EXPECT_EQ(report->viewOrigin.v, to.v - 10);  // that window's content on the screen
  EXPECT_EQ(report->viewOrigin.h, to.h - 12);
  EXPECT_EQ(report->targetValue, 77);
}

// One call to the window kind's callback, with type and element as they stood when the call came
// in, before the stub answers.
struct KindCall {
  int16_t message;
  int16_t type;
  int32_t element;
};
std::vector<KindCall> gKindCalls;

TEST_F(DropTargets, AWindowOfAWindowKindAnswersThroughItsCallBack) {
  FormDragHooks drag = FormDrag();
  drag.hasWindowKind = [](WindowPtr w) { return w == gPackage; };
  // Plays the window's own drag code: it answers 4 when asked for the element, and when tracking
  // it fills in the area to highlight in the window's local coordinates.
  drag.windowKindMessage = [](WindowPtr, int16_t message, WindowDragMessage* data) -> int32_t {
    gKindCalls.push_back({message, data->type, data->element});
    if (message == kKindDragTrack) data->highlight = Rect{5, 6, 15, 26};
    return message == kKindDragElement ? 4 : 0;
  };
  InstallFormDragHooks(&drag);
  gKindCalls.clear();
  WindowDropFrame window(gPackage);
  // The hasWindowKind stub says no for this window, so it has nobody to ask and must refuse the
  // drag.
  WindowDropFrame plain(form_.window);  // no window kind
  EXPECT_TRUE(window.AcceptsDrag(3));
  EXPECT_FALSE(plain.AcceptsDrag(3));
  EXPECT_FALSE(window.GetDragTypes()->CanStartDrag(0, 0));

  window.TrackDragOver(0, Point{10, 12});
  // 11 answers the element, which 12 is given with the type.
  ASSERT_EQ(gKindCalls.size(), 2u);
  EXPECT_EQ(gKindCalls[0].message, kKindDragElement);
  EXPECT_EQ(gKindCalls[1].message, kKindDragTrack);
  EXPECT_EQ(gKindCalls[1].element, 4);
  EXPECT_EQ(window.CurrentElement(), 4);
  const Rect onScreen = window.TargetRegion();
  EXPECT_EQ(onScreen.top, 60 + 5);  // the window's content starts at (300, 60)
  EXPECT_EQ(onScreen.left, 300 + 6);
  EXPECT_EQ(gActing, 0);
  EXPECT_EQ(gActedFor.back(), gPackage);

  ASSERT_TRUE(window.ReportDrop(nullptr, 3, Point{10, 12}, Point{0, 0}));
  const DragInfo* report = WindowDropReportOf(gPackage);
  ASSERT_NE(report, nullptr);
  // The element comes from the tracking call above: ReportDrop is given only a point, and the
  // frame still holds the 4.
  EXPECT_EQ(report->targetElement, 4);
  EXPECT_EQ(report->sourceObject, nullptr);  // the block of process 3 has no source yet

  // As a source it leaves no object, no form window and a zero description.
  DragInfo info{};
  // Set beforehand, so that the null found afterwards proves FillDragSource cleared it.
  info.sourceObject = field_;
  window.FillDragSource(&info);
  EXPECT_EQ(info.sourceObject, nullptr);
  EXPECT_EQ(info.sourceForm, nullptr);
  EXPECT_EQ(info.sourceTypes, window.GetDragTypes());
  EXPECT_EQ(info.minusOne, -1);
  EXPECT_EQ(info.sourceProcess, 3);
  for (uint8_t b : info.sourceDescription) EXPECT_EQ(b, 0);
}

// The object's method decides with its result for event 21.
class DropAllowedEvent : public FormRunTest {};

// Each case gives a field a method and an event mask. The method has a say only if it exists and
// bit 21 is set. It then has to return something other than 0, and leaving $0 unset counts as 0.
// In the other cases the type sets alone decide, and they match.
TEST_F(DropAllowedEvent, AResultOfZeroRefusesTheDrop) {
  FrameworkMemory memory;
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // empty: no method
    uint32_t mask;
    bool accepted;
  } const cases[] = {
      {"0 refuses", {"$0:=0"}, 1u << 21, false},
      {"1 accepts", {"$0:=1"}, 1u << 21, true},
      {"no result set refuses", {"vLog:=5"}, 1u << 21, false},
      {"a method not asking for 21", {"$0:=0"}, 1u << 4, true},
      {"no method", {}, 1u << 21, true},
  };
  // Static so that the hooks, which capture nothing, can count in them. They are set to 0 again
  // for each case.
  static int32_t entered = 0, left = 0;
  FormDragHooks drag{};
  drag.enterDialog = [](FormWindow*) { ++entered; };
  drag.leaveDialog = [](FormWindow*) { ++left; };
  InstallFormDragHooks(&drag);
  FormDragTypes giver(nullptr, true, false, true, 0, false);
  FormDragTypes taker(nullptr, false, true, true, 0, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    entered = left = 0;
    const int16_t method = c.lines.empty() ? int16_t(0) : Method(c.lines);
    Handle field = Field(2, method, c.mask);
    // Only its address is used, to give the form a dialog pointer that is not null.
    int dialogStandIn = 0;
    FormWindow form{};
    form.table = People();
    form.tableNumber = kPeople;
    form.record = Record(kPeople);
    form.objects = field;
    form.dialog = &dialogStandIn;
    // Dragged by process 2 onto a window of the running process 0.
    ProcessDragInfo(2)->sourceTypes = &giver;
    // 11 is a mark in the running process's own block. The drag belongs to process 2, so running
    // the method must leave this block as it was.
    ProcessDragInfo(0)->sourceElement = 11;
    {
      FormDropTargets targets;
      FormDropFrame* frame = targets.FrameFor(&form, field, &taker);
      EXPECT_EQ(frame->AcceptsDrag(2), c.accepted);
    }
    EXPECT_EQ(ProcessDragInfo(0)->sourceElement, 11);  // its own block back after the run
    // The method runs inside the dialog's context.
    EXPECT_EQ(entered, method != 0 && (c.mask & (1u << 21)) ? 1 : 0);
    EXPECT_EQ(left, entered);
    ASSERT_EQ(0, DisposeObjectChain(field, false));
  }
  // These blocks outlive the test, and that of process 2 points at giver, which is a local here.
  ForgetProcessDragInfo(0);
  ForgetProcessDragInfo(2);
  InstallFormDragHooks(nullptr);
}

}  // namespace
