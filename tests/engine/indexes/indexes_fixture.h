// Index tests' fixture: the two-process records fixture with Notes' fields
// indexed (Id unique, Title) and helpers to save notes
// through the current-record calls and to make search keys.
#pragma once

#include <string>

#include "../records/process_tables_fixture.h"
#include "engine/indexes/index_access.h"
#include "engine/indexes/index_check.h"
#include "engine/indexes/index_header.h"
#include "engine/indexes/index_jobs.h"
#include "engine/records/buffer_stored_form.h"
#include "engine/records/current_record.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_saving.h"

// The helpers work through the current record of Notes, which is state shared by the whole table.
// SaveNote and ChangeNote therefore unload the note they worked on, so that the next helper starts
// without a loaded record.
class IndexesTest : public ProcessTablesTest {
 protected:
  static constexpr int16_t kId = 1;
  static constexpr int16_t kTitle = 2;

  // Marks the two fields as indexed in the descriptor and saves the definitions, but builds
  // nothing. A test that needs the trees calls BuildNoteIndexes or queues the fields itself.
  void SetUp() override {
    ProcessTablesTest::SetUp();
    Handle notes = TableDescriptorOf(kNotes);
    FieldSet16(notes, kId, kFieldFlags, int16_t(kFieldIndexed | kFieldUnique));
    FieldSet16(notes, kTitle, kFieldFlags, int16_t(kFieldIndexed));
    ASSERT_EQ(SaveTableDefinitions(0), 0);
  }
  // The indexes open and close with the data directory.
  void ReopenAll() {
    UnloadRecord(kNotes);
    Reopen();
  }

  // Returns the new record's number, or -1 when the save fails. Without result a failed save also
  // fails the test, so a test that expects a refusal must pass it.
  static int32_t SaveNote(int32_t id, const std::string& title, OSErr* result = nullptr) {
    EXPECT_EQ(GotoRecord(kNewRecord, kNotes), 0);
    RecordBuffer* buffer = nullptr;
    EXPECT_EQ(RecordBufferFromImage(TableDescriptorOf(kNotes),
                                    StoredRecordImage{{StoredField::Longint(id), StoredField::Alpha(title)}}, &buffer),
              0);
    // The buffer that GotoRecord left is disposed only once its replacement exists, and its
    // pointer is overwritten at once, so the table state does not keep a disposed buffer.
    DisposeRecordBuffer(TableDescriptorOf(kNotes), CurrentTableState(kNotes)->recordBuffer);
    CurrentTableState(kNotes)->recordBuffer = buffer;
    OSErr err = SaveNewRecord(kNotes);
    if (result) *result = err;
    else EXPECT_EQ(err, 0);
    // Read before the unload below, while the saved note is still the current record.
    int32_t record = err ? -1 : CurrentTableState(kNotes)->currentRecord;
    UnloadRecord(kNotes);
    return record;
  }
  // Loads a note, sets its fields, saves it.
  static OSErr ChangeNote(int32_t record, int32_t id, const std::string& title) {
    if (OSErr err = GotoRecord(record, kNotes)) return err;
    TaggedValue value = {};
    value.tag = kTagLongint;
    SetValueLongint(&value, id);
    Handle d = TableDescriptorOf(kNotes);
    RecordBuffer* buffer = CurrentTableState(kNotes)->recordBuffer;
    EXPECT_EQ(SetFieldValue(d, buffer, kId, &value), 0);
    value = AlphaValue(title);
    EXPECT_EQ(SetFieldValue(d, buffer, kTitle, &value), 0);
    OSErr err = SaveRecord(kNotes);
    UnloadRecord(kNotes);
    return err;
  }
  // DeleteRecords is told which record to delete through the global RecordToDelete, so that must
  // be set before the call.
  static OSErr DeleteNote(int32_t record) {
    RecordToDelete = record;
    return DeleteRecords(kNotes);
  }

  static TaggedValue AlphaValue(const std::string& text) {
    TaggedValue value = {};
    value.tag = kTagAlpha;
    // The length is stored twice, in the value and in the string's first byte. That byte holds at
    // most 255: a text of 300 characters would leave 44 there and 300 in the value.
    SetValueStringLength(&value, uint16_t(text.size()));
    StringPtr s = ValueString(&value);
    s[0] = uint8_t(text.size());
    std::memcpy(s + 1, text.data(), text.size());
    return value;
  }
  static SearchKey LongKey(int32_t v) {
    TaggedValue value = {};
    value.tag = kTagLongint;
    SetValueLongint(&value, v);
    SearchKey key;
    EXPECT_EQ(SearchKeyFromValue(kFieldLongint, &value, &key), 0);
    return key;
  }
  static SearchKey AlphaKey(const std::string& text) {
    TaggedValue value = AlphaValue(text);
    SearchKey key;
    EXPECT_EQ(SearchKeyFromValue(kFieldAlpha, &value, &key), 0);
    return key;
  }
  // Returns -2 when access to the index is refused, so callers can tell this from a search that
  // ran. EndIndexAccess is called only after a successful begin.
  static int32_t Find(int16_t field, const SearchKey& key) {
    int32_t index = FieldIndexNumber(kNotes, field);
    if (!BeginIndexAccess(index)) return -2;
    int32_t record = FindRecordByKey(key, index);
    EndIndexAccess();
    return record;
  }
  // Builds the queued indexes as the indexing process would.
  static void RunJobs() {
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(IndexingProcessEntry(), 0);
    ASSERT_EQ(IndexJobCount, 0);
  }
  static void BuildNoteIndexes() {
    ASSERT_EQ(0, QueueIndexBuild(TableDescriptorOf(kNotes), kId));
    ASSERT_EQ(0, QueueIndexBuild(TableDescriptorOf(kNotes), kTitle));
    RunJobs();
  }
  // The verifier walks the indexes too.
  static void ExpectIndexesSound() { ExpectVerified(); }
  // Every (record) of an index in key order.
  static std::vector<int32_t> Walk(int16_t field, bool descending = false, const SearchKey* start = nullptr) {
    std::vector<int32_t> records;
    int32_t index = FieldIndexNumber(kNotes, field);
    IndexCursor cursor;
    EXPECT_EQ(cursor.Open(index, start, descending), 0);
    while (cursor.Next()) records.push_back(cursor.Record());
    // Next ends the loop on a false result, so the cursor's error is checked afterwards to tell a
    // full walk from one cut short.
    EXPECT_EQ(cursor.Error(), 0);
    return records;
  }
};
