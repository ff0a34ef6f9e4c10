#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/gdi.h"

// Named, so that the unity build's neighbours cannot clash with it.
namespace gdi_text_box_test {

using namespace win;

class GdiTextBox : public ::testing::Test {
 protected:
  void SetUp() override {
    liveBefore_ = gdi::LiveObjectCount();
    ASSERT_EQ(surface_.Create(120, 60, gfx::kWhite), 0);
    dc_ = gdi::CreateSurfaceDC(&surface_);
    SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics{};
    ASSERT_TRUE(GetTextMetricsA(dc_, &metrics));
    line_ = metrics.tmHeight;
  }
  void TearDown() override {
    EXPECT_TRUE(DeleteDC(dc_));
    EXPECT_EQ(gdi::LiveObjectCount(), liveBefore_);
  }
  int32_t Width(const char* text) {
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc_, text, int32_t(std::strlen(text)), &size);
    return size.cx;
  }
  // The ink's columns and rows, or false when nothing was drawn.
  bool Ink(RECT* bounds) const {
    *bounds = RECT{1 << 20, 1 << 20, -1, -1};
    for (int32_t y = 0; y < surface_.Height(); ++y)
      for (int32_t x = 0; x < surface_.Width(); ++x)
        if ((surface_.Row(y)[x] & 0xFFFFFF) != 0xFFFFFF) {
          if (x < bounds->left) bounds->left = x;
          if (y < bounds->top) bounds->top = y;
          if (x >= bounds->right) bounds->right = x + 1;
          if (y >= bounds->bottom) bounds->bottom = y + 1;
        }
    return bounds->right >= 0;
  }

  gfx::Surface surface_;
  HDC dc_ = nullptr;
  int32_t line_ = 0;
  int32_t liveBefore_ = 0;
};

// Lines end at CR, LF or the pair; "&" prefixes are dropped unless told.
TEST_F(GdiTextBox, ComputedRectangles) {
  struct Case {
    const char* text;
    UINT format;
    int32_t lines;
    const char* widest;
  } cases[] = {
      {"ab\r\ncd\rwxyz", 0, 3, "wxyz"},
      {"one\n\ni", 0, 3, "one"},
      {"a&&b&c", 0, 1, "a&bc"},
      {"a&&b&c", DT_NOPREFIX, 1, "a&&b&c"},
      {"", 0, 1, ""},
  };
  for (const Case& c : cases) {
    RECT r{5, 7, 6, 8};
    EXPECT_EQ(DrawTextExA(dc_, c.text, -1, &r, c.format | DT_CALCRECT, nullptr), c.lines * line_) << c.text;
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right, 5 + Width(c.widest)) << c.text;
    EXPECT_EQ(r.bottom, 7 + c.lines * line_) << c.text;
  }
  RECT r{0, 0, 10, 10};
  EXPECT_EQ(DrawTextExA(nullptr, "x", 1, &r, 0, nullptr), 0);
  EXPECT_EQ(DrawTextExA(dc_, nullptr, 1, &r, 0, nullptr), 0);
  EXPECT_EQ(DrawTextExA(dc_, "x", 1, nullptr, 0, nullptr), 0);
}

// Each line is placed by the alignment from the top and clipped to the box.
TEST_F(GdiTextBox, AlignedAndClipped) {
  RECT box{10, 5, 110, 5 + line_ + line_ / 2};
  ASSERT_EQ(DrawTextExA(dc_, "MM\nMM\nMM", -1, &box, DT_RIGHT, nullptr), 3 * line_);
  RECT ink;
  ASSERT_TRUE(Ink(&ink));
  EXPECT_LE(ink.right, 110);
  EXPECT_GE(ink.left, 110 - Width("MM"));
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.bottom, box.bottom);  // the third line falls outside
  EXPECT_GT(ink.bottom, 5 + line_);   // part of the second is drawn
}

}  // namespace gdi_text_box_test
