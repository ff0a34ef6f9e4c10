// The demo database made on first start: its tables, relation, methods and
// records read back from the two files, and a second start leaves it alone.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "foundation/memory/handle_list_disposal.h"
#include "foundation/resources/res_files.h"
#include "language/tokens/method_store.h"
#include "language/tokens/symbols.h"
#include "platform/testkit/sandbox.h"
#include "shell/start/demo_database.h"
#include "tests/language/tokens/program_symbols.h"

namespace {

// Makes the demo database in a sandbox folder, then opens its structure and data files through the
// engine and counts what they hold. The program's symbols are opened once for the whole suite,
// while the resource file list starts anew for each test. The structure is opened before the data,
// since the engine keeps both as global state, and they are closed in the opposite order.
class DemoDatabaseTest : public SandboxTest {
 protected:
  static void SetUpTestSuite() { programSymbols_.Open(); }
  static void TearDownTestSuite() { programSymbols_.Close(); }
  static inline ProgramSymbols programSymbols_;
  void SetUp() override { RFInit(); }
  // Closing a file shortens the list, so the first is taken until none is left. This also cleans
  // up after an ASSERT that ended the test with files open.
  void TearDown() override {
    while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
    // The closed structure's folder is no longer the database folder.
    StructureFileSpec = {};
  }
};

TEST_F(DemoDatabaseTest, MadeOnceWithTwoRelatedTablesMethodsAndRecords) {
  sandbox_.WriteFile("C/Demo/.keep", "");
  ASSERT_EQ(CreateDemoDatabase("C:\\Demo"), 0);
  const std::string made = Sandbox::ReadFile(sandbox_.Path("C/Demo/Demo.QZB"));
  ASSERT_FALSE(made.empty());
  ASSERT_EQ(CreateDemoDatabase("C:\\Demo"), 0);
  // The same bytes after a second call show that an existing database is not written again.
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/Demo/Demo.QZB")), made);

  FileSpec structure, data;
  ASSERT_EQ(DemoDatabaseSpecs("C:\\Demo", &structure, &data), 0);
  ASSERT_EQ(OpenStructureFile(&structure), 0);
  ASSERT_EQ(TableCount(), 2);
  Str255 name;
  TableName(1, name);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Customers");
  TableName(2, name);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Orders");
  // The second field of Orders points to table 1, Customers.
  EXPECT_EQ(FieldGet16(TableDescriptorOf(2), 2, kFieldRelatedTable), 1);
  EXPECT_TRUE(WebAutoStart());

  ASSERT_EQ(LoadProjectMethods(), 0);
  EXPECT_EQ(ProjectMethodCount, 3);
  MethodEntry entry;
  ASSERT_TRUE(GetMethodEntry(ProjectMethods, 1, &entry));
  int16_t count = 0;
  Handle code = LoadFormCCQZ(entry.id, &count, nullptr);
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(count, 7);
  // Takes both addresses, the list's and its count's.
  MemDisposeHandleList(&code, &count);
  ForgetProjectMethods();

  ASSERT_EQ(storage::OpenDataStorage(&data, storage::StorageOptions{}), 0);
  ASSERT_EQ(OpenDataDirectory(), 0);
  EXPECT_EQ(CountRecords(1), 3);
  EXPECT_EQ(CountRecords(2), 5);
  CloseDataDirectory();
  EXPECT_EQ(storage::CloseDataStorage(false), 0);
  EXPECT_EQ(CloseStructureFile(), 0);
}

}  // namespace
