// The selection of a chart page, object numbering, deleting with its one
// undo step and what finishing a step frees, over a small page at full size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "chart/chart_memory.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_shapes.h"
#include "chart/document/chart_view_geometry.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_layouts.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

using namespace chart_layout;

namespace {

// A 200 x 200 page at full size: pixel (h, v) is the document point
// (h x 1024, (200 - v) x 1024). Three rectangles lie on it.
class SelectionPage : public ::testing::Test {
 protected:
  void SetUp() override {
    const Rect bounds{0, 0, 200, 200};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    EraseRectArea(&bounds);
    d_ = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
    ResetChartTransform(d_);
    SetChartZoom(d_, 0x10000);
    d_->innerRect = bounds;
    d_->layout.contentRect = bounds;
    SetDocOrigin(d_, 0, 200 * 1024);
    SetPixelOrigin(d_, 0, 0);
    ASSERT_EQ(NewChartObjectList(0, &d_->objects), 0);
    for (const Rect& r : {Rect{10, 10, 40, 40}, Rect{10, 100, 40, 140}, Rect{120, 10, 160, 60}}) {
      Handle object = nullptr;
      ASSERT_EQ(NewRectangleObject(d_, Box(r), 0, &object), 0);
      ASSERT_EQ(AddObjectToChart(d_, object), 0);
      objects_.push_back(object);
    }
  }
  void TearDown() override {
    FinishUndo(d_);
    ClearSelection(d_);
    DisposeChartContents(d_);
    ForgetChartDrawingState(d_);
    std::free(d_);
    DisposeOffscreenWorld(world_);
  }
  static ObjectRect Box(const Rect& r) {
    return ObjectRect{(200 - r.top) * 1024, r.left * 1024, (200 - r.bottom) * 1024, r.right * 1024};
  }
  std::vector<bool> Selected() const {
    std::vector<bool> out;
    for (Handle o : objects_) out.push_back((ObjectFlags(o) & kObjectSelected) != 0);
    return out;
  }
  int32_t SelectedCount() { return ListCount(SelectionMembers(d_)); }
  uint32_t Checksum() {
    uint32_t sum = 0;
    const gfx::Surface& s = *PortSurface(world_);
    for (int16_t v = 0; v < 200; ++v)
      for (int16_t h = 0; h < 200; ++h) sum = sum * 31 + s.PixelAt(h, v);
    return sum;
  }

  GrafPtr world_ = nullptr;
  ChartDocument* d_ = nullptr;
  std::vector<Handle> objects_;
};

TEST_F(SelectionPage, ObjectsAreNumberedOnceAndGroupsDepthFirst) {
  EXPECT_EQ(ObjectId(objects_[0]), 1);
  EXPECT_EQ(ObjectId(objects_[2]), 3);
  // A group of two new rectangles: the group n, its members n + 1, n + 2.
  Handle members = nullptr, a = nullptr, b = nullptr, group = nullptr;
  ASSERT_EQ(NewChartObjectList(0, &members), 0);
  ASSERT_EQ(NewRectangleObject(d_, Box({50, 50, 60, 60}), 0, &a), 0);
  ASSERT_EQ(NewRectangleObject(d_, Box({70, 70, 80, 80}), 0, &b), 0);
  ASSERT_EQ(AppendToChartObjectList(a, members), 0);
  ASSERT_EQ(AppendToChartObjectList(b, members), 0);
  ASSERT_EQ(NewGroupObject(d_, members, &group), 0);
  ASSERT_EQ(AddObjectToChart(d_, group), 0);
  EXPECT_EQ(ObjectId(group), 4);
  EXPECT_EQ(ObjectId(a), 5);
  EXPECT_EQ(ObjectId(b), 6);
  // A counter behind the objects' ids (a document read from a stream that
  // did not keep it) continues after the largest: no id is given twice.
  SetNextObjectId(d_, 0);
  Handle c = nullptr;
  ASSERT_EQ(NewRectangleObject(d_, Box({90, 90, 95, 95}), 0, &c), 0);
  ASSERT_EQ(AddObjectToChart(d_, c), 0);
  EXPECT_EQ(ObjectId(c), 7);
}

TEST_F(SelectionPage, SelectInRectByModeActionAndOutside) {
  struct Case {
    const char* what;
    std::vector<bool> before;
    int16_t mode;
    bool deselectOutside;
    int16_t action;
    Rect rect;
    std::vector<bool> after;
  };
  // The first object is 10..40 across and down; the rectangle 0..25 covers
  // half of it.
  const Case cases[] = {
      {"half covered, enclosed mode: not hit", {false, false, false}, 0, true, 1, {0, 0, 25, 25}, {false, false, false}},
      {"half covered, touching mode: hit", {false, false, false}, 1, true, 1, {0, 0, 25, 25}, {true, false, false}},
      {"edges touching count", {false, false, false}, 1, true, 1, {0, 0, 10, 10}, {true, false, false}},
      {"wholly inside", {false, false, false}, 0, true, 1, {0, 0, 50, 50}, {true, false, false}},
      {"outside deselected", {false, true, true}, 0, true, 1, {0, 0, 50, 50}, {true, false, false}},
      {"outside kept", {false, true, false}, 0, false, 1, {0, 0, 50, 50}, {true, true, false}},
      {"toggle", {true, true, false}, 1, false, 2, {0, 0, 200, 50}, {false, true, true}},
      {"deselect the hit", {true, true, true}, 1, false, 0, {0, 0, 50, 50}, {false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t i = 0; i < objects_.size(); ++i) SetObjectSelected(c.before[i], objects_[i]);
    RebuildSelection(d_);
    SelectInRect(d_, c.mode, c.deselectOutside, c.action, &c.rect);
    EXPECT_EQ(Selected(), c.after);
    int32_t expected = 0;
    for (bool s : c.after) expected += s;
    EXPECT_EQ(SelectedCount(), expected);
  }
  // An invisible object never ends selected.
  ClearSelection(d_);
  SetObjectVisible(false, objects_[1]);
  const Rect all{0, 0, 200, 200};
  SelectInRect(d_, 1, true, 1, &all);
  EXPECT_EQ(Selected(), (std::vector<bool>{true, false, true}));
  SetObjectVisible(true, objects_[1]);
}

TEST_F(SelectionPage, CollectingAndSelectingAll) {
  EXPECT_EQ(CollectSelectedObjects(d_, d_->objects), nullptr);
  SetObjectSelected(true, objects_[2]);
  SetObjectSelected(true, objects_[0]);
  Handle some = CollectSelectedObjects(d_, d_->objects);
  ASSERT_EQ(ListCount(some), 2);
  EXPECT_EQ(ListEntry(some, 1), objects_[0]);
  EXPECT_EQ(ListEntry(some, 2), objects_[2]);
  DisposeListShell(&some);

  SelectAll(d_);
  EXPECT_EQ(SelectedCount(), 3);
  EXPECT_TRUE(IsSingleSelection(d_) == false);
  // Everything selected already: nothing changes and nothing is drawn.
  const uint32_t before = Checksum();
  Handle selection = d_->selection;
  SelectAll(d_);
  EXPECT_EQ(d_->selection, selection);
  EXPECT_EQ(Checksum(), before);
  // Clearing erases the marks it drew.
  ClearSelection(d_);
  EXPECT_EQ(d_->selection, nullptr);
  EXPECT_EQ(Selected(), (std::vector<bool>{false, false, false}));
}

TEST_F(SelectionPage, DeleteKeepsOneUndoStepThatFinishingFrees) {
  const int32_t handles = LiveHandleCount();
  SetObjectSelected(true, objects_[1]);
  RebuildSelection(d_);
  DeleteSelection(d_);
  EXPECT_EQ(ListCount(d_->objects), 2);
  EXPECT_EQ(d_->selection, nullptr);
  EXPECT_EQ(d_->undo.kind, kChartUndoDelete);
  EXPECT_EQ(d_->undo.inEffect, 1);
  EXPECT_EQ(d_->lastActionKind, kActionDeleted);
  EXPECT_EQ(d_->modified, 1);
  EXPECT_EQ(d_->linksStale, 1);
  // The saved list is the page from before, the deleted object in it, marked.
  ASSERT_EQ(ListCount(d_->undo.savedList), 3);
  EXPECT_EQ(ListEntry(d_->undo.savedList, 2), objects_[1]);
  EXPECT_NE(ObjectFlags(objects_[1]) & kObjectMark15, 0);
  EXPECT_TRUE(IsChartHandle(objects_[1]));
  // Finishing the step disposes of the deleted object; kind 0 again, and a
  // second finish changes nothing.
  FinishUndo(d_);
  EXPECT_EQ(d_->undo.kind, kChartUndoNone);
  EXPECT_EQ(d_->undo.savedList, nullptr);
  EXPECT_LT(LiveHandleCount(), handles);
  const int32_t after = LiveHandleCount();
  FinishUndo(d_);
  EXPECT_EQ(LiveHandleCount(), after);
  objects_.erase(objects_.begin() + 1);
}

TEST_F(SelectionPage, DeleteWithoutRoomForTheCopyDisposesAtOnce) {
  SetObjectSelected(true, objects_[0]);
  RebuildSelection(d_);
  Handle copy = nullptr;
  ASSERT_EQ(CopyObjectListHandle(d_, SelectionMembers(d_), &copy), 0);
  // No room for the page's copy: the objects go at once and no step is kept.
  SetMemoryBudget(MemoryInUse() - 1);
  DeleteObjects(d_, kChartUndoCut, copy);
  SetMemoryBudget(-1);
  EXPECT_EQ(d_->undo.kind, kChartUndoNone);
  EXPECT_EQ(d_->undo.savedList, nullptr);
  EXPECT_EQ(ListCount(d_->objects), 2);
  EXPECT_FALSE(IsChartHandle(objects_[0]));
  objects_.erase(objects_.begin());
}

TEST_F(SelectionPage, NewObjectStepUndoneRemovesTheObjectWhenFinished) {
  Handle made = nullptr;
  ASSERT_EQ(NewRectangleObject(d_, Box({60, 60, 90, 90}), 0, &made), 0);
  ASSERT_EQ(AddObjectToChart(d_, made), 0);
  RecordNewObjectUndo(d_, made);
  EXPECT_EQ(d_->undo.kind, kChartUndoNewObjects);
  // Still in effect: finishing keeps the object.
  FinishUndo(d_);
  EXPECT_EQ(ListCount(d_->objects), 4);
  // Undone (the undo command clears in-effect): finishing removes it.
  RecordNewObjectUndo(d_, made);
  d_->undo.inEffect = 0;
  FinishUndo(d_);
  EXPECT_EQ(ListCount(d_->objects), 3);
  EXPECT_FALSE(IsChartHandle(made));
}

}  // namespace
