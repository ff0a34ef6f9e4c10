// Undo and redo of a chart page's steps: each step played back and forth
// while it lives, over a small page of rectangles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chart/chart_clipboard.h"
#include "chart/chart_keys.h"
#include "chart/chart_memory.h"
#include "chart/chart_tracking.h"
#include "chart/document/chart_arrange.h"
#include "chart/document/chart_attributes.h"
#include "chart/document/chart_hot_links.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_shapes.h"
#include "chart/document/chart_text_bridge.h"
#include "chart/document/chart_text_objects.h"
#include "chart/document/chart_view_geometry.h"
#include "chart/engine/chart_elements.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_record.h"
#include "chart/forms/chart_undo.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/text_edit.h"
#include "tests/chart/fake_host.h"

using namespace chart_layout;

namespace {

// The fixture never zeroes this count, so a test has to set it to 0 just before the step it
// measures.
int gUndoPublished = 0;  // publications of links asked for
// Stands in for the links' publish routine. It ignores its arguments and reports 0, so the count
// is the only trace a publication leaves.
int16_t CountUndoPublish(const ChartHotLink*, int16_t, int16_t, int16_t, ConstStringPtr, Handle, Handle) {
  ++gUndoPublished;
  return 0;
}

// Positions are kept in 1/1024 point, so 20 points are stored as 20480.
constexpr int32_t kUndoPoint = 1024;

std::vector<uint8_t> gUndoItemStates;  // the step's direction each time the Undo item was updated
// Copies the direction at the moment of the call, 1 for a step in effect and 0 for one undone,
// because the same record is turned again by the next undo.
void RecordUndoItem(ChartDocument* d) { gUndoItemStates.push_back(d->undo.inEffect); }

// The package's default document with five rectangles.
class UndoPage : public ::testing::Test {
 protected:
  // Rectangle k starts at 10 + 35k points and is 30 wide and 20 high, so the five start at 10, 45,
  // 80, 115 and 150. Their widths never meet, and the last ends at 180, inside the 200-point area.
  // Heights count upwards: the first value, the top, is the larger one.
  void SetUp() override {
    d_ = DocumentRecord(DefaultChartDocument());
    ASSERT_NE(d_, nullptr);
    SetDrawingArea(d_, ChartArea{200 * kUndoPoint, 0, 0, 200 * kUndoPoint});
    for (int32_t k = 0; k < 5; ++k) {
      Handle object = nullptr;
      const int32_t at = (10 + 35 * k) * kUndoPoint;
      ASSERT_EQ(NewRectangleObject(d_, ObjectRect{at + 20 * kUndoPoint, at, at, at + 30 * kUndoPoint}, 0, &object), 0);
      ASSERT_EQ(AddObjectToChart(d_, object), 0);
      objects_.push_back(object);
    }
    // The updater goes in only once the page is built, so adding the rectangles leaves no entries
    // in the record.
    gUndoItemStates.clear();
    SetUndoItemUpdater(RecordUndoItem);
  }
  // The updater is taken out before the last step is finished, so finishing it can't add to the
  // record. The package is still alive here, since members are destroyed only after TearDown.
  void TearDown() override {
    ResetChartLinks();
    SetUndoItemUpdater(nullptr);
    FinishUndo(d_);
  }
  // Takes indexes into objects_, which are one less than the numbers Page() prints: Select({0, 2})
  // stars 1 and 3. The flags are set first and the selection list is then rebuilt from them, so
  // that flags and list agree before a command runs.
  void Select(std::vector<int> which) {
    SetListSelected(false, d_->objects);
    for (int k : which) SetObjectSelected(true, objects_[k]);
    RebuildSelection(d_);
  }
  // The page in stacking order by object number (g for a group), with the
  // selected ones starred: "1 g* 3".
  std::string Page() {
    // List entries count from 1, and the last is the frontmost. A group prints as g, so expected
    // strings don't depend on the number it is given.
    std::string out;
    for (int32_t n = 1; n <= ListCount(d_->objects); ++n) {
      Handle o = ListEntry(d_->objects, n);
      if (!out.empty()) out += ' ';
      out += ObjectKind(o) == kGroupKind ? std::string("g") : std::to_string(ObjectId(o));
      if ((ObjectFlags(o) & kObjectSelected) != 0) out += '*';
    }
    return out;
  }
  static bool Same(const ObjectRect& a, const ObjectRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
  }

  // The host must stay declared before the package, which is built with its address and destroyed
  // before it.
  FakeHost host_;
  ChartPackage package_{&host_};
  ChartDocument* d_ = nullptr;
  // Entry k holds object number k + 1, until a test takes one out.
  std::vector<Handle> objects_;
};

TEST_F(UndoPage, MoveIsUndoneByTheOppositeOffsetAndRedone) {
  Select({0, 2});
  const ObjectRect a = GetStoredBounds(objects_[0]), c = GetStoredBounds(objects_[2]);
  const ObjectRect b = GetStoredBounds(objects_[1]);
  // The offsets are 2 points across and -1 point vertically. The undo has to apply -2048 and +1024
  // to land on the former bounds.
  MoveSelectionWithUndo(d_, 2048, -1024, SelectionMembers(d_));
  ASSERT_EQ(d_->undo.kind, kChartUndoMove);
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    UndoLastAction(d_);
    // Even steps are undos and expect the former place; odd ones are redos and expect the full
    // offset again, not twice the offset.
    const int32_t dh = step % 2 == 0 ? 0 : 2048, dv = step % 2 == 0 ? 0 : -1024;
    EXPECT_EQ(GetStoredBounds(objects_[0]).left, a.left + dh);
    EXPECT_EQ(GetStoredBounds(objects_[0]).top, a.top + dv);
    EXPECT_EQ(GetStoredBounds(objects_[2]).left, c.left + dh);
    // The unselected rectangle between the two moved ones must stay put in both directions.
    EXPECT_TRUE(Same(GetStoredBounds(objects_[1]), b));
    EXPECT_EQ(d_->lastActionKind, 8);
  }
  // The Undo item followed each step: undone, redone, undone, redone.
  ASSERT_GE(gUndoItemStates.size(), 4u);
  // Only the last four entries are compared, because the move itself may have updated the item
  // too. The size check above keeps the iterator arithmetic within the vector.
  EXPECT_EQ(std::vector<uint8_t>(gUndoItemStates.end() - 4, gUndoItemStates.end()),
            (std::vector<uint8_t>{0, 1, 0, 1}));
  EXPECT_EQ(Page(), "1* 2 3* 4 5");
}

TEST_F(UndoPage, ResizeOfOneOrSeveralObjectsSwapsTheBounds) {
  struct Case {
    const char* what;
    std::vector<int> selected;
  };
  for (const Case& c : {Case{"one rectangle", {1}}, Case{"three through a group", {0, 1, 3}}}) {
    SCOPED_TRACE(c.what);
    Select(c.selected);
    std::vector<ObjectRect> before;
    for (Handle o : objects_) before.push_back(GetStoredBounds(o));
    ASSERT_EQ(NudgeResizeSelection(d_, false, 29), 0);  // one pixel wider
    ASSERT_EQ(d_->undo.kind, kChartUndoResize);
    std::vector<ObjectRect> after;
    for (Handle o : objects_) after.push_back(GetStoredBounds(o));
    // Three plays are undo, redo, undo, so the first case leaves the page as it found it and the
    // second starts from the same rectangles.
    for (int step = 0; step < 3; ++step) {
      UndoLastAction(d_);
      const std::vector<ObjectRect>& want = step % 2 == 0 ? before : after;
      // Members scaled through the group may land a unit (1/1024 point)
      // off; one object takes its bounds exactly.
      const int32_t slack = c.selected.size() == 1 ? 0 : 2;
      // All five objects are checked, so a resize or its undo that touched an unselected one would
      // show as well.
      for (size_t k = 0; k < objects_.size(); ++k) {
        const ObjectRect got = GetStoredBounds(objects_[k]);
        EXPECT_NEAR(got.top, want[k].top, slack) << k;
        EXPECT_NEAR(got.left, want[k].left, slack) << k;
        EXPECT_NEAR(got.bottom, want[k].bottom, slack) << k;
        EXPECT_NEAR(got.right, want[k].right, slack) << k;
      }
    }
    FinishUndo(d_);
  }
}

TEST_F(UndoPage, ClearIsUndoneInPlaceAndRedoneAsAFreshStep) {
  // A link publishes objects 2 and 3; the clear takes 2 out of it.
  ChartLinks().publish = CountUndoPublish;
  Handle link = nullptr;
  ASSERT_EQ(NewChartLink(1, &link), 0);
  Handle members = nullptr;
  ASSERT_EQ(NewChartObjectList(0, &members), 0);
  ASSERT_EQ(AppendToChartObjectList(objects_[1], members), 0);
  ASSERT_EQ(AppendToChartObjectList(objects_[2], members), 0);
  // The list is put in the link's slot before the link joins the document, so the deletion finds
  // objects 2 and 3 already published.
  SetSlotHandle(SlotIn(link, kLinkObjects), members);
  AppendLink(d_, link);
  // Object numbers are run together without blanks: "23" means object 2 followed by object 3, so
  // the order within the link is checked too.
  const auto linked = [&] {
    std::string out;
    Handle list = SlotHandle(SlotIn(link, kLinkObjects));
    for (int32_t n = 1; n <= ListCount(list); ++n) out += std::to_string(ObjectId(ListEntry(list, n)));
    return out;
  };
  Select({1, 3});
  DeleteSelection(d_);
  ASSERT_EQ(Page(), "1 3 5");
  ASSERT_EQ(linked(), "3");
  // Zeroed after the deletion, so that a publication made by the deletion isn't counted as the
  // undo's.
  gUndoPublished = 0;
  UndoLastAction(d_);
  EXPECT_EQ(Page(), "1 2* 3 4* 5");
  EXPECT_EQ(linked(), "23");
  EXPECT_EQ(gUndoPublished, 1);
  // The stars in Page() come from the object flags; this checks that the selection list was
  // rebuilt along with them.
  EXPECT_EQ(ListCount(SelectionMembers(d_)), 2);
  EXPECT_EQ(d_->undo.inEffect, 0);
  EXPECT_EQ(ObjectFlags(objects_[1]) & kObjectMark15, 0);
  // Redo clears them again with a step of its own, which undoes as well.
  UndoLastAction(d_);
  EXPECT_EQ(Page(), "1 3 5");
  EXPECT_EQ(linked(), "3");
  EXPECT_EQ(d_->undo.kind, kChartUndoDelete);
  // The redo deletes anew instead of turning the old step, so the step is in effect again and the
  // next call is an undo.
  EXPECT_EQ(d_->undo.inEffect, 1);
  UndoLastAction(d_);
  EXPECT_EQ(Page(), "1 2* 3 4* 5");
  // Finished while undone: the objects are the page's and stay.
  FinishUndo(d_);
  EXPECT_EQ(Page(), "1 2* 3 4* 5");
  EXPECT_TRUE(IsChartHandle(objects_[3]));
}

TEST_F(UndoPage, CutObjectsComeBackAndAreCutAgainTheSameWay) {
  Select({1});
  ASSERT_EQ(CutObjectsEmbedding(d_, false), 0);
  ASSERT_EQ(Page(), "1 3 4 5");
  ASSERT_EQ(d_->undo.kind, kChartUndoCut);
  UndoLastAction(d_);
  // The object returns to its former place between 1 and 3, and selected, not at the front.
  EXPECT_EQ(Page(), "1 2* 3 4 5");
  UndoLastAction(d_);
  EXPECT_EQ(Page(), "1 3 4 5");
  EXPECT_EQ(d_->undo.kind, kChartUndoCut);
  EXPECT_EQ(d_->undo.numbers[0], 0);  // without the document, as the first cut
}

TEST_F(UndoPage, ArrangingStepsUndoToTheFormerPageAndRedo) {
  struct Case {
    const char* what;
    std::vector<int> selected;
    std::function<void()> step;
    const char* done;
  };
  // The cases share one page, and each expected string assumes the order 1 to 5 at its start.
  // Bringing 1 and 3 to the front keeps their order to each other; a step back swaps 4 with 3; a
  // group stands where its members stood.
  const Case cases[] = {
      {"to the front", {0, 2}, [&] { BringToFrontOrBack(d_, true); }, "2 4 5 1* 3*"},
      {"one step back", {3}, [&] { MoveOneStep(d_, false); }, "1 2 4* 3 5"},
      {"group", {1, 2}, [&] { GroupSelection(d_); }, "1 g* 4 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(c.selected);
    const std::string before = Page();
    c.step();
    ASSERT_EQ(Page(), c.done);
    UndoLastAction(d_);
    EXPECT_EQ(Page(), before);
    UndoLastAction(d_);
    EXPECT_EQ(Page(), c.done);
    // This third play leaves the page undone, which the next case's expected string relies on.
    UndoLastAction(d_);
    EXPECT_EQ(Page(), before);
    FinishUndo(d_);
  }
  // Ungrouping a group gives it back on undo, members inside.
  Select({0, 4});
  GroupSelection(d_);
  // Finishing the grouping makes the group a settled object, so the undo below can only concern
  // the ungrouping.
  FinishUndo(d_);
  const std::string grouped = Page();
  UngroupSelection(d_);
  ASSERT_EQ(d_->undo.kind, kChartUndoUngroup);
  const std::string ungrouped = Page();
  // Guards against an ungrouping that did nothing, with which both comparisons below would pass
  // without proving anything.
  EXPECT_NE(ungrouped, grouped);
  UndoLastAction(d_);
  EXPECT_EQ(Page(), grouped);
  UndoLastAction(d_);
  EXPECT_EQ(Page(), ungrouped);
}

TEST_F(UndoPage, TurnAndNewObjectsPlayBackAndForth) {
  Select({2});
  // With false the 30 degrees are added to the present angle. The object's record keeps its angle
  // as 16 bits at offset 28, which is read directly below.
  RotateSelection(d_, 30, false);
  ASSERT_EQ(d_->undo.kind, kChartUndoRotate);
  UndoLastAction(d_);
  EXPECT_EQ(S16(Bytes(objects_[2]), 28), 0);
  UndoLastAction(d_);
  EXPECT_EQ(S16(Bytes(objects_[2]), 28), 30);

  // New objects leave the page on undo and come back on redo; finished
  // while undone they are freed.
  Handle made = nullptr;
  ASSERT_EQ(NewRectangleObject(d_, ObjectRect{170 * kUndoPoint, 150 * kUndoPoint, 150 * kUndoPoint, 170 * kUndoPoint}, 0, &made), 0);
  ASSERT_EQ(AddObjectToChart(d_, made), 0);
  // The step is recorded once the object is on the page, since its undo takes the object off
  // again.
  RecordNewObjectUndo(d_, made);
  UndoLastAction(d_);
  // The new object was never selected, so object 3 keeps its star through the undo.
  EXPECT_EQ(Page(), "1 2 3* 4 5");
  UndoLastAction(d_);
  EXPECT_EQ(ListCount(d_->objects), 6);
  // Leaves the step undone, when the object is off the page and only the step still holds it.
  // Finishing then frees it, unlike the undone deletion, whose objects are back on the page.
  UndoLastAction(d_);
  EXPECT_EQ(ListCount(d_->objects), 5);
  FinishUndo(d_);
  EXPECT_FALSE(IsChartHandle(made));
}

TEST_F(UndoPage, AttributeUndoSkipsAnObjectDeletedSince) {
  // Gives every object the same known width, so one value can be checked after the undo.
  for (Handle o : objects_) Put16(Bytes(o), kShapeLineWidth, 256);
  Select({0, 1, 2, 3, 4});
  ASSERT_NE(SetLineWidth(d_, 4096), 0u);
  ASSERT_EQ(d_->undo.kind, kChartUndoValues);
  // The third goes without the step being finished.
  Handle gone = objects_[2];
  // The selection is emptied first, so it doesn't keep a handle to the object about to be freed.
  ClearSelection(d_);
  // Entries are 4-byte slots after a 2-byte start, so the third is at 2 + 4 * 2 = 10. Taking the
  // handle leaves a gap, which is closed only after the loop, and the object is freed once no list
  // entry refers to it.
  for (int32_t n = 1; n <= ListCount(d_->objects); ++n)
    if (ListEntry(d_->objects, n) == gone) (void)TakeSlotHandle(SlotIn(d_->objects, 2 + 4 * (n - 1)));
  CompactChartObjectList(d_->objects);
  DisposeChartObject(d_, &gone);
  // Without this the loops below would read the freed object. From here objects_[2] is object
  // number 4.
  objects_.erase(objects_.begin() + 2);
  const ObjectRect first = GetStoredBounds(objects_[0]);
  UndoLastAction(d_);
  for (Handle o : objects_) EXPECT_EQ(S16(Bytes(o), kShapeLineWidth), 256);
  EXPECT_TRUE(Same(GetStoredBounds(objects_[0]), first));
  // The step still holds an entry for the deleted object: undo passes over it and doesn't drop it,
  // so the redo meets it again.
  EXPECT_EQ(ListCount(d_->undo.values), 5);
  UndoLastAction(d_);
  for (Handle o : objects_) EXPECT_EQ(S16(Bytes(o), kShapeLineWidth), 4096);
}

TEST_F(UndoPage, PositionAndAngleStepsPutObjectsBack) {
  std::vector<ObjectRect> before;
  for (Handle o : objects_) before.push_back(GetStoredBounds(o));
  Select({1, 2, 4});
  ASSERT_EQ(AlignSelectionToItself(d_, 1, 0), 0);  // left edges together
  ASSERT_EQ(d_->undo.kind, kChartUndoValues);
  // Object 5 moves from a left edge of 150 points to 45, that of object 2, the leftmost selected.
  EXPECT_EQ(GetStoredBounds(objects_[4]).left, before[1].left);
  UndoLastAction(d_);
  for (size_t k = 0; k < objects_.size(); ++k) EXPECT_TRUE(Same(GetStoredBounds(objects_[k]), before[k])) << k;
  UndoLastAction(d_);
  EXPECT_EQ(GetStoredBounds(objects_[4]).left, before[1].left);
  // An absolute turn keeps each former angle.
  SetObjectAngle(45, objects_[2]);
  // Objects 2, 3 and 5 are still selected. They turn from 0, 45 and 0 to 90, so no single opposite
  // angle could undo the turn; the step needs each object's own value.
  RotateSelection(d_, 90, true);
  UndoLastAction(d_);
  EXPECT_EQ(S16(Bytes(objects_[1]), 28), 0);
  EXPECT_EQ(S16(Bytes(objects_[2]), 28), 45);
  UndoLastAction(d_);
  EXPECT_EQ(S16(Bytes(objects_[2]), 28), 90);
}

TEST_F(UndoPage, LineEndStepSwapsThePoint) {
  Handle line = nullptr;
  ASSERT_EQ(NewLineObject(d_, DocPoint{10 * 1024, 10 * 1024}, DocPoint{60 * 1024, 30 * 1024}, &line), 0);
  ASSERT_EQ(AddObjectToChart(d_, line), 0);
  // The vertical coordinate is stored first, at kLineSecond, and the horizontal one 4 bytes on.
  // DocPoint has the same order, so the line's second end starts at y 60, x 30.
  const auto end = [&] { return DocPoint{S32(Bytes(line), kLineSecond), S32(Bytes(line), kLineSecond + 4)}; };
  const DocPoint former = end();
  const ObjectRect bounds = GetStoredBounds(line);
  // The end was dragged to (90, 80) points; the step keeps where it was.
  Handle saved = nullptr;
  ASSERT_EQ(NewChartObjectList(0, &saved), 0);
  ASSERT_EQ(AppendToChartObjectList(line, saved), 0);
  // The step is filled in by hand as a drag would leave it: the line in savedList, the former
  // point in numbers 2 and 3, vertical first, and vertex 1 for the second end.
  BeginUndoAction(d_, kChartUndoLineEnd);
  d_->undo.savedList = saved;
  d_->undo.numbers[2] = former.y;
  d_->undo.numbers[3] = former.x;
  d_->undo.vertex = 1;
  Put32(Bytes(line), kLineSecond, uint32_t(80 * 1024));
  Put32(Bytes(line), kLineSecond + 4, uint32_t(90 * 1024));
  // Writing the point straight into the record leaves the stored bounds at the old line, so they
  // are computed again here. The undo has to do the same, which the bounds check below shows.
  ComputeLineBounds(d_, line);
  UndoLastAction(d_);
  EXPECT_EQ(end().x, former.x);
  EXPECT_EQ(end().y, former.y);
  EXPECT_TRUE(Same(GetStoredBounds(line), bounds));
  UndoLastAction(d_);
  EXPECT_EQ(end().x, 90 * 1024);
  EXPECT_EQ(end().y, 80 * 1024);
}

TEST_F(UndoPage, ChartElementColourComesBack) {
  const Rect laid{0, 0, 100, 150};
  Handle record = nullptr;
  ASSERT_EQ(CreateSampleChart(d_, 1, &laid, &record), 0);
  ASSERT_EQ(SetChartFrame(d_, &laid, record), 0);
  Handle chart = nullptr;
  ASSERT_EQ(NewChartObject(d_, kChartKind, &chart), 0);
  // The chart object takes the record in its slot, while the test keeps the same handle to read
  // the element's style directly.
  SetSlotHandle(SlotIn(chart, kChartRecordSlot), record);
  StoreObjectBounds(ObjectRect{150 * kUndoPoint, 0, 50 * kUndoPoint, 150 * kUndoPoint}, chart);
  ASSERT_EQ(AddObjectToChart(d_, chart), 0);
  SetListSelected(false, d_->objects);
  SetObjectSelected(true, chart);
  RebuildSelection(d_);
  SetChartPartSelection(d_, 1, chart);  // the plot area
  FillStyle before{}, now{};
  ASSERT_TRUE(GetElementFillStyle(d_, 1, 0, &before, record));
  ASSERT_NE(SetFillColour(d_, 0xFF000000u), 0u);
  ASSERT_EQ(d_->undo.kind, kChartUndoChartPart);
  ASSERT_TRUE(GetElementFillStyle(d_, 1, 0, &now, record));
  // Makes sure the colour really changed; otherwise the undo check could pass without any undo.
  ASSERT_EQ(now.colour, 0xFF000000u);
  UndoLastAction(d_);
  ASSERT_TRUE(GetElementFillStyle(d_, 1, 0, &now, record));
  EXPECT_EQ(now.colour, before.colour);
  // The undo alters the chart's record and not the object's own fields, so the object must be
  // marked as changed.
  EXPECT_NE(ObjectFlags(chart) & kObjectChanged, 0);
  UndoLastAction(d_);
  ASSERT_TRUE(GetElementFillStyle(d_, 1, 0, &now, record));
  EXPECT_EQ(now.colour, 0xFF000000u);
}

// The same page with a sixth object, a text reading "ab cd", selected and open for editing.
class UndoText : public UndoPage {
 protected:
  void SetUp() override {
    UndoPage::SetUp();
    // The text's rectangle counts down from the top of the 200-point area, the object's bounds
    // count up: 200 - 140 = 60 and 200 - 120 = 80, so both describe the same place.
    const Rect r{60, 20, 80, 180};
    TextEditRecord* te = NewStyledText(&r, &r);
    ASSERT_NE(te, nullptr);
    SetTextContent("ab cd", 5, te);
    ASSERT_EQ(NewTextObject(d_, te, ObjectRect{140 * kUndoPoint, 20 * kUndoPoint, 120 * kUndoPoint, 180 * kUndoPoint}, &text_), 0);
    ASSERT_EQ(AddObjectToChart(d_, text_), 0);
    SetListSelected(false, d_->objects);
    SetObjectSelected(true, text_);
    RebuildSelection(d_);
    BeginTextObjectEdit(d_, text_);
  }
  // The step is finished while the text is still marked as edited, and the mark is cleared before
  // the base class takes down the page.
  void TearDown() override {
    FinishUndo(d_);
    d_->editingText = nullptr;
    UndoPage::TearDown();
  }
  TextEditRecord* Te() { return ObjectTextEdit(text_); }
  // The length comes from teLength, not from a terminator, and the characters are copied so that
  // later edits can't change the result.
  std::string Text() {
    Handle h = TextEditTextHandle(Te());
    return std::string(*h, size_t(Te()->teLength));
  }
  Handle text_ = nullptr;
};

TEST_F(UndoText, TypingOverAWordAlternatesWithTheWord) {
  TextEditSelect(0, 2, Te());
  // The first key replaces the selected "ab" and the next two extend the same step, so a single
  // undo removes all three characters and restores the word.
  for (char c : std::string("xyz")) ChartKeyDown(d_, uint8_t(c), 0, 0);
  ASSERT_EQ(Text(), "xyz cd");
  ASSERT_EQ(d_->undo.kind, kChartUndoText);
  for (int step = 0; step < 4; ++step) {
    UndoLastAction(d_);
    EXPECT_EQ(Text(), step % 2 == 0 ? "ab cd" : "xyz cd") << step;
  }
  // Typing after an undo makes a new step over the characters then.
  UndoLastAction(d_);
  ASSERT_EQ(Text(), "ab cd");
  // The four plays and the undo above leave "ab cd", so offset 5 is its end. The later undo must
  // remove only the "!", not go back to "xyz".
  TextEditSelect(5, 5, Te());
  ChartKeyDown(d_, uint8_t('!'), 0, 0);
  EXPECT_EQ(Text(), "ab cd!");
  UndoLastAction(d_);
  EXPECT_EQ(Text(), "ab cd");
}

TEST_F(UndoText, CutCharactersComeBackAndGoAgain) {
  // The range takes in the blank after the word, so "cd" is left without a leading blank.
  TextEditSelect(0, 3, Te());
  ASSERT_EQ(CutText(d_), 0);
  ASSERT_EQ(Text(), "cd");
  ASSERT_EQ(d_->undo.kind, kChartUndoText);
  for (int step = 0; step < 4; ++step) {
    UndoLastAction(d_);
    EXPECT_EQ(Text(), step % 2 == 0 ? "ab cd" : "cd") << step;
  }
}

TEST_F(UndoText, JustificationOfTheEditedTextSwaps) {
  // The former value is read rather than assumed, as the undo must bring back whatever the text
  // had.
  const int16_t before = Te()->just;
  TextEditSelect(0, 2, Te());
  SetTextJustification(d_, 1);
  ASSERT_EQ(d_->undo.kind, kChartUndoData);
  ASSERT_EQ(Te()->just, 1);
  UndoLastAction(d_);
  EXPECT_EQ(Te()->just, before);
  UndoLastAction(d_);
  EXPECT_EQ(Te()->just, 1);
  // With no text being edited the step does nothing but still turns.
  d_->editingText = nullptr;
  // The step was in effect after the redo, so this call is an undo: its direction goes to 0 while
  // the justification stays 1.
  UndoLastAction(d_);
  EXPECT_EQ(Te()->just, 1);
  EXPECT_EQ(d_->undo.inEffect, 0);
  d_->editingText = text_;
}

}  // namespace
