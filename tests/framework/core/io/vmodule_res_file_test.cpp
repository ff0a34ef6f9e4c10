/*
 * Checks a resource file that reads from a loaded module, using a plug-in built with the tests.
 * Lookups go by type name plus a resource name or "#number", and fetched records are read through
 * LockResourceData and GetResourceSize. Records belong to the module, so detaching one yields a
 * separate memory copy, and changes are refused. The final test covers objects that have no module
 * behind them.
 */
#include "framework/core/io/vmodule_res_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/root/verrors.h"
#include "platform/fs/volumes.h"
#include "tests/framework/core/io/res_file_fixture.h"

namespace {

constexpr ResType kLayers = FourCC("8BPS");
constexpr ResType kData = FourCC("DATA");

// The resource layer's test plug-in (tests/platform/rsrc/plugin.r), built
// beside the layer's tests (QZ_RSRC_TEST_PLUGIN: its path).
class VModuleResFileTest : public ResFileTest {
 protected:
  void SetUp() override {
    ResFileTest::SetUp();
    // Built with this program (a dependency of it): missing is a fault of the build.
    ASSERT_TRUE(std::filesystem::exists(QZ_RSRC_TEST_PLUGIN)) << "no test plug-in at " << QZ_RSRC_TEST_PLUGIN;
    const std::string folder = std::filesystem::path(QZ_RSRC_TEST_PLUGIN).parent_path().string();
    // Maps drive R to the plug-in's folder, so that the drive-style path below resolves to the
    // built file.
    ASSERT_EQ(SetDriveRoot('R', folder), 0);
    Text plugin("R:\\rsrc_test_plugin.so");
    file_ = std::make_unique<VModuleResFile>(&plugin);
    ASSERT_TRUE(file_->IsOpen());
  }
  std::string DataOf(Handle h) {
    const char* bytes = static_cast<const char*>(file_->LockResourceData(h));
    return bytes ? std::string(bytes, size_t(file_->GetResourceSize(h))) : std::string("<none>");
  }

  std::unique_ptr<VModuleResFile> file_;
};

TEST_F(VModuleResFileTest, ResourcesAreFoundByTypeNameAndNameOrId) {
  Text byNumber("#5"), byName("Layers"), missing("none");
  // Starts at 7 so that the 0 checked below proves that the fetch wrote to it.
  uint8_t flag = 7;
  // Names match regardless of case: "layers", "Layers" and "LAYERS" reach the same record, and
  // "#5" reaches it by number.
  EXPECT_EQ(DataOf(file_->GetResourceByCName(kLayers, "layers", &flag)), "8BPS");
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(DataOf(file_->GetResourceByPName(kLayers, PText("LAYERS"), nullptr)), "8BPS");
  EXPECT_EQ(DataOf(file_->GetResourceByNameOrNumber(kLayers, &byNumber, nullptr)), "8BPS");
  EXPECT_EQ(DataOf(file_->GetResourceByNameOrNumber(kLayers, &byName, nullptr)), "8BPS");
  // The explicit length of 2 is needed, since the expected data begin with a zero byte.
  EXPECT_EQ(DataOf(file_->GetResourceByCName(kData, "#-3", nullptr)), std::string("\0\7", 2));
  EXPECT_EQ(file_->GetResourceByNameOrNumber(kLayers, &missing, nullptr), nullptr);
  EXPECT_EQ(file_->GetResourceByCName(FourCC("NONE"), "#1", nullptr), nullptr);
  // By id alone a module answers nothing.
  EXPECT_EQ(file_->GetResource(kLayers, 5, nullptr), nullptr);
  EXPECT_FALSE(file_->HasResource(kLayers, 5));
}

TEST_F(VModuleResFileTest, TypesNamesCountsAndIndexedFetches) {
  std::unique_ptr<VResTypeList> types(file_->GetTypeList());
  ASSERT_NE(types, nullptr);
  EXPECT_GT(types->IndexOf(kLayers), 0);  // found under "_8BPS"
  EXPECT_GT(types->IndexOf(kData), 0);
  EXPECT_EQ(file_->CountResources(kData), 1);
  EXPECT_EQ(file_->CountResources(FourCC("NONE")), 0);

  std::unique_ptr<VResOwnedStringList> names(file_->GetNameList(kData));
  ASSERT_EQ(names->GetCount(), 1);
  // A resource without a textual name is listed as its number in the "#" form, which the lookup by
  // name accepts back.
  EXPECT_EQ(Ascii(*names->GetAt(1)), "#-3");
  names->RemoveAll(false);

  EXPECT_EQ(DataOf(file_->GetIndexedResource(kData, 1, nullptr)), std::string("\0\7", 2));
  EXPECT_EQ(DataOf(file_->GetIndexedResource(kLayers, 1, nullptr)), "8BPS");
  // Valid indexes run from 1 to the count, here 1, so both 2 and 0 give null.
  EXPECT_EQ(file_->GetIndexedResource(kData, 2, nullptr), nullptr);
  EXPECT_EQ(file_->GetIndexedResource(kData, 0, nullptr), nullptr);
}

TEST_F(VModuleResFileTest, RecordsAreCopiedOutReleasedAndForeignHandlesRefused) {
  Handle record = file_->GetResourceByCName(kLayers, "#5", nullptr);
  EXPECT_EQ(file_->GetResourceSize(record), 4);
  // Detaching does not use up the record: the copy is the caller's to dispose of, and the record
  // still needs its own release.
  Handle copy = file_->DetachResource(record);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(gMemoryMgr->LockHandle(copy)), 4), "8BPS");
  gMemoryMgr->DisposeHandle(copy);
  file_->ReleaseResourceHandle(record);
  // A released record is no longer recognised, so it gets the same answers as a handle from
  // elsewhere: size 0 and no data.
  EXPECT_EQ(file_->GetResourceSize(record), 0);  // no longer ours
  EXPECT_EQ(file_->LockResourceData(record), nullptr);

  Handle foreign = gMemoryMgr->NewHandleFromBytes("abcd", 4);
  EXPECT_EQ(file_->LockResourceData(foreign), nullptr);
  EXPECT_EQ(file_->GetResourceSize(foreign), 0);
  // Releasing a handle the file did not hand out leaves it alone; it still exists for its owner to
  // dispose of.
  file_->ReleaseResourceHandle(foreign);
  gMemoryMgr->DisposeHandle(foreign);

  EXPECT_EQ(file_->Update(), verr::kNotSupported);
  EXPECT_EQ(file_->GetCharSet(), kCharSetAnsi);
  EXPECT_EQ(file_->AddResource(kData, 1, nullptr, "x", 1), -1);
  EXPECT_FALSE(file_->RemoveResource(kData, -3));
}

TEST_F(ResFileTest, AModuleFileWithoutAModuleAnswersNothing) {
  // The cast selects the constructor that takes a module; a bare nullptr would fit the path
  // constructor as well.
  VModuleResFile none(static_cast<win::HMODULE>(nullptr));
  Text name("#5"), missingPath("C:\\no such.dll");
  EXPECT_FALSE(none.IsOpen());
  EXPECT_EQ(none.GetResourceByCName(kLayers, "#5", nullptr), nullptr);
  EXPECT_EQ(none.GetResourceByNameOrNumber(kLayers, &name, nullptr), nullptr);
  EXPECT_EQ(none.GetIndexedResource(kLayers, 1, nullptr), nullptr);
  // Without a module the lists are null rather than empty, so callers must test them before use.
  EXPECT_EQ(none.GetTypeList(), nullptr);
  EXPECT_EQ(none.GetNameList(kLayers), nullptr);
  EXPECT_EQ(none.CountResources(kLayers), 0);
  // A path that cannot be loaded gives the same closed state as a null module.
  VModuleResFile notLoaded(&missingPath);
  EXPECT_FALSE(notLoaded.IsOpen());
}

}  // namespace
