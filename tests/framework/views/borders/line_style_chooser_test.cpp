/*
 * Checks the line style chooser's grid, selection and cell drawing pixel by pixel, then compares
 * whole pictures of the chooser and of the borders preview with stored references. Most drawing
 * tests call DrawCell directly and read back the top left 50 by 20 pixels, so the item passed in
 * decides what appears there, not its place in the grid. The chooser's fixture swaps the global
 * resource file for its own and compares framework memory before and after, so whatever a test
 * allocates from the pool must be gone by TearDown.
 */
#include "framework/views/borders/line_style_chooser.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/root/vmem_pool.h"
#include "framework/views/borders/border_line_record.h"
#include "framework/views/borders/borders_preview_view.h"
#include "framework/views/port/vport.h"
#include "platform/rsrc/resource_files.h"
#include "tests/framework/views/views_fixture.h"

namespace {

// The references of this folder.
::testing::AssertionResult MatchesBorders(const gfx::Surface& surface, const char* name) {
  return testkit::MatchesGolden(surface, QZ_VIEWS_GOLDEN "/../../borders/golden", QZ_VIEWS_IMAGES, name);
}

// A white surface with a port on it, the program's resources as the
// framework's host resource file (the style names), and a chooser sized as
// the borders dialog sizes it: two columns of 50 by 20.
class LineStyleChooserTest : public SurfaceViewsTest {
 protected:
  void SetUp() override {
    SurfaceViewsTest::SetUp();
    // Measured before the resource file, port and chooser exist, so TearDown can demand the same
    // figure once they are deleted.
    usedBefore_ = gMemPool->GetUsedBytes();
    keptFile_ = gHostResFile;
    gHostResFile = new VResFile(CurrentResourceFile());
    Draw(100, 60);
    port_ = new VPort(dc_, true);
    chooser_ = new LineStyleChooser(nullptr);
    chooser_->SetSize(100, 60, kInvalNone);
  }
  void TearDown() override {
    // Everything made in SetUp goes before the memory comparison, in the reverse order of its
    // making.
    delete chooser_;
    delete port_;
    delete gHostResFile;
    gHostResFile = keptFile_;
    EXPECT_EQ(gMemPool->GetUsedBytes(), usedBefore_) << "framework memory left in use";
    SurfaceViewsTest::TearDown();
  }
  // The cell's pixels, row by row.
  std::vector<uint32_t> Cell() const {
    // Yields 50 * 20 = 1000 values. The mask drops the top byte, so they compare directly with
    // six-digit colours.
    std::vector<uint32_t> pixels;
    for (int32_t v = 0; v < 20; ++v)
      for (int32_t h = 0; h < 50; ++h) pixels.push_back(surface_.PixelAt(h, v) & 0xFFFFFF);
    return pixels;
  }
  static int32_t Count(const std::vector<uint32_t>& pixels, uint32_t colour) {
    int32_t n = 0;
    for (uint32_t p : pixels) n += p == colour;
    return n;
  }

  int32_t usedBefore_ = 0;
  VResFile* keptFile_ = nullptr;
  VPort* port_ = nullptr;
  LineStyleChooser* chooser_ = nullptr;
};

TEST_F(LineStyleChooserTest, SixCellsInTwoColumnsWithTheUndecidedStyleSelected) {
  int32_t rows = 0, columns = 0;
  chooser_->GetLayout(&rows, &columns);
  EXPECT_EQ(columns, 2);
  // Six items in two columns fill three rows, and 100 by 60 divided by 2 and 3 gives cells of 50
  // by 20.
  EXPECT_EQ(rows, 3);
  int16_t width = 0, height = 0;
  chooser_->GetCellSize(&width, &height);
  EXPECT_EQ(width, 50);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(chooser_->GetSelected(), 1);
  EXPECT_EQ(chooser_->GetStyle(), 255);
  std::vector<VCellGridView::Item> items;
  // List positions start at 1, hence the inclusive upper bound.
  for (int32_t i = 1; i <= chooser_->GetItemCount(); ++i) items.push_back(chooser_->GetList()->GetAt(i));
  // A plain item is its style plus one: item 1 is style 0 and item 4 is style 3. The leading 0x100
  // is the undecided entry, whose style reads 255.
  EXPECT_EQ(items, (std::vector<VCellGridView::Item>{0x100, 1, 2, 3, 4, 5}));
  EXPECT_EQ(chooser_->GetSelectionMessage(), 0);
  EXPECT_EQ(chooser_->GetActivationMessage(), 0);
  // Cells also count from 1, so cell 2 holds item 1.
  chooser_->SelectCell(2, false);
  EXPECT_EQ(chooser_->GetStyle(), 0) << "the dialog's start: no line";
}

TEST_F(LineStyleChooserTest, ALineStyleDrawsItsLineFiveInFromTheSidesInTheChoosersColour) {
  // The first and last colour bytes trade places on the surface: 0x3060C0 is drawn as pixel
  // 0xC06030.
  const struct {
    const char* name;
    int32_t colour;
    uint32_t drawn;
  } cases[] = {{"a colour", 0x3060C0, 0xC06030}, {"none is 1, 2, 3", -1, 0x010203}};
  for (const auto& c : cases) {
    // Starts each row on white again, or the previous row's line would be counted as a third
    // colour.
    ASSERT_EQ(surface_.Create(100, 60, gfx::kWhite), 0);
    chooser_->SetColor(c.colour);
    EXPECT_EQ(chooser_->GetColor(), c.colour);
    chooser_->DrawCell(port_, 4, false, false);  // style 3, width 1
    const std::vector<uint32_t> cell = Cell();
    EXPECT_EQ(surface_.PixelAt(25, 10) & 0xFFFFFF, c.drawn) << c.name;
    // With margins of five, columns 0 to 4 and 45 to 49 stay white; 2 and 47 lie inside them.
    EXPECT_EQ(surface_.PixelAt(2, 10) & 0xFFFFFF, 0xFFFFFFu) << c.name << ": left margin";
    EXPECT_EQ(surface_.PixelAt(47, 10) & 0xFFFFFF, 0xFFFFFFu) << c.name << ": right margin";
    EXPECT_EQ(Count(cell, c.drawn) + Count(cell, 0xFFFFFF), 1000) << c.name << ": nothing else";
    // 50 less two margins of 5 leaves 40 pixels for a line one pixel high.
    EXPECT_GE(Count(cell, c.drawn), 40) << c.name;
  }
}

TEST_F(LineStyleChooserTest, NamedStylesShowTheirTextAndStylesBeyondFourNothing) {
  chooser_->DrawCell(port_, 0x100, false, false);
  // Whatever is not white among the 1000 pixels is ink.
  const int32_t undecided = 1000 - Count(Cell(), 0xFFFFFF);
  EXPECT_GT(undecided, 20) << "the text of item 3";
  ASSERT_EQ(surface_.Create(100, 60, gfx::kWhite), 0);
  chooser_->DrawCell(port_, 3, false, false);  // style 2, a named thin line
  const std::vector<uint32_t> thin = Cell();
  EXPECT_GT(1000 - Count(thin, 0xFFFFFF), 20);
  ASSERT_EQ(surface_.Create(100, 60, gfx::kWhite), 0);
  chooser_->DrawCell(port_, 0x106, false, false);  // low byte 6: style 5
  EXPECT_EQ(Count(Cell(), 0xFFFFFF), 1000);
  // The surface is still all white from the check above, so it needs no new surface and inverting
  // must give black everywhere.
  chooser_->DrawCell(port_, 0x106, true, false);
  EXPECT_EQ(Count(Cell(), 0x000000), 1000) << "selected, the empty cell is inverted";
}

TEST_F(LineStyleChooserTest, HighlightOnlyTogglesTheCellWithoutDrawingItsSample) {
  chooser_->DrawCell(port_, 5, false, false);
  const std::vector<uint32_t> plain = Cell();
  chooser_->DrawCell(port_, 5, true, true);
  const std::vector<uint32_t> inverted = Cell();
  EXPECT_NE(inverted, plain);
  // Each white pixel of the plain cell must have turned black, and no other pixel may be black.
  EXPECT_EQ(Count(inverted, 0x000000), Count(plain, 0xFFFFFF)) << "only inverted: the sample not drawn again";
  chooser_->DrawCell(port_, 5, false, true);
  // Inverting twice restores the pixels exactly, which holds only if neither call painted anything
  // else.
  EXPECT_EQ(Cell(), plain);
}

TEST_F(LineStyleChooserTest, TheSixCellsWithTheFirstSelected) {
  chooser_->SetColor(0x000000);
  chooser_->Draw(port_);
  EXPECT_TRUE(MatchesBorders(surface_, "line_style_chooser"));
}

class BordersPreviewTest : public SurfaceViewsTest {};

TEST_F(BordersPreviewTest, TwoColumnsAndTwoRowsWithAnUndecidedLine) {
  Draw(120, 90);
  VPort port(dc_, true);
  BordersPreviewView preview(nullptr);
  preview.SetSize(120, 90, kInvalNone);
  // No two of the six records are alike, so a line drawn from the wrong record changes the
  // picture.
  preview.lines[BordersPreviewView::kLeft] = BorderLineRecord{3, 0xD0, 0, 0};
  preview.lines[BordersPreviewView::kInnerVertical] = BorderLineRecord{kBorderUndecided, 0, 0, 0};
  preview.lines[BordersPreviewView::kRight] = BorderLineRecord{4, 0, 0, 0xD0};
  preview.lines[BordersPreviewView::kTop] = BorderLineRecord{1, 0, 0, 0};
  preview.lines[BordersPreviewView::kInnerHorizontal] = BorderLineRecord{2, 0, 0x90, 0};
  preview.lines[BordersPreviewView::kBottom] = BorderLineRecord{3, 0, 0, 0};
  preview.Draw(&port);
  EXPECT_TRUE(MatchesBorders(surface_, "borders_preview"));
}

}  // namespace
