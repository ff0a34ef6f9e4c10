#include "framework/views/geometry/vicon.h"

#include <gtest/gtest.h>

#include "framework/core/io/vres_file.h"
#include "framework/core/object/vmemory_mgr.h"
#include "platform/rsrc/resource_files.h"
#include "tests/framework/views/views_fixture.h"

namespace {

// The program's own resources (the test icons among them) are the current
// resource file once the converter fixture has opened them.
class Icons : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    file_ = new VResFile(CurrentResourceFile());
  }
  void TearDown() override {
    delete file_;
    ViewsTest::TearDown();
  }
  VResFile* file_ = nullptr;
};

TEST_F(Icons, LoadByIdAndByName) {
  const VIcon byId(nullptr, file_, int16_t(128));
  EXPECT_EQ(byId.GetResourceId(), 128);
  ASSERT_NE(byId.GetData(), nullptr);
  EXPECT_EQ(byId.width, 8);
  EXPECT_EQ(byId.height, 4);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(*byId.GetData())[5], 0x02);  // kept big-endian

  const VIcon byName(nullptr, file_, "Arrow");
  EXPECT_EQ(byName.GetResourceId(), 129);
  EXPECT_EQ(byName.x, 0);
  EXPECT_EQ(byName.width, 12);
  EXPECT_EQ(byName.height, 16);

  const VIcon copy(byName);
  EXPECT_EQ(copy.GetResourceId(), 129);
  EXPECT_NE(copy.GetData(), byName.GetData());
  EXPECT_EQ(gMemoryMgr->GetHandleSize(copy.GetData()), gMemoryMgr->GetHandleSize(byName.GetData()));
}

TEST_F(Icons, MissingAndDamagedIconsAreEmpty) {
  const VIcon missing(nullptr, nullptr, int16_t(4000));  // no file, none in the framework's
  EXPECT_EQ(missing.GetResourceId(), 4000);
  EXPECT_EQ(missing.GetData(), nullptr);
  EXPECT_TRUE(missing.IsEmpty());
  const VIcon unnamed(nullptr, file_, "Nothing");
  EXPECT_EQ(unnamed.GetResourceId(), -1);
  EXPECT_EQ(unnamed.GetData(), nullptr);
  const VIcon damaged(nullptr, file_, int16_t(130));  // shorter than an icon header
  EXPECT_EQ(damaged.GetData(), nullptr);
  EXPECT_EQ(damaged.width, 0);
}

}  // namespace
