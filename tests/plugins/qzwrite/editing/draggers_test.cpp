// The editing view's three drags, tracked through scripted mouse input on a
// scrolled test view in the frames' window: the selection by characters and
// by lines, and while the view scrolls; a picture resized by its edges and
// corners within its limits and its proportion; a page picture moved, its
// inverted outline gone after the drag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/views/frames/vscroller.h"
#include "platform/ui/input.h"
#include "plugins/qzwrite/editing/qzwrite_draggers.h"
#include "plugins/qzwrite/model/qzwrite_line_record.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_page_pictures.h"
#include "tests/plugins/qzwrite/editing/editing_fixture.h"

namespace qzwrite_draggers_test {

// The document's view: white, logging how the drag asks it to draw.
class LoggingEditingView : public QZWriteEditingView {
 public:
  LoggingEditingView(VView* parent, QZWriteDocument* document, std::vector<std::string>* log)
      : QZWriteEditingView(parent, nullptr), document_(document), log_(log) {}
  QZWriteDocument* GetDocument() const override { return document_; }
  int32_t CountDocumentViews() const override { return views; }
  void RedrawDocumentViews() override { log_->push_back("every view"); }
  void RedrawSelection(VPort* port) override {
    int32_t start = 0, end = 0;
    document_->GetDrawnSelection(&start, &end);
    log_->push_back("selection " + std::to_string(start) + "-" + std::to_string(end) + (port ? "" : " without port"));
  }
  void DrawCaret(VPort* port) override { log_->push_back(port ? "caret in the kept port" : "caret in every view"); }
  void Draw(VPort* port) override {
    port->SetFillRGB(uint32_t(0xFFFFFF));
    port->SetPenRGB(uint32_t(0xFFFFFF));
    port->FillFrameRectValues(0, 0, contentWidth_, contentHeight_);
  }
  int32_t views = 1;

 private:
  QZWriteDocument* document_;
  std::vector<std::string>* log_;
};

class QZWriteDraggersTest : public QZWriteEditingTest {
 public:
  // Whether any of the 8 pixels from (x, y) rightwards is not white: a grey
  // line runs there.
  bool Inked(int32_t x, int32_t y) {
    for (int32_t h = x; h < x + 8; ++h)
      if (Pixel(h, y) != 0xFFFFFFu) return true;
    return false;
  }

 protected:
  // The document in a scroller of the given height over the window's width.
  void MakeView(int32_t height, int32_t contentWidth, int32_t contentHeight) {
    Make();
    scroller_ = new VScroller(root_, false, false, Place(VRect(0, 0, kWidth, height)));
    view_ = new LoggingEditingView(scroller_, document_.get(), &log_);
    scroller_->SetContent(view_, true);
    view_->SetContentSize(contentWidth, contentHeight, false, 0);
  }
  void TearDown() override {
    delete scroller_;
    QZWriteEditingTest::TearDown();
  }
  // The press at the first point of the view, moves through the others, the
  // release at the last; with shift held from before the first move.
  static void Script(InputScript& script, const std::vector<std::pair<int32_t, int32_t>>& points, bool shift) {
    int32_t sx = 0, sy = 0;
    ScreenPoint(points.front().first, points.front().second, &sx, &sy);
    script.Press(sx, sy);
    if (shift) script.KeyDown(win::VK_SHIFT);
    for (size_t i = 1; i < points.size(); ++i) {
      ScreenPoint(points[i].first, points[i].second, &sx, &sy);
      script.MoveTo(sx, sy);
    }
    script.Release(sx, sy);
    if (shift) script.KeyUp(win::VK_SHIFT);
  }
  // The top of a body line in the normal view, plus 2.
  int32_t LineY(int32_t line) {
    const QZWriteLineRecord* records = document_->GetBodyLines()->LockRecords();
    int32_t y = 2;
    for (int32_t i = 0; i < line; ++i) y += records[i].Height;
    return y;
  }
  int32_t OffsetOf(int32_t position) {
    Engine()->SetSelection(position, position);
    return Engine()->GetStartOffset();
  }
  // A selection drag from the anchor through view points; the range.
  std::pair<int32_t, int32_t> DragSelection(int32_t anchorStart, int32_t anchorEnd, bool lineMode,
                                            const std::vector<std::pair<int32_t, int32_t>>& points) {
    InputScript script;
    Script(script, points, false);
    log_.clear();
    const int32_t startOffset = OffsetOf(anchorStart), endOffset = OffsetOf(anchorEnd);
    QZWriteSelectionDragger dragger(view_, Click(points.front().first, points.front().second), anchorStart,
                                    startOffset, anchorEnd, endOffset, 0, 0, lineMode);
    dragger.Track();
    EXPECT_EQ(document_->GetDrawMode(), QZWriteDocument::kDrawNormal);
    int32_t start = 0, end = 0;
    dragger.GetRange(&start, &end);
    return {start, end};
  }

  VScroller* scroller_ = nullptr;
  LoggingEditingView* view_ = nullptr;
};

TEST_F(QZWriteDraggersTest, AClickLeavesTheAnchorAndDrawsTheCaret) {
  MakeView(kHeight, kWidth, 400);
  const int32_t offset = OffsetOf(3);
  const std::string shown = "selection " + std::to_string(offset) + "-" + std::to_string(offset);
  EXPECT_EQ(DragSelection(3, 3, false, {{40, LineY(0)}}), std::make_pair(3, 3));
  EXPECT_EQ(log_, (std::vector<std::string>{shown, "caret in the kept port"}));
  view_->views = 2;
  EXPECT_EQ(DragSelection(3, 3, false, {{40, LineY(0)}}), std::make_pair(3, 3));
  EXPECT_EQ(log_, (std::vector<std::string>{"every view", "caret in every view"}));
  view_->views = 1;
  EXPECT_EQ(DragSelection(3, 5, false, {{40, LineY(0)}}), std::make_pair(3, 5));
  EXPECT_EQ(log_.size(), 1u) << "no caret for a selection";
}

TEST_F(QZWriteDraggersTest, TheSelectionFollowsTheMouseByCharactersOrByLines) {
  MakeView(kHeight, kWidth, 400);
  struct Case {
    const char* name;
    int32_t anchorStart, anchorEnd;
    bool lineMode;
    int32_t toX, toLine;
    int32_t start, end;
  } cases[] = {
      {"down to a line's start", 3, 3, false, 5, 2, 3, 23},
      {"up: the range is not ordered", 18, 18, false, 5, 0, 18, 0},
      {"lines downwards: to the line's end", 16, 23, true, 40, 2, 16, 29},
      {"lines upwards: from the line's start to the anchor's end", 16, 23, true, 40, 0, 0, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DragSelection(c.anchorStart, c.anchorEnd, c.lineMode, {{40, LineY(1)}, {c.toX, LineY(c.toLine)}}),
              std::make_pair(c.start, c.end));
    // The drawn selection is the range's bytes in order.
    const std::string shown = "selection " + std::to_string(OffsetOf(std::min(c.start, c.end))) + "-" +
                              std::to_string(OffsetOf(std::max(c.start, c.end)));
    EXPECT_EQ(log_.back(), shown);
  }
}

TEST_F(QZWriteDraggersTest, BelowTheViewTheSelectionScrollsWithIt) {
  // Three lines in a view shorter than them: 5 pixels below its bottom it
  // scrolls by a line (20 pixels) and the mouse's place in the text moves
  // down with it, to the last line.
  MakeView(30, kWidth, 400);
  ASSERT_GT(LineY(2), 30);
  ASSERT_LT(LineY(1), 35);
  EXPECT_EQ(DragSelection(3, 3, false, {{40, 10}, {5, 35}}), std::make_pair(3, 23));
  EXPECT_GE(view_->GetScrollY(), 20);
}

// A 40 x 30 page picture at (50, 40) of a page whose origin is the
// content's, selected; limits 120 x 100.
class QZWriteResizeTest : public QZWriteDraggersTest {
 protected:
  void SetUp() override {
    QZWriteDraggersTest::SetUp();
    MakeView(kHeight, 1000, 1000);
    document_->SetPictureLimits(VRect(0, 0, 120, 100));
    QZWritePagePicture entry;
    entry.x = 50, entry.y = 40, entry.width = 40, entry.height = 30;
    document_->PagePictures().Append(entry);
    document_->PagePictures().Select(0);
  }
  VRect Resize(int16_t horizontal, int16_t vertical, double proportion,
               const std::vector<std::pair<int32_t, int32_t>>& points, bool shift) {
    InputScript script;
    Script(script, points, shift);
    QZWritePictResizeDragger dragger(view_, proportion, Click(points.front().first, points.front().second),
                                     horizontal, vertical);
    dragger.Track();
    // The shift key's release that follows the button's.
    EventRecord event{};
    for (int32_t i = 0; i < 20 && win::GetAsyncKeyState(win::VK_SHIFT) < 0; ++i) NextEvent(kEveryEvent, &event);
    VRect r;
    dragger.GetRect(&r.x, &r.y, &r.width, &r.height);
    return r;
  }
};

TEST_F(QZWriteResizeTest, EdgesStopAtTheMinimumAndTheLimits) {
  struct Case {
    const char* name;
    int16_t horizontal, vertical;
    double proportion;
    std::pair<int32_t, int32_t> from, to;
    bool shift;
    const char* rect;
  } cases[] = {
      {"the left edge past the right stops 8 before it", 1, 0, 1.33, {50, 55}, {150, 55}, false, "82,40 8x30"},
      {"the right edge past the left", 3, 0, 1.33, {90, 55}, {20, 55}, false, "50,40 8x30"},
      {"the right edge beyond the widest", 3, 0, 1.33, {90, 55}, {190, 55}, false, "50,40 120x30"},
      {"the top edge past the bottom", 0, 2, 1.33, {70, 40}, {70, 140}, false, "50,62 40x8"},
      {"the bottom edge beyond the highest", 0, 4, 1.33, {70, 70}, {70, 145}, false, "50,40 40x100"},
      {"a corner", 3, 4, 2.0, {90, 70}, {150, 120}, false, "50,40 100x80"},
      {"with shift, proportion 2 at 100 x 100", 3, 4, 2.0, {90, 70}, {150, 140}, true, "50,40 100x50"},
      {"with shift, too wide for proportion 2", 3, 4, 2.0, {90, 70}, {150, 60}, true, "50,40 40x20"},
      {"with shift the top left corner keeps the bottom right", 1, 2, 1.0, {50, 40}, {20, 20}, true,
       "40,20 50x50"},
      {"other handles change nothing", 0, 0, 1.0, {50, 40}, {20, 20}, false, "50,40 40x30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(::Text(Resize(c.horizontal, c.vertical, c.proportion, {c.from, c.to}, c.shift)), c.rect);
  }
}

TEST_F(QZWriteResizeTest, ScrollingKeepsTheRectangleOnThePage) {
  document_->SetPictureLimits(VRect(0, 0, 500, 500));
  // 10 pixels beyond the view's right edge: it scrolls, and the left edge
  // stays where it was on the page while the right one follows the mouse.
  const VRect r = Resize(3, 0, 1.0, {{90, 55}, {kWidth + 10, 55}}, false);
  EXPECT_GT(view_->GetScrollX(), 0);
  EXPECT_EQ(r.x, 50);
  EXPECT_EQ(r.width, kWidth + 10 + view_->GetScrollX() - 50);
}

// The page's origin at (10, 20) of the content, the view scrolled down 30:
// the picture shows at (60, 30) of the view.
TEST_F(QZWriteResizeTest, APagePictureMovesWithTheMouseItsOutlineDrawnInverted) {
  document_->SetPageOrigin(10, 20);
  view_->ScrollTo(0, 30, false, 0);
  InputScript script;
  Script(script, {{70, 40}, {95, 30}}, false);
  QZWritePagePictDragger dragger(view_, Click(70, 40));
  EXPECT_EQ(::Text(dragger.GetOutline()), "60,30 40x30");
  dragger.Track();
  int32_t left = 0, top = 0;
  dragger.GetPosition(&left, &top);
  EXPECT_EQ(left, 75);
  EXPECT_EQ(top, 30);
  EXPECT_EQ(::Text(dragger.GetOutline()), "85,20 40x30");
  // The drag draws over the screen, which keeps no pixels here: its pen is
  // tried on the window. The grey outline shows, and drawn again it is gone.
  ClearScreen();
  for (bool erasing : {false, true}) {
    VPort* port = root_->AcquirePort();
    ASSERT_NE(port, nullptr);
    dragger.BeginDrag(port);
    dragger.DrawFeedback(port, erasing);
    dragger.EndDrag(port, nullptr);
    EXPECT_EQ(port->GetPenMode(), 0) << "the copy mode after the drag";
    root_->ReleasePort();
    EXPECT_EQ(Inked(85, 20), !erasing);
    EXPECT_EQ(Inked(85, 49), !erasing) << "the bottom edge";
  }
}

}  // namespace qzwrite_draggers_test
