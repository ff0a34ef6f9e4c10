// Pictures, icons, shapes, separators, placeholders and pixmap buttons in a
// toolkit window: what they draw (and that a missing resource draws
// nothing), the separator's orientation and its drag held inside the
// window, and the pixmap button's push and toggle.
#include "toolkit/widgets_static/pixmap_button.h"
#include "toolkit/widgets_static/static_widgets.h"

#include <gtest/gtest.h>

#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "tests/toolkit/widget_window_fixture.h"

namespace {

class StaticWidgetTest : public WidgetWindowTest {
 protected:
  // Gives the surface behind the window's port, so tests compare the pixels that were really
  // drawn.
  gfx::Surface& Pixels() { return *PortSurface(reinterpret_cast<GrafPtr>(window_)); }
  // Erasing fills with the port's background colour, so that is set to white first. It stays white
  // afterwards.
  void Erase(const Rect& r) {
    RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    SetBackRGB(&white);
    EraseRectArea(&r);
  }
  // Pixels of the area that are not white.
  int32_t Ink(const Rect& r) {
    // Bottom and right are exclusive, as usual for rectangles. The mask drops the top byte of the
    // pixel, so white counts as blank whatever that byte holds.
    int32_t count = 0;
    for (int16_t v = r.top; v < r.bottom; ++v)
      for (int16_t h = r.left; h < r.right; ++h)
        if ((Pixels().PixelAt(h, v) & 0xFFFFFF) != 0xFFFFFF) ++count;
    return count;
  }
};

TEST_F(StaticWidgetTest, APictureOrIconThatNamesNoResourceDrawsNothing) {
  const Rect r{10, 10, 42, 42};
  for (FourCharCode kind : {kKindPicture, kKindIcon}) {
    Widget* widget = Add(kind, r);
    ASSERT_NE(widget, nullptr);
    // Clears anything drawn while the widget was being added, so the count reflects DrawContent
    // alone.
    Erase(r);
    widget->DrawContent();
    EXPECT_EQ(Ink(r), 0);
  }
  // The window's icon exists and is drawn.
  auto* icon = Add<IconWidget>(kKindIcon, Rect{50, 10, 66, 26});
  ASSERT_NE(icon, nullptr);
  icon->resourceId = 212;
  Erase(icon->bounds);
  icon->DrawContent();
  EXPECT_GT(Ink(icon->bounds), 0);
}

TEST_F(StaticWidgetTest, ShapesAreNeverHitAndHaveNoRegion) {
  for (FourCharCode kind : {kKindRect, kKindLine}) {
    Widget* shape = Add(kind, Rect{10, 10, 50, 50});
    ASSERT_NE(shape, nullptr);
    EXPECT_FALSE(shape->HitTest(Point{20, 20}));
    EXPECT_FALSE(shape->GetRegion(nullptr));
  }
}

TEST_F(StaticWidgetTest, ALineIsHorizontalOnlyWhenWiderThanTall) {
  struct Case {
    Rect r;
    bool horizontal;
  } cases[] = {{Rect{10, 10, 14, 60}, true}, {Rect{10, 100, 60, 104}, false}, {Rect{100, 10, 120, 30}, false}};
  // The cases are 4 tall by 50 wide, 50 tall by 4 wide, and 20 by 20. The square shows that equal
  // sides count as vertical.
  for (const Case& c : cases) {
    Widget* line = Add(kKindLine, c.r);
    ASSERT_NE(line, nullptr);
    Erase(Rect{int16_t(c.r.top - 2), int16_t(c.r.left - 2), int16_t(c.r.bottom + 3), int16_t(c.r.right + 3)});
    line->DrawContent();
    // Horizontal: ink along the top row only, away from the left end;
    // vertical: along the left column.
    const Rect along = c.horizontal ? Rect{c.r.top, int16_t(c.r.left + 5), int16_t(c.r.top + 1), c.r.right}
                                    : Rect{int16_t(c.r.top + 5), c.r.left, c.r.bottom, int16_t(c.r.left + 1)};
    // Starts three pixels in from the line's edge, so the two rows or columns next to the line are
    // not checked. For the first case this is row 13 only, from 15 to 60.
    const Rect across = c.horizontal ? Rect{int16_t(c.r.top + 3), int16_t(c.r.left + 5), c.r.bottom, c.r.right}
                                     : Rect{int16_t(c.r.top + 5), int16_t(c.r.left + 3), c.r.bottom, c.r.right};
    // The strip is one pixel thick, so width plus height minus 1 equals its area: 45 + 1 - 1 = 45
    // for the first case. Each pixel of it must be inked, without gaps.
    EXPECT_EQ(Ink(along), along.right - along.left + along.bottom - along.top - 1);
    EXPECT_EQ(Ink(across), 0);
  }
}

TEST_F(StaticWidgetTest, ASeparatorTakesItsOrientationAndThicknessFromItsRectangle) {
  auto* separator = Add<SeparatorWidget>(kKindSeparator, Rect{100, 10, 105, 110});
  ASSERT_NE(separator, nullptr);
  EXPECT_TRUE(separator->horizontal);
  EXPECT_EQ(separator->bounds.bottom - separator->bounds.top, 5);
  EXPECT_EQ(separator->trackCursor, 1);
  const Rect port = reinterpret_cast<GrafPtr>(window_)->portRect;
  // A drag may go as far as the window's own bottom edge, which the dragging test below relies on.
  EXPECT_EQ(separator->dragLimits.bottom, port.bottom);

  const Rect tall{10, 200, 110, 205};
  separator->SetBounds(&tall, false);
  EXPECT_FALSE(separator->horizontal);
  EXPECT_EQ(separator->bounds.right - separator->bounds.left, 5);
  // Only the thickness is forced to 5; the length along the separator is kept as given.
  EXPECT_EQ(separator->bounds.bottom, 110);

  // At 40 tall and 100 wide this is still horizontal. The top stays at 50 and the bottom is pulled
  // up from 90 to 55.
  const Rect wideThick{50, 50, 90, 150};  // made 5 thick
  separator->SetBounds(&wideThick, false);
  EXPECT_TRUE(separator->horizontal);
  EXPECT_EQ(separator->bounds.bottom, 55);
}

TEST_F(StaticWidgetTest, DraggingASeparatorOutsideTheWindowStopsAtItsEdge) {
  auto* separator = Add<SeparatorWidget>(kKindSeparator, Rect{100, 10, 105, 110});
  ASSERT_NE(separator, nullptr);
  const Rect port = reinterpret_cast<GrafPtr>(window_)->portRect;
  // The whole gesture is scripted before Click is called, because Click follows the mouse until
  // the release and the test has no chance to add moves in between.
  Press(Point{102, 50});
  MoveTo(Point{200, 50});
  MoveTo(Point{int16_t(port.bottom + 300), 50});
  Release(Point{int16_t(port.bottom + 300), 50});
  EventRecord e;
  // The press is fetched by the test, which then calls Click directly; the moves and the release
  // are left for the tracking to find.
  ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &e, 0, nullptr));
  separator->Click(Point{102, 50}, 0, false);
  // The pointer ends 300 pixels below the window, but the separator stops with its bottom on the
  // port's edge and keeps its full thickness.
  EXPECT_EQ(separator->bounds.top, port.bottom - kSeparatorThickness);
  EXPECT_EQ(separator->bounds.bottom, port.bottom);
  EXPECT_EQ(separator->bounds.left, 10);  // the other axis does not move
}

TEST_F(StaticWidgetTest, PlaceholdersReserveTheirRectangle) {
  Widget* user = Add(kKindUserItem, Rect{10, 10, 50, 50});
  Widget* list = Add(kKindList, Rect{60, 10, 100, 50});
  Widget* popup = Add(kKindPopupMenu, Rect{110, 10, 130, 50});
  ASSERT_TRUE(user && list && popup);
  EXPECT_EQ(user->kind, kKindUserItem);
  EXPECT_TRUE(user->acceptsFocus);
  EXPECT_EQ(list->kind, kKindList);
  EXPECT_EQ(list->frameStyle, kFrameLook);
  EXPECT_EQ(popup->kind, kKindNone);  // registered under "PopM", kind left alone
  EXPECT_EQ(popup->itemIndex, 2);
}

class PixmapButtonTest : public StaticWidgetTest {
 protected:
  // Adopts a new button in a rectangle 20 tall and 120 wide. The title is a string with a leading
  // length byte; null makes an untitled button, which behaves differently in size and value.
  PixmapButton* Button(const char* title, int32_t reference = 7) {
    auto* button = new PixmapButton(212, reference, -1, -1);
    return static_cast<PixmapButton*>(Adopt(button, Rect{20, 20, 40, 140}, title));
  }
  // A press and a release through the window's tracking: moves in between.
  void ClickButton(PixmapButton* button, Point release, std::initializer_list<Point> moves = {}) {
    // Calls the button's handlers directly, without scripted input. The press is always at 25, 25,
    // inside the button. The release point is also sent as a move first, so the button knows
    // whether the pointer is inside before the release arrives.
    button->Click(Point{25, 25}, 0, false);
    for (Point p : moves) button->MouseMoved(p);
    button->MouseMoved(release);
    button->Click(release, 0, true);
  }
};

TEST_F(PixmapButtonTest, AnUntitledButtonPushesAndKeepsItsPictureSize) {
  PixmapButton* button = Button(nullptr);
  ASSERT_NE(button, nullptr);
  // The rectangle asked for was 120 by 20; without a title both sides are replaced by the
  // picture's 22.
  EXPECT_EQ(button->bounds.right - button->bounds.left, 22);
  EXPECT_EQ(button->bounds.bottom - button->bounds.top, 22);
  // An untitled button has no on or off state. It reports -1, ignores SetValue, and sends the same
  // -1 with its hit.
  EXPECT_EQ(button->GetValue(), -1);
  button->SetValue(1);
  EXPECT_EQ(button->GetValue(), -1);
  ClickButton(button, Point{25, 25});
  ASSERT_EQ(toolkit_->hits.size(), 1u);
  EXPECT_EQ(toolkit_->hits[0].sender, reinterpret_cast<intptr_t>(button));
  EXPECT_EQ(toolkit_->hits[0].reference, 7);
  EXPECT_EQ(toolkit_->hits[0].value, -1);
  EXPECT_EQ(toolkit_->tracking, 0);
}

TEST_F(PixmapButtonTest, ATitledButtonTogglesOnlyWhenReleasedInside) {
  PixmapButton* button = Button("\x04" "Wrap");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->bounds.right - button->bounds.left, 120);  // a titled button keeps its width
  EXPECT_EQ(button->bounds.bottom - button->bounds.top, 22);
  EXPECT_EQ(button->GetValue(), 0);
  ClickButton(button, Point{25, 25});
  EXPECT_EQ(button->GetValue(), 1);
  // Releases at a different point from the press, but still within the bounds of 20 to 42 by 20 to
  // 140, so it counts as a click and toggles back to 0.
  ClickButton(button, Point{30, 60});
  EXPECT_EQ(button->GetValue(), 0);
  // Dragged out and released outside: nothing.
  ClickButton(button, Point{100, 300}, {Point{30, 60}});
  EXPECT_EQ(button->GetValue(), 0);
  // Two completed clicks gave two hits; the press that was released outside added none. Each hit
  // carries the value after the toggle, first 1 and then 0.
  ASSERT_EQ(toolkit_->hits.size(), 2u);
  EXPECT_EQ(toolkit_->hits[0].value, 1);
  EXPECT_EQ(toolkit_->hits[1].value, 0);
  // The value is reduced to on or off, so 5 is stored as 1.
  button->SetValue(5);
  EXPECT_EQ(button->GetValue(), 1);
}

TEST_F(PixmapButtonTest, ADisabledButtonIsDrawnUp) {
  PixmapButton* button = Button(nullptr);
  ASSERT_NE(button, nullptr);
  Erase(button->bounds);
  // The up picture is drawn explicitly and its pixels are saved row by row as the reference.
  button->DrawUp();
  std::vector<uint32_t> up;
  for (int16_t v = button->bounds.top; v < button->bounds.bottom; ++v)
    for (int16_t h = button->bounds.left; h < button->bounds.right; ++h) up.push_back(Pixels().PixelAt(h, v));
  // Without this second erase, the pixels left by DrawUp would match by themselves even if the
  // disabled button drew nothing.
  Erase(button->bounds);
  button->SetEnabled(false, false);
  button->DrawContent();
  size_t i = 0;
  int32_t differ = 0;
  // Walks the pixels in the same order as the capture, so that i stays in step with the position.
  // Each mismatch adds 1.
  for (int16_t v = button->bounds.top; v < button->bounds.bottom; ++v)
    for (int16_t h = button->bounds.left; h < button->bounds.right; ++h) differ += Pixels().PixelAt(h, v) != up[i++];
  EXPECT_EQ(differ, 0);
}

}  // namespace
