// Record tests' fixture: the two-table structure of the engine tests with an
// open data file, and helpers to make, save and read records.
#pragma once

#include <gtest/gtest.h>

#include "../structure/engine_fixture.h"
#include "engine/records/data_directory.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_store.h"
#include "engine/records/stored_record.h"
#include "engine/records/verifier.h"
#include "engine/storage/commit_scope.h"
#include "engine/storage/data_storage.h"

// SetUp writes a new structure file with two tables, then a data file beside it, and leaves both
// open with the data directory loaded; TearDown closes the data before the base class closes the
// rest. The helpers are static, so the child function of a crash test can open the files and make
// forms without a fixture object.
class RecordsTest : public EngineTest {
 protected:
  static constexpr int16_t kPeople = 1;
  static constexpr int16_t kNotes = 2;

  void SetUp() override {
    EngineTest::SetUp();
    FileSpec structure = Spec("Base.QZB");
    ASSERT_EQ(CreateStructureFile(&structure), 0);
    AddTwoTables();
    FileSpec data = Spec("Base.QZD");
    ASSERT_EQ(storage::CreateDataStorage(&data, Options()), 0);
    ASSERT_EQ(OpenDataDirectory(), 0);
  }
  void TearDown() override {
    CloseData(true);
    EngineTest::TearDown();
  }
  static storage::StorageOptions Options() {
    storage::StorageOptions options;
    options.syncMode = storage::kSyncNormal;
    return options;
  }
  static void CloseData(bool discard) {
    CloseDataDirectory();
    // The check lets this run when the storage is already closed, as in TearDown after a test that
    // closed it itself.
    if (storage::DataStorageOpen()) (void)storage::CloseDataStorage(discard);
  }
  // Opens the structure, the data storage and its directory; the first
  // error, for children of crash tests that cannot assert.
  static OSErr OpenBoth() {
    FileSpec structure = Spec("Base.QZB");
    FileSpec data = Spec("Base.QZD");
    // Each step runs only if the one before gave 0, so the first error comes back; what was opened
    // by then stays open.
    OSErr err = OpenStructureFile(&structure);
    if (!err) err = storage::OpenDataStorage(&data, Options());
    if (!err) err = OpenDataDirectory();
    return err;
  }
  // Closes everything cleanly and opens the two files again.
  void Reopen() {
    CloseData(false);
    ASSERT_EQ(CloseStructureFile(), 0);
    FileSpec structure = Spec("Base.QZB");
    ASSERT_EQ(OpenStructureFile(&structure), 0);
    FileSpec data = Spec("Base.QZD");
    ASSERT_EQ(storage::OpenDataStorage(&data, Options()), 0);
    ASSERT_EQ(OpenDataDirectory(), 0);
  }

  static std::vector<uint8_t> Note(int32_t id) {
    // Note(3) holds longint 3 and alpha "note 3", so comparing two forms tells which save a record
    // came from.
    StoredRecordImage image{{StoredField::Longint(id), StoredField::Alpha("note " + std::to_string(id))}};
    std::vector<uint8_t> form;
    EXPECT_EQ(0, EncodeStoredRecord(image, &form));
    return form;
  }
  static int32_t SaveNew(int16_t table, const std::vector<uint8_t>& form) {
    // kNewRecord asks for a number, and the save puts the one it chose in its place.
    int32_t record = kNewRecord;
    OSErr err = SaveStoredForm(table, &record, form.data(), int32_t(form.size()));
    EXPECT_EQ(err, 0);
    return err ? -1 : record;
  }
  static std::vector<uint8_t> Load(int16_t table, int32_t record, OSErr* err = nullptr) {
    std::vector<uint8_t> form;
    OSErr e = LoadStoredForm(table, record, &form);
    if (err) *err = e;
    return form;
  }
  static void ExpectVerified() {
    std::vector<VerifyProblem> problems;
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(VerifyDataFile(&problems), 0);
    for (const VerifyProblem& p : problems)
      ADD_FAILURE() << "table " << p.table << " record " << p.record << " at " << std::hex << p.address << ": "
                    << p.what;
  }
};
