// The look a structure opens in: its preference ('Look' 128), the platform
// defaults of 'Look' 2 and 3, and the header flag that picks the other
// platform's default when 'Look' 3 is missing.
#include <gtest/gtest.h>

#include <string>

#include "foundation/resources/resource_values.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "tests/foundation/resources/res_fixture.h"
#include "toolkit/looks/look_parts.h"

namespace {

int16_t g_openStructure = 0;

class StructureLook : public ResFileTest {
 protected:
  void SetUp() override {
    ResFileTest::SetUp();
    g_openStructure = Create("Base.QZB");
    ResourceValueServices services{};
    services.structureFile = [] { return g_openStructure; };
    InstallResourceValueServices(&services);
  }
  void TearDown() override {
    ForgetStructureLook();
    SetCurrentLook(200);  // no look current again
    InstallResourceValueServices(nullptr);
    g_openStructure = 0;
    ResFileTest::TearDown();
  }
  // A one-byte 'Look' resource of the structure; the map owns it.
  static Handle AddLook(int16_t id, uint8_t byte) {
    Handle h = NewData(std::string(1, char(byte)));
    EXPECT_EQ(RFAddResource(h, FourCC("Look"), id), 0);
    return h;
  }
};

TEST_F(StructureLook, TheStructureChoosesTheCurrentLook) {
  struct Case {
    int16_t preference;  // 'Look' 128; -1 none
    int16_t windows;     // 'Look' 2; -1 none
    int16_t look;        // current afterwards; 0 none
  } cases[] = {
      {255, -1, 3},  // the platform default without 'Look' 2
      {255, 4, 4},   // 'Look' 2's byte is a look number
      {255, 255, 3},
      {-1, -1, 3},   // no preference: the platform default
      {0, 4, 1},     {2, -1, 3}, {3, -1, 4}, {4, -1, 5},
      {5, -1, 0},    // no sixth look
  };
  for (const auto& c : cases) {
    Handle windows = c.windows >= 0 ? AddLook(2, uint8_t(c.windows)) : nullptr;
    Handle preference = c.preference >= 0 ? AddLook(128, uint8_t(c.preference)) : nullptr;
    SetCurrentLook(200);
    LookPartProc routine = UseStructureLook(preference, false);
    EXPECT_EQ(routine, CurrentLookRoutine()) << c.preference;
    EXPECT_EQ(routine ? LookIndexForRoutine(routine) : 0, c.look) << c.preference << " " << c.windows;
    // Closing forgets the structure's preference; the look stays.
    ForgetStructureLook();
    EXPECT_TRUE(LookPreferenceNotFirst());
    EXPECT_EQ(CurrentLookRoutine(), routine);
    for (Handle h : {windows, preference}) {
      if (!h) continue;
      EXPECT_EQ(RFRemoveResource(h), 0);
      FreeHandle(h);
    }
  }
}

TEST_F(StructureLook, TheHeaderFlagChoosesTheOtherPlatformsDefault) {
  Handle preference = AddLook(128, 255);
  // Without 'Look' 3: look 5 with the flag, look 1 without it or once the
  // structure is closed.
  UseStructureLook(preference, true);
  EXPECT_EQ(PlatformDefaultLook(3), 5);
  EXPECT_EQ(PlatformDefaultLook(2), 3);  // this platform pays no heed to it
  UseStructureLook(preference, false);
  EXPECT_EQ(PlatformDefaultLook(3), 1);
  UseStructureLook(preference, true);
  ForgetStructureLook();
  EXPECT_EQ(PlatformDefaultLook(3), 1);
  // A stored 'Look' 3 decides whatever the flag: 255 is look 5.
  Handle other = AddLook(3, 2);
  UseStructureLook(preference, true);
  EXPECT_EQ(PlatformDefaultLook(3), 2);
  **reinterpret_cast<uint8_t**>(other) = 255;
  UseStructureLook(preference, false);
  EXPECT_EQ(PlatformDefaultLook(3), 5);
}

TEST_F(StructureLook, NoticesChangeNothing) {
  SetCurrentLook(200);
  SendLookStartNotice();
  SendLookQuitNotice();
  EXPECT_EQ(CurrentLookRoutine(), nullptr);  // no look chosen by them
  LookPart part{};
  part.kind = kLookStartNotice;
  part.subKind = 4;
  part.result = 9;
  EXPECT_EQ(LookRoutineFor(4)(&part), 0);
  EXPECT_EQ(part.result, 9);
  EXPECT_EQ(part.textHandle, nullptr);
}

}  // namespace
