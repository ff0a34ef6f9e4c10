// The picture and clock areas: their private data through the area events,
// the drawing of a picture area (golden image) and the clock's hands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/resource_files.h"
#include "platform/time/clock.h"
#include "platform/testkit/golden_images.h"
#include "plugins/qzpack/pack_areas.h"
#include "plugins/qzpack/picture_build.h"
#include "tests/plugins/qzpack/pack_fixture.h"

namespace pack_areas_test {

using namespace packtest;
using namespace qzpack;

class PackAreasTest : public PackGlobalsTest {
 protected:
  void SetUp() override {
    PackGlobalsTest::SetUp();
    GetCurrentWorld(&savedPort_, &savedDevice_);
    const Rect bounds{0, 0, 60, 160};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    EraseRectArea(&bounds);
  }
  void TearDown() override {
    SetCurrentWorld(savedPort_, savedDevice_);
    DisposeOffscreenWorld(world_);
    PackGlobalsTest::TearDown();
  }
  static EventRecord Event(int16_t kind) {
    EventRecord e{};
    e.kind = kind;
    return e;
  }
  GrafPtr world_ = nullptr;
  GrafPtr savedPort_ = nullptr;
  DeviceHandle savedDevice_ = nullptr;
};

const uint8_t kNamed0[] = "\x02P0";

TEST_F(PackAreasTest, APictureAreaShowsTheGivenPictureOrSaysItHasNone) {
  int32_t left = 0, right = 0;
  Rect leftArea{5, 5, 55, 75}, rightArea{5, 85, 55, 155};
  for (int32_t* slot : {&left, &right}) {
    EventRecord setUp = Event(16);
    PictureAreaEvent(&setUp, slot == &left ? &leftArea : &rightArea, kNamed0, slot);
    ASSERT_NE(*slot, 0);
  }
  EXPECT_NE(left, right);
  // A picture given to the right area: 40 x 30 of red and blue stripes.
  const Bytes bmp = MakeBmp(24, 40, 30, false, [](int32_t x, int32_t) { return x % 8 < 4 ? 0xFF0000u : 0x0000FFu; });
  Handle picture = nullptr;
  ASSERT_EQ(DataToPicture(bmp.data(), int32_t(bmp.size()), &picture), 0);
  EventRecord update = Event(6);
  Rect r = rightArea;
  PictureAreaEvent(&update, &r, kNamed0, &right);
  SetAreaPicture(right, picture);
  SetAreaPicture(left + right + 1, picture);  // no such area: nothing
  r = leftArea;
  PictureAreaEvent(&update, &r, kNamed0, &left);
  // The rectangle the host gave is inset by the text's drawing.
  EXPECT_EQ(r.left, leftArea.left + 1);
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world_), QZ_PACK_GOLDEN, QZ_PLUGINS_IMAGES, "picture_areas", {8, 40}));

  // Event 26 draws the named picture (none here) and answers 102; others.
  EventRecord straight = Event(26);
  r = rightArea;
  PictureAreaEvent(&straight, &r, kNamed0, &right);
  EXPECT_EQ(straight.message, 102);
  EventRecord print = Event(20), query = Event(128), other = Event(99);
  PictureAreaEvent(&print, &r, kNamed0, &right);
  PictureAreaEvent(&query, &r, kNamed0, &right);
  PictureAreaEvent(&other, &r, kNamed0, &right);
  EXPECT_EQ(print.message, 101);
  EXPECT_EQ(query.modifiers, 2);
  EXPECT_EQ(other.message, 112);
  // The picture of the area for the host, freed by event 130.
  EventRecord make = Event(129);
  r = rightArea;
  PictureAreaEvent(&make, &r, kNamed0, &right);
  ASSERT_NE(make.message, 0);
  EXPECT_GT(make.ticks, 16u);
  EventRecord release = make;
  release.kind = 130;
  PictureAreaEvent(&release, &r, kNamed0, &right);
  for (int32_t* slot : {&left, &right}) {
    EventRecord end = Event(17);
    PictureAreaEvent(&end, &r, kNamed0, slot);
    EXPECT_EQ(*slot, 0);
  }
  FreeHandle(picture);
}

TEST_F(PackAreasTest, ClockOffsetsAndHandsFollowTheRules) {
  struct Case {
    int32_t hour, minute;
    int16_t hourOffset, minuteOffset;
    int32_t shownHour, shownMinute;
  } cases[] = {{1, 0, -3, 0, 10, 0}, {23, 30, 2, 0, 1, 30}, {12, 50, 0, 15, 0, 5}, {0, 5, 0, -10, 0, 55}};
  for (const Case& c : cases) {
    int32_t h = c.hour, m = c.minute;
    ShiftClockTime(&h, &m, c.hourOffset, c.minuteOffset);
    EXPECT_EQ(h, c.shownHour) << c.hour << ":" << c.minute;
    EXPECT_EQ(m, c.shownMinute) << c.hour << ":" << c.minute;
  }
  // At 3:00 in a 100 x 100 area: the hour hand right of the centre, the
  // minute hand above it, the second hand at 30 below.
  const ClockHands at3 = ClockHandsFor(Rect{0, 0, 100, 100}, 3, 0, 30);
  EXPECT_EQ(at3.centre.h, 50);
  EXPECT_EQ(at3.centre.v, 50);
  EXPECT_NEAR(at3.hour.h, 65, 1);
  EXPECT_NEAR(at3.hour.v, 50, 1);
  EXPECT_NEAR(at3.minute.h, 50, 1);
  EXPECT_NEAR(at3.minute.v, 15, 1);
  EXPECT_NEAR(at3.second.v, 85, 1);

  int32_t clock = 0;
  Rect area{0, 0, 40, 40};
  EventRecord setUp = Event(16);
  ClockAreaEvent(&setUp, &area, kNamed0, &clock);
  ASSERT_NE(clock, 0);
  SetClockOffset(clock + 1, 5, 5);  // not a clock: nothing
  SetClockOffset(clock, -3, 0);
  EventRecord make = Event(129);
  ClockAreaEvent(&make, &area, kNamed0, &clock);  // no face here: no picture
  EXPECT_EQ(make.message, 0);
  EXPECT_EQ(make.ticks, 0u);
  EventRecord end = Event(17);
  ClockAreaEvent(&end, &area, kNamed0, &clock);
  EXPECT_EQ(clock, 0);
}

// The clock with the plug-in's own face (its resource file opened here) at
// 01:00:00 UTC shifted by -3 hours: the hour hand at 10, minute and second
// hands at 12. Idle events redraw only once more than 60 ticks have passed.
TEST_F(PackAreasTest, TheClockDrawsItsFaceAndHandsAndRedrawsOnIdleAfterASecond) {
  const Bytes resources = ReadBytes(std::string(QZ_BUILT_PLUGINS) + "/QZPack.RSR");
  ASSERT_FALSE(resources.empty());
  const int16_t file = OpenResourceImage(resources.data(), uint32_t(resources.size()), "QZPack");
  ASSERT_GT(file, 0);
  const char* zone = std::getenv("TZ");
  const std::string savedZone = zone ? zone : "";
  setenv("TZ", "UTC0", 1);
  tzset();
  UseVirtualClock(true);
  SetVirtualUnixTime(1041382800);  // 1 January 2003, 01:00:00 UTC
  int32_t clock = 0;
  Rect area{0, 0, 64, 64};
  GrafPtr face = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&face, 32, &area, nullptr, nullptr, 0), 0);
  SetCurrentWorld(face, nullptr);
  EraseRectArea(&area);
  EventRecord setUp = Event(16);
  ClockAreaEvent(&setUp, &area, kNamed0, &clock);
  SetClockOffset(clock, -3, 0);
  EventRecord update = Event(6);
  ClockAreaEvent(&update, &area, kNamed0, &clock);
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(face), QZ_PACK_GOLDEN, QZ_PLUGINS_IMAGES, "clock_area", {8, 40}));
  auto drawn = [&] {
    const gfx::Surface* s = PortSurface(face);
    for (int32_t v = 0; v < 64; v++)
      for (int32_t h = 0; h < 64; h++)
        if ((s->Row(v)[h] & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
  };
  EraseRectArea(&area);
  EventRecord idle = Event(0);
  AdvanceClock(1000000 * 60 / 60);  // 60 ticks: not yet
  ClockAreaEvent(&idle, &area, kNamed0, &clock);
  EXPECT_FALSE(drawn());
  AdvanceClock(1000000 / 30);  // 2 ticks more
  ClockAreaEvent(&idle, &area, kNamed0, &clock);
  EXPECT_TRUE(drawn());
  // The picture of the clock for the host.
  EventRecord make = Event(129);
  ClockAreaEvent(&make, &area, kNamed0, &clock);
  EXPECT_NE(make.message, 0);
  EventRecord release = make;
  release.kind = 130;
  ClockAreaEvent(&release, &area, kNamed0, &clock);
  EventRecord end = Event(17);
  ClockAreaEvent(&end, &area, kNamed0, &clock);
  SetCurrentWorld(world_, nullptr);
  DisposeOffscreenWorld(face);
  CloseResourceFile(file);
  if (zone) {
    setenv("TZ", savedZone.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace pack_areas_test
