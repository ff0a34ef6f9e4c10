#include <gtest/gtest.h>

#include "../../engine/structure/engine_fixture.h"
#include "engine/engine.h"
#include "network/lifetime/system_processes.h"

namespace {

class ServerDatabaseTest : public EngineTest {
 protected:
  void TearDown() override {
    CloseServerDatabase();
    serverDatabase = {};
    EngineTest::TearDown();
  }
};

TEST_F(ServerDatabaseTest, OpensBothFilesOrLeavesNothingOpen) {
  EXPECT_EQ(OpenServerDatabase(), -43);  // no database named
  EXPECT_FALSE(ServerDatabaseOpen());

  serverDatabase.structure = Spec("Base.QZB");
  serverDatabase.data = Spec("Base.QZD");
  EXPECT_NE(OpenServerDatabase(), 0);  // neither file exists
  EXPECT_FALSE(ServerDatabaseOpen());

  ASSERT_EQ(CreateStructureFile(&serverDatabase.structure), 0);
  ASSERT_EQ(CloseStructureFile(), 0);
  EXPECT_NE(OpenServerDatabase(), 0);  // the data file is missing
  EXPECT_FALSE(ServerDatabaseOpen());
  EXPECT_EQ(TableCount(), 0);
  EXPECT_EQ(StructureHeader, nullptr);

  ASSERT_EQ(storage::CreateDataStorage(&serverDatabase.data, storage::StorageOptions{}), 0);
  ASSERT_EQ(storage::CloseDataStorage(false), 0);
  ASSERT_EQ(OpenServerDatabase(), 0);
  EXPECT_TRUE(ServerDatabaseOpen());
  EXPECT_TRUE(storage::DataStorageOpen());
  CloseServerDatabase();
  EXPECT_FALSE(ServerDatabaseOpen());
  EXPECT_FALSE(storage::DataStorageOpen());
  EXPECT_EQ(StructureHeader, nullptr);
}

}  // namespace
