// Drags between form objects: the start distance, the drop report and its
// "back where it was taken" case, an area's say on a drop, and the drag
// object's description.
#include "forms/dragdrop/form_drag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "forms/drawing/active_object_fields.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

// Drives a FormDragger by hand between two bare FormWindow records that have no native window,
// passing distances, target frames and points directly. The fixture supplies a variable as source,
// a field as target and a package area, with shell hooks that record the events sent to the area
// and feed back scripted replies. A test makes frames with FrameFor, moves the mouse far enough to
// start a drag, and then checks the dragging process's block or the report left on the receiving
// form. The later tests check the target search and the type sets with little or no dragging.
uint16_t gReply = 0;      // to event 84
uint16_t gLaterReply = 0; // to the events after it
int32_t gAsked = 0;
std::vector<int16_t> gEvents;
// The block the area was shown with event 84, kept to check that it is the dragging process's own
// and not a copy.
const DragInfo* gAskedWith = nullptr;

// Reads a 16-bit word at a byte offset in a description. memcpy makes this valid at odd offsets
// too.
int16_t DragWord(const uint8_t* bytes, int32_t at) {
  int16_t value;
  std::memcpy(&value, bytes + at, 2);
  return value;
}

class FormDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FormShellHooks hooks{};
    hooks.processNumber = [] { return int16_t(3); };
    // Event 84 carries one pointer-sized value which is the address of the DragInfo, so it is
    // copied out of data first and then turned into a pointer. The event is pushed before that, so
    // the reply stub already counts it.
    hooks.sendAreaEvent = [](Handle, int16_t event, const void* data) -> intptr_t {
      gEvents.push_back(event);
      if (event == kAreaDragAsked) {
        ++gAsked;
        intptr_t message;
        std::memcpy(&message, data, sizeof message);
        gAskedWith = reinterpret_cast<const DragInfo*>(message);
      }
      return 0;
    };
    // Chooses the reply by the number of events since the last clear: after 84 alone it is gReply,
    // after 84 and 80 it is gLaterReply. A test must therefore clear gEvents before each drop it
    // scripts.
    hooks.areaReplyWord = [] { return gEvents.size() == 1 ? gReply : gLaterReply; };
    InstallFormShellHooks(&hooks);
    gReply = 0;
    gLaterReply = 0;
    gAsked = 0;
    gAskedWith = nullptr;
    gEvents.clear();
    source_ = NewVariableObject(reinterpret_cast<ConstStringPtr>("\x00"));
    // A Pascal string: the length byte 5 and five letters make 6 bytes, without a closing zero.
    std::memcpy(ActiveData(source_)->variableName, "\x05vList", 6);
    target_ = NewFieldObject(reinterpret_cast<ConstStringPtr>("\x00"));
    ObjectAs<FieldObject>(target_)->tableNumber = 2;
    ObjectAs<FieldObject>(target_)->fieldNumber = 4;
    area_ = NewPackageWindowArea(reinterpret_cast<ConstStringPtr>("\x04" "Area"), 12);
    sourceForm_.tableNumber = 2;
    targetForm_.tableNumber = 2;
    poolBefore_ = gMemPool->GetUsedBytes();
  }
  void TearDown() override {
    // Reports and the block of process 3 outlast the frames and hold pointers to this fixture's
    // objects, so they are dropped before the objects.
    ForgetDropReport(&sourceForm_);
    ForgetDropReport(&targetForm_);
    ForgetProcessDragInfo(3);
    (void)DisposeObjectChain(source_, false);  // tear-down, after the checks
    (void)DisposeObjectChain(target_, false);
    (void)DisposeObjectChain(area_, false);
    InstallFormShellHooks(nullptr);
    EXPECT_EQ(gMemPool->GetUsedBytes(), poolBefore_) << "framework memory left in use";
  }
  // Returned by value. The caller keeps it in a local declared before the dragger, because frames,
  // blocks and reports keep its address.
  FormDragTypes Types(bool drag, bool drop) const { return FormDragTypes(nullptr, drag, drop, true, 0, false); }

  FrameworkMemory memory_;
  int64_t poolBefore_ = 0;
  Handle source_ = nullptr;
  Handle target_ = nullptr;
  Handle area_ = nullptr;
  FormWindow sourceForm_{};
  FormWindow targetForm_{};
};

// The distance is taken for each axis alone and without its sign. {4, 4} is more than 5 pixels
// away in a straight line and still starts nothing, while {-5, 2} starts through its horizontal
// part.
TEST_F(FormDragTest, AMoveOfFourPixelsStartsNothingAndFiveDo) {
  struct Case {
    int32_t dx, dy;
    bool starts;
  } const cases[] = {{4, 0, false}, {0, -4, false}, {4, 4, false}, {5, 0, true}, {0, -5, true}, {-5, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    FormDropTargets targets;
    FormDragTypes types = Types(true, true);
    FormDropFrame* source = targets.FrameFor(&sourceForm_, source_, &types);
    // Removes what the case before left, so a null sourceObject really means that this move did
    // not start a drag. Asking for the block afterwards still gives a readable one.
    ForgetProcessDragInfo(3);
    FormDragger dragger(nullptr, VMouseEvent(40, 30, 0, false, false, false, false, false, 1, 0), source);
    dragger.BeginDrag(nullptr);
    dragger.TrackMouse(c.dx, c.dy);
    EXPECT_EQ(dragger.Dragging(), c.starts);
    const DragInfo* info = ProcessDragInfo(3);
    if (c.starts) {
      // The source filled the dragging process's block.
      EXPECT_EQ(info->sourceObject, source_);
      EXPECT_EQ(info->sourceProcess, 3);
      EXPECT_EQ(info->sourceForm, &sourceForm_);
      EXPECT_EQ(info->targetElement, kNoElement);
      EXPECT_EQ(info->minusOne, -1);
      EXPECT_EQ(info->sourceTypes, &types);
      // sourceVariable is a Pascal string, so byte 0 is the length and the letters follow from
      // byte 1.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(info->sourceVariable + 1), info->sourceVariable[0]),
                "vList");
    } else {
      EXPECT_EQ(info->sourceObject, nullptr);
    }
  }
}

// The outline takes the object's rect less the form's scroll: left 6 - 2 = 4 and right 40 - 2 =
// 38, with the top unchanged at 4. BeginDrag changes the port's pen and EndDrag has to restore it,
// because the port belongs to the caller.
TEST_F(FormDragTest, TheOutlineIsTheSourceObjectAndThePenIsPutBackAtTheEnd) {
  ObjectHead(source_)->rect = Rect{4, 6, 20, 40};
  sourceForm_.scrollH = 2;  // the outline is where the object shows
  FormDropTargets targets;
  FormDragTypes types = Types(true, true);
  FormDropFrame* source = targets.FrameFor(&sourceForm_, source_, &types);
  VOffscreenPort port(64, 32, 32);
  // Sets a known mode that differs from the feedback mode, so that both the change and the return
  // can be seen.
  port.SetPenMode(0);
  FormDragger dragger(nullptr, VMouseEvent(10, 10, 0, false, false, false, false, false, 1, 0), source);
  dragger.BeginDrag(&port);
  EXPECT_EQ(dragger.Outline().left, 4);
  EXPECT_EQ(dragger.Outline().right, 38);
  EXPECT_EQ(dragger.Outline().top, 4);  // not scrolled vertically
  EXPECT_EQ(port.GetPenMode(), kFeedbackPenMode);
  uint8_t pattern[8];
  port.GetPenPattern(pattern);
  EXPECT_EQ(pattern[0], 0x08);  // pattern 10
  dragger.TrackMouse(7, 0);
  dragger.DrawFeedback(&port, false);
  dragger.EndDrag(&port, nullptr);
  EXPECT_EQ(port.GetPenMode(), 0);
  port.GetPenPattern(pattern);
  EXPECT_NE(pattern[0], 0x08);
  EXPECT_EQ(dragger.Outline().right, 0);  // the outline is gone
}

// Follows DropOn through its refusals and its one success. It answers false before the drag
// starts, on the frame the drag came from, and on a set that takes nothing. Only the accepted drop
// leaves a report on the target's form.
TEST_F(FormDragTest, ADropBackWhereItWasTakenReportsNothing) {
  FormDropTargets targets;
  FormDragTypes sourceTypes = Types(true, true);
  FormDragTypes targetTypes = Types(false, true);
  FormDropFrame* source = targets.FrameFor(&sourceForm_, source_, &sourceTypes);
  FormDropFrame* target = targets.FrameFor(&targetForm_, target_, &targetTypes);
  FormDragger dragger(nullptr, VMouseEvent(40, 30, 0, false, false, false, false, false, 1, 0), source);
  dragger.BeginDrag(nullptr);
  EXPECT_FALSE(dragger.DropOn(target, Point{1, 2}, Point{0, 0}));  // not dragging yet
  dragger.TrackMouse(6, 0);

  // The source's own set takes drops as well, so this refusal comes from source and target being
  // the same and not from the types.
  EXPECT_FALSE(dragger.DropOn(source, Point{5, 6}, Point{0, 0}));
  EXPECT_EQ(DropReportOf(&sourceForm_), nullptr);

  ASSERT_TRUE(dragger.DropOn(target, Point{7, 8}, Point{100, 200}));
  const DragInfo* report = DropReportOf(&targetForm_);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->header, 1);
  EXPECT_EQ(report->targetObject, target_);
  EXPECT_EQ(report->sourceObject, source_);
  EXPECT_EQ(report->draggingProcess, 3);
  EXPECT_EQ(report->targetTypes, &targetTypes);
  EXPECT_EQ(report->dropPoint.v, 7);
  EXPECT_EQ(report->dropPoint.h, 8);
  EXPECT_EQ(report->viewOrigin.v, 100);
  // Target: a field of table 2, field 4; source: an active object.
  EXPECT_EQ(DragWord(report->targetDescription, 0), 0);
  EXPECT_EQ(DragWord(report->targetDescription, 2), 2);
  EXPECT_EQ(DragWord(report->targetDescription, 4), 4);
  // The first word is 0 for a field and 1 for an active object. For an active object the second
  // word is 1 when shown as itself and 2 when shown as an array element.
  EXPECT_EQ(DragWord(report->sourceDescription, 0), 1);
  EXPECT_EQ(DragWord(report->sourceDescription, 2), 1);
  // The variable's name starts at byte 4 with its length, here 5 for vList.
  EXPECT_EQ(report->sourceDescription[4], 5);
  EXPECT_EQ(DragWord(report->sourceDescription, 36), -1);
  // The form run time is told to deliver it.
  EXPECT_EQ(targetForm_.dropRecord.dropPending, 1);
  EXPECT_EQ(targetForm_.dropRecord.dropObject, target_);
  EXPECT_EQ(sourceForm_.dropRecord.dropPending, 0);

  // A target that takes no form drags refuses it.
  FormDragTypes deaf = Types(true, false);
  FormDropFrame* other = targets.FrameFor(&sourceForm_, target_, &deaf);
  EXPECT_FALSE(dragger.DropOn(other, Point{1, 1}, Point{0, 0}));
}

// The area is asked with event 84 before the types are compared. NO or OK settles it at once, and
// without an answer the types must match, after which event 80 gives the area a second chance to
// refuse. An OK is remembered by the frame and changes the event sent while tracking.
TEST_F(FormDragTest, AnAreaHasTheFirstSayOnADrop) {
  struct Case {
    const char* name;
    // laterReply matters only when event 80 is reached, that is when reply is 0 and the types
    // match.
    uint16_t reply, laterReply;
    bool typesMatch;
    bool accepted;
    bool answered;
    std::vector<int16_t> events;
  } const cases[] = {
      {"NO refuses though the types match", kDragReplyNO, 0, true, false, false, {84}},
      {"OK accepts though they do not", kDragReplyOK, 0, false, true, true, {84}},
      {"no answer: the types decide", 0, 0, true, true, false, {84, 80}},
      {"no answer, no match", 0, 0, false, false, false, {84}},
      {"NO to 80 after the types matched", 0, kDragReplyNO, true, false, false, {84, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormDropTargets targets;
    FormDragTypes sourceTypes = Types(true, false);
    FormDragTypes areaTypes = Types(false, c.typesMatch);
    FormDropFrame* source = targets.FrameFor(&sourceForm_, source_, &sourceTypes);
    FormDropFrame* area = targets.FrameFor(&targetForm_, area_, &areaTypes);
    ASSERT_NE(dynamic_cast<AreaDropFrame*>(area), nullptr);
    FormDragger dragger(nullptr, VMouseEvent(40, 30, 0, false, false, false, false, false, 1, 0), source);
    dragger.TrackMouse(0, 9);
    // The replies are set and the events cleared after the drag has started and right before the
    // drop, so that 84 is the first event counted.
    gReply = c.reply;
    gLaterReply = c.laterReply;
    gEvents.clear();
    gAsked = 0;
    // Without this the report of an accepted case would still be there and make the next refusal
    // look like a success.
    ForgetDropReport(&targetForm_);
    EXPECT_EQ(dragger.DropOn(area, Point{3, 3}, Point{0, 0}), c.accepted);
    EXPECT_EQ(gAsked, 1);
    EXPECT_EQ(gAskedWith, ProcessDragInfo(3));  // the dragging process's block
    EXPECT_EQ(static_cast<AreaDropFrame*>(area)->AnsweredByObject(), c.answered);
    EXPECT_EQ(DropReportOf(&targetForm_) != nullptr, c.accepted);
    EXPECT_EQ(gEvents, c.events);
    // Tracking: 83 once the area said "OK", else 81.
    gEvents.clear();
    // Uses the same frame as the drop, since the area's OK is kept there and not in the dragger.
    area->TrackDragOver(0, Point{3, 3});
    EXPECT_EQ(gEvents, std::vector<int16_t>{int16_t(c.answered ? 83 : 81)});
  }
}

// What the type stub below answers, and for which object. The test changes gTargetTypes midway
// without installing a new stub.
FormDragTypes* gTargetTypes = nullptr;
Handle gTypedTarget = nullptr;

TEST_F(FormDragTest, TheTargetIsTheFirstObjectWhoseDragAreaHoldsThePoint) {
  // A chain: an untyped field, then the typed target over (10, 10)-(30, 50).
  Handle untyped = NewFieldObject(reinterpret_cast<ConstStringPtr>("\x00"));
  ObjectHead(untyped)->rect = Rect{0, 0, 100, 100};
  ObjectHead(target_)->rect = Rect{10, 10, 30, 50};
  // The link is stored as a 64-bit number and not as a pointer, hence the two casts. The untyped
  // field comes first and covers the target, so the search has to pass over it and go on.
  ObjectHead(untyped)->next = uint64_t(reinterpret_cast<uintptr_t>(target_));
  targetForm_.objects = untyped;
  FormDragTypes sourceTypes = Types(true, false);
  FormDragTypes targetTypes = Types(false, true);
  targetTypes.SetMargins(2, 2, 2, 2);
  gTargetTypes = &targetTypes;
  gTypedTarget = target_;
  InstallObjectDragTypes([](Handle object) { return object == gTypedTarget ? gTargetTypes : nullptr; });
  FormDropTargets targets;
  FormDropFrame* source = targets.FrameFor(&sourceForm_, source_, &sourceTypes);
  FormDragger dragger(nullptr, VMouseEvent(40, 30, 0, false, false, false, false, false, 1, 0), source);
  dragger.TrackMouse(9, 9);

  // v 9 is above the object's top of 10 but within the margin of 2, which reaches up to 8. h 49 is
  // inside without help.
  FormDropFrame* found = targets.FindTargetAt(&targetForm_, Point{9, 49}, 3);  // in the margin
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(static_cast<ObjectDropFrame*>(found)->GetObject(), target_);
  EXPECT_EQ(targets.FindTargetAt(&targetForm_, Point{60, 60}, 3), nullptr);  // only the untyped one
  // A scrolled form: the object is found where it shows.
  targetForm_.scrollV = 20;
  EXPECT_EQ(targets.FindTargetAt(&targetForm_, Point{-9, 15}, 3) != nullptr, true);
  EXPECT_EQ(targets.FindTargetAt(&targetForm_, Point{29, 15}, 3), nullptr);
  targetForm_.scrollV = 0;
  // A target that would not take the drag is not answered.
  FormDragTypes deaf = Types(true, false);
  // The search has to ask for the types again: targets already has a frame for this object from
  // the searches above, and must not answer with it.
  gTargetTypes = &deaf;
  EXPECT_EQ(targets.FindTargetAt(&targetForm_, Point{15, 15}, 3), nullptr);

  InstallObjectDragTypes(nullptr);
  EXPECT_EQ(targets.FindTargetAt(&targetForm_, Point{15, 15}, 3), nullptr);
  // Unlinked before the disposal, since target_ still belongs to the fixture and TearDown releases
  // it.
  ObjectHead(untyped)->next = 0;
  targetForm_.objects = nullptr;
  ASSERT_EQ(0, DisposeObjectChain(untyped, false));
}

// Checks the rules on their own, without a drag: who may start one, which sets match, how margins
// widen an object, and what a description holds.
TEST_F(FormDragTest, TypeSetsAndDragAreas) {
  struct Case {
    const char* name;
    bool drag;
    uint8_t entryType;
    bool dropMode;
    bool starts;
  } const cases[] = {
      {"a field that gives", true, 0, false, true},
      {"one that only takes", false, 0, false, false},
      {"a package area never", true, kAreaEntryPackage, false, false},
      {"type 23 asked for a drop", true, kEntryNoDropStart, true, false},
      {"type 23 otherwise", true, kEntryNoDropStart, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case takes drops, so only the giving flag, the entry type and the drop mode can change
    // the answer. A package entry refuses even with the giving flag set.
    FormDragTypes types(nullptr, c.drag, true, false, c.entryType, c.dropMode);
    EXPECT_EQ(types.CanStartDrag(0, 0), c.starts);
  }
  // A window's set takes form drags and gives none.
  WindowDropTypes window;
  EXPECT_FALSE(window.CanStartDrag(0, 0));
  EXPECT_EQ(window.GetFlags(), kFormDragOption);
  FormDragTypes giver = Types(true, false);
  // The order of the arguments counts: the giver comes first and the taker second. Swapped, the
  // window's set would have to give a drag, which it does not.
  EXPECT_TRUE(FormTypesMatch(&giver, &window));
  EXPECT_FALSE(FormTypesMatch(&window, &giver));

  FormDragTypes widened = Types(true, true);
  // The object {10, 20, 30, 40} grows to top 10 - 3 = 7, left 20 - 2 = 18, bottom 30 + 5 = 35 and
  // right 40 + 4 = 44. Top and left belong to the area, bottom and right do not, so v 34 is in and
  // v 35 is out.
  widened.SetMargins(2, 3, 4, 5);  // left, top, right, bottom
  const Rect object{10, 20, 30, 40};
  EXPECT_TRUE(PointInDragArea(&widened, Point{7, 18}, object));
  EXPECT_FALSE(PointInDragArea(&widened, Point{6, 18}, object));
  EXPECT_TRUE(PointInDragArea(&widened, Point{34, 43}, object));
  EXPECT_FALSE(PointInDragArea(&widened, Point{35, 43}, object));
  EXPECT_FALSE(PointInDragArea(nullptr, Point{30, 30}, object));

  uint8_t none[38];
  // Filled with something other than 0, so that the zeros checked below must have been written by
  // the call.
  std::memset(none, 0xAA, sizeof none);
  DescribeDragObject(nullptr, none, 2, false);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(none[i], 0) << i;
  // A field without a field number falls back to the form's table, then 1.
  ObjectAs<FieldObject>(target_)->fieldNumber = 0;
  uint8_t field[8];
  DescribeDragObject(target_, field, 6, false);
  EXPECT_EQ(DragWord(field, 4), 6);
  DescribeDragObject(target_, field, 0, false);
  EXPECT_EQ(DragWord(field, 4), 1);
  // An active object needs the full 38 bytes, because its last word sits at offset 36. The field
  // above gets by with 8.
  uint8_t element[38];
  DescribeDragObject(source_, element, 0, true);
  EXPECT_EQ(DragWord(element, 2), 2);  // shown as an array element
}

}  // namespace
