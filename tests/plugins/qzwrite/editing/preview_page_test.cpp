// The print preview's page view: the page recorded as it prints, drawn at
// its zoom, centred where it fits the view, else kept against the view's
// edges while the mouse drags it; its cursor; a reviewed picture at 50 %.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/views/port/voffscreen_ports.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "plugins/qzwrite/editing/qzwrite_print_preview.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"
#define QZ_VIEWS_GOLDEN QZ_QZWRITE_EDITING_GOLDEN
#define QZ_VIEWS_IMAGES QZ_PLUGINS_IMAGES
#include "tests/plugins/qzwrite/editing/editing_fixture.h"

namespace qzwrite_preview_page_test {

using P = QZWriteDocParams;

class QZWritePreviewPageTest : public QZWriteEditingTest {
 protected:
  // Pages 200 x 240 with margins of 20, the text on them.
  void MakePages(const std::u16string& text) {
    Make(text);
    P& p = document_->Params();
    p.SetPaper(200, 240);
    p.leftMargin_ = p.rightMargin_ = 20;
    p.margins_[P::kTop] = p.margins_[P::kBottom] = 20;
    p.headerShown_ = p.footerShown_ = p.firstHeaderShown_ = p.firstFooterShown_ = 0;
    document_->RecomputeLines();
  }
  // The page view at (0, 0) of the window, that large, at the zoom.
  QZWritePageDisplayer* MakeView(int32_t width, int32_t height, int32_t zoom, int32_t page = 0) {
    auto* view = new QZWritePageDisplayer(root_, document_.get(), page);
    view->SetSize(width, height, kInvalNone);
    view->SetZoom(zoom);
    return view;
  }
  // A press at the view's point, the moves by the steps, the release at
  // the last point; the press delivered to the view.
  void Drag(QZWritePageDisplayer* view, int32_t x, int32_t y, const std::vector<std::pair<int32_t, int32_t>>& steps) {
    InputScript script;
    int32_t sx = 0, sy = 0;
    ScreenPoint(x, y, &sx, &sy);
    script.Press(sx, sy);
    for (const auto& [dx, dy] : steps) {
      sx += dx, sy += dy;
      script.MoveTo(sx, sy);
    }
    script.Release(sx, sy);
    VMouseEvent down = Click(x, y);
    EXPECT_TRUE(view->MouseDown(down)) << "a press is always handled";
    // What a press that did not drag left behind goes unread.
    EventRecord event{};
    for (int32_t i = 0; i < 50 && NextEvent(kEveryEvent, &event); ++i) {
    }
  }
};

TEST_F(QZWritePreviewPageTest, ThePageIsCentredWhereItFitsAndKeptAgainstTheEdgesWhereNot) {
  MakePages(u"first line|second line");
  // The view 160 x 150 (the window's height).
  struct Case {
    const char* what;
    int32_t zoom;
    std::vector<std::pair<int32_t, int32_t>> drag;
    int32_t x, y;  // the offsets after the drag and a drawing
    int32_t cursor;
  } cases[] = {
      {"50 %: smaller, centred, not dragged", 50, {{-30, -30}}, 30, 15, 0},
      {"70 %: taller only, the width re-centred", 70, {{-40, -30}}, 10, 150 - 168, kQZWritePreviewDragCursor},
      {"200 %: dragged within", 200, {{-50, -20}, {-10, -5}}, -60, -25, kQZWritePreviewDragCursor},
      {"200 %: past the far edges", 200, {{-500, -500}}, 160 - 400, 150 - 480, kQZWritePreviewDragCursor},
      {"200 %: past the near edges", 200, {{-20, -20}, {300, 300}}, 0, 0, kQZWritePreviewDragCursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<QZWritePageDisplayer> view(MakeView(160, 150, c.zoom));
    ASSERT_TRUE(view->HasPicture());
    VMouseEvent over = Click(10, 10);
    EXPECT_EQ(view->GetCursorAt(over), c.cursor);
    Drag(view.get(), 80, 75, c.drag);
    VOffscreenPort port(160, 150, 32);
    view->Draw(&port);
    int32_t x = 0, y = 0;
    view->GetOffsets(&x, &y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
  // Zoom and offsets stay with the view when it shows another page.
  std::unique_ptr<QZWritePageDisplayer> view(MakeView(160, 150, 200));
  view->MoveBy(-10, -10);
  view->BuildPagePicture(0);
  int32_t x = 0, y = 0;
  view->GetOffsets(&x, &y);
  EXPECT_EQ(view->GetZoom(), 200);
  EXPECT_EQ(x, -10);
}

TEST_F(QZWritePreviewPageTest, APageOutsideTheDocumentHasNoPictureAndIgnoresPresses) {
  MakePages(u"one page");
  ASSERT_EQ(document_->GetPages()->GetCount(), 1);
  for (int32_t page : {-1, 1}) {
    std::unique_ptr<QZWritePageDisplayer> view(MakeView(100, 100, 400, page));
    EXPECT_FALSE(view->HasPicture()) << page;
    VMouseEvent over = Click(10, 10);
    EXPECT_EQ(view->GetCursorAt(over), 0);
    VMouseEvent down = Click(10, 10);
    EXPECT_TRUE(view->MouseDown(down));
  }
}

TEST_F(QZWritePreviewPageTest, ThePageAtHalfSizeDrawsAsReviewed) {
  MakePages(u"Quarterly report|The figures of the quarter|are better than planned.");
  std::unique_ptr<QZWritePageDisplayer> view(MakeView(160, 150, 50));
  VOffscreenPort port(160, 150, 32);
  view->Draw(&port);
  win::GdiFlush();
  const gfx::Surface& surface = *win::DeviceSurface(port.GetDC());
  EXPECT_TRUE(testkit::MatchesGolden(surface, QZ_QZWRITE_EDITING_GOLDEN, QZ_PLUGINS_IMAGES, "qzwrite_print_preview"));
  // The page of 100 x 120 from (30, 15): white inside its frame.
  EXPECT_EQ(surface.PixelAt(35, 20) & gfx::kColorMask, 0xFFFFFFu);
  EXPECT_NE(surface.PixelAt(30, 60) & gfx::kColorMask, 0xFFFFFFu) << "the frame";
  EXPECT_NE(surface.PixelAt(130, 60) & gfx::kColorMask, 0xFFFFFFu) << "the thicker right edge";
}

}  // namespace qzwrite_preview_page_test
