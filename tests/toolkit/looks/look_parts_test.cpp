/*
 * Calls the look routines with hand-filled LookPart records and reads back the record's result,
 * the port's colours or the current look. The current look and the preference are state outside
 * the fixture, so teardown clears both and a test starts with neither set. A small off-screen
 * world is made the current port for the tests that change colours. Look numbers appear in two
 * forms: 1 to 5 where a routine is fetched, 0 to 4 where a preference byte or a colour index is
 * meant.
 */
#include "toolkit/looks/look_parts.h"

#include <gtest/gtest.h>

#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "toolkit/colour/standard_colours.h"

namespace {

// Only the address matters: it matches no look, and the 7 is not read by any test.
int32_t SomeOtherRoutine(LookPart*) { return 7; }

class LookParts : public ::testing::Test {
 protected:
  void SetUp() override {
    Rect bounds{0, 0, 8, 8};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    GetCurrentWorld(&savedPort_, &savedDevice_);
    SetCurrentWorld(world_, nullptr);
    InitStandardColours();
  }
  void TearDown() override {
    SetLookPreference(nullptr);
    SetCurrentLook(200);  // no look current again
    // The earlier port returns first, so the world is no longer current when it is disposed of.
    SetCurrentWorld(savedPort_, savedDevice_);
    DisposeOffscreenWorld(world_);
  }
  GrafPtr world_ = nullptr;
  GrafPtr savedPort_ = nullptr;
  DeviceHandle savedDevice_ = nullptr;
};

TEST_F(LookParts, ChoosingTheLook) {
  // No database, so no "Look" resources: the platform default is look 3.
  EXPECT_EQ(PlatformDefaultLook(-1), 3);
  EXPECT_EQ(PlatformDefaultLook(2), 3);
  EXPECT_EQ(PlatformDefaultLook(3), 1);
  EXPECT_EQ(PlatformDefaultLook(7), 5);
  EXPECT_EQ(LookIndexForRoutine(SetCurrentLook(255)), 3);
  EXPECT_EQ(SetCurrentLook(255), DialogLookRoutine);
  // The argument counts from 0 and the index from 1, so 3 selects look 4. 255 is outside that
  // count and stands for the platform default.
  EXPECT_EQ(LookIndexForRoutine(SetCurrentLook(3)), 4);
  EXPECT_EQ(LookIndexForRoutine(nullptr), 4);
  EXPECT_EQ(LookIndexForRoutine(reinterpret_cast<LookPartProc>(intptr_t(-1))), 3);
  EXPECT_EQ(LookIndexForRoutine(SomeOtherRoutine), 1);
  EXPECT_EQ(LookRoutineFor(0), nullptr);
  EXPECT_EQ(LookRoutineFor(6), nullptr);
  EXPECT_NE(LookRoutineFor(5), LookRoutineFor(4));

  // Outside 1 to 5 no look is current; LookDraw then takes the preference.
  EXPECT_EQ(SetCurrentLook(5), nullptr);
  EXPECT_EQ(CurrentLookRoutine(), nullptr);
  Handle preference = AllocZeroedHandle(1);
  **reinterpret_cast<uint8_t**>(preference) = 1;
  SetLookPreference(preference);
  LookPart part{};
  part.kind = kLookTrackingQuery;
  part.subKind = 4;
  // With no look current, preference byte 1 makes look 2 current, and it stays so after the call.
  LookDraw(&part);
  EXPECT_EQ(LookIndexForRoutine(CurrentLookRoutine()), 2);

  // The preference tests: byte, 3-D look in use, not the first look.
  struct Case {
    int16_t byte;  // -1: no preference
    bool threeD, notFirst;
  } cases[] = {{-1, true, true}, {255, true, true}, {0, false, false},
               {1, false, true}, {2, true, true},   {3, true, true}, {4, false, true}};
  for (const auto& c : cases) {
    // The same one-byte handle is rewritten for each case; -1 leaves it alone and passes null
    // instead.
    if (c.byte >= 0) **reinterpret_cast<uint8_t**>(preference) = uint8_t(c.byte);
    SetLookPreference(c.byte >= 0 ? preference : nullptr);
    EXPECT_EQ(ThreeDLookInUse(), c.threeD) << c.byte;
    EXPECT_EQ(LookPreferenceNotFirst(), c.notFirst) << c.byte;
  }
  // Cleared before the handle is freed, so that the preference does not name freed memory.
  SetLookPreference(nullptr);
  FreeHandle(preference);
}

TEST_F(LookParts, RoleColours) {
  struct Case {
    int32_t code;
    uint16_t grey[5];  // look indexes 0 to 4
  } cases[] = {
      {-1, {0, 0, 0, 0, 0}},
      {-2, {0xFFFF, 0xFFFF, 0xDDDD, 0xDDDD, 0xDDDD}},
      {-3, {0x7FFF, 0x8888, 0x8888, 0x8888, 0x8888}},
      {-4, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
      {-5, {0xAAAA, 0xAAAA, 0xAAAA, 0xDDDD, 0xDDDD}},
      {-6, {0xFFFF, 0xFFFF, 0xFFFF, 0xEEEE, 0xEEEE}},
  };
  for (const auto& c : cases) {
    for (int16_t look = 0; look < 5; ++look) {
      // Three unequal values show whether the colour was written: left alone, it would fail the
      // comparisons of green and blue with red.
      RGBColor out{1, 2, 3};
      LookRoleColor(c.code, &out, look);
      EXPECT_EQ(out.red, c.grey[look]) << c.code << " look " << look;
      EXPECT_EQ(out.green, out.red);
      EXPECT_EQ(out.blue, out.red);
    }
  }
  RGBColor out{1, 2, 3};
  // Index 5 is one past the last look, and the colour keeps its old value.
  LookRoleColor(-1, &out, 5);
  EXPECT_EQ(out.red, 1);
  // A code that is not negative holds red, green and blue in its low three bytes. Each byte is
  // doubled to 16 bits, so 0x80 becomes 0x8080.
  LookRoleColor(0x00FF8000, &out, 0);
  EXPECT_EQ(out.red, 0xFFFF);
  EXPECT_EQ(out.green, 0x8080);
  EXPECT_EQ(out.blue, 0);
}

TEST_F(LookParts, KindFiveSetsThePortColours) {
  LookPart part{};
  part.kind = kLookPartColours;
  part.subKind = 6;
  part.foreColor = 0x00FF0000;
  part.backColor = -5;
  // Look 4 is colour index 3, where role -5 is 0xDDDD. Look 1 below is index 0, so the unchanged
  // backColor then gives 0xAAAA.
  LookRoutineFor(4)(&part);
  RGBColor fore, back;
  GetForeRGB(&fore);
  GetBackRGB(&back);
  EXPECT_EQ(fore.red, 0xFFFF);
  EXPECT_EQ(fore.green, 0);
  EXPECT_EQ(fore.blue, 0);
  EXPECT_EQ(back.red, 0xDDDD);

  part.foreColor = -3;
  LookRoutineFor(1)(&part);
  GetForeRGB(&fore);
  GetBackRGB(&back);
  EXPECT_EQ(fore.red, 0x7FFF);
  EXPECT_EQ(fore.blue, 0x7FFF);
  EXPECT_EQ(back.red, 0xAAAA);
}

TEST_F(LookParts, TrackingQueryBySubKind) {
  // result per look 1 to 5 for sub-kinds 4, 5, 6, 7, 15, 16; 9 untouched (-1).
  struct Case {
    int16_t subKind;
    int32_t result[5];
  } cases[] = {
      {4, {0, 1, 1, 0, 0}},   {5, {1, 1, 1, 1, 1}},   {6, {1, 1, 1, 1, 1}},
      {7, {1, 1, 1, 1, 1}},   {15, {0, 0, 0, 0, 0}},  {16, {0, 0, 0, 0, 0}},
      {9, {-1, -1, -1, -1, -1}},
  };
  for (const auto& c : cases) {
    for (int16_t look = 1; look <= 5; ++look) {
      LookPart part{};
      part.kind = kLookTrackingQuery;
      part.subKind = c.subKind;
      // Preset to a value that is no answer, so a sub-kind the look ignores, such as 9, can be
      // told from one answered with 0.
      part.result = -1;
      LookRoutineFor(look)(&part);
      EXPECT_EQ(part.result, c.result[look - 1]) << "sub-kind " << c.subKind << " look " << look;
    }
  }
}

}  // namespace
