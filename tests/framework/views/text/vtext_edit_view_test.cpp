/*
 * Drives a styled text edit view and the area around it with clicks, drags, wheel turns, keys and
 * focus changes, then checks the text record, scroll offset and selection they leave behind. The
 * base fixture supplies the window, area_, view_ and the event helpers, and SetText puts a known
 * text in place before the events. The view's scroll offset, the record's rectangles and the
 * scroll bar have to agree, so several tests read more than one of them after the same event. The
 * last two tests draw: one follows the shared offscreen buffer, the other compares pixels with a
 * stored image.
 */
#include "framework/views/text/vtext_edit_view.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "framework/views/text/vport_setter.h"
#include "framework/views/text/vtext_edit_area.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/regions.h"
#include "platform/testkit/golden_images.h"
#include "tests/framework/views/text/text_edit_fixture.h"

namespace {

using Sel = std::pair<int32_t, int32_t>;

class TextEditViewTest : public TextEditTest {
 protected:
  // Forty numbered lines: far more than the view shows.
  static std::string ManyLines() {
    std::string text;
    for (int32_t i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r";
    return text;
  }
  // A failed ASSERT leaves only this helper, not the test that called it, so a missing port shows
  // up as a failure followed by further checks. The acquired port has to be released after
  // drawing.
  void DrawAll() {
    VPort* port = root_->AcquirePort();
    ASSERT_NE(port, nullptr);
    root_->DrawIfVisible(port);
    root_->ReleasePort();
  }
  static int16_t Width(GrafPtr world) { return int16_t(world->portRect.right - world->portRect.left); }
  static int16_t Height(GrafPtr world) { return int16_t(world->portRect.bottom - world->portRect.top); }
};

TEST_F(TextEditViewTest, TheRecordsRectanglesFollowTheViewsPlaceAndSize) {
  TextEditRecord* te = view_->GetRecord();
  // The text sits one pixel inside the view on each side, hence the + 1 and - 2. Scrolling moves
  // only the destination rectangle: at a vertical offset of 40 its top lies 40 above the view
  // rectangle's top. Its bottom stays at 32767, the largest 16-bit coordinate, whatever the
  // offset.
  const auto expectRects = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(te->viewRect.left, view_->GetOriginX() + 1);
    EXPECT_EQ(te->viewRect.top, view_->GetOriginY() + 1);
    EXPECT_EQ(te->viewRect.right - te->viewRect.left, view_->GetWidth() - 2);
    EXPECT_EQ(te->viewRect.bottom - te->viewRect.top, view_->GetHeight() - 2);
    EXPECT_EQ(te->destRect.left, te->viewRect.left - view_->GetScrollX());
    EXPECT_EQ(te->destRect.top, te->viewRect.top - view_->GetScrollY());
    EXPECT_EQ(te->destRect.right - te->destRect.left, view_->GetWidth() - 2);
    EXPECT_EQ(te->destRect.bottom, 0x7FFF);
  };
  expectRects("made");
  area_->SetPosition(30, 20, kInvalNone);
  expectRects("moved");
  area_->SetSize(120, 80, kInvalNone);
  expectRects("resized");
  SetText(ManyLines());
  view_->ScrollTo(0, 40, true, kInvalNone);
  expectRects("scrolled");
  // The content is as high as the text, and at least as high as the view.
  EXPECT_EQ(view_->GetContentHeight(), TextEditLineHeight(0, te->nLines - 1, te) + 2);
  // One line is lower than the view, so the minimum applies and the view's own height comes back.
  SetText("short");
  EXPECT_EQ(view_->GetContentHeight(), view_->GetHeight());
}

TEST_F(TextEditViewTest, AClickPlacesTheCaretAndADragSelects) {
  SetText("hello world");
  // Dropping the focus first makes the later IsFocused check prove that the press itself took it.
  view_->LoseFocus(nullptr);
  // The last point is far right of the text, so the selection stops at its end: 11 characters.
  Drag(view_, 3, 8, {VPoint(40, 8), VPoint(view_->GetWidth() - 10, 8)});
  EXPECT_TRUE(view_->IsFocused());
  const Sel dragged = Selection();
  EXPECT_EQ(dragged.first, 0);
  EXPECT_EQ(dragged.second, 11);
  // With no points to move through, the drag is a plain click; past the end of the line it puts
  // the caret at 11.
  Drag(view_, view_->GetWidth() - 10, 8, {});
  EXPECT_EQ(Selection(), Sel(11, 11));
  // No click while the area is inactive.
  area_->SetActive(false);
  // The caret is put at 4, away from the click at the left edge, so a press that got through would
  // show.
  area_->SetSelection(4, 4);
  VMouseEvent press = Click(3, 8);
  EXPECT_FALSE(view_->MouseDown(press));
  EXPECT_EQ(Selection(), Sel(4, 4));
}

TEST_F(TextEditViewTest, DraggingBelowTheViewScrollsDownALineAPoll) {
  SetText(ManyLines());
  area_->SetSelection(0, 0);
  ASSERT_EQ(view_->GetScrollY(), 0);
  const int32_t step = view_->GetLineStepV(false);
  EXPECT_GT(step, 0);
  // Four polls with the pointer below the view may scroll three or four lines: with a step of 12,
  // the offset has to lie between 36 and 48.
  Drag(view_, 5, 5, Hold(5, view_->GetHeight() + 20, 4));
  EXPECT_GE(view_->GetScrollY(), 3 * step);
  EXPECT_LE(view_->GetScrollY(), 4 * step);
  ASSERT_NE(area_->GetVerticalBar(), nullptr);
  EXPECT_EQ(area_->GetVerticalBar()->GetValue(), view_->GetScrollY());
  // The selection ends below what was shown at first.
  EXPECT_GT(Selection().second, 5 * 5);
}

TEST_F(TextEditViewTest, TheWheelScrollsByLineSteps) {
  SetText(ManyLines());
  const int32_t step = view_->GetLineStepV(true);
  // Negative wheel counts scroll down: -2 takes the offset to two steps, and the later +1 brings
  // it back to one.
  VMouseEvent down = Wheel(5, 5, -2, false);
  EXPECT_TRUE(view_->HandleWheel(down));
  EXPECT_EQ(view_->GetScrollY(), 2 * step);
  VMouseEvent up = Wheel(5, 5, 1, false);
  EXPECT_TRUE(view_->HandleWheel(up));
  EXPECT_EQ(view_->GetScrollY(), step);
  EXPECT_EQ(view_->GetRecord()->destRect.top, view_->GetRecord()->viewRect.top - step);
}

TEST_F(TextEditViewTest, PageDownScrollsAwayFromTheCaret) {
  SetText(ManyLines());
  area_->SetSelection(0, 0);
  EXPECT_EQ(Key(win::VK_NEXT), 0);
  EXPECT_GT(view_->GetScrollY(), 0);
  EXPECT_EQ(Selection(), Sel(0, 0));
  // A key that moves the caret brings it back into view.
  EXPECT_EQ(Key(win::VK_RIGHT), 0);
  // The caret went from 0 to 1, still on the first line, so showing it again means scrolling all
  // the way to the top.
  EXPECT_EQ(view_->GetScrollY(), 0);
}

TEST_F(TextEditViewTest, TheSelectionIsKeptWhileTheWindowIsInactive) {
  SetText("abcdef");
  area_->SetSelection(2, 4);
  view_->SetWindowActive(true);  // a first activation: nothing was saved
  EXPECT_EQ(Selection(), Sel(2, 4));
  view_->SetWindowActive(false);
  EXPECT_FALSE(view_->GetRecord()->active);
  // Moving the selection while inactive shows that activation restores the saved 2 to 4 instead of
  // keeping the current one.
  area_->SetSelection(0, 0);
  view_->SetWindowActive(true);
  EXPECT_TRUE(view_->GetRecord()->active);
  EXPECT_EQ(Selection(), Sel(2, 4));
  view_->LoseFocus(nullptr);
  EXPECT_FALSE(view_->GetRecord()->active);
}

TEST_F(TextEditViewTest, FocusChangesLeaveTheWindowPortsClipAsItWas) {
  // The clip is read from the current port, so the window's port is made current for the call and
  // the earlier one put back, which keeps the probe from disturbing what it measures.
  const auto clipBounds = [&] {
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&window_->port);
    RgnHandle clip = NewRegion();
    GetClipRegion(clip);
    Rect bounds{};
    RegionBounds(clip, &bounds);
    FreeRegion(clip);
    SetCurrentPort(saved);
    return std::make_tuple(bounds.left, bounds.top, bounds.right, bounds.bottom);
  };
  SetText("abc");
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&window_->port);
  ClipToRect(&window_->port.portRect);
  SetCurrentPort(saved);
  const auto whole = clipBounds();
  view_->LoseFocus(nullptr);
  EXPECT_EQ(clipBounds(), whole) << "losing the focus";
  view_->TakeFocus();
  EXPECT_EQ(clipBounds(), whole) << "taking the focus";
}

TEST_F(TextEditViewTest, APortSetterMakesItsPortCurrentForItsLifetime) {
  GrafPtr before = CurrentPort();
  {
    VPortSetter setter(&window_->port);
    EXPECT_EQ(CurrentPort(), &window_->port);
    EXPECT_EQ(setter.GetSavedPort(), before);
    EXPECT_NE(setter.GetDeviceContext(), nullptr);
  }
  EXPECT_EQ(CurrentPort(), before);
}

TEST_F(TextEditViewTest, TheRightButtonShowsTheMenuOnlyWhileTheAreaIsActive) {
  SetText("abc");
  VMouseEvent press = Click(5, 5);
  EXPECT_TRUE(view_->RightMouseDown(press));
  area_->SetActive(false);
  EXPECT_FALSE(view_->RightMouseDown(press));
}

TEST_F(TextEditViewTest, AllViewsDrawThroughOneBufferRemadeOnlyWhenTooSmall) {
  SetText("first");
  VTextEditArea* other = MakeArea(10, 115, 100, 30);
  ASSERT_NE(other, nullptr);
  DrawAll();
  GrafPtr buffer = gTextEditOffscreen;
  ASSERT_NE(buffer, nullptr);
  EXPECT_GE(Width(buffer), view_->GetWidth());
  EXPECT_GE(Height(buffer), view_->GetHeight());
  DrawAll();
  EXPECT_EQ(gTextEditOffscreen, buffer);
  // After growing, only the size is checked: a remade buffer might get the old address, so
  // comparing pointers would prove nothing.
  area_->SetSize(190, 140, kInvalNone);
  DrawAll();
  ASSERT_NE(gTextEditOffscreen, nullptr);
  EXPECT_GE(Width(gTextEditOffscreen), view_->GetWidth());
  EXPECT_GE(Height(gTextEditOffscreen), view_->GetHeight());
  DisposeSharedOffscreen();
  EXPECT_EQ(gTextEditOffscreen, nullptr);
}

TEST_F(TextEditViewTest, AStyledTextWithASelectionDraws) {
  SetText("Bold, italic and red\rsecond line");
  area_->SetSelection(0, 4);
  area_->SetBold(true);
  area_->SetSelection(6, 12);
  area_->SetItalic(true);
  area_->SetSelection(17, 20);
  area_->SetColor(0x0000FF);
  area_->SetSize(14);
  // The last selection covers "second", which leaves a highlight on plain text in the picture
  // beside the three styled runs.
  area_->SetSelection(21, 27);
  DrawAll();
  gfx::Surface drawn;
  ASSERT_EQ(drawn.Create(area_->GetWidth(), area_->GetHeight()), 0);
  // The screen is read from the area's origin but written from 0,0, so the stored image does not
  // depend on where the area lies in the window.
  for (int32_t v = 0; v < area_->GetHeight(); ++v)
    for (int32_t h = 0; h < area_->GetWidth(); ++h)
      drawn.SetPixelAt(h, v, Pixel(area_->GetOriginX() + h, area_->GetOriginY() + v));
  EXPECT_TRUE(testkit::MatchesGolden(drawn, QZ_VIEWS_GOLDEN, QZ_VIEWS_IMAGES, "text_edit_area"));
}

}  // namespace
