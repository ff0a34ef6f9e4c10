/*
 * Runs whole drags from scripted mouse input and compares the logged calls: begin, draw, moves
 * with their targets, automatic scrolling, erase and end. A script queues the press, the moves and
 * the release in screen points, and Track then plays them through, so the script must be complete
 * before Track is called. Mouse-down events use the source view's own coordinates while scripts
 * and outlines are given in the root's client coordinates. The later tests cover drops, where the
 * targets themselves log entering, moving within, and leaving or dropping.
 */
#include "framework/views/frames/vdragger.h"

#include <string>
#include <vector>

#include "framework/core/views/vcursor.h"
#include "framework/views/frames/vdrop_dragger.h"
#include "framework/views/frames/vdrop_site.h"
#include "framework/views/frames/vscrolled_view.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/views/windows/vwindow.h"
#include "tests/framework/views/frames/frames_fixture.h"

namespace {

// A frame without an id is written "frame", which is how the fixture's root appears in the logs.
std::string Name(const VFrame* frame) {
  if (!frame) return "none";
  return frame->GetId() ? "#" + std::to_string(frame->GetId()) : "frame";
}

// Finds frames in the fixture's window only.
class WindowResolver : public VDragTargetResolver {
 public:
  WindowResolver(win::HWND handle, VView* root) : handle_(handle), root_(root) {}
  VFrame* FindFrameAt(win::HWND handle, const VPoint& point) override {
    // A point over some other window finds nothing, so only the fixture's tree can supply targets.
    return handle == handle_ ? root_->FindFrameAt(point) : nullptr;
  }
  VFrame* FindDropTargetAt(win::HWND handle, const VPoint& point, void* data, int32_t kind) override {
    return handle == handle_ ? root_->FindDropTargetAt(point, data, kind) : nullptr;
  }

 private:
  win::HWND handle_;
  VView* root_;
};

// Logs each operation of the drag.
class LoggingDragger : public VDragger {
 public:
  LoggingDragger(VView* view, const VMouseEvent& down, std::vector<std::string>* log)
      : VDragger(view, down), log_(log) {}
  // A missing port is written out, so a drag that could not get one fails the comparison.
  void BeginDrag(VPort* port) override { log_->push_back(std::string("begin") + (port ? "" : " (no port)")); }
  void DragMoved(VPort*, VFrame* previous, VFrame* next, int32_t dx, int32_t dy) override {
    log_->push_back("moved " + std::to_string(dx) + "," + std::to_string(dy) + " " + Name(previous) + "->" +
                    Name(next));
  }
  void EndDrag(VPort*, VFrame* target) override { log_->push_back("end " + Name(target)); }
  void DrawFeedback(VPort*, bool erasing) override { log_->push_back(erasing ? "erase" : "draw"); }
  void AutoScroll(VPort* port, int32_t dh, int32_t dv) override {
    log_->push_back("scroll " + std::to_string(dh) + "," + std::to_string(dv));
    // The base call has to stay: it leads to the scroll message that the root logs and Hold reads
    // back.
    VDragger::AutoScroll(port, dh, dv);
  }

 private:
  std::vector<std::string>* log_;
};

class VDraggerTest : public FramesTest {
 protected:
  void SetUp() override {
    FramesTest::SetUp();
    // The cursor is a global, so the previous one is kept and put back after each test.
    savedCursor_ = gCursor;
    gCursor = new VCursor();
  }
  void TearDown() override {
    delete gCursor;
    gCursor = savedCursor_;
    FramesTest::TearDown();
  }
  // A frame of the root with an id, for the log.
  VFrame* Frame(int32_t id, VRect bounds) {
    // The frame is parented to the root and is not deleted by the tests, except where a test does
    // so on purpose.
    auto* frame = new VFrame(root_, &bounds);
    frame->SetId(id);
    return frame;
  }
  // A press at a client point of the fixture's window, then moves through
  // client points, then the release at the last one.
  void Script(InputScript& script, std::vector<std::pair<int32_t, int32_t>> points) {
    // Needs at least one point, since the first one is the press.
    int32_t sx = 0, sy = 0;
    ScreenPoint(points.front().first, points.front().second, &sx, &sy);
    script.Press(sx, sy);
    for (size_t i = 1; i < points.size(); ++i) {
      ScreenPoint(points[i].first, points[i].second, &sx, &sy);
      script.MoveTo(sx, sy);
    }
    // sx and sy still hold the last point converted, so a single point is pressed and released in
    // the same place.
    script.Release(sx, sy);
  }
  // x and y are relative to the view that is dragged: a press at client (30, 30) on a view placed
  // at (20, 20) is Down(10, 10).
  static VMouseEvent Down(int32_t x, int32_t y, bool shift = false) {
    return VMouseEvent(x, y, 0, false, false, false, false, shift, 1, 0);
  }

  VCursor* savedCursor_ = nullptr;
};

// No input is scripted, so the button counts as up from the first look at it. The drag must still
// go through all its steps in order, with no move between.
TEST_F(VDraggerTest, AButtonAlreadyUpStillBeginsDrawsErasesAndEnds) {
  auto* view = new VView(root_, Place(VRect(10, 10, 50, 50)));
  gCursor->Set(VCursor::kArrow);
  LoggingDragger dragger(view, Down(5, 5), &log_);
  dragger.SetDragCursor(9004);
  EXPECT_EQ(gCursor->GetNumber(), VCursor::kArrow) << "shown only while tracking";
  dragger.Track();
  EXPECT_EQ(log_, (std::vector<std::string>{"begin", "draw", "erase", "end none"}));
  EXPECT_FALSE(dragger.IsTracking());
  EXPECT_EQ(gCursor->GetNumber(), VCursor::kArrow) << "a drag without target puts the first cursor back";
  int32_t sx = 0, sy = 0, vx = 0, vy = 0;
  dragger.GetScreenStart(&sx, &sy);
  view->GetScreenOrigin(&vx, &vy);
  // The start is the press point moved into screen coordinates: the view's origin plus 5 each way.
  EXPECT_EQ(sx, vx + 5);
  EXPECT_EQ(sy, vy + 5);
}

TEST_F(VDraggerTest, MovesReportTheirDeltaAndTheTargetsPassed) {
  Frame(1, VRect(0, 0, 100, 150));
  auto* second = Frame(2, VRect(100, 0, 100, 150));
  auto* source = new VView(root_, Place(VRect(20, 20, 30, 30)));
  source->SetId(3);
  InputScript script;
  // The repeated (30, 30) is a turn without movement and leaves no entry in the log.
  Script(script, {{30, 30}, {30, 30}, {60, 35}, {120, 40}, {125, 40}});
  LoggingDragger dragger(source, Down(10, 10), &log_);
  // Made with new and not deleted here: the dragger is given the resolver.
  dragger.SetTargetResolver(new WindowResolver(hwnd_, root_));
  dragger.Track();
  // Deltas run from the previous point and not from the start: (30, 30) to (60, 35) is 30,5. The
  // first previous target is #3, because the press lies on the source, above frame 1.
  EXPECT_EQ(log_, (std::vector<std::string>{"begin", "draw", "moved 30,5 #3->#1", "moved 60,5 #1->#2",
                                            "moved 5,0 #2->#2", "erase", "end #2"}));
  int32_t dx = 0, dy = 0;
  dragger.GetDelta(&dx, &dy);
  // The total from the press: 125 - 30 = 95 and 40 - 30 = 10, the sum of the three moves.
  EXPECT_EQ(dx, 95);
  EXPECT_EQ(dy, 10);
  // The point in the target is relative to its screen origin, and the
  // drag point of each kind adds the target's place.
  int32_t tx = 0, ty = 0;
  dragger.GetPointInTarget(&tx, &ty);
  // The target starts at x 100, so 125 becomes 25; it starts at y 0, so 40 stays.
  EXPECT_EQ(tx, 25);
  EXPECT_EQ(ty, 40);
  struct Case {
    int32_t kind, x, y;
  };
  // Kinds 1 and 2 give the point in the root, here (125, 40), and kind 3 the point inside the
  // target, (25, 40).
  for (const Case& c : {Case{1, 125, 40}, Case{2, 125, 40}, Case{3, 25, 40}}) {
    VPoint point;
    dragger.GetDragPoint(&point, c.kind);
    EXPECT_EQ(point.x, c.x) << "kind " << c.kind;
    EXPECT_EQ(point.y, c.y) << "kind " << c.kind;
  }
  EXPECT_EQ(dragger.GetTarget(), second);
}

// A frame the drag has found that goes away during the drag is not passed
// on or touched afterwards.
TEST_F(VDraggerTest, ATargetDeletedDuringTheDragIsForgotten) {
  struct Deleting : LoggingDragger {
    using LoggingDragger::LoggingDragger;
    void DragMoved(VPort* port, VFrame* previous, VFrame* next, int32_t dx, int32_t dy) override {
      // Logged before the frame is deleted, because Name reads its id.
      LoggingDragger::DragMoved(port, previous, next, dx, dy);
      if (next == doomed) {
        // Cleared first, so the same address is never deleted twice. A null target would match
        // from then on, but deleting null does nothing.
        doomed = nullptr;
        delete next;
      }
    }
    VFrame* doomed = nullptr;
  };
  VFrame* first = Frame(1, VRect(0, 0, 100, 150));
  auto* source = new VView(root_, Place(VRect(20, 20, 30, 30)));
  source->SetId(3);
  InputScript script;
  // The second (60, 35) gives the drag a turn after the deletion in which the mouse stands still.
  // The last move then starts from "none", as the old target is forgotten, and ends on the root,
  // which has no id.
  Script(script, {{30, 30}, {60, 35}, {60, 35}, {120, 40}});
  Deleting dragger(source, Down(10, 10), &log_);
  dragger.doomed = first;
  dragger.SetTargetResolver(new WindowResolver(hwnd_, root_));
  dragger.Track();
  EXPECT_EQ(log_, (std::vector<std::string>{"begin", "draw", "moved 30,5 #3->#1", "moved 60,5 none->frame", "erase",
                                            "end frame"}));
}

TEST_F(VDraggerTest, AWatchedKeyChangingInPlaceCountsAsAMove) {
  int32_t sx = 0, sy = 0;
  ScreenPoint(30, 30, &sx, &sy);
  // The same input runs with and without the watch, so the extra moves can come only from the key.
  for (bool watched : {true, false}) {
    auto* view = new VView(root_, Place(VRect(20, 20, 30, 30)));
    InputScript script;
    script.Press(sx, sy);
    // Down and up are two changes, so two moves with a delta of 0,0 are expected while the mouse
    // stays put.
    script.KeyDown(win::VK_SHIFT);
    script.KeyUp(win::VK_SHIFT);
    script.Release(sx, sy);
    log_.clear();
    LoggingDragger dragger(view, Down(10, 10), &log_);
    dragger.SetKeyWatch(false, false, watched);
    dragger.Track();
    // Cuts off "begin" and "draw" at the front and "erase" and the end entry at the back, leaving
    // just the moves.
    const std::vector<std::string> moves(log_.begin() + 2, log_.end() - 2);
    if (watched)
      EXPECT_EQ(moves, (std::vector<std::string>{"moved 0,0 none->none", "moved 0,0 none->none"}));
    else
      EXPECT_EQ(moves.size(), 0u);
    // Removed in each round, so the next view is not placed on top of an old one.
    delete view;
  }
}

// A scrolled view of 100 x 100 showing (200, 0) of a 1000 x 1000 content;
// steps: line 20, page 90.
class ScrollingDraggerTest : public VDraggerTest {
 protected:
  void SetUp() override {
    VDraggerTest::SetUp();
    scrolled_ = new VScrolledView(root_, Place(VRect(50, 20, 100, 100)));
    scrolled_->SetContentSize(1000, 1000, false, 0);
    // Starting at 200 leaves room to scroll left. The vertical position is 0, so there is room
    // only downwards.
    scrolled_->ScrollTo(200, 0, false, 0);
  }
  // Holds the mouse at a client point for that many turns, then releases;
  // answers the -987 values that reached the root.
  std::vector<std::pair<int32_t, int32_t>> Hold(int32_t x, int32_t y, int32_t turns, bool noH, bool noV) {
    InputScript script;
    // The press is at (60, 30), which is (10, 10) inside the view placed at (50, 20) and matches
    // Down below.
    std::vector<std::pair<int32_t, int32_t>> points{{60, 30}};
    // Each entry is one turn of the tracking loop, even when the point does not change.
    for (int32_t i = 0; i < turns; ++i) points.push_back({x, y});
    Script(script, points);
    // Messages and log entries from before the drag must not be counted.
    root_->messages.clear();
    log_.clear();
    LoggingDragger dragger(scrolled_, Down(10, 10), &log_);
    dragger.SetAutoScroll(scrolled_, noH, noV);
    dragger.Track();
    std::vector<std::pair<int32_t, int32_t>> scrolls;
    for (const FrameMessage& m : root_->messages) {
      if (m.code != kMsgScrollPacked) continue;
      EXPECT_EQ(m.sender, scrolled_);
      // The high half is the horizontal step and the low half the vertical one. The cast to 16
      // bits brings back the sign: 0xFFA60000 gives -90 and 0.
      scrolls.push_back({int32_t(m.value) >> 16, int16_t(m.value)});
    }
    return scrolls;
  }
  VScrolledView* scrolled_ = nullptr;
};

TEST_F(ScrollingDraggerTest, OutsideTheViewItScrollsAPageOrALineOnEveryTurn) {
  using Steps = std::vector<std::pair<int32_t, int32_t>>;
  // 40 pixels left: a page backwards on each of the three turns there, also
  // when the mouse does not move.
  EXPECT_EQ(Hold(10, 50, 3, false, false), (Steps(3, {-90, 0})));
  // The view's left edge is at 50, so x 40 is 10 pixels outside. The root only logs the request,
  // so the position is still 200 from one Hold to the next.
  EXPECT_EQ(Hold(40, 50, 2, false, false), (Steps(2, {-20, 0}))) << "10 pixels left: a line";
  // The view ends at (150, 120). The point is 40 pixels past the right edge, which gives a page of
  // 90, but 30 below the bottom, which still gives a line of 20.
  EXPECT_EQ(Hold(190, 150, 1, false, false), (Steps(1, {90, 20}))) << "below and right";
  EXPECT_EQ(Hold(190, 150, 1, true, false), (Steps(1, {0, 20}))) << "horizontal scrolling off";
  EXPECT_EQ(Hold(10, 10, 1, false, true), (Steps(1, {-90, 0}))) << "vertical scrolling off";
  // Erased before and drawn after each scroll.
  EXPECT_EQ(std::vector<std::string>(log_.begin() + 2, log_.begin() + 5),
            (std::vector<std::string>{"scroll -90,0", "erase", "draw"}));
  // At the start of the content there is nothing left to scroll to, so no message may be sent even
  // though the mouse is outside.
  scrolled_->ScrollTo(0, 0, false, 0);
  EXPECT_EQ(Hold(10, 50, 3, false, false), Steps()) << "scrolled fully left";
  EXPECT_EQ(Hold(10, 10, 1, false, false), Steps()) << "and fully up";
}

TEST_F(VDraggerTest, TheScrollMessagePacksBothHalves) {
  // -16 is 0xFFF0 and 32 is 0x0020 in 16 bits.
  EXPECT_EQ(uint32_t(VDragger::PackScroll(-16, 32)), 0xFFF00020u);
  // A negative low half must not spill into the high one: -20 becomes 0xFFEC and 90 stays 0x005A.
  EXPECT_EQ(uint32_t(VDragger::PackScroll(90, -20)), 0x005AFFECu);
}

// ---- the drop dragger

class SiteFrame : public VView {
 public:
  SiteFrame(VView* parent, VRect bounds, int32_t id, std::vector<std::string>* log, bool snaps)
      : VView(parent, &bounds), log_(log), snaps_(snaps) {
    SetId(id);
    // The same number as the default dragKind_ of the fixture below; a drag of kind 1 finds no
    // target among these frames.
    site.SetFlags(1024);
    VUniString kind;
    kind.SetAnsiCString("__OBJECTQZ__");
    site.AddKind(true, true, &kind);
  }
  VDropSite* GetDropSite() override { return &site; }
  void DrawDropFeedback(VDropSite* source, int32_t kind, const VRect* rect, const VPoint& point, int16_t state,
                        VPort*) override {
    // Logged before the snap below, and with the point relative to this frame.
    log_->push_back(Name(this) + " state " + std::to_string(state) + " at " + std::to_string(point.x) + "," +
                    std::to_string(point.y) + " kind " + std::to_string(kind) + (source ? "" : " no site"));
    // A snapping target lays the outline over itself.
    if (snaps_) const_cast<VRect*>(rect)->SetPositionAndSize(0, 0, width_, height_);
  }
  VDropSite site;

 private:
  std::vector<std::string>* log_;
  bool snaps_;
};

class OutlineDragger : public VDropDragger {
 public:
  OutlineDragger(VView* view, const VMouseEvent& down, std::vector<std::string>* log)
      : VDropDragger(view, down), log_(log) {}
  // Replaces the drawing by a log entry. The drop handling of the base class is left as it is and
  // is what these tests watch.
  void DrawFeedback(VPort*, bool erasing) override { log_->push_back(erasing ? "erase" : "draw"); }

 private:
  std::vector<std::string>* log_;
};

class VDropDraggerTest : public VDraggerTest {
 protected:
  void SetUp() override {
    VDraggerTest::SetUp();
    source_ = new SiteFrame(root_, VRect(0, 0, 40, 150), 1, &log_, false);
    first_ = new SiteFrame(root_, VRect(50, 0, 60, 150), 2, &log_, true);
    second_ = new SiteFrame(root_, VRect(120, 0, 60, 150), 3, &log_, false);
    source_->site.ClearAccepts();  // drops on the source itself are refused
  }
  // Tracks a drop drag from the source's (10, 10) through the client points.
  void Drag(std::vector<std::pair<int32_t, int32_t>> points, VRect outline) {
    InputScript script;
    Script(script, points);
    OutlineDragger dragger(source_, Down(10, 10), &log_);
    dragger.SetTargetResolver(new WindowResolver(hwnd_, root_));
    // Passes the address of a fixture member, which stays valid for the whole drag.
    dragger.SetDragData(&dragKind_);
    int32_t ox = 0, oy = 0;
    root_->GetScreenOrigin(&ox, &oy);
    // The dragger keeps its outline in screen coordinates, so the root's origin is added here and
    // taken off again after the drag.
    dragger.SetOutline(VRect(outline.x + ox, outline.y + oy, outline.width, outline.height));
    dragger.Track();
    const VRect& last = dragger.GetOutline();
    outline_ = VRect(last.x - ox, last.y - oy, last.width, last.height);
  }
  SiteFrame* source_ = nullptr;
  SiteFrame* first_ = nullptr;
  SiteFrame* second_ = nullptr;
  int32_t dragKind_ = 1024;
  VRect outline_;
};

TEST_F(VDropDraggerTest, MovingBetweenTargetsLeavesOneAndEntersTheOther) {
  // (130, 20) is (10, 20) in the target at x 120, and (60, 30) is (10, 30) in the one at x 50. The
  // last point lies over the source, which refuses drops, so the drag ends without a target.
  Drag({{10, 10}, {130, 20}, {60, 30}, {20, 30}}, VRect(5, 5, 10, 10));
  EXPECT_EQ(log_, (std::vector<std::string>{"draw", "#3 state 0 at 10,20 kind 1024", "#3 state 1 at 10,20 kind 1024",
                                            "#2 state 0 at 10,30 kind 1024", "#2 state 1 at 10,30 kind 1024",
                                            "erase"}))
      << "leaving all targets gives only the state 1 call; the end without target calls nothing";
}

TEST_F(VDropDraggerTest, InsideTheOutlineOverTheSameTargetFeedbackMoves) {
  // The first target snaps the outline over itself, so later moves inside
  // it are moves within; the drop ends with state 1 there.
  Drag({{10, 10}, {60, 20}, {70, 25}, {100, 140}}, VRect(5, 5, 10, 10));
  // State 0 is entering and state 2 moving within. The target starts at x 50, so client 60, 70 and
  // 100 become 10, 20 and 50.
  EXPECT_EQ(log_, (std::vector<std::string>{"draw", "#2 state 0 at 10,20 kind 1024", "#2 state 2 at 20,25 kind 1024",
                                            "#2 state 2 at 50,140 kind 1024", "erase",
                                            "#2 state 1 at 50,140 kind 1024"}));
  EXPECT_EQ(Text(outline_), "50,0 60x150") << "the outline follows the target's snap, in screen coordinates";
}

TEST_F(VDropDraggerTest, AKindTheTargetsDoNotShareFindsNoTarget) {
  // The path crosses both targets, but neither takes this kind, so no target is called at all.
  dragKind_ = 1;
  Drag({{10, 10}, {60, 20}, {130, 20}}, VRect(5, 5, 10, 10));
  EXPECT_EQ(log_, (std::vector<std::string>{"draw", "erase"}));
}

// Without a resolver of its own a drag finds frames and drop targets in
// any framework window, through the window of the native handle.
TEST_F(VDropDraggerTest, TheDefaultResolverFindsFramesInFrameworkWindows) {
  auto* window = new VWindow(static_cast<VFrame*>(nullptr), kWindowKindDocument, false, false, false);
  int32_t wx = 0, wy = 0;
  // Placed 40 pixels to the right of the fixture's client area, so the two windows do not compete
  // for the same points.
  ScreenPoint(kWidth + 40, 0, &wx, &wy);
  window->SetPosition(wx, wy, kInvalNone);
  window->SetSize(100, 80, kInvalNone);
  window->SetShown(true);
  // Placed at (10, 10) in the new window, so the release at (20, 30) there is (10, 20) inside the
  // frame.
  auto* inside = new SiteFrame(window, VRect(10, 10, 50, 50), 7, &log_, false);
  (void)inside;
  int32_t sx = 0, sy = 0;
  ScreenPoint(10, 10, &sx, &sy);
  // Both look-ups of the default resolver are tried: first the plain frame search, then the search
  // for a drop target.
  for (bool drop : {false, true}) {
    InputScript script;
    script.Press(sx, sy);
    script.MoveTo(wx + 20, wy + 30);
    script.Release(wx + 20, wy + 30);
    // Cleared in each round, so the comparison after the loop sees only the drop drag.
    log_.clear();
    if (drop) {
      OutlineDragger dragger(source_, Down(10, 10), &log_);
      dragger.SetDragData(&dragKind_);
      dragger.Track();
      EXPECT_EQ(dragger.GetTarget(), inside);
    } else {
      LoggingDragger dragger(source_, Down(10, 10), &log_);
      dragger.Track();
      EXPECT_EQ(dragger.GetTarget(), inside);
    }
  }
  // The target is entered by the only move, and the drop comes after the outline is erased.
  EXPECT_EQ(log_, (std::vector<std::string>{"draw", "#7 state 0 at 10,20 kind 1024", "erase",
                                            "#7 state 1 at 10,20 kind 1024"}));
  delete window;
}

}  // namespace
