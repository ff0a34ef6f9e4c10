// A sandbox with a fresh resource-file manager and helpers to make, fill and
// reopen a data file of the page store.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/storage/checkpoint.h"
#include "engine/storage/commit_scope.h"
#include "engine/storage/data_storage.h"
#include "engine/storage/page_cache.h"
#include "engine/storage/storage_check.h"
#include "engine/storage/storage_errors.h"
#include "foundation/resources/res_files.h"
#include "platform/base/endian.h"
#include "platform/testkit/sandbox.h"

class StorageTest : public SandboxTest {
 protected:
  void SetUp() override { RFInit(); }
  void TearDown() override {
    if (storage::DataStorageOpen()) (void)storage::CloseDataStorage(true);
    while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
  }
  static FileSpec Spec(const std::string& name) {
    FileSpec spec;
    (void)SpecFromNativePath(("C:\\" + name).c_str(), &spec);  // -43 for a file still to be made
    return spec;
  }
  std::string Posix(const std::string& name) { return sandbox_.Path("C/" + name); }
  std::string Bytes(const std::string& name) { return Sandbox::ReadFile(Posix(name)); }
  void Create(const std::string& name = "Base.QZD", storage::StorageOptions options = {}) {
    FileSpec spec = Spec(name);
    ASSERT_EQ(storage::CreateDataStorage(&spec, options), 0);
  }
  OSErr Open(const std::string& name = "Base.QZD", storage::StorageOptions options = {}) {
    FileSpec spec = Spec(name);
    return storage::OpenDataStorage(&spec, options);
  }
  // A new page of kind "other" holding `value` in its first payload word, in
  // a scope of its own; answers its address (0 on failure).
  static storage::PageAddress AddValuePage(uint32_t value, int16_t segment = 0) {
    storage::PageAddress address = 0;
    OSErr err = storage::RunInCommitScope([&] {
      storage::PinnedPage page;
      OSErr e = page.New(storage::kPageOther, segment);
      if (!e) {
        StoreLE32(page.Data() + storage::kPageHeaderSize, value);
        address = page.Address();
      }
      return e;
    });
    return err ? 0 : address;
  }
  static uint32_t ValueAt(storage::PageAddress address, OSErr* err = nullptr) {
    storage::PinnedPage page;
    OSErr e = page.Pin(address, storage::kPageOther);
    if (err) *err = e;
    return e ? 0xFFFFFFFF : LoadLE32(page.Data() + storage::kPageHeaderSize);
  }
  static OSErr SetValue(storage::PageAddress address, uint32_t value) {
    return storage::RunInCommitScope([&] {
      storage::PinnedPage page;
      OSErr e = page.Pin(address, storage::kPageOther);
      if (!e) e = page.Dirty();
      if (!e) StoreLE32(page.Data() + storage::kPageHeaderSize, value);
      return e;
    });
  }
  static void ExpectSound() {
    std::vector<storage::StorageProblem> problems;
    ASSERT_EQ(storage::CheckDataStorage(&problems), 0);
    for (const auto& p : problems) ADD_FAILURE() << std::hex << p.address << ": " << p.what;
  }
};
