/*
 * Copies fields of a table's selected records into arrays with SelectionArrayTransfer, writes
 * arrays back into records, and checks the stored images, locks and byte stream that result. A
 * transfer learns its fields first, through AddTransferField; the copy calls then work on whatever
 * is selected at that moment, so tests change the selection or the arrays between reading and
 * writing. Records held by another process are skipped and named in the locked set. A write also
 * keeps the current record aside and puts it back, and the tests cover success and failure of that
 * step.
 */
#include "engine/sets/selection_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/records/buffer_stored_form.h"
#include "engine/records/current_record.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_store.h"
#include "engine/records/record_saving.h"
#include "engine/records/stored_record.h"
#include "engine/sets/locked_set.h"
#include "engine/structure/structure_header.h"
#include "foundation/memory/value_stream.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/base/errors.h"
#include "sets_fixture.h"

namespace {

// A third table with a field of every type a transfer carries.
class TransferTest : public SetsTest {
 protected:
  static constexpr int16_t kKinds = 3;
  // The place in this list fixes the field number: entry 0 becomes field 1. Tests use literal
  // numbers that depend on it, such as 8 for the Longint field and 11 for the BLOB, so a type
  // inserted earlier would shift them.
  static constexpr uint8_t kTypes[] = {kFieldAlpha,   kFieldReal,    kFieldText,    kFieldPicture,
                                       kFieldDate,    kFieldBoolean, kFieldInteger, kFieldLongint,
                                       kFieldTime,    kFieldInteger64, kFieldBlob};
  static constexpr int16_t kFieldCount = int16_t(sizeof kTypes);

  // The table is defined once, then each process gets its own state for it. Offsets are computed
  // only after the last field is appended, since they depend on the whole field list.
  void SetUp() override {
    SetsTest::SetUp();
    Handle kinds = nullptr;
    ASSERT_EQ(CreateTable(&kinds, Rect{0, 0, 0, 0}), 0);
    for (uint8_t type : kTypes)
      AppendFieldDescriptor(kinds, ("F" + std::to_string(type)).c_str(), type, type == kFieldAlpha ? 20 : 0);
    ComputeFieldOffsets(kinds);
    ASSERT_EQ(SaveTableDefinitions(0), 0);
    ASSERT_EQ(AddDataTable(), 0);
    // kFirst comes last so that tests begin running as that process.
    for (int16_t process : {kSecond, kFirst}) {
      RunAs(process);
      CurrentTableStates[kKinds - 1] = NewTableState(kKinds);
      ASSERT_NE(CurrentTableStates[kKinds - 1], nullptr);
    }
  }

  static Handle Bytes(const std::string& text) {
    Handle h = AllocHandle(int32_t(text.size()));
    std::memcpy(*h, text.data(), text.size());
    return h;
  }
  // The value of field f (1-based) for sample i.
  static TaggedValue Sample(int16_t f, int32_t i) {
    TaggedValue v{};
    // The text differs between samples of one field: for field 3, sample 1 gives "v10" and sample
    // 2 gives "v17".
    std::string text = "v" + std::to_string(i * 7 + f);
    switch (kTypes[f - 1]) {
      case kFieldAlpha:
        v.tag = kTagAlpha;
        SetValueStringLength(&v, uint16_t(text.size()));
        // An alpha value carries its length twice, in the value and in the string's leading byte;
        // the characters start at index 1.
        ValueString(&v)[0] = uint8_t(text.size());
        std::memcpy(ValueString(&v) + 1, text.data(), text.size());
        break;
      case kFieldReal: v.tag = kTagReal; SetValueReal(&v, 1.25 * i - 3); break;
      case kFieldText: v.tag = kTagText; SetValueTextLength(&v, uint16_t(text.size())); SetValueTextHandle(&v, Bytes(text)); break;
      case kFieldPicture: v.tag = kTagPicture; SetValueDataSize(&v, uint32_t(text.size())); SetValueDataHandle(&v, Bytes(text)); break;
      case kFieldBlob: v.tag = kTagBlob; SetValueDataSize(&v, uint32_t(text.size() + 1)); SetValueDataHandle(&v, Bytes(text + "!")); break;
      case kFieldDate: v.tag = kTagDate; SetValueDate(&v, DateRec{int16_t(1 + i), 3, 2020}); break;
      case kFieldBoolean: v.tag = kTagBoolean; SetValueBoolean(&v, i % 2); break;
      case kFieldInteger: v.tag = kTagInteger; SetValueInteger(&v, int16_t(-100 * i)); break;
      case kFieldLongint: v.tag = kTagLongint; SetValueLongint(&v, 100000 * i); break;
      case kFieldTime: v.tag = kTagTime; SetValueTime(&v, 3600 * i); break;
      case kFieldInteger64: v.tag = kTagEightByte; SetValueEightByteLow(&v, i); SetValueEightByteHigh(&v, -i); break;
    }
    return v;
  }
  // Saves a record of sample i (i < 0: every field empty); its number.
  int32_t SaveSample(int32_t i) {
    EXPECT_EQ(GotoRecord(kNewRecord, kKinds), 0);
    if (i >= 0)
      for (int16_t f = 1; f <= kFieldCount; ++f) {
        TaggedValue v = Sample(f, i);
        EXPECT_EQ(SetFieldValue(TableDescriptorOf(kKinds), State(kKinds)->recordBuffer, f, &v), 0) << f;
      }
    EXPECT_EQ(SaveNewRecord(kKinds), 0);
    // The number is read while the new record is still current, before UnloadRecord gives it up.
    int32_t record = State(kKinds)->currentRecord;
    UnloadRecord(kKinds);
    return record;
  }
  // Loads the record into a buffer of its own rather than the table state's, so what gets compared
  // is the saved content. If loading fails, the image stays empty and the expectation reports it.
  static StoredRecordImage Image(int32_t record) {
    RecordBuffer* buffer = nullptr;
    StoredRecordImage image;
    EXPECT_EQ(LoadRecordIntoBuffer(TableDescriptorOf(kKinds), &buffer, record, kKinds), 0);
    if (buffer) {
      EXPECT_EQ(RecordBufferImage(TableDescriptorOf(kKinds), buffer, &image), 0);
    }
    DisposeRecordBuffer(TableDescriptorOf(kKinds), buffer);
    return image;
  }
  // Every field and the record number into arrays the transfer owns.
  static void AddAllFields(SelectionArrayTransfer* transfer) {
    // Field 0 stands for the record number. Starting there makes each returned index equal the
    // field number, so TransferArray(6) is field 6.
    for (int16_t f = 0; f <= kFieldCount; ++f) ASSERT_EQ(transfer->AddTransferField(kKinds, f), f);
  }
};

TEST_F(TransferTest, EveryFieldTypeRoundTripsFromRecordsThroughArraysIntoOtherRecords) {
  std::vector<int32_t> originals = {SaveSample(1), SaveSample(2), SaveSample(3)};
  std::vector<int32_t> blanks = {SaveSample(-1), SaveSample(-1), SaveSample(-1)};
  Select(kKinds, originals);
  SelectionArrayTransfer out(kKinds);
  AddAllFields(&out);
  ASSERT_EQ(out.CopySelectionToArrays(0, 2000000000), 0);
  TaggedValue* numbers = out.TransferArray(0);
  ASSERT_EQ(numbers->tag, kTagLongintArray);
  ASSERT_EQ(ValueArrayCount(numbers), 3);
  // Element 0 is not counted: the values of a three-element array sit at 1 to 3.
  EXPECT_EQ(reinterpret_cast<int32_t*>(*ValueArrayElements(numbers))[2], originals[1]) << "element 2 is position 1";
  EXPECT_EQ(out.TransferArray(1)->tag, kTagTextArray) << "alpha";
  EXPECT_EQ(out.TransferArray(6)->tag, kTagBooleanArray);

  // The arrays move into a second transfer that writes them into the blanks.
  std::vector<TaggedValue> arrays(kFieldCount + 1);
  SelectionArrayTransfer in(kKinds);
  for (int16_t f = 1; f <= kFieldCount; ++f) {
    // Taking an array moves it out of the first transfer, so the test owns it and clears it at the
    // end.
    ASSERT_EQ(out.TakeTransferArray(f, &arrays[size_t(f)]), 0);
    ASSERT_EQ(in.AddTransferField(kKinds, f, &arrays[size_t(f)]), f - 1);
  }
  Select(kKinds, blanks);
  // A record outside the target selection is made current, so the write has to set it aside and
  // bring it back.
  ASSERT_EQ(GotoRecord(originals[0], kKinds), 0);
  ASSERT_EQ(in.CopyArraysToSelection(), 0);
  EXPECT_EQ(State(kKinds)->currentRecord, originals[0]) << "the current record is put back";
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Image(blanks[i]), Image(originals[i])) << i;
  EXPECT_EQ(FindNamedSet(kLockedSetName), nullptr);
  for (TaggedValue& array : arrays) ClearValue(&array);
}

TEST_F(TransferTest, ARangeIsClippedAndRefusedPairsAreNegative) {
  for (int32_t i = 0; i < 5; ++i) SaveSample(i);
  ASSERT_EQ(SelectAllRecords(kKinds), 0);
  SelectionArrayTransfer transfer(kKinds);
  TaggedValue notAnArray{};
  notAnArray.tag = kTagLongint;
  EXPECT_EQ(transfer.AddTransferField(kKinds, kFieldCount + 1), -1);
  EXPECT_EQ(transfer.AddTransferField(kNotes, 1), -1) << "a field of another table";
  EXPECT_EQ(transfer.AddTransferField(kKinds, 8, &notAnArray), -3);
  // Refused pairs take no slot: after three refusals the first accepted field still gets index 0.
  ASSERT_EQ(transfer.AddTransferField(kKinds, 8), 0);
  // With samples 0 to 4 selected, position p holds 100000 * p in field 8. The range 3..99 clips to
  // 3..4, two values starting at 300000; -5..0 clips to position 0 alone; a reversed range and one
  // past the end give empty arrays, not errors.
  struct Case {
    int32_t first, last, count, firstValue;
  } cases[] = {{3, 99, 2, 300000}, {-5, 0, 1, 0}, {4, 2, 0, 0}, {7, 9, 0, 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(transfer.CopySelectionToArrays(c.first, c.last), 0);
    TaggedValue* array = transfer.TransferArray(0);
    ASSERT_EQ(ValueArrayCount(array), c.count) << c.first << ".." << c.last;
    if (c.count) {
      EXPECT_EQ(reinterpret_cast<int32_t*>(*ValueArrayElements(array))[1], c.firstValue);
    }
  }
}

TEST_F(TransferTest, RecordsLockedElsewhereStayAsTheyWereAndGoToLockedSet) {
  std::vector<int32_t> records = {SaveSample(1), SaveSample(2), SaveSample(3)};
  RunAs(kSecond);
  ASSERT_EQ(GotoRecord(records[1], kKinds), 0);  // holds its lock
  RunAs(kFirst);
  Select(kKinds, records);
  TaggedValue numbers{};
  // An undefined value is accepted where a plain Longint is refused: the copy turns it into the
  // array, which stays with the test.
  numbers.tag = kTagUndefined;
  SelectionArrayTransfer transfer(kKinds);
  ASSERT_EQ(transfer.AddTransferField(kKinds, 8, &numbers), 0);
  ASSERT_EQ(transfer.CopySelectionToArrays(0, 2), 0);
  for (int32_t i = 1; i <= 3; ++i) reinterpret_cast<int32_t*>(*ValueArrayElements(&numbers))[i] = -i;
  StoredRecordImage lockedBefore = Image(records[1]);

  // The current record is itself in the selection here, so the process's own lock must not count
  // as a conflict.
  ASSERT_EQ(GotoRecord(records[2], kKinds), 0);
  ASSERT_EQ(transfer.CopyArraysToSelection(), 0);
  EXPECT_EQ(Image(records[1]), lockedBefore);
  EXPECT_EQ(RecordLockHolder(kKinds, records[2]), kFirst) << "the kept-aside current record keeps its lock";
  // A fresh sample 1 has the content records[0] had before the write, so a difference means field
  // 8 changed.
  EXPECT_NE(Image(records[0]), Image(SaveSample(1))) << "the unlocked ones were written";
  ASSERT_NE(FindNamedSet(kLockedSetName), nullptr);
  EXPECT_EQ(SetRecordCount(kLockedSetName), 1);
  EXPECT_TRUE(SetHasRecord(kLockedSetName, records[1]));
  ClearValue(&numbers);
}

TEST_F(TransferTest, ArraysTravelAsAValueStream) {
  SaveSample(1);
  SaveSample(2);
  ASSERT_EQ(SelectAllRecords(kKinds), 0);
  SelectionArrayTransfer out(kKinds);
  for (int16_t f : {1, 2, 3, 5, 6, 7, 8}) ASSERT_GE(out.AddTransferField(kKinds, f), 0);
  ASSERT_EQ(out.CopySelectionToArrays(0, 1), 0);
  MemStream stream;
  MemStreamOpen(&stream, 0, 1);
  ASSERT_EQ(out.WriteArrays(&stream), 0);

  SelectionArrayTransfer in(kKinds);
  // The receiving transfer registers the same fields in the same order and gets its contents from
  // the stream alone.
  for (int16_t f : {1, 2, 3, 5, 6, 7, 8}) ASSERT_GE(in.AddTransferField(kKinds, f), 0);
  stream.readPos = 0;
  ASSERT_EQ(in.ReadArrays(&stream), 0);
  MemStream again;
  MemStreamOpen(&again, 0, 1);
  ASSERT_EQ(in.WriteArrays(&again), 0);
  // Writing what was read must give identical bytes, which compares every array without opening
  // one.
  ASSERT_EQ(again.length, stream.length);
  EXPECT_EQ(std::memcmp(*again.handle, *stream.handle, size_t(stream.length)), 0);

  // The earlier read moved readPos, so it goes back to 0 before the length is cut.
  stream.readPos = 0;
  stream.length -= 3;  // a cut stream is refused
  EXPECT_NE(in.ReadArrays(&stream), 0);
  MemStreamDispose(&stream);
  MemStreamDispose(&again);

  SelectionArrayTransfer blobs(kKinds);
  ASSERT_GE(blobs.AddTransferField(kKinds, 11), 0);
  ASSERT_EQ(blobs.CopySelectionToArrays(0, 1), 0);
  MemStream refused;
  MemStreamOpen(&refused, 0, 1);
  EXPECT_EQ(blobs.WriteArrays(&refused), -50) << "the stream carries no BLOB arrays";
  MemStreamDispose(&refused);
}

TEST_F(TransferTest, DeletingASelectionPutsExactlyItsLockedRecordsInLockedSet) {
  InstallLockedSetHook();
  AddNotes(8);
  RunAs(kSecond);
  ASSERT_EQ(GotoRecord(2, kNotes), 0);
  RunAs(kFirst);
  ASSERT_EQ(GotoRecord(6, kNotes), 0);  // the process's own lock is no obstacle
  // Record 2 is held by the other process, 1 and 5 by nobody and 6 by the caller, so one record is
  // left over, and DeleteSelection returns that count.
  Select(kNotes, {1, 2, 5, 6});
  EXPECT_EQ(DeleteSelection(kNotes), 1);
  EXPECT_EQ(State(kNotes)->recordCount, 0);
  ASSERT_NE(FindNamedSet(kLockedSetName), nullptr);
  EXPECT_EQ(SetTable(kLockedSetName), kNotes);
  EXPECT_EQ(SetRecordCount(kLockedSetName), 1);
  EXPECT_TRUE(SetHasRecord(kLockedSetName, 2));

  Select(kNotes, {3});
  EXPECT_EQ(DeleteSelection(kNotes), 0);
  EXPECT_EQ(FindNamedSet(kLockedSetName), nullptr) << "no locked record removes the set";
  InstallRecordHooks(nullptr);
}

// The fixture gives the framework no block pool, so the current person's
// subtable state cannot be made.
TEST_F(TransferTest, ACurrentRecordWhoseSubrecordsCannotBeKeptAsideStopsTheWritesBeforeAnyRecord) {
  std::vector<uint8_t> form;
  ASSERT_EQ(0, EncodeStoredRecord(StoredRecordImage{{StoredField::Alpha("Ann")}}, &form));
  int32_t first = SaveNew(kPeople, form);
  int32_t second = SaveNew(kPeople, form);
  Select(kPeople, {first, second});
  SelectionArrayTransfer transfer(kPeople);
  ASSERT_EQ(transfer.AddTransferField(kPeople, 1), 0);
  ASSERT_EQ(transfer.CopySelectionToArrays(0, 1), 0);
  ASSERT_EQ(GotoRecord(first, kPeople), 0);
  std::vector<int32_t> created;
  EXPECT_EQ(transfer.CopyArraysToSelection(1, 0, &created), qzerr::kMemFull);
  EXPECT_TRUE(created.empty());
  EXPECT_EQ(State(kPeople)->currentRecord, first) << "the current record is put back";
  // The buffer must be there too: restoring only the record number would leave the record
  // unloaded.
  EXPECT_NE(State(kPeople)->recordBuffer, nullptr);
}

}  // namespace
