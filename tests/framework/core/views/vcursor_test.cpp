/*
 * Compares cursors by the bytes of the shape shown after each change of number. Number 0 is the
 * arrow, 1 to 4 are loaded and kept by the layer, and the framework's own come from the resource
 * file in handles that must be given back. The tests read a shape by showing it, so ShapeOf and
 * Resource also change the current cursor. Visibility is a nesting count apart from the shape.
 */
#include "framework/core/views/vcursor.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/tbx/cursors.h"
#include "tests/framework/core/views/events_fixture.h"

namespace vcursor_test {

class CursorTest : public ViewEventsTest {
 protected:
  void SetUp() override {
    ViewEventsTest::SetUp();
    // Loaded before a test measures handle memory, so these kept handles do not look like a leak.
    for (int16_t id = 1; id <= 4; ++id) LoadCursorResource(id);  // the layer keeps these
  }
  static Cursor Shown() {
    Cursor c{};
    GetCurrentCursor(&c);
    return c;
  }
  static bool Same(const Cursor& a, const Cursor& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
  static bool IsArrow() { return Same(Shown(), ArrowCursor()); }
  // What the 'CURS' data of a handle shows.
  static Cursor ShapeOf(Handle data) {
    SetCursorShape(data);
    return Shown();
  }
  Cursor Resource(int16_t id) {
    Handle h = file_->GetResource(FourCC("CURS"), id, nullptr);
    EXPECT_NE(h, nullptr) << id;
    // The shape is copied out before the handle is released.
    Cursor c = ShapeOf(h);
    file_->ReleaseResourceHandle(h);
    return c;
  }
};

TEST_F(CursorTest, NumbersShowTheArrowSystemCursorsAndResources) {
  const Cursor watch = ShapeOf(LoadCursorResource(4));
  const Cursor iBeam = ShapeOf(LoadCursorResource(1));
  const Cursor columns = Resource(VCursor::kResizeColumns);
  // Reading the shapes left the column cursor shown. The arrow takes its place, so a later match
  // is the work of VCursor.
  SetArrowCursor();
  const int64_t handlesBefore = HandleMemoryInUse();
  {
    VCursor cursor;  // the start-up number is shown as 4, and becomes 4
    EXPECT_EQ(cursor.GetNumber(), 4);
    EXPECT_TRUE(Same(Shown(), watch));
    cursor.Set(1);
    EXPECT_TRUE(Same(Shown(), iBeam));
    cursor.Set(VCursor::kResizeColumns);
    EXPECT_TRUE(Same(Shown(), columns));
    cursor.Set(0);
    EXPECT_TRUE(IsArrow());

    cursor.Set(7);  // no 'CURS' 7: the arrow, and 7 is kept
    EXPECT_TRUE(IsArrow());
    EXPECT_EQ(cursor.GetNumber(), 7);

    cursor.Set(VCursor::kResizeColumns);
    cursor.Set(VCursor::kNone);  // forgotten, the shown cursor stays
    EXPECT_EQ(cursor.GetNumber(), -1);
    EXPECT_TRUE(Same(Shown(), columns));
    // Changes the shown cursor without telling the object. Having forgotten its number, the object
    // shows the columns again instead of taking the number as unchanged.
    SetArrowCursor();
    cursor.Set(VCursor::kResizeColumns);  // applied again
    EXPECT_TRUE(Same(Shown(), columns));
    cursor.Set(VCursor::kResizeColumns);  // the same number changes nothing
    EXPECT_TRUE(Same(Shown(), columns));
  }
  EXPECT_EQ(HandleMemoryInUse(), handlesBefore) << "the cursor gave its resource back";
}

TEST_F(CursorTest, EveryFrameworkCursorIsThere) {
  for (int16_t id : {9001, 9002, 9003, 9004, 9005, 9006, 9007, 9008, 9009, 9010, 9011}) {
    SCOPED_TRACE(id);
    Handle h = file_->GetResource(FourCC("CURS"), id, nullptr);
    ASSERT_NE(h, nullptr);
    // Shorter data would show the arrow without an error.
    EXPECT_EQ(HandleByteSize(h), kCursorResourceBytes);
    file_->ReleaseResourceHandle(h);
  }
  EXPECT_FALSE(Same(Resource(9005), Resource(9006)));  // two frames of the busy cursor
}

TEST_F(CursorTest, StandardKindsAndTheBusyToggle) {
  const int32_t kinds[][2] = {{1, 9001}, {2, 9004}, {3, 9004}, {4, 9003}, {5, 9003}, {6, 9005},
                              {9, 9005}, {7, 9006}, {8, 9006}, {0, 0},    {10, 10},   {-3, -3}};
  // The numbers tried outside 1 to 9 come back as they are.
  for (const auto& k : kinds) EXPECT_EQ(VCursor::StandardNumber(k[0]), k[1]) << k[0];

  VCursor cursor;
  cursor.Set(VCursor::kBusyFirst);
  cursor.ToggleBusy();
  EXPECT_EQ(cursor.GetNumber(), VCursor::kBusySecond);
  EXPECT_TRUE(Same(Shown(), Resource(VCursor::kBusySecond)));
  cursor.ToggleBusy();
  EXPECT_EQ(cursor.GetNumber(), VCursor::kBusyFirst);
  cursor.Set(1);
  // Toggling swaps the two busy numbers with each other and leaves 1 alone.
  cursor.ToggleBusy();
  EXPECT_EQ(cursor.GetNumber(), 1);
  cursor.Set(0);
}

TEST_F(CursorTest, HidingNestsAndShortDataShowTheArrow) {
  VCursor cursor;
  cursor.SetVisible(false);
  cursor.SetVisible(false);
  // One show takes back one of the two hides, so the cursor is still hidden.
  cursor.SetVisible(true);
  EXPECT_FALSE(IsCursorVisible());
  cursor.SetVisible(true);
  EXPECT_TRUE(IsCursorVisible());
  cursor.SetVisible(true);  // showing more than was hidden changes nothing
  cursor.SetVisible(false);
  EXPECT_FALSE(IsCursorVisible());
  cursor.SetVisible(true);

  Handle shortData = AllocHandle(kCursorResourceBytes - 1);
  ASSERT_NE(shortData, nullptr);
  std::memset(*shortData, 0xFF, kCursorResourceBytes - 1);
  // A shape other than the arrow goes first, or the arrow below would prove nothing.
  SetCursorShape(LoadCursorResource(2));
  SetCursorShape(shortData);
  EXPECT_TRUE(IsArrow());
  FreeHandle(shortData);
  EXPECT_EQ(LoadCursorResource(5), nullptr);
  EXPECT_EQ(LoadCursorResource(0), nullptr);
}

}  // namespace vcursor_test
