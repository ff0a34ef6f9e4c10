// Relation tests' fixture: four tables in one process.
//   1 Regions   Id (longint), Name (alpha)
//   2 Customers Id (longint), Name (alpha), Region -> Regions.Id
//   3 Invoices  Number (longint), Customer -> Customers.Id, Amount (real)
//   4 Notes     Text (alpha), related to nothing
// Records are stored straight through the record store; the table states
// and relation settings are the test's own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../structure/engine_fixture.h"
#include "engine/records/current_record.h"
#include "engine/records/data_directory.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_locks.h"
#include "engine/records/record_store.h"
#include "engine/records/stored_record.h"
#include "engine/records/table_state.h"
#include "engine/selections/current_selection.h"
#include "engine/selections/table_mask.h"
#include "engine/storage/data_storage.h"

// Builds a structure, a data file and one table state per table for each test, and offers helpers
// to store records and to set or read selections. Record numbers start at 0 while the sample ids
// do not, so the two must be kept apart: customer 3 is record 2, and invoice 103 is record 3.
class RelationsTest : public EngineTest {
 protected:
  // These numbers follow the order in which SetUp creates the tables; a table inserted there
  // shifts those after it.
  static constexpr int16_t kRegions = 1;
  static constexpr int16_t kCustomers = 2;
  static constexpr int16_t kInvoices = 3;
  static constexpr int16_t kNotes = 4;
  static constexpr int16_t kCustomerRegion = 3;   // field of Customers
  static constexpr int16_t kInvoiceCustomer = 2;  // field of Invoices

  // Tables get their fields and relations first, then the definitions are saved, then the data
  // file is created and its directory opened. The states come last, and the globals are pointed at
  // them once all four exist.
  void SetUp() override {
    EngineTest::SetUp();
    FileSpec structure = Spec("Rel.QZB");
    ASSERT_EQ(CreateStructureFile(&structure), 0);
    Handle regions = NewTable({{"Id", kFieldLongint}, {"Name", kFieldAlpha}});
    Handle customers = NewTable({{"Id", kFieldLongint}, {"Name", kFieldAlpha}, {"Region", kFieldLongint}});
    Handle invoices = NewTable({{"Number", kFieldLongint}, {"Customer", kFieldLongint}, {"Amount", kFieldReal}});
    NewTable({{"Text", kFieldAlpha}});
    ASSERT_TRUE(regions && customers && invoices);
    Relate(customers, kCustomerRegion, kRegions, 1);
    Relate(invoices, kInvoiceCustomer, kCustomers, 1);
    ASSERT_EQ(SaveTableDefinitions(0), 0);
    FileSpec data = Spec("Rel.QZD");
    storage::StorageOptions options;
    options.syncMode = storage::kSyncNormal;
    ASSERT_EQ(storage::CreateDataStorage(&data, options), 0);
    ASSERT_EQ(OpenDataDirectory(), 0);
    // Table t lives in slot t - 1. The extra parentheses let the assertion test the assigned
    // pointer, so a null state stops the setup.
    for (int16_t t = 1; t <= 4; ++t) ASSERT_TRUE((states_[t - 1] = NewTableState(t)));
    CurrentTableStates = states_;
    CurrentRelationSettings = &settings_;
  }
  // Google Test also runs this after a setup that stopped half way, hence the check that storage
  // is open and the pass over all slots, null ones included. The globals are cleared first so that
  // they do not point at disposed states.
  void TearDown() override {
    CurrentRelationSettings = nullptr;
    CurrentTableStates = nullptr;
    for (TableState*& state : states_) DisposeTableState(state);
    ResetRecordLocks();
    CloseDataDirectory();
    if (storage::DataStorageOpen()) (void)storage::CloseDataStorage(true);
    EngineTest::TearDown();
  }

  struct FieldSpec {
    const char* name;
    uint8_t type;
  };
  // Returns null if the table cannot be created. Offsets are computed once all fields are
  // appended, since each depends on the fields before it.
  static Handle NewTable(std::initializer_list<FieldSpec> fields) {
    Handle d = nullptr;
    if (CreateTable(&d, Rect{0, 0, 0, 0}) != 0) return nullptr;
    for (const FieldSpec& f : fields) AppendFieldDescriptor(d, f.name, f.type, f.type == kFieldAlpha ? 40 : 0);
    ComputeFieldOffsets(d);
    return d;
  }
  // The relation is written on the many side: `field` of `d` names the table and field it points
  // to. All flags of the field are replaced, with 0 by default.
  static void Relate(Handle d, int16_t field, int16_t table, int16_t relatedField, uint16_t flags = 0) {
    FieldSet16(d, field, kFieldRelatedTable, table);
    FieldSet16(d, field, kFieldRelatedField, relatedField);
    FieldSet16(d, field, kFieldFlags, int16_t(flags));
  }
  // Overwrites the whole flag word in the descriptor in use, without saving the definitions.
  static void SetRelationFlags(int16_t table, int16_t field, uint16_t flags) {
    FieldSet16(TableDescriptorOf(table), field, kFieldFlags, int16_t(flags));
  }

  // Passing kNewRecord asks for a new record, and the store writes the number it gave back into
  // `record`. No current record or selection is set here.
  static int32_t Save(int16_t table, std::vector<StoredField> fields) {
    StoredRecordImage image{std::move(fields)};
    std::vector<uint8_t> form;
    EXPECT_EQ(0, EncodeStoredRecord(image, &form));
    int32_t record = kNewRecord;
    EXPECT_EQ(SaveStoredForm(table, &record, form.data(), int32_t(form.size())), 0);
    return record;
  }
  // Regions 10 North, 20 South; customers 1..4 (region 10, 20, 10, none);
  // invoices 100..105 of customers 1, 1, 2, 3, 9 (no such customer), 3.
  void AddSampleRecords() {
    Save(kRegions, {StoredField::Longint(10), StoredField::Alpha("North")});
    Save(kRegions, {StoredField::Longint(20), StoredField::Alpha("South")});
    // Region 0 matches no region, which leaves Dee without one.
    const int32_t regionOf[] = {10, 20, 10, 0};
    const char* names[] = {"Ada", "Bob", "Cy", "Dee"};
    for (int32_t i = 0; i < 4; ++i)
      Save(kCustomers, {StoredField::Longint(i + 1), StoredField::Alpha(names[i]), StoredField::Longint(regionOf[i])});
    const int32_t customerOf[] = {1, 1, 2, 3, 9, 3};
    for (int32_t i = 0; i < 6; ++i)
      Save(kInvoices,
           {StoredField::Longint(100 + i), StoredField::Longint(customerOf[i]), StoredField::Real(10.0 * (i + 1))});
  }

  // Keeps the order of the selection, so comparisons with it check order as well as content.
  static std::vector<int32_t> Selected(int16_t table) {
    std::vector<int32_t> records;
    for (int32_t i = 0; i < CurrentTableState(table)->recordCount; ++i)
      records.push_back(GetSelectedRecord(i, table));
    return records;
  }
  // The size is set first so that each slot exists before it is filled. A failed assertion leaves
  // only this helper, not the calling test.
  static void Select(int16_t table, std::initializer_list<int32_t> records) {
    ASSERT_EQ(SetSelectionSize(table, int32_t(records.size())), 0);
    int32_t i = 0;
    for (int32_t r : records) ASSERT_EQ(SetSelectedRecord(i++, table, r), 0);
  }
  static int32_t Current(int16_t table) { return CurrentTableState(table)->currentRecord; }

  // Zeroed with each test's own fixture object, so settings made in one test do not carry over to
  // the next.
  RelationSettings settings_{};

 private:
  TableState* states_[kMaxTables] = {};
};
