/*
 * Drives the record requests of the database server end to end: a test builds a little-endian
 * request body, exchanges it over a connection and compares the whole reply or just its status
 * with the expected bytes. The first group of tests talks to the handlers directly, while the last
 * one sends the same kinds of request through sockets, the scheduler and the server run. State
 * builds up within a test: records are numbered from 0 in the order they are saved, and locks,
 * selections and current records left by one exchange decide the answer to the next. Reordering
 * exchanges therefore changes the expected replies. Refused requests are usually followed by a
 * read or a count showing that nothing was changed.
 */
#include "network/requests/record_requests.h"

#include <chrono>
#include <functional>
#include <memory>

#include "database_fixture.h"
#include "engine/engine.h"
#include "framework/root/vmem_pool.h"
#include "shell/progress/progress_indicator.h"
#include "network/lifetime/server_run.h"
#include "network/lifetime/system_processes.h"
#include "platform/base/errors.h"
#include "shell/processes/scheduler.h"
#include "tests/network/tcpip/tcp_test_support.h"

namespace {

// Helpers that build request bodies and read stored records without going through a request, so a
// test can compare what a request did with what the table holds.
class RecordRequestsTest : public DatabaseRequestsTest {
 protected:
  // Encodes a person in field order: alpha name, real salary, text notes, longint age. Tests
  // address these fields by number from 1, so the age is field 4; changing the order here breaks
  // every item, index and relation that uses those numbers.
  static Bytes Form(const std::string& name, double salary, const std::string& notes, int32_t age) {
    StoredRecordImage image{{StoredField::Alpha(name), StoredField::Real(salary),
                             StoredField::Bytes(kFieldText, notes), StoredField::Longint(age)}};
    Bytes form;
    EXPECT_EQ(EncodeStoredRecord(image, &form), 0);
    return form;
  }
  // A note has two fields, the longint Id first. The relation tests link that field to a person's
  // age, so the id passed here selects the person.
  static Bytes NoteForm(int32_t id, const std::string& title) {
    StoredRecordImage image{{StoredField::Longint(id), StoredField::Alpha(title)}};
    Bytes form;
    EXPECT_EQ(EncodeStoredRecord(image, &form), 0);
    return form;
  }
  // The six-byte address that opens most bodies: four bytes of record number, then two of table
  // number. Record -1 asks a save for a new record. Some requests give the table's sign or top bit
  // a meaning of its own, so callers pass -kPeople or 0x8000 | kPeople.
  static Bytes RecordAddress(int32_t record, int32_t table) { return Cat({Le32(record), Le16(table)}); }
  // Saves a new person through request 4; answers its number.
  static int32_t SaveNew(int32_t c, const Bytes& form) {
    const Bytes reply = Exchange(c, RQ_RECORD_SAVE, Cat({RecordAddress(-1, kPeople), form}));
    EXPECT_EQ(StatusOf(reply), 0);
    EXPECT_EQ(reply.size(), size_t(kReplyHeaderSize + 4));
    // The size is checked again because EXPECT_EQ does not stop the function, and reading the
    // number from a short reply would run past its end. The -1 then fails the caller's own check.
    return reply.size() == size_t(kReplyHeaderSize + 4) ? int32_t(LoadLE32(reply.data() + kReplyHeaderSize)) : -1;
  }
  // Reads the form straight from the table, past locks and requests, so it shows the stored state
  // whatever the connections hold.
  static Bytes Stored(int16_t table, int32_t record) {
    Bytes form;
    EXPECT_EQ(LoadStoredForm(table, record, &form), 0);
    return form;
  }
  // A field value item of requests 54 and 55.
  static Bytes Item(int16_t field, uint8_t type, const Bytes& value) {
    // Layout: field number in two bytes, the type byte, a zero byte, then the value in the form
    // its type needs.
    return Cat({Le16(field), {type, 0}, value});
  }
  // The length goes into a single byte, so the text must not exceed 255 characters.
  static Bytes Alpha(const std::string& text) {
    Bytes b{uint8_t(text.size())};
    b.insert(b.end(), text.begin(), text.end());
    return b;
  }
};

TEST_F(RecordRequestsTest, LoadAnswersTheFlagThenTheRecordAndALockedRecordIsReadOnly) {
  int16_t second = 0;
  const int32_t a = Connected(1);
  const int32_t b = Connected(2, &second);
  const int32_t record = SaveNew(a, Form("Ada", 10.5, "first", 36));
  ASSERT_GE(record, 0);
  const Bytes form = Stored(kPeople, record);

  // The first two bytes of the answer are the read-only flag. 0 means this connection now holds
  // the record for writing, which is what makes the next load by the other connection answer 1.
  EXPECT_EQ(Exchange(a, RQ_RECORD_LOAD, RecordAddress(record, kPeople)), Reply(0, Cat({Le16(0), form})));
  EXPECT_EQ(Exchange(b, RQ_RECORD_LOAD, RecordAddress(record, kPeople)), Reply(0, Cat({Le16(1), form})))
      << "the first connection holds the lock";
  // Gives the lock back; without this the load-and-select by the second connection below would
  // answer 1 instead of 0.
  EXPECT_EQ(Exchange(a, RQ_RECORD_UNLOAD, RecordAddress(record, kPeople)), Reply(0));
  EXPECT_EQ(Exchange(b, RQ_RECORD_LOAD, RecordAddress(record, -kPeople)), Reply(0, Cat({Le16(1), form})))
      << "a negative table loads without a lock";
  // Besides loading and locking, this request leaves the record as the connection's selection,
  // which the next line reads at position 0. The lock holder asked for after that is the second
  // connection's own number.
  EXPECT_EQ(Exchange(b, RQ_RECORD_LOAD_SELECT, RecordAddress(record, kPeople)), Reply(0, Cat({Le16(0), form})));
  EXPECT_EQ(Exchange(b, RQ_SELECTED_RECORD, Cat({Le32(0), Le16(kPeople)})), Reply(0, Le32(record)));
  EXPECT_EQ(Exchange(a, RQ_RECORD_LOCK_HOLDER, RecordAddress(record, kPeople)), Reply(0, Le16(second)));

  // Numbers and bodies that name nothing.
  EXPECT_EQ(Exchange(a, RQ_RECORD_LOAD, RecordAddress(record + 100, kPeople)), Reply(kRecordBeyondTable));
  EXPECT_EQ(Exchange(a, RQ_RECORD_LOAD, RecordAddress(record, 3)), Reply(kBadTableNumber));
  // -32768 has no positive counterpart in 16 bits, so negating it to get the table number cannot
  // work; it has to be refused like any other bad table.
  EXPECT_EQ(Exchange(a, RQ_RECORD_LOAD, RecordAddress(record, -32768)), Reply(kBadTableNumber));
  // Three bytes are half an address, so the body is refused before any record is looked up.
  EXPECT_EQ(Exchange(a, RQ_RECORD_LOAD, {0, 0, 0}), Reply(kStatusBadBody));
}

TEST_F(RecordRequestsTest, SavedRecordsAreReadBackFieldExactByAnotherConnection) {
  const int32_t a = Connected(1);
  const int32_t b = Connected(2);
  // The 3000-character text makes the form far larger than the other tests' records, so the
  // comparison also covers a long body.
  const Bytes form = Form("Grace", 1234.25, std::string(3000, 'n'), 85);
  const int32_t record = SaveNew(a, form);
  ASSERT_GE(record, 0);
  // This load has a second purpose: it leaves the lock with the second connection, which makes the
  // save that follows fail.
  EXPECT_EQ(Exchange(b, RQ_RECORD_LOAD, RecordAddress(record, kPeople)), Reply(0, Cat({Le16(0), form})));
  EXPECT_EQ(Exchange(a, RQ_RECORD_SAVE, Cat({RecordAddress(record, kPeople), Form("Grace", 1, "", 2)})),
            Reply(kRecordLocked))
      << "another connection holds it";
  EXPECT_EQ(Exchange(b, RQ_RECORD_UNLOAD, RecordAddress(record, kPeople)), Reply(0));

  // A record of the other byte order is taken as well.
  Bytes swapped = Form("Linus", 2, "x", 3);
  // Swaps the form in place. The save must turn it back, since the stored form is compared with a
  // freshly encoded one in native order.
  ASSERT_GE(SwapStoredRecord(swapped.data(), int32_t(swapped.size()), false), 0);
  EXPECT_EQ(Exchange(a, RQ_RECORD_SAVE, Cat({RecordAddress(record, kPeople), swapped})), Reply(0, Le32(record)));
  EXPECT_EQ(Stored(kPeople, record), Form("Linus", 2, "x", 3));
  // Holder 0 means nobody has the record. The saving connection had not loaded it, so the lock
  // existed only during the save.
  EXPECT_EQ(Exchange(b, RQ_RECORD_LOCK_HOLDER, RecordAddress(record, kPeople)), Reply(0, Le16(0)))
      << "a lock taken only for the save is given back";

  // A damaged or short record changes nothing.
  Bytes damaged = form;
  damaged[4] = 0xFF;
  // Only the status is compared here, so this check does not fix what else the reply may carry.
  EXPECT_EQ(StatusOf(Exchange(a, RQ_RECORD_SAVE, Cat({RecordAddress(record, kPeople), damaged}))), kBadStoredRecord);
  EXPECT_EQ(Exchange(a, RQ_RECORD_SAVE, Cat({RecordAddress(-1, kPeople), {1, 0}})), Reply(kStatusBadBody));
  // Only -1 makes a new record. Any other number must exist already: the table holds one record,
  // so seven past it is refused rather than created.
  EXPECT_EQ(Exchange(a, RQ_RECORD_SAVE, Cat({RecordAddress(record + 7, kPeople), form})), Reply(kStatusBadRecord));
  EXPECT_EQ(Stored(kPeople, record), Form("Linus", 2, "x", 3));
  EXPECT_EQ(CountRecords(kPeople), 1);

  // The flag is in the fixture's host, and it must be cleared again before anything else in this
  // test may save.
  host_.backup = true;
  EXPECT_EQ(Exchange(a, RQ_RECORD_SAVE, Cat({RecordAddress(-1, kPeople), form})), Reply(kStatusDuringBackup));
  host_.backup = false;
  EXPECT_EQ(CountRecords(kPeople), 1);
}

TEST_F(RecordRequestsTest, FieldValuesOfTheCurrentRecordAndRecordsMadeFromValues) {
  const int32_t c = Connected(1);
  // The body is a count, the table, then that many field numbers: here two, fields 1 and 4.
  // Nothing is selected yet, so there is no current record to read them from.
  const Bytes fields = Cat({Le16(2), Le16(kPeople), Le16(1), Le16(4)});
  EXPECT_EQ(Exchange(c, RQ_RECORD_FIELD_VALUES, fields), Reply(kStatusNoCurrentRecord)) << "empty selection";

  // Items may come in any field order and leave fields out: 1, 4, 3 here, with no salary. A text
  // value carries a four-byte length, unlike the single length byte of an alpha.
  const Bytes values = Cat({Item(1, kFieldAlpha, Alpha("Edsger")), Item(4, kFieldLongint, Le32(72)),
                            Item(3, kFieldText, Cat({Le32(4), {'g', 'o', 't', 'o'}}))});
  EXPECT_EQ(Exchange(c, RQ_RECORD_CREATE_FIELDS, Cat({Le16(kPeople), values})), Reply(0));
  // Creating from values answers no record number and the test needs a current record, so the
  // whole table is selected; its only record then becomes current.
  EXPECT_EQ(Exchange(c, RQ_SELECT_ALL, Le16(kPeople)), Reply(0, Le32(1)));
  // The answer opens with one four-byte offset for each value, counted from the start of the
  // block. Two offsets take 8 bytes, so the first value starts at 8. It is 2 bytes of type, 1 of
  // length and 6 characters, 9 in all, which puts the second at 17.
  const Bytes block = Cat({Le32(8), Le32(17), Le16(kFieldAlpha), Alpha("Edsger"), Le16(kFieldLongint), Le32(72)});
  EXPECT_EQ(Exchange(c, RQ_RECORD_FIELD_VALUES, fields), Reply(0, block));

  // Only the age is sent. The two reads that follow show that the notes keep their old value while
  // the age becomes 73.
  EXPECT_EQ(Exchange(c, RQ_RECORD_SAVE_FIELDS, Cat({Le16(kPeople), Item(4, kFieldLongint, Le32(73))})), Reply(0));
  EXPECT_EQ(Exchange(c, RQ_RECORD_FIELD_VALUES, Cat({Le16(1), Le16(kPeople), Le16(3)})),
            Reply(0, Cat({Le32(4), Le16(kFieldText), Le32(4), {'g', 'o', 't', 'o'}})));
  EXPECT_EQ(Exchange(c, RQ_RECORD_FIELD_VALUES, Cat({Le16(1), Le16(kPeople), Le16(4)})),
            Reply(0, Cat({Le32(4), Le16(kFieldLongint), Le32(73)})));

  // Items that do not fit the table change nothing.
  struct Case {
    // One item sent both to change the current record and to create one; both requests must answer
    // the same status. The cases cover numbers outside fields 1 to 4, a type other than the
    // field's, an alpha of 81 characters, a text announcing 100 bytes but holding one, and a
    // longint of two bytes.
    Bytes items;
    int16_t status;
  };
  const Case cases[] = {
      {Item(5, kFieldLongint, Le32(1)), kStatusBadField},
      {Item(0, kFieldAlpha, Alpha("x")), kStatusBadField},
      {Item(4, kFieldAlpha, Alpha("x")), kStatusTypeMismatch},
      {Item(1, kFieldAlpha, Cat({{81}, Bytes(81, 'a')})), kStatusBadBody},
      {Item(3, kFieldText, Cat({Le32(100), {'a'}})), kStatusBadBody},
      {Item(4, kFieldLongint, {1, 2}), kStatusBadBody},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Exchange(c, RQ_RECORD_SAVE_FIELDS, Cat({Le16(kPeople), k.items})), Reply(k.status));
    EXPECT_EQ(Exchange(c, RQ_RECORD_CREATE_FIELDS, Cat({Le16(kPeople), k.items})), Reply(k.status));
  }
  // Each case was also sent as a creation, so a count above 1 would mean a refused item still made
  // a record.
  EXPECT_EQ(CountRecords(kPeople), 1);
  EXPECT_EQ(Exchange(c, RQ_RECORD_FIELD_VALUES, Cat({Le16(1), Le16(kPeople), Le16(4)})),
            Reply(0, Cat({Le32(4), Le16(kFieldLongint), Le32(73)})));
  // The count says two fields but only one number follows.
  EXPECT_EQ(Exchange(c, RQ_RECORD_FIELD_VALUES, Cat({Le16(2), Le16(kPeople), Le16(1)})), Reply(kStatusBadBody));
  EXPECT_EQ(Exchange(c, RQ_RECORD_FIELD_VALUES, Cat({Le16(1), Le16(kPeople), Le16(9)})), Reply(kStatusBadField));

  // A record another connection holds is read with -4444 and not changed.
  const int32_t other = Connected(2);
  // The reply is ignored; the load is made only for the lock it leaves with the other connection.
  Exchange(other, RQ_RECORD_LOAD, RecordAddress(0, kPeople));
  // Reading and changing answer different statuses for the same lock, so a caller can tell data
  // that is merely read-only from a change that was refused.
  EXPECT_EQ(StatusOf(Exchange(c, RQ_RECORD_FIELD_VALUES, fields)), kStatusReadOnlyData);
  EXPECT_EQ(Exchange(c, RQ_RECORD_SAVE_FIELDS, Cat({Le16(kPeople), Item(4, kFieldLongint, Le32(1))})),
            Reply(kStatusReadOnlyRecord));
}

TEST_F(RecordRequestsTest, DeletionKeepsTheSelectionOnlyWhenAsked) {
  const int32_t c = Connected(1);
  // Saving must give exactly 0, 1 and 2, because the deletions below name records by these
  // numbers.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(SaveNew(c, Form("P" + std::to_string(i), i, "", i)), i);
  EXPECT_EQ(Exchange(c, RQ_SELECT_ALL, Le16(kPeople)), Reply(0, Le32(3)));
  // The top bit of the table word asks to keep the selection. Record 1 is gone, yet position 2
  // still answers record 2, so the remaining entries are not moved up.
  EXPECT_EQ(Exchange(c, RQ_RECORD_DELETE, RecordAddress(1, 0x8000 | kPeople)), Reply(0));
  EXPECT_EQ(Exchange(c, RQ_TABLE_RECORD_COUNT, Le16(kPeople)), Reply(0, Le32(2)));
  EXPECT_EQ(Exchange(c, RQ_SELECTED_RECORD, Cat({Le32(2), Le16(kPeople)})), Reply(0, Le32(2))) << "kept";
  EXPECT_EQ(Exchange(c, RQ_RECORD_DELETE, RecordAddress(2, kPeople)), Reply(0));
  // Without the bit the same connection's selection is emptied, and position 0 answers -1 with
  // status 0 rather than an error.
  EXPECT_EQ(Exchange(c, RQ_SELECTED_RECORD, Cat({Le32(0), Le16(kPeople)})), Reply(0, Le32(-1))) << "emptied";
  EXPECT_EQ(Exchange(c, RQ_RECORD_DELETE, RecordAddress(3, kPeople)), Reply(kStatusBadRecord));
  EXPECT_EQ(Exchange(c, RQ_RECORD_DELETE, RecordAddress(-5, kPeople)), Reply(kStatusBadRecord));
  // With the keep bit taken off this is table 0, which is no table.
  EXPECT_EQ(Exchange(c, RQ_RECORD_DELETE, RecordAddress(0, 0x8000)), Reply(kBadTableNumber));
  EXPECT_EQ(Exchange(c, RQ_RECORD_DELETE, RecordAddress(0, 3)), Reply(kBadTableNumber));
  // A record another connection holds stays.
  const int32_t other = Connected(2);
  Exchange(other, RQ_RECORD_LOAD, RecordAddress(0, kPeople));
  // Record 0 is the last one left. Unlike the lock request, a deletion does report that another
  // connection holds the record.
  EXPECT_EQ(StatusOf(Exchange(c, RQ_RECORD_DELETE, RecordAddress(0, kPeople))), kRecordLocked);
  EXPECT_EQ(CountRecords(kPeople), 1);
}

TEST_F(RecordRequestsTest, LocksAreTakenAndReportedButNeverAnswered) {
  int16_t first = 0, second = 0;
  const int32_t a = Connected(1, &first);
  const int32_t b = Connected(2, &second);
  // Record 1: a read lock is asked with the negated number.
  ASSERT_EQ(SaveNew(a, Form("Zero", 0, "", 0)), 0);
  // Record 0 was saved first so that the record under test is number 1.
  ASSERT_EQ(SaveNew(a, Form("Lock", 0, "", 0)), 1);
  EXPECT_EQ(Exchange(a, RQ_RECORD_LOCK, RecordAddress(1, kPeople)), Reply(0));
  // The lock is not granted, but the reply is the same as for a granted one. A client learns the
  // truth only by asking for the holder, as the next line does.
  EXPECT_EQ(Exchange(b, RQ_RECORD_LOCK, RecordAddress(1, kPeople)), Reply(0)) << "not reported";
  EXPECT_EQ(Exchange(b, RQ_RECORD_LOCK_HOLDER, RecordAddress(1, kPeople)), Reply(0, Le16(first)));
  EXPECT_EQ(Exchange(a, RQ_RECORD_LOCK_TO_READ, RecordAddress(1, kPeople)), Reply(0));
  // The holder's sign tells the kind of lock: the connection's number for a write lock, the
  // negated number for a read lock.
  EXPECT_EQ(Exchange(b, RQ_RECORD_LOCK_HOLDER, RecordAddress(1, kPeople)), Reply(0, Le16(-first)));
  EXPECT_EQ(Exchange(a, RQ_RECORD_LOCK_TO_WRITE, RecordAddress(1, kPeople)), Reply(0));
  EXPECT_EQ(Exchange(b, RQ_RECORD_LOCK_HOLDER, RecordAddress(1, kPeople)), Reply(0, Le16(first)));
  // A record that does not exist answers -1 with status 0, whereas a bad table number is an error.
  EXPECT_EQ(Exchange(b, RQ_RECORD_LOCK_HOLDER, RecordAddress(9, kPeople)), Reply(0, Le16(-1)));
  EXPECT_EQ(Exchange(a, RQ_RECORD_LOCK_HOLDER, RecordAddress(0, 7)), Reply(kBadTableNumber));
  // Unlocking the record at the current position.
  EXPECT_EQ(Exchange(a, RQ_SELECT_ONE_RECORD, Cat({Le32(0), Le16(kPeople), Le32(1)})), Reply(0));
  EXPECT_EQ(Exchange(a, RQ_RECORD_UNLOCK_CURRENT, Le16(kPeople)), Reply(0));
  EXPECT_EQ(Exchange(b, RQ_RECORD_LOCK_HOLDER, RecordAddress(1, kPeople)), Reply(0, Le16(0)));
}

TEST_F(RecordRequestsTest, SelectionsAreChangedOnlyWithNumbersTheyCanHold) {
  const int32_t c = Connected(1);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(SaveNew(c, Form("S" + std::to_string(i), i, "", i)), i);
  const Bytes people = Le16(kPeople);
  EXPECT_EQ(Exchange(c, RQ_SELECT_ONE_RECORD, Cat({Le32(0), people, Le32(2)})), Reply(0));
  // The selection is now records 2 and 3, so position 1 answers 3 below. The refused addition of
  // record 4, one past the last, leaves it that way.
  EXPECT_EQ(Exchange(c, RQ_SELECTION_ADD_RECORD, RecordAddress(3, kPeople)), Reply(0));
  EXPECT_EQ(Exchange(c, RQ_SELECTION_ADD_RECORD, RecordAddress(4, kPeople)), Reply(kStatusBadRecord));
  EXPECT_EQ(Exchange(c, RQ_SELECTED_RECORD, Cat({Le32(1), people})), Reply(0, Le32(3)));
  EXPECT_EQ(Exchange(c, RQ_SELECTED_RECORD_SET, Cat({Le32(1), people, Le32(0)})), Reply(0));
  // A position outside the selection and a record outside the table give different errors.
  // Position 1 still answers the 0 set before, so neither attempt wrote anything.
  EXPECT_EQ(Exchange(c, RQ_SELECTED_RECORD_SET, Cat({Le32(5), people, Le32(0)})), Reply(qzerr::kParam));
  EXPECT_EQ(Exchange(c, RQ_SELECTED_RECORD_SET, Cat({Le32(0), people, Le32(99)})), Reply(kStatusBadRecord));
  EXPECT_EQ(Exchange(c, RQ_SELECTED_RECORD, Cat({Le32(1), people})), Reply(0, Le32(0)));
  EXPECT_EQ(Exchange(c, RQ_SELECT_ONE_RECORD, Cat({Le32(0), people, Le32(-2)})), Reply(kStatusBadRecord));

  EXPECT_EQ(Exchange(c, RQ_SELECT_ALL, people), Reply(0, Le32(4)));
  // Of the four selected records two remain, at positions 0 and 1, so position 2 is the first that
  // answers -1.
  EXPECT_EQ(Exchange(c, RQ_SELECTION_REDUCE, Cat({Le32(2), people})), Reply(0));
  EXPECT_EQ(Exchange(c, RQ_SELECTED_RECORD, Cat({Le32(2), people})), Reply(0, Le32(-1)));
  EXPECT_EQ(Exchange(c, RQ_SELECTION_REDUCE, Cat({Le32(-1), people})), Reply(qzerr::kParam));
  EXPECT_EQ(Exchange(c, RQ_SELECTION_SIZE_SET, Cat({people, Le32(-3)})), Reply(qzerr::kParam));
  // Table 0 is accepted here, and afterwards position 0 of the people selection answers -1. The
  // record count further down refuses table 0.
  EXPECT_EQ(Exchange(c, RQ_SELECTION_SIZE_SET, Cat({Le16(0), Le32(0)})), Reply(0));
  EXPECT_EQ(Exchange(c, RQ_SELECTED_RECORD, Cat({Le32(0), people})), Reply(0, Le32(-1)));
  EXPECT_EQ(Exchange(c, RQ_TABLE_RECORD_COUNT, Le16(kNotes)), Reply(0, Le32(0)));
  EXPECT_EQ(Exchange(c, RQ_TABLE_RECORD_COUNT, Le16(0)), Reply(kBadTableNumber));
  EXPECT_EQ(Exchange(c, RQ_SELECT_ALL, {}), Reply(kStatusBadBody));
}

TEST_F(RecordRequestsTest, GotoSendsTheRecordWithTheTablesItsRelationsChanged) {
  // A note's Id names the person of that age, loaded automatically.
  Handle notes = TableDescriptorOf(kNotes);
  // The relation is written into the table descriptor directly: note field 1 points to people
  // field 4, the age. The automatic flag is what makes a goto load the related person.
  FieldSet16(notes, 1, kFieldRelatedTable, kPeople);
  FieldSet16(notes, 1, kFieldRelatedField, 4);
  FieldSet16(notes, 1, kFieldFlags, int16_t(kRelationAutomaticOne));
  int16_t first = 0;
  const int32_t a = Connected(1, &first);
  const int32_t b = Connected(2);
  ASSERT_EQ(SaveNew(a, Form("Ada", 1, "", 36)), 0);
  ASSERT_EQ(SaveNew(a, Form("Bob", 2, "", 50)), 1);
  const Bytes note = NoteForm(50, "about Bob");
  EXPECT_EQ(Exchange(a, RQ_RECORD_SAVE, Cat({RecordAddress(-1, kNotes), note})), Reply(0, Le32(0)));

  // An all-zero mask excludes no table, so relations may change the selection of any of them.
  const Bytes mask(kTableMaskBytes, 0);
  // The entry for the changed table is 2 + 4 + 2 + 4 = 12 bytes. The note's Id 50 matches Bob's
  // age, so it is people record 1 that comes in.
  const Bytes related = Cat({Le16(kPeople), Le32(1), Le16(0), Le32(1)});
  // The reply is the read-only flag, the byte length of the related entries, the note, then the
  // entries. The length comes before the note so that a client can tell where the note ends.
  EXPECT_EQ(Exchange(a, RQ_RECORD_GOTO, Cat({RecordAddress(0, kNotes), {1, 1}, mask})),
            Reply(0, Cat({Le16(0), Le32(kRelatedEntryBytes), note, related})));
  EXPECT_EQ(Exchange(b, RQ_RECORD_GOTO, Cat({RecordAddress(0, kNotes), {0, 0}, mask})),
            Reply(0, Cat({Le16(1), Le32(0), note})))
      << "held by the first connection, no relations followed";
  // A masked table is left alone.
  Bytes masked = mask;
  // The mask is numbered from its last byte, so the bit for people is set there. With it set the
  // relation is not followed and the related length is 0.
  masked[kTableMaskBytes - 1] = 1 << kPeople;
  EXPECT_EQ(Exchange(b, RQ_RECORD_GOTO, Cat({RecordAddress(0, -kNotes), {1, 1}, masked})),
            Reply(0, Cat({Le16(1), Le32(0), note})));
  // A goto past the end answers kRecordNotFound, unlike a plain load, which answers
  // kRecordBeyondTable.
  EXPECT_EQ(Exchange(b, RQ_RECORD_GOTO, Cat({RecordAddress(5, kNotes), {1, 1}, mask})), Reply(kRecordNotFound));
  EXPECT_EQ(Exchange(b, RQ_RECORD_GOTO, Cat({RecordAddress(0, kNotes), {1, 1}})), Reply(kStatusBadBody));

  // Values of the current note and of the person it relates to.
  const Bytes pairs = Cat({Le16(2), Le16(kNotes), Le16(kNotes), Le16(2), Le16(kPeople), Le16(1)});
  // The first value is 2 bytes of type, 1 of length and 9 characters, 12 in all, so the second
  // starts at 8 + 12 = 20.
  const Bytes block = Cat({Le32(8), Le32(8 + 12), Le16(kFieldAlpha), {9}, {'a', 'b', 'o', 'u', 't', ' ', 'B', 'o', 'b'},
                           Le16(kFieldAlpha), {3, 'B', 'o', 'b'}});
  EXPECT_EQ(Exchange(a, RQ_CURRENT_RECORD_VALUES, pairs), Reply(0, block));
  EXPECT_EQ(Exchange(a, RQ_CURRENT_RECORD_VALUES, Cat({Le16(1), Le16(kNotes), Le16(kPeople), Le16(7)})),
            Reply(kStatusBadField));
  EXPECT_EQ(Exchange(a, RQ_CURRENT_RECORD_VALUES, Cat({Le16(1), Le16(kNotes), Le16(9), Le16(1)})),
            Reply(kBadTableNumber));
  // Two pairs are announced but the body ends in the middle of the first.
  EXPECT_EQ(Exchange(a, RQ_CURRENT_RECORD_VALUES, Cat({Le16(2), Le16(kNotes), Le16(kNotes)})), Reply(kStatusBadBody));
  // As display texts: every value alpha.
  const Bytes texts = Cat({Le16(2), Le16(kNotes), Le16(kNotes), Le16(1), Le16(kPeople), Le16(2), {0}, {0}});
  EXPECT_EQ(Exchange(a, RQ_CURRENT_RECORD_TEXTS, texts),
            Reply(0, Cat({Le32(8), Le32(8 + 5), Le16(kFieldAlpha), {2, '5', '0'}, Le16(kFieldAlpha), {1, '2'}})));
  EXPECT_EQ(Exchange(a, RQ_CURRENT_RECORD_TEXTS, Bytes(texts.begin(), texts.end() - 1)), Reply(kStatusBadBody));
}

TEST_F(RecordRequestsTest, FindByKeyThroughTheFieldsIndex) {
  const int32_t c = Connected(1);
  // Ages 40, 41 and 42 go to records 0, 1 and 2, so a search for 41 must answer record 1.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(SaveNew(c, Form("K" + std::to_string(i), 0, "", 40 + i)), i);
  ASSERT_EQ(BuildFieldIndex(kPeople, 4), 0);
  const int32_t index = FieldIndexNumber(kPeople, 4);
  // The number must be positive because the request uses the sign: the negated index below asks
  // for the longer reply that carries text as well.
  ASSERT_GT(index, 0);
  Bytes key(kSearchKeySize, 0);
  // A search key has a fixed size, with the type in its first byte and the longint value at offset
  // 2. The rest stays zero.
  key[0] = kFieldLongint;
  StoreLE32(key.data() + 2, 41);
  EXPECT_EQ(Exchange(c, RQ_RECORD_FIND_BY_KEY, Cat({key, Le16(kPeople), Le16(kPeople), Le16(index)})),
            Reply(0, Le32(1)));
  const Bytes withText = Exchange(c, RQ_RECORD_FIND_BY_KEY, Cat({key, Le16(kPeople), Le16(kPeople), Le16(-index)}));
  ASSERT_EQ(withText.size(), size_t(kReplyHeaderSize + kFindByKeyTextReplySize));
  EXPECT_EQ(LoadLE32(withText.data() + kReplyHeaderSize), 1u);
  StoreLE32(key.data() + 2, 99);
  EXPECT_EQ(Exchange(c, RQ_RECORD_FIND_BY_KEY, Cat({key, Le16(kPeople), Le16(kPeople), Le16(index)})),
            Reply(0, Le32(-1)));
  // An index number that does not exist answers -1 just like a key that is not found, so the reply
  // alone does not tell the two apart.
  EXPECT_EQ(Exchange(c, RQ_RECORD_FIND_BY_KEY, Cat({key, Le16(kPeople), Le16(kPeople), Le16(index + 5)})),
            Reply(0, Le32(-1)));
  EXPECT_EQ(Exchange(c, RQ_RECORD_FIND_BY_KEY, key), Reply(kStatusBadBody));
}

TEST_F(RecordRequestsTest, RelationLookupAnswersTheDestinationsCounts) {
  const int32_t c = Connected(1);
  ASSERT_EQ(SaveNew(c, Form("Ada", 1, "", 36)), 0);
  ASSERT_EQ(SaveNew(c, Form("Bob", 2, "", 50)), 1);
  EXPECT_EQ(Exchange(c, RQ_RECORD_SAVE, Cat({RecordAddress(-1, kNotes), NoteForm(50, "about Bob")})),
            Reply(0, Le32(0)));
  EXPECT_EQ(Exchange(c, RQ_SELECT_ALL, Le16(kNotes)), Reply(0, Le32(1)));
  const Bytes body = Cat({Le16(kNotes), Le16(kPeople)});
  EXPECT_EQ(Exchange(c, RQ_RELATION_LOOKUP, body), Reply(0)) << "no relation path";

  Handle notes = TableDescriptorOf(kNotes);
  FieldSet16(notes, 1, kFieldRelatedTable, kPeople);
  FieldSet16(notes, 1, kFieldRelatedField, 4);
  // The lookup selects the person whose age is the note's Id: one record selected out of two in
  // the table. The automatic flag is not set here, so this request does not depend on it.
  EXPECT_EQ(Exchange(c, RQ_RELATION_LOOKUP, body), Reply(0, Cat({Le32(1), Le32(2)})));
  EXPECT_EQ(Exchange(c, RQ_SELECTED_RECORD, Cat({Le32(0), Le16(kPeople)})), Reply(0, Le32(1)));
  // Through the progress protocol: its reply, then the answer raw.
  static const ProgressClientPort port = {ReplyToClient, WriteMoreToClient, ReadFromClient, nullptr};
  InstallProgressClientPort(&port);
  // The pool is local and gMemPool only points to it, so the pointer is cleared before the test
  // ends and the pool is destroyed.
  VMemPool pool;  // progress objects live in the framework's pool
  gMemPool = &pool;
  // With a client port installed the two counts follow an empty reply as raw bytes instead of
  // being its body.
  EXPECT_EQ(Exchange(c, RQ_RELATION_LOOKUP, body), Cat({Reply(0), Le32(1), Le32(2)}));
  gMemPool = nullptr;
  // The port is global; left in place, it would still apply to the lookups below and to later
  // tests.
  InstallProgressClientPort(nullptr);
  EXPECT_EQ(Exchange(c, RQ_RELATION_LOOKUP, Cat({Le16(kNotes), Le16(4)})), Reply(kBadTableNumber));
  EXPECT_EQ(Exchange(c, RQ_RELATION_LOOKUP, Le16(kNotes)), Reply(kStatusBadBody));
}

// The same exchanges over a real TCP connection, through the server run and
// the built-in TCP/IP component.
std::function<void()> tcpScript;

// A plain function that the scheduler can hold as its service hook; it forwards to whatever script
// the running test has set, or does nothing.
void EachServerPass() {
  if (tcpScript) tcpScript();
}

// Replaces the server's opening step: it reports success and opens nothing.
OSErr DatabaseAlreadyOpen() { return 0; }

// Runs the server for real within the test. Its setup replaces global hooks of the scheduler and
// the server, so what SetUp installs must be matched by what TearDown restores.
class TcpRecordRequestsTest : public RecordRequestsTest {
 protected:
  // One client: its socket, its link and the reply stream its data frames carry.
  struct TcpClient {
    std::unique_ptr<RawClient> socket;
    uint16_t link = 0;
    Bytes stream;
    bool opened = false;

    // Moves the payloads of the data frames received into the stream.
    void Pump() {
      // Called once per pass and never waits: it works through what has arrived and leaves the
      // rest for the next call.
      socket->Take();
      Bytes& in = socket->received;
      // The 72 bytes must be removed before frames are read, or they would be taken for frame
      // headers. Only then is the link opened.
      if (!opened && in.size() >= 72) {
        in.erase(in.begin(), in.begin() + 72);  // the server's identification
        socket->Send(Frame(kFrameOpen, link, 0));
        opened = true;
      }
      while (opened && in.size() >= 12) {
        // Frame headers are 12 bytes with a big-endian length at offset 4, unlike the
        // little-endian replies inside. Only data frames have a payload here; any other kind is
        // dropped as a bare header.
        const uint32_t length = in[0] == kFrameData ? LoadBE32(&in[4]) : 0;
        // The payload is not complete yet, so the header stays in the buffer and is looked at
        // again on the next pump.
        if (in.size() < 12 + length) return;
        if (in[0] == kFrameData) stream.insert(stream.end(), in.begin() + 12, in.begin() + 12 + ptrdiff_t(length));
        in.erase(in.begin(), in.begin() + 12 + ptrdiff_t(length));
      }
    }
    void Send(int16_t code, const Bytes& body) {
      Bytes header(kRequestHeaderSize);
      EncodeRequestHeader({code, int32_t(body.size())}, header.data());
      // Header and body travel in separate data frames, and an empty body sends no second frame.
      socket->Send(Frame(kFrameData, link, kRequestHeaderSize, header));
      if (!body.empty()) socket->Send(Frame(kFrameData, link, uint32_t(body.size()), body));
    }
    // Takes `count` bytes of the stream (the acceptance), or a whole reply.
    bool Take(size_t count, Bytes* out) {
      // Nothing is consumed when too little has arrived, so the caller can simply try again after
      // the next pump.
      if (stream.size() < count) return false;
      out->assign(stream.begin(), stream.begin() + ptrdiff_t(count));
      stream.erase(stream.begin(), stream.begin() + ptrdiff_t(count));
      return true;
    }
    bool TakeReply(Bytes* out) {
      if (stream.size() < size_t(kReplyHeaderSize)) return false;
      // The body length follows the two-byte status. A negative length counts as no body, since
      // converting it to size_t would ask for a huge number of bytes.
      const int32_t length = int32_t(LoadLE32(stream.data() + 2));
      return Take(size_t(kReplyHeaderSize) + size_t(length > 0 ? length : 0), out);
    }
  };

  void SetUp() override {
    RecordRequestsTest::SetUp();
    SetSocketLayerAnyAddress(LoopbackAddress());
    // Port 0: the system picks a free one.
    sandbox_.WriteFile("C/Windows/tcp.opt", std::string("VERS\0\0\0\x04\0\0\x06\x50PORT\0\0\0\x02\0\0", 22));
    ResetSchedulerState();
    SchedulerNeighbours neighbours = {};
    FillNetworkNeighbours(&neighbours);
    neighbours.takeServiceRequest = EachServerPass;
    InstallSchedulerNeighbours(&neighbours);
    NcUnloadAll();
    NcCreateRegistry();
    // The script later reads the listening port through slot 1, so this must be the first
    // component registered after the registry is made anew.
    ASSERT_EQ(NcRegister(TcpComponentEntry, 2, nullptr, nullptr), 0);
    openServerDatabase = DatabaseAlreadyOpen;
    tcpScript = nullptr;
  }
  void TearDown() override {
    // The script captures the test's local variables by reference and they are gone by now, so it
    // must not be called again.
    tcpScript = nullptr;
    openServerDatabase = OpenServerDatabase;
    acceptedConnections = 0;
    RecordRequestsTest::TearDown();
    SetSocketLayerAnyAddress(0);
  }
};

TEST_F(TcpRecordRequestsTest, SavedRecordsAreReadBackAndLockedOnesComeReadOnly) {
  TcpClient a, b;
  // Both clients may use link 1 because each has a socket of its own.
  a.link = 1;
  b.link = 1;
  const Bytes form = Form("Tcp", 3.5, "over the wire", 7);
  std::vector<Bytes> replies;
  int32_t step = 0;
  // Real time, not a count of passes: a loaded machine may take long to
  // publish the database, and passes that find nothing to do are quick.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // Each step sends one request and waits for its reply.
  const std::vector<std::pair<TcpClient*, std::pair<int16_t, Bytes>>> requests = {
      {&a, {RQ_LOGIN, LoginBody("anyone", "")}},
      {&b, {RQ_LOGIN, LoginBody("anyone", "")}},
      {&a, {RQ_RECORD_SAVE, Cat({RecordAddress(-1, kPeople), form})}},
      {&b, {RQ_RECORD_LOAD, RecordAddress(0, kPeople)}},
      {&a, {RQ_RECORD_LOAD, RecordAddress(0, kPeople)}},
  };
  // Remembers over several passes that the current request is already out, so that it is sent once
  // however long the reply takes.
  bool sent = false;
  // A small state machine run once per server pass. Step 0 connects, step 1 takes the acceptances,
  // each further step handles one request, and the last asks the server to quit. It has to return
  // instead of waiting, because the server makes no progress while it runs.
  tcpScript = [&] {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the exchange did not end at step " << step;
      RequestServerQuit();
      return;
    }
    const uint16_t port = TcpListenerPort(NcSlot(1)->context);
    if (step == 0) {
      // The clients can connect only when the database process exists and the system has assigned
      // a port, which may take many passes.
      if (databaseProcess <= 0 || !port) {
        usleep(200);
        return;
      }
      a.socket = std::make_unique<RawClient>(port);
      b.socket = std::make_unique<RawClient>(port);
      step = 1;
    } else if (step == 1) {
      a.Pump();
      b.Pump();
      Bytes acceptance;
      if (a.stream.size() < 2 || b.stream.size() < 2) {
        usleep(200);
        return;
      }
      // The two acceptance bytes come ahead of the replies in the same stream. Left there, they
      // would be read as the status of the login reply.
      a.Take(2, &acceptance);
      EXPECT_EQ(acceptance, (Bytes{0xFF, 0xFF}));
      b.Take(2, &acceptance);
      step = 2;
    } else if (size_t(step - 2) < requests.size()) {
      // Steps 0 and 1 are the connection, so step 2 belongs to request 0.
      TcpClient* client = requests[size_t(step - 2)].first;
      if (!sent) {
        client->Send(requests[size_t(step - 2)].second.first, requests[size_t(step - 2)].second.second);
        sent = true;
      }
      client->Pump();
      Bytes reply;
      if (!client->TakeReply(&reply)) {
        // Nothing sleeps for long under the virtual clock: the sockets need real time.
        usleep(200);
        return;
      }
      replies.push_back(reply);
      sent = false;
      ++step;
    } else {
      RequestServerQuit();
    }
  };
  // Returns only after the script has asked the server to quit, either at the end or at the
  // deadline.
  ServerRun();
  // Stops here if the deadline cut the exchange short; the indexed checks below would otherwise
  // read past the replies.
  ASSERT_EQ(replies.size(), requests.size());
  EXPECT_EQ(StatusOf(replies[0]), 0);
  EXPECT_EQ(replies[2], Reply(0, Le32(0))) << "the new record's number";
  EXPECT_EQ(replies[3], Reply(0, Cat({Le16(0), form}))) << "read back field-exact by another connection";
  EXPECT_EQ(replies[4], Reply(0, Cat({Le16(1), form}))) << "held by the second connection";
}

}  // namespace
