// Editing a chart page with the mouse and the keys, on the package's hidden
// document: the host's event wait plays a scripted mouse (and answers the
// button up once the script is empty, so no loop can hang).
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "chart/chart_globals.h"
#include "chart/chart_keys.h"
#include "chart/chart_tracking.h"
#include "chart/document/chart_arrange.h"
#include "chart/document/chart_attributes.h"
#include "chart/document/chart_geometry.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_selection_marks.h"
#include "chart/document/chart_shapes.h"
#include "chart/document/chart_view.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/engine/chart_creation.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_record.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/events.h"
#include "tests/chart/fake_host.h"

using namespace chart_layout;

namespace {

constexpr int32_t kPx = 1024;

struct TrackingStep {
  int16_t kind;  // kNullEvent: the mouse there
  Point local;
  uint16_t modifiers;
  uint8_t key;
};
std::deque<TrackingStep> gTrackingScript;
TrackingStep gTrackingLast{};
int gTrackingWaits = 0;

void TrackingEventWait(EntryParamBlock* b) {
  ++gTrackingWaits;
  EXPECT_EQ(b->long2, 2);
  auto* event = static_cast<EventRecord*>(b->handle);
  *event = EventRecord{};
  if (!gTrackingScript.empty()) {
    gTrackingLast = gTrackingScript.front();
    gTrackingScript.pop_front();
  } else {
    gTrackingLast.kind = kMouseUp;
    gTrackingLast.key = 0;
  }
  event->kind = gTrackingLast.kind;
  Point global = gTrackingLast.local;
  LocalToGlobalPoint(&global);
  event->point = global;
  event->modifiers = gTrackingLast.modifiers;
  event->message = gTrackingLast.key;
  b->long4 = 1;
}

class ChartTracking : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.answers[EX_EVENT_WAIT] = TrackingEventWait;
    host_.answers[EX_ALERT] = [](EntryParamBlock* b) { ++Alerts(); };
    gChart = package_.globals();
    InstallChartTracking();
    d_ = DocumentRecord(DefaultChartDocument());
    ASSERT_NE(d_, nullptr);
    if (d_->objects == nullptr) {
      ASSERT_EQ(NewChartObjectList(0, &d_->objects), 0);
    }
    // The page: 400 x 300 pixels from the pixel origin's document point.
    PixelPointToDoc(d_, PackPoint(Point{0, 0}), &origin_);
    SetDrawingArea(d_, ChartArea{origin_.y, origin_.x, origin_.y - 300 * kPx, origin_.x + 400 * kPx});
    gTrackingScript.clear();
    gTrackingLast = {};
    gTrackingWaits = 0;
    Alerts() = 0;
  }
  static int& Alerts() {
    static int alerts = 0;
    return alerts;
  }

  // The document point of a pixel (h, v) from the pixel origin.
  DocPoint At(int h, int v) const { return DocPoint{origin_.y - v * kPx, origin_.x + h * kPx}; }
  static Point Px(int h, int v) { return Point{int16_t(v), int16_t(h)}; }
  static void Move(int h, int v, uint16_t modifiers = 0) {
    gTrackingScript.push_back({kNullEvent, Px(h, v), modifiers, 0});
  }
  static void Down(int h, int v, uint16_t modifiers = 0) {
    gTrackingScript.push_back({kMouseDown, Px(h, v), modifiers, 0});
  }
  static void Up(int h, int v) { gTrackingScript.push_back({kMouseUp, Px(h, v), 0, 0}); }
  static void Key(uint8_t key, uint16_t modifiers = 0) {
    gTrackingScript.push_back({kKeyDown, gTrackingLast.local, modifiers, key});
  }

  Handle Rectangle(int h, int v, int width, int height) {
    Handle object = nullptr;
    const DocPoint p = At(h, v);
    EXPECT_EQ(NewRectangleObject(d_, ObjectRect{p.y, p.x, p.y - height * kPx, p.x + width * kPx}, 0, &object), 0);
    EXPECT_EQ(AddObjectToChart(d_, object), 0);
    return object;
  }
  Handle Line(int h1, int v1, int h2, int v2) {
    Handle object = nullptr;
    EXPECT_EQ(NewLineObject(d_, At(h1, v1), At(h2, v2), &object), 0);
    EXPECT_EQ(AddObjectToChart(d_, object), 0);
    return object;
  }
  void Select(std::vector<Handle> objects) {
    SetListSelected(false, d_->objects);
    for (Handle o : objects) SetObjectSelected(true, o);
    RebuildSelection(d_);
  }
  // Sizes in pixels.
  static std::pair<int, int> Size(Handle object) {
    int32_t w = 0, h = 0;
    GetObjectSize(object, &w, &h);
    return {w / kPx, h / kPx};
  }
  std::pair<int, int> TopLeft(Handle object) const {
    const ObjectRect r = GetStoredBounds(object);
    return {(r.left - origin_.x) / kPx, (origin_.y - r.top) / kPx};
  }
  std::vector<Handle> Page() const {
    std::vector<Handle> page;
    for (int32_t n = 1; n <= ListCount(d_->objects); ++n) page.push_back(ListEntry(d_->objects, n));
    return page;
  }
  Handle NewShape() {
    Handle object = nullptr;
    EXPECT_EQ(NewRectangleObject(d_, ObjectRect{0, 0, -kPx, kPx}, 0, &object), 0);
    return object;
  }

  FakeHost host_;
  ChartPackage package_{&host_};
  ChartDocument* d_ = nullptr;
  DocPoint origin_{};
};

TEST_F(ChartTracking, DraggingANewShapeFollowsShiftTheLocksAndThePage) {
  struct Case {
    const char* name;
    std::vector<TrackingStep> script;
    bool made;
    int width, height;
  };
  const Case cases[] = {
      {"plain drag", {{kNullEvent, Px(130, 110), 0, 0}}, true, 30, 10},
      {"shift makes a square", {{kNullEvent, Px(130, 110), kShiftKey, 0}}, true, 30, 30},
      {"H keeps the right edge",
       {{kNullEvent, Px(130, 110), 0, 0},
        {kKeyDown, Px(130, 110), 0, 'h'},
        {kNullEvent, Px(160, 120), 0, 0}},
       true, 30, 20},
      {"V keeps the bottom, H again frees the width",
       {{kNullEvent, Px(130, 110), 0, 0},
        {kKeyDown, Px(130, 110), 0, 'V'},
        {kNullEvent, Px(150, 140), 0, 0}},
       true, 50, 10},
      {"a click makes nothing", {{kMouseUp, Px(100, 100), 0, 0}}, false, 0, 0},
      {"a flat drag makes nothing", {{kNullEvent, Px(140, 100), 0, 0}}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gTrackingScript.assign(c.script.begin(), c.script.end());
    Handle object = NewShape();
    EXPECT_EQ(TrackNewShape(d_, &object, Px(100, 100)), 0);
    ASSERT_EQ(object != nullptr, c.made);
    if (object == nullptr) continue;
    EXPECT_EQ(Size(object), std::make_pair(c.width, c.height));
    EXPECT_EQ(TopLeft(object), std::make_pair(100, 100));
    DisposeChartObject(d_, &object);
  }
  EXPECT_EQ(Alerts(), 0);
  // Drawn wholly off the page (left of it): removed with error 23.
  Move(-50, 20);
  Handle object = NewShape();
  EXPECT_EQ(TrackNewShape(d_, &object, Px(-10, 10)), kChartOffPage);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(Alerts(), 1);
  // Partly off the page it stays.
  Move(-50, 20);
  object = NewShape();
  EXPECT_EQ(TrackNewShape(d_, &object, Px(10, 10)), 0);
  ASSERT_NE(object, nullptr);
  DisposeChartObject(d_, &object);
}

TEST_F(ChartTracking, LinesKeepFortyFiveDegreesWithShiftAndPolygonsCloseNearTheirStart) {
  struct Case {
    int h, v;
    uint16_t modifiers;
    int endH, endV;
  };
  for (const Case& c : {Case{100, 45, kShiftKey, 100, 100}, Case{100, 30, kShiftKey, 100, 0},
                        Case{100, 30, 0, 100, 30}, Case{20, 90, kShiftKey, 0, 90}}) {
    SCOPED_TRACE(testing::Message() << c.h << "," << c.v);
    Move(c.h, c.v, c.modifiers);
    Handle line = nullptr;
    ASSERT_EQ(LineTool(d_, &line, Px(0, 0)), 0);
    ASSERT_NE(line, nullptr);
    const uint8_t* p = Bytes(line);
    const DocPoint end{S32(p, kLineSecond), S32(p, kLineSecond + 4)};
    EXPECT_EQ(end.x, At(c.endH, c.endV).x);
    EXPECT_EQ(end.y, At(c.endH, c.endV).y);
    DisposeChartObject(d_, &line);
  }
  // A click makes no line.
  Handle line = nullptr;
  Up(0, 0);
  EXPECT_EQ(LineTool(d_, &line, Px(0, 0)), 0);
  EXPECT_EQ(line, nullptr);

  // At 200 %, 3 screen pixels are 1536 units: a click 2 pixels from the
  // first vertex closes the polygon, one 4 pixels away adds a vertex.
  SetChartZoom(d_, 0x20000);
  PixelPointToDoc(d_, PackPoint(Point{0, 0}), &origin_);
  auto polygon = [&](int lastH, int lastV, int16_t* count, bool* closed) {
    Up(10, 10);
    Down(60, 10);
    Up(60, 10);
    Down(60, 60);
    Up(60, 60);
    Down(lastH, lastV);
    Up(lastH, lastV);
    Key(kChartEnterKey);
    Handle made = nullptr;
    EXPECT_EQ(PolygonTool(d_, &made, Px(10, 10)), 0);
    gTrackingScript.clear();
    if (made == nullptr) return;
    *count = PointCount(SlotHandle(Bytes(made) + kPolygonPoints));
    *closed = (ObjectFlags(made) & kPolygonClosed) != 0;
    DisposeChartObject(d_, &made);
  };
  int16_t count = 0;
  bool closed = false;
  polygon(12, 11, &count, &closed);
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(closed);
  polygon(14, 10, &count, &closed);
  EXPECT_EQ(count, 4);
  EXPECT_FALSE(closed);
  // Backspace takes the last vertex back; with one left nothing is made.
  Up(10, 10);
  Down(60, 10);
  Up(60, 10);
  Key(8);
  Key(8);
  Handle made = nullptr;
  EXPECT_EQ(PolygonTool(d_, &made, Px(10, 10)), 0);
  EXPECT_EQ(made, nullptr);
}

TEST_F(ChartTracking, ArrowsNudgeByTheGridOrAPixelAndRefuseToLeaveThePage) {
  Handle r = Rectangle(100, 100, 50, 20);
  Select({r});
  d_->view.snapToGrid = 1;
  d_->view.gridStep = 10 * kPx;
  EXPECT_EQ(NudgeSelection(d_, true, 29), 0);
  EXPECT_EQ(TopLeft(r), std::make_pair(110, 100));
  EXPECT_EQ(d_->undo.kind, kChartUndoMove);
  EXPECT_EQ(d_->undo.numbers[0], 10 * kPx);
  EXPECT_EQ(NudgeSelection(d_, false, 29), 0);
  EXPECT_EQ(TopLeft(r), std::make_pair(111, 100));
  // The key handler: the up arrow moves up a pixel, control uses the grid.
  ASSERT_TRUE(ChartKeyDown(d_, 30, 0, 0));
  EXPECT_EQ(TopLeft(r), std::make_pair(111, 99));
  ASSERT_TRUE(ChartKeyDown(d_, 31, 0, kControlKey));
  EXPECT_EQ(TopLeft(r), std::make_pair(111, 109));
  EXPECT_EQ(d_->lastActionKind, 8);
  // Nudged off the left edge: refused with 23, nothing moves.
  Handle edge = Rectangle(0, 200, 1, 10);
  Select({edge});
  EXPECT_EQ(NudgeSelection(d_, true, 28), kChartOffPage);
  EXPECT_EQ(TopLeft(edge), std::make_pair(0, 200));
  EXPECT_EQ(Alerts(), 1);
  // Command-up on a rectangle one pixel high changes nothing.
  Handle flat = Rectangle(200, 50, 30, 1);
  Select({flat});
  EXPECT_EQ(NudgeResizeSelection(d_, false, 30), 0);
  EXPECT_EQ(Size(flat), std::make_pair(30, 1));
  EXPECT_EQ(NudgeResizeSelection(d_, false, 31), 0);
  EXPECT_EQ(Size(flat), std::make_pair(30, 2));
  EXPECT_EQ(d_->undo.kind, kChartUndoResize);
}

TEST_F(ChartTracking, DraggingTheSelectionStopsAtThePageEdge) {
  Handle r = Rectangle(100, 100, 50, 20);
  Select({r});
  Move(120, 110);
  EXPECT_EQ(DragMoveSelection(d_, Px(105, 105)), 0);
  EXPECT_EQ(TopLeft(r), std::make_pair(115, 105));
  EXPECT_EQ(d_->undo.kind, kChartUndoMove);
  // Far to the left: the rectangle's right edge stops on the page's left.
  Move(-500, 105);
  EXPECT_EQ(DragMoveSelection(d_, Px(120, 110)), 0);
  EXPECT_EQ(TopLeft(r), std::make_pair(-50, 100));
  EXPECT_TRUE(ObjectTouchesPage(d_, r));
  // A click moves nothing.
  Up(0, 0);
  EXPECT_EQ(DragMoveSelection(d_, Px(0, 0)), 0);
  EXPECT_EQ(TopLeft(r), std::make_pair(-50, 100));
}

TEST_F(ChartTracking, ResizingByAHandleKeepsProportionsWhereAsked) {
  Handle r = Rectangle(100, 100, 100, 50);
  Select({r});
  // Shift on the bottom-right corner keeps 2 : 1.
  Move(240, 155, kShiftKey);
  EXPECT_EQ(ResizeSelection(d_, r, Px(200, 150), kSideRight, kSideBottom), 0);
  EXPECT_EQ(Size(r), std::make_pair(140, 70));
  EXPECT_EQ(TopLeft(r), std::make_pair(100, 100));
  EXPECT_EQ(d_->undo.kind, kChartUndoResize);
  EXPECT_EQ(d_->lastActionKind, 9);
  // Without shift, free.
  Move(260, 200);
  EXPECT_EQ(ResizeSelection(d_, r, Px(240, 170), kSideRight, kSideBottom), 0);
  EXPECT_EQ(Size(r), std::make_pair(160, 100));
  // Two objects, one turned: no side handle; a corner keeps proportions.
  Handle turned = Rectangle(300, 100, 40, 20);
  SetObjectAngle(30, turned);
  Select({r, turned});
  EXPECT_TRUE(AnyObjectRotated(SelectionMembers(d_)));
  const auto before = Size(r);
  Move(380, 150);
  EXPECT_EQ(ResizeSelection(d_, r, Px(340, 120), kSideRight, 0), 0);
  EXPECT_EQ(Size(r), before);
  // A single turned rectangle resizes freely along its own axes.
  Select({turned});
  SetObjectAngle(90, turned);
  const ObjectRect t = GetStoredBounds(turned);
  int32_t cv = 0, ch = 0;
  GetObjectCentre(turned, &cv, &ch);
  // Its right side shows at the top once turned a quarter: moving the mouse
  // 10 pixels up lengthens it by 10.
  DocPoint side{cv, t.right};
  RotateDocPoint(&side, ch, cv, 90);
  Point press;
  DocPointToPixel(d_, &side, &press);
  Move(press.h, press.v - 10);
  EXPECT_EQ(ResizeSelection(d_, turned, press, kSideRight, 0), 0);
  EXPECT_EQ(Size(turned), std::make_pair(50, 20));
  // Resized wholly off the page: put back with 23.
  Handle small = Rectangle(-10, 0, 10, 10);
  Select({small});
  Move(-20, 5);
  EXPECT_EQ(ResizeSelection(d_, small, Px(0, 5), kSideRight, 0), kChartOffPage);
  EXPECT_EQ(Size(small), std::make_pair(10, 10));
  EXPECT_EQ(TopLeft(small), std::make_pair(-10, 0));
  EXPECT_EQ(Alerts(), 1);
}

TEST_F(ChartTracking, DraggingALineEndOntoTheOtherLeavesOnePixel) {
  struct Case {
    int h2, v2;
    int wantW, wantH;
  };
  for (const Case& c : {Case{150, 150, 1, 0}, Case{100, 150, 0, 1}}) {
    Handle line = Line(100, 100, c.h2, c.v2);
    Select({line});
    Move(100, 100);
    Point end;
    const DocPoint at = At(c.h2, c.v2);
    DocPointToPixel(d_, &at, &end);
    EXPECT_EQ(DragLineEnd(d_, line, 1, end), 0);
    EXPECT_EQ(Size(line), std::make_pair(c.wantW, c.wantH));
    EXPECT_EQ(d_->undo.kind, kChartUndoLineEnd);
    EXPECT_EQ(d_->undo.vertex, 1);
    EXPECT_EQ(d_->lastActionKind, 13);
  }
}

TEST_F(ChartTracking, GroupingOrderingAndUngroupingKeepThePageInOrder) {
  std::vector<Handle> five;
  for (int i = 0; i < 5; ++i) five.push_back(Rectangle(10 + 20 * i, 10, 10, 10));
  Select({five[1], five[3]});
  GroupSelection(d_);
  std::vector<Handle> page = Page();
  ASSERT_EQ(page.size(), 4u);
  Handle group = page[1];
  EXPECT_EQ(ObjectKind(group), kGroupKind);
  EXPECT_EQ(page[0], five[0]);
  EXPECT_EQ(page[2], five[2]);
  EXPECT_EQ(page[3], five[4]);
  EXPECT_EQ(d_->undo.kind, kChartUndoGroup);
  EXPECT_EQ(ListCount(SelectionMembers(d_)), 1);
  EXPECT_EQ(ListEntry(SelectionMembers(d_), 1), group);
  // The group's number is a new one: none of the page's objects has it.
  EXPECT_GT(ObjectId(group), ObjectId(five[4]));
  // Ungrouped, the members take the group's place in their order.
  UngroupSelection(d_);
  page = Page();
  EXPECT_EQ(page, (std::vector<Handle>{five[0], five[1], five[3], five[2], five[4]}));
  EXPECT_EQ(d_->undo.kind, kChartUndoUngroup);
  EXPECT_EQ(ListCount(SelectionMembers(d_)), 2);
  FinishUndo(d_);

  // One step forward from 2 and 3 of five: 3 and 4.
  Select({page[1], page[2]});
  MoveOneStep(d_, true);
  EXPECT_EQ(Page(), (std::vector<Handle>{page[0], page[3], page[1], page[2], page[4]}));
  EXPECT_EQ(d_->undo.kind, kChartUndoOneStep);
  // To the front, then again: the second changes nothing and records no undo.
  BringToFrontOrBack(d_, true);
  EXPECT_EQ(Page(), (std::vector<Handle>{page[0], page[3], page[4], page[1], page[2]}));
  EXPECT_EQ(d_->undo.kind, kChartUndoFrontBack);
  FinishUndo(d_);
  BringToFrontOrBack(d_, true);
  EXPECT_EQ(d_->undo.kind, kChartUndoNone);
  BringToFrontOrBack(d_, false);
  EXPECT_EQ(Page(), (std::vector<Handle>{page[1], page[2], page[0], page[3], page[4]}));
  // One object selected: no group.
  Select({page[0]});
  GroupSelection(d_);
  EXPECT_EQ(Page().size(), 5u);
}

TEST_F(ChartTracking, RotationNormalisesAndGroupsCarryTheirMembers) {
  Handle r = Rectangle(100, 100, 40, 20);
  SetObjectAngle(350, r);
  Select({r});
  EXPECT_EQ(RotateSelection(d_, 20, false), kRedrawRotation);
  EXPECT_EQ(S16(Bytes(r), 28), 10);
  EXPECT_EQ(d_->undo.kind, kChartUndoRotate);
  RotateSelection(d_, -30, true);
  EXPECT_EQ(S16(Bytes(r), 28), 330);
  EXPECT_EQ(d_->undo.kind, kChartUndoValues);
  EXPECT_EQ(d_->undo.attributeCode, kAttributeRotation);
  // A group turned a quarter: each member turns and its centre moves a
  // quarter turn about the group's centre.
  SetObjectAngle(0, r);
  Handle s = Rectangle(200, 100, 40, 20);
  Select({r, s});
  GroupSelection(d_);
  Handle group = ListEntry(SelectionMembers(d_), 1);
  int32_t gv = 0, gh = 0, mv = 0, mh = 0;
  GetObjectCentre(group, &gv, &gh);
  GetObjectCentre(s, &mv, &mh);
  DocPoint expected{mv, mh};
  RotateDocPoint(&expected, gh, gv, 90);
  RotateSelection(d_, 90, false);
  EXPECT_EQ(S16(Bytes(r), 28), 90);
  EXPECT_EQ(S16(Bytes(s), 28), 90);
  GetObjectCentre(s, &mv, &mh);
  EXPECT_NEAR(mh, expected.x, 2);
  EXPECT_NEAR(mv, expected.y, 2);
}

TEST_F(ChartTracking, AlignmentAndSizesStayOnThePageAndWithinTheLimits) {
  Handle a = Rectangle(50, 50, 40, 20);
  Handle b = Rectangle(120, 80, 30, 30);
  Select({a, b});
  EXPECT_EQ(AlignSelectionToItself(d_, 1, 0), 0);
  EXPECT_EQ(TopLeft(b), std::make_pair(50, 80));
  EXPECT_EQ(d_->undo.attributeCode, kAttributePosition);
  EXPECT_EQ(AlignSelectionToItself(d_, 0, 3), 0);
  EXPECT_EQ(TopLeft(a), std::make_pair(50, 90));
  // One object across the page's left edge: aligning right edges would
  // carry the other one off; refused with 23.
  Handle c = Rectangle(-100, 10, 101, 10);
  Select({a, c});
  EXPECT_EQ(AlignSelectionToItself(d_, 3, 0), 0);
  Handle off = Rectangle(-200, 10, 201, 10);
  Select({a, off});
  const auto before = TopLeft(a);
  EXPECT_EQ(AlignSelectionToItself(d_, 1, 0), kChartOffPage);
  EXPECT_EQ(TopLeft(a), before);

  Select({a});
  struct Case {
    bool absolute;
    int16_t h, v;
    int32_t width, height;
    int32_t wantW, wantH;
  };
  const Case cases[] = {
      {true, 1, 0, 0, 0, kPx, 20 * kPx},                     // 0 pixels: one
      {true, 1, 0, 200 * 72 * kPx, 0, kChartLongestSide, 20 * kPx},  // 200 inches: 108
      {true, 2, 1, 40 * kPx, 30 * kPx, 40 * kPx, 30 * kPx},
      {false, 1, 1, 10 * kPx, -100 * kPx, 50 * kPx, kPx},   // below 0: the least
      {true, 1, 1, -1, 5 * kPx, 50 * kPx, 5 * kPx},         // negative: axis left alone
  };
  for (const Case& c : cases) {
    ResizeSelectionTo(d_, c.absolute, c.h, c.v, c.width, c.height, SelectionMembers(d_));
    int32_t w = 0, h = 0;
    GetObjectSize(a, &w, &h);
    EXPECT_EQ(w, c.wantW);
    EXPECT_EQ(h, c.wantH);
  }
  // Keeping the top edge: the top stays where it was.
  const ObjectRect r = GetStoredBounds(a);
  ResizeSelectionTo(d_, true, 0, 1, 0, 40 * kPx, SelectionMembers(d_));
  EXPECT_EQ(GetStoredBounds(a).top, r.top);
  EXPECT_EQ(ScaleObjectBy(d_, a, 0x20000, 0x10000, 1, 1), kRedrawSizes);
  int32_t w = 0, h = 0;
  GetObjectSize(a, &w, &h);
  EXPECT_EQ(w, 100 * kPx);
}

TEST_F(ChartTracking, AttributesGoToTheObjectsThatCarryThemOrToTheDefaults) {
  Handle line = Line(10, 10, 100, 10);
  Handle rect = Rectangle(10, 50, 40, 20);
  // Nothing selected: only the default changes.
  const LineStyle lineBefore = LoadLineStyle(Bytes(line) + kShapePen);
  EXPECT_EQ(SetLineWidth(d_, 2048), 0u);
  EXPECT_EQ(DefaultLineStyleOf(d_).width, 2048);
  EXPECT_EQ(LoadLineStyle(Bytes(line) + kShapePen).width, lineBefore.width);
  // ... and the next line drawn takes it.
  Move(80, 120);
  Handle drawn = nullptr;
  ASSERT_EQ(LineTool(d_, &drawn, Px(20, 120)), 0);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(LoadLineStyle(Bytes(drawn) + kShapePen).width, 2048);
  DisposeChartObject(d_, &drawn);

  // A fill colour over a line and a rectangle: the rectangle only.
  Select({line, rect});
  EXPECT_EQ(SetFillColour(d_, 0xFF000000u), kFillColour);
  EXPECT_EQ(LoadFillStyle(Bytes(rect) + kShapeFill).colour, 0xFF000000u);
  EXPECT_EQ(d_->undo.kind, kChartUndoValues);
  EXPECT_EQ(ListCount(d_->undo.values), 1);
  // The value is kept with its object's number.
  ASSERT_NE(d_->undo.valueObjects, nullptr);
  EXPECT_EQ(S32(Bytes(d_->undo.valueObjects), 0), ObjectId(rect));
  // A line width goes to both; the line pattern 0 is all zeros.
  EXPECT_EQ(SetLineWidth(d_, 3072), kLineWidthFlag);
  EXPECT_EQ(LoadLineStyle(Bytes(line) + kShapePen).width, 3072);
  EXPECT_EQ(LoadLineStyle(Bytes(rect) + kShapePen).width, 3072);
  EXPECT_EQ(SetLinePattern(d_, 2, 0), kLineKindPattern | kLineSolid);
  const LineStyle patterned = LoadLineStyle(Bytes(rect) + kShapePen);
  EXPECT_EQ(patterned.kind, 2);
  for (uint8_t byte : patterned.pattern) EXPECT_EQ(byte, 0);
  EXPECT_EQ(SetArrowheads(d_, kArrowAtEnd), kLineWidthFlag);
  EXPECT_EQ(Bytes(line)[kLineArrow], kArrowAtEnd);

  // A corner radius over a group of two rectangles and a line: both
  // rectangles inside the group change, and the group is marked changed.
  Handle other = Rectangle(80, 50, 40, 20);
  Select({rect, other});
  GroupSelection(d_);
  Handle group = ListEntry(SelectionMembers(d_), 1);
  SetObjectChanged(false, group);
  Select({group, line});
  EXPECT_EQ(SetCornerRadius(d_, 5 * kPx), kRedrawCorner);
  EXPECT_EQ(S32(Bytes(rect), kRectangleCorner), 5 * kPx);
  EXPECT_EQ(S32(Bytes(other), kRectangleCorner), 5 * kPx);
  EXPECT_NE(ObjectFlags(group) & kObjectChanged, 0);
  EXPECT_EQ(ListCount(d_->undo.values), 2);
  // Snapping to the grid moves the corner onto it.
  d_->view.gridStep = 16 * kPx;
  Select({line});
  EXPECT_EQ(SnapSelectionToGrid(d_), kRedrawPositions);
}

}  // namespace

TEST_F(ChartTracking, ANudgedChartIsDrawnWhereItWasMoved) {
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 300, 400};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  const GrafPtr saved = CurrentPort();
  SetCurrentWorld(world, nullptr);
  const Rect frame{40, 40, 160, 200};
  Handle record = nullptr;
  ASSERT_EQ(CreateSampleChart(d_, 1, &frame, &record), 0);
  Handle chart = nullptr;
  ASSERT_EQ(NewChartObjectForRecord(d_, record, &chart), 0);
  ASSERT_EQ(AddObjectToChart(d_, chart), 0);
  Select({chart});
  // The leftmost and topmost inked pixels of the chart drawn alone.
  auto inked = [&] {
    EraseRectArea(&bounds);
    DrawObject(d_, chart);
    const gfx::Surface* surface = PortSurface(world);
    int left = 400, top = 300;
    for (int v = 0; v < 300; ++v)
      for (int h = 0; h < 400; ++h)
        if ((surface->PixelAt(h, v) & 0xFFFFFF) != 0xFFFFFF) left = std::min(left, h), top = std::min(top, v);
    return std::make_pair(left, top);
  };
  const std::pair<int, int> before = inked();
  ASSERT_LT(before.first, 400);
  d_->view.gridStep = 10 * kPx;
  ASSERT_EQ(NudgeSelection(d_, true, 29), 0);  // right
  ASSERT_EQ(NudgeSelection(d_, true, 31), 0);  // down
  EXPECT_EQ(inked(), std::make_pair(before.first + 10, before.second + 10));
  SetCurrentPort(saved);
  DisposeOffscreenWorld(world);
}
