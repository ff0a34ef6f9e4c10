#include <gtest/gtest.h>

#include <string>

#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "platform/base/errors.h"
#include "platform/fs/data_forks.h"
#include "res_fixture.h"

namespace {

constexpr ResType kUpdateTest = FourCC("TEST");

using ResUpdate = ResFileTest;

std::string Old(int16_t id) { return "old " + std::to_string(id); }

// Every write of an update from the k-th on fails, as if the process died
// there; the file must then open whole, each resource old or new, and later
// allocations must not land on anything it still holds.
TEST_F(ResUpdate, StoppingAtAnyWriteLeavesAWholeFile) {
  int16_t ref = Create("base.QZB");
  // 49 entries keep the map in its first block: the file has no free hole.
  for (int16_t id = 1; id <= 48; ++id) ASSERT_EQ(0, RFAddResource(NewData(Old(id)), kUpdateTest, id));
  ASSERT_EQ(0, RFAddResource(NewData(std::string(100, 'r')), kUpdateTest, 60));
  RFCloseFile(ref, true);
  const std::string base = Bytes("base.QZB");
  const std::string grown(300, 'N');

  bool completed = false;
  for (int32_t k = 0; !completed && k < 60; ++k) {
    sandbox_.WriteFile("C/crash.QZB", base);
    ref = Open("crash.QZB");
    ASSERT_GT(ref, 0);
    Handle one = RFGetResource(kUpdateTest, 1, true);
    ResizeHandle(one, int32_t(grown.size()));
    std::memcpy(*one, grown.data(), grown.size());
    ASSERT_EQ(0, RFChangedResource(one));  // moves
    Handle two = RFGetResource(kUpdateTest, 2, true);
    std::memcpy(*two, "NEW", 3);
    ASSERT_EQ(0, RFChangedResource(two));  // in place
    ASSERT_EQ(0, RFRemoveResourceByID(kUpdateTest, 60, true));
    // The first new resources fit the units just freed, which the map on disk
    // still names until the header changes; the third outgrows the map block.
    ASSERT_EQ(0, RFAddResource(NewData("new 51"), kUpdateTest, 51));
    ASSERT_EQ(0, RFAddResource(NewData("new 52"), kUpdateTest, 52));
    ASSERT_EQ(0, RFAddResource(NewData("new 53"), kUpdateTest, 53));
    FailFileCalls(ref, true, qzerr::kIO, 1000, k);
    completed = RFUpdateFile(ref) == 0;
    RFCloseFile(ref, false);

    ref = Open("crash.QZB");
    ASSERT_GT(ref, 0) << "stopped after " << k << " writes";
    auto check = [&](const char* when) {
      for (int16_t id = 3; id <= 48; ++id) {
        ASSERT_EQ(Data(RFGetResource(kUpdateTest, id, true)), Old(id)) << when << " " << k << " id " << id;
      }
      std::string first = Data(RFGetResource(kUpdateTest, 1, true));
      EXPECT_TRUE(first == Old(1) || first == grown) << when << " " << k;
      std::string second = Data(RFGetResource(kUpdateTest, 2, true));
      EXPECT_TRUE(second == Old(2) || second == "NEW 2") << when << " " << k;
      Handle removed = RFGetResource(kUpdateTest, 60, true);
      EXPECT_TRUE(!removed || Data(removed) == std::string(100, 'r')) << when << " " << k;
      for (int16_t id = 51; id <= 53; ++id) {
        Handle added = RFGetResource(kUpdateTest, id, true);
        EXPECT_TRUE(!added || Data(added) == "new " + std::to_string(id)) << when << " " << k;
      }
    };
    check("after the stop");
    // Small resources fill the lowest free units first.
    for (int16_t id = 70; id < 80; ++id) ASSERT_EQ(0, RFAddResource(NewData(std::string(50, 'L')), kUpdateTest, id));
    ASSERT_EQ(RFUpdateFile(ref), 0);
    RFCloseFile(ref, true);
    ref = Open("crash.QZB");
    ASSERT_GT(ref, 0);
    check("after a later update");
    for (int16_t id = 70; id < 80; ++id) EXPECT_EQ(Data(RFGetResource(kUpdateTest, id, true)), std::string(50, 'L'));
    RFCloseFile(ref, false);
  }
  EXPECT_TRUE(completed);
}

}  // namespace
