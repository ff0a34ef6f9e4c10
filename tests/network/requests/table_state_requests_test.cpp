/*
 * Sends table-state requests over loopback connections and compares the replies byte for byte:
 * pages of records, sequence numbers, the read-only state and transactions. A test opens
 * connections by key, saves people records through the ordinary save request, then checks the
 * reply against what a second connection or the storage underneath shows. Expected record numbers
 * rest on the order of saves in a table that starts empty, so the first save gives record 0. The
 * transaction tests also move the test clock or end client processes, and the order of those steps
 * decides what is visible to whom.
 */
#include "network/requests/table_state_requests.h"

#include <string>

#include "database_fixture.h"
#include "engine/engine.h"
#include "network/component/net_wrappers.h"
#include "network/requests/engine_service_requests.h"
#include "network/requests/gate_idle_limit.h"
#include "network/requests/record_requests.h"
#include "platform/base/errors.h"

namespace {

// Builds request bodies and expected value records for the suites here. The helpers are static and
// keep no state, so what a test sees comes from its own connections and the tables of the base
// fixture.
class TableStateRequestsTest : public DatabaseRequestsTest {
 protected:
  // The order of the four values fixes the field numbers the pages ask for: name 1, salary 2,
  // notes 3, age 4.
  static Bytes Form(const std::string& name, double salary, const std::string& notes, int32_t age) {
    StoredRecordImage image{{StoredField::Alpha(name), StoredField::Real(salary),
                             StoredField::Bytes(kFieldText, notes), StoredField::Longint(age)}};
    Bytes form;
    EXPECT_EQ(EncodeStoredRecord(image, &form), 0);
    return form;
  }
  static Bytes Address(int32_t record, int32_t table) { return Cat({Le32(record), Le16(table)}); }
  // Record number -1 asks for a new record. A reply with exactly four data bytes carries the
  // number given, any other length yields -1, so a caller comparing the result also notices a
  // malformed reply.
  static int32_t SaveNew(int32_t c, const Bytes& form) {
    const Bytes reply = Exchange(c, RQ_RECORD_SAVE, Cat({Address(-1, kPeople), form}));
    EXPECT_EQ(StatusOf(reply), 0);
    return reply.size() == size_t(kReplyHeaderSize + 4) ? int32_t(LoadLE32(reply.data() + kReplyHeaderSize)) : -1;
  }
  // A body of 90 and 189: items of {table, field}.
  static Bytes Page(int16_t table, int32_t first, int32_t count, std::initializer_list<std::pair<int16_t, int16_t>> items) {
    // The head is ten bytes: item count, table, first position, record count. Each item adds six;
    // its third word is filled with a pattern that turns up in none of the expected replies.
    Bytes body = Cat({Le16(int32_t(items.size())), Le16(table), Le32(first), Le32(count)});
    for (auto [t, f] : items) body = Cat({body, Le16(t), Le16(f), Le16(0x5A5A)});
    return body;
  }
  static Bytes Real10(double v) {
    const StoredField f = StoredField::Real(v);
    return f.value;
  }
  // The leading word counts the two type bytes, the length byte and the text, so "Bo" gives 5. The
  // text length is a single byte, which limits the string to 255 characters.
  static Bytes AlphaRecord(const std::string& s) {
    Bytes b = Cat({Le16(int32_t(s.size()) + 3), {kFieldAlpha, 0, uint8_t(s.size())}});
    b.insert(b.end(), s.begin(), s.end());
    return b;
  }
};

TEST_F(TableStateRequestsTest, APageCarriesEachPositionsRecordNumbersThenItsValueRecords) {
  const int32_t a = Connected(1);
  int16_t second = 0;
  // The process number of the second connection is kept to recognise it later as the holder of the
  // lock.
  const int32_t b = Connected(2, &second);
  ASSERT_EQ(SaveNew(a, Form("Ada", 10.5, "first", 36)), 0);
  ASSERT_EQ(SaveNew(a, Form("Bo", -2, "", 7)), 1);
  ASSERT_EQ(SaveNew(a, Form("Cy", 0, "xy", 0)), 2);
  EXPECT_EQ(Exchange(a, RQ_SELECT_ALL, Le16(kPeople)), Reply(0, Le32(3)));
  // Another connection holds record 1: a page reads it all the same.
  ASSERT_EQ(StatusOf(Exchange(b, RQ_RECORD_LOAD, Address(1, kPeople))), 0);

  // Asks for two records from position 1 on, so position 0 ("Ada") must not appear. Field 0 is
  // accepted as an item and answers a value of type 0 with no content.
  const Bytes page = Page(kPeople, 1, 2, {{kPeople, 1}, {kPeople, 2}, {kPeople, 3}, {kPeople, 4}, {kPeople, 0}});
  // Each position starts with its record number, followed by one length-prefixed value per item.
  // The real's 12 is two type bytes plus ten of value. A text is different: its word stays 2, and
  // a four-byte length and the characters follow outside that count, as "xy" shows.
  const Bytes expected = Cat({
      Le32(1), AlphaRecord("Bo"), Le16(12), {kFieldReal, 0}, Real10(-2), Le16(2), {kFieldText, 0}, Le32(0),
      Le16(6), {kFieldLongint, 0}, Le32(7), Le16(2), {0, 0},
      Le32(2), AlphaRecord("Cy"), Le16(12), {kFieldReal, 0}, Real10(0), Le16(2), {kFieldText, 0}, Le32(2), {'x', 'y'},
      Le16(6), {kFieldLongint, 0}, Le32(0), Le16(2), {0, 0}});
  EXPECT_EQ(Exchange(a, RQ_RECORDS_LOAD_PAGE, page), Reply(0, expected));
  // The tracked variant answers the same bytes and appends one long, 0 here.
  EXPECT_EQ(Exchange(a, RQ_RECORDS_LOAD_PAGE_TRACKED, page), Reply(0, Cat({expected, Le32(0)})))
      << "loading a page changes no selection";
  EXPECT_EQ(Exchange(a, RQ_RECORD_LOCK_HOLDER, Address(1, kPeople)), Reply(0, Le16(second)))
      << "the page took no lock and left the holder's alone";
  // A first position equal to the selection's size is valid as long as no record is asked for: 3 +
  // 0 fits in 3 records, while the refused row with 2 + 2 reaches past them.
  EXPECT_EQ(Exchange(a, RQ_RECORDS_LOAD_PAGE, Page(kPeople, 3, 0, {{kPeople, 1}})), Reply(0));
  EXPECT_EQ(Exchange(a, RQ_RECORDS_LOAD_PAGE_TRACKED, Page(kPeople, 0, 0, {})), Reply(0, Le32(0)));

  // Bodies that do not fit their counts or the structure change nothing.
  const struct {
    // Two of the bodies below disagree with their own counts: one announces two items and carries
    // one, another announces -1. The two-byte body ends inside the ten-byte head.
    Bytes body;
    int16_t status;
  } refused[] = {
      {Page(kPeople, 2, 2, {{kPeople, 1}}), kStatusBadBody},   // past the selection
      {Page(kPeople, -1, 1, {{kPeople, 1}}), kStatusBadBody},
      {Page(kPeople, 0, -1, {{kPeople, 1}}), kStatusBadBody},
      {Page(3, 0, 1, {{kPeople, 1}}), kBadTableNumber},
      {Page(kPeople, 0, 1, {{-1, 1}}), kBadTableNumber},
      {Page(kPeople, 0, 1, {{kPeople, 5}}), kStatusBadField},
      {Page(kPeople, 0, 1, {{kNotes, -1}}), kStatusBadField},
      {Cat({Le16(2), Le16(kPeople), Le32(0), Le32(1), Le16(kPeople), Le16(1), Le16(0)}), kStatusBadBody},
      {Cat({Le16(-1), Le16(kPeople), Le32(0), Le32(1)}), kStatusBadBody},
      {Le16(0), kStatusBadBody},
  };
  // Both variants must refuse alike and send the status without data, so no part of a page goes
  // out before the whole body has been checked.
  for (const auto& c : refused) {
    EXPECT_EQ(Exchange(a, RQ_RECORDS_LOAD_PAGE, c.body), Reply(c.status));
    EXPECT_EQ(Exchange(a, RQ_RECORDS_LOAD_PAGE_TRACKED, c.body), Reply(c.status));
  }
  EXPECT_EQ(Exchange(a, RQ_RECORDS_LOAD_PAGE, page), Reply(0, expected));
}

// The record numbers of a position come before its values: people record 0, then -1 for the notes
// table. The value still has the type of the notes field, a longint of 0, and the last long is the
// tracked variant's own.
TEST_F(TableStateRequestsTest, AnItemOfAnUnrelatedTableSendsNoRecordAndAnEmptyValue) {
  const int32_t a = Connected(1);
  ASSERT_EQ(SaveNew(a, Form("Ada", 1, "", 1)), 0);
  EXPECT_EQ(Exchange(a, RQ_SELECT_ALL, Le16(kPeople)), Reply(0, Le32(1)));
  // No relation joins the tables: the notes' selection stays as it was.
  EXPECT_EQ(Exchange(a, RQ_RECORDS_LOAD_PAGE_TRACKED, Page(kPeople, 0, 1, {{kNotes, 1}})),
            Reply(0, Cat({Le32(0), Le32(-1), Le16(6), {kFieldLongint, 0}, Le32(0), Le32(0)})));
}

TEST_F(TableStateRequestsTest, ASequenceNumberIsReservedOnceUntilReleasedOrUsed) {
  const int32_t a = Connected(1);
  const int32_t b = Connected(2);
  // The counter is read directly and later values are compared relative to it, so the test does
  // not depend on where the sequence starts.
  const int32_t start = SequenceCounter(kPeople);
  const Bytes first = Exchange(a, RQ_SEQUENCE_NEXT, Le16(kPeople));
  ASSERT_EQ(StatusOf(first), 0);
  const int32_t number = int32_t(LoadLE32(DataOf(first).data()));
  EXPECT_EQ(number, start);
  EXPECT_EQ(Exchange(a, RQ_SEQUENCE_NEXT, Le16(kPeople)), Reply(0, Le32(number))) << "the same number again";
  EXPECT_EQ(SequenceCounter(kPeople), start + 1) << "the counter moved once";
  EXPECT_EQ(Exchange(b, RQ_SEQUENCE_NEXT, Le16(kPeople)), Reply(0, Le32(number + 1))) << "each process its own";

  // Clearing the reservation makes the next request take a new number.
  EXPECT_EQ(Exchange(a, RQ_SEQUENCE_STATE, Le16(kPeople)), Reply(0));
  // By now a took start and b took start + 1, so the new number is start + 2 and the counter
  // stands at start + 3. The cleared number is not handed out again.
  EXPECT_EQ(Exchange(a, RQ_SEQUENCE_NEXT, Le16(kPeople)), Reply(0, Le32(number + 2)));
  EXPECT_EQ(SequenceCounter(kPeople), start + 3);
  // The deferred and release marks answer no data.
  EXPECT_EQ(Exchange(a, RQ_SEQUENCE_NEXT, Le16(-kPeople)), Reply(0));
  // A negative table number is one of the marks: it is accepted for a known table, but neither
  // request moves the counter.
  EXPECT_EQ(Exchange(a, RQ_SEQUENCE_STATE, Le16(-kPeople)), Reply(0));
  EXPECT_EQ(SequenceCounter(kPeople), start + 3);
  // A reserved number is used by the next new record: its save leaves the
  // counter alone, and the next request takes a new number.
  EXPECT_EQ(Exchange(b, RQ_SEQUENCE_STATE, Le16(kPeople)), Reply(0));
  // Once b's old reservation is cleared it receives start + 3 and the counter goes to start + 4.
  // The save that follows must consume that reservation; taking a number of its own would leave
  // the counter at start + 5.
  EXPECT_EQ(Exchange(b, RQ_SEQUENCE_NEXT, Le16(kPeople)), Reply(0, Le32(start + 3)));
  ASSERT_GE(SaveNew(b, Form("Ada", 1, "", 1)), 0);
  EXPECT_EQ(SequenceCounter(kPeople), start + 4);
  EXPECT_EQ(Exchange(b, RQ_SEQUENCE_NEXT, Le16(kPeople)), Reply(0, Le32(start + 4)));

  for (int16_t code : {RQ_SEQUENCE_NEXT, RQ_SEQUENCE_STATE}) {
    EXPECT_EQ(Exchange(a, code, Le16(3)), Reply(kBadTableNumber));
    // Since negative numbers are accepted, the table is found by changing the sign, and 32768 does
    // not fit 16 bits. The lowest value must therefore end as a bad table number and not wrap
    // round.
    EXPECT_EQ(Exchange(a, code, Le16(-32768)), Reply(kBadTableNumber));
    EXPECT_EQ(Exchange(a, code, {1}), Reply(kStatusBadBody));
  }
  EXPECT_EQ(Exchange(a, RQ_SEQUENCE_STATE, Le16(0)), Reply(kBadTableNumber));
}

TEST_F(TableStateRequestsTest, TheReadOnlyStateLoadsRecordsWithoutTheirLocks) {
  const int32_t a = Connected(1);
  const int32_t b = Connected(2);
  ASSERT_EQ(SaveNew(a, Form("Ada", 1, "", 1)), 0);
  // The expected form is read straight from storage, so the replies are compared with the stored
  // bytes and not with what the client sent.
  const Bytes form = [] {
    Bytes f;
    EXPECT_EQ(LoadStoredForm(kPeople, 0, &f), 0);
    return f;
  }();
  // -1 stands in place of a table number and takes in kPeople as well, as the next load shows.
  EXPECT_EQ(Exchange(a, RQ_TABLE_READ_ONLY, Le16(-1)), Reply(0));
  // The word before the form tells how the record was loaded: 1 read-only, 0 with its lock.
  EXPECT_EQ(Exchange(a, RQ_RECORD_LOAD, Address(0, kPeople)), Reply(0, Cat({Le16(1), form})));
  EXPECT_EQ(Exchange(b, RQ_RECORD_LOAD, Address(0, kPeople)), Reply(0, Cat({Le16(0), form}))) << "a took no lock";
  // b has to give up its lock here, otherwise the load by a after the switch back could not answer
  // 0.
  EXPECT_EQ(Exchange(b, RQ_RECORD_UNLOAD, Address(0, kPeople)), Reply(0));
  EXPECT_EQ(Exchange(a, RQ_TABLE_READ_WRITE, Le16(kPeople)), Reply(0));
  EXPECT_EQ(Exchange(a, RQ_RECORD_LOAD, Address(0, kPeople)), Reply(0, Cat({Le16(0), form})));

  for (int16_t code : {RQ_TABLE_READ_ONLY, RQ_TABLE_READ_WRITE}) {
    EXPECT_EQ(Exchange(a, code, Le16(0)), Reply(kBadTableNumber));
    EXPECT_EQ(Exchange(a, code, Le16(3)), Reply(kBadTableNumber));
    EXPECT_EQ(Exchange(a, code, {}), Reply(kStatusBadBody));
  }
}

TEST_F(TableStateRequestsTest, SwitchesAndCountsCheckTheirBodies) {
  const int32_t a = Connected(1);
  // The switch takes a two-byte body; one byte is refused.
  EXPECT_EQ(Exchange(a, RQ_AUTO_RELATIONS, {1, 0}), Reply(0));
  EXPECT_EQ(Exchange(a, RQ_AUTO_RELATIONS, {1}), Reply(kStatusBadBody));
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_NEW_COUNT, Le16(kPeople)), Reply(0, Le32(0))) << "outside a transaction";
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_NEW_COUNT, Le16(3)), Reply(kBadTableNumber));
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_NEW_COUNT, {}), Reply(kStatusBadBody));
}

}  // namespace

namespace {

// Adds nothing to its base; it gives the transaction tests a suite name of their own while they
// share the helpers.
class TransactionRequestsTest : public TableStateRequestsTest {};

TEST_F(TransactionRequestsTest, AValidatedTransactionRenumbersItsNewRecordsAndOthersSeeThemOnlyThen) {
  const int32_t a = Connected(1);
  const int32_t b = Connected(2);
  ASSERT_EQ(SaveNew(a, Form("Ada", 1, "", 1)), 0);
  // With 0 in the body other connections are still served during the transaction, as b's count
  // shows. The tests that start with 1 take the request gate, and there b has to wait.
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_START, Le16(0)), Reply(0));
  // Numbers from 18000000 up are provisional. Validation takes one current record per table and
  // answers the same list translated: the provisional number comes back as 1, the first free
  // number after "Ada", while -1 for no current record stays -1.
  const int32_t inside = SaveNew(a, Form("Bo", 2, "", 2));
  EXPECT_GE(inside, 18000000) << "a transaction's own number";
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_NEW_COUNT, Le16(kPeople)), Reply(0, Le32(1)));
  EXPECT_EQ(Exchange(b, RQ_TABLE_RECORD_COUNT, Le16(kPeople)), Reply(0, Le32(1))) << "not yet seen elsewhere";

  // The client names the new record as its current one.
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_VALIDATE, Cat({Le32(0), Le32(inside), Le32(-1)})),
            Reply(0, Cat({Le32(0), Le32(1), Le32(-1)})));
  EXPECT_EQ(Exchange(b, RQ_TABLE_RECORD_COUNT, Le16(kPeople)), Reply(0, Le32(2)));
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_NEW_COUNT, Le16(kPeople)), Reply(0, Le32(0)));
  // Outside a transaction validation is harmless and answers the current records.
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_VALIDATE), Reply(0, Cat({Le32(0), Le32(1), Le32(-1)})));
}

// A transaction that holds the request gate while its client only pings is
// cancelled past the idle limit: the others wait no longer than that, and
// the holder's next request is told. Requests that work keep the gate.
TEST_F(TransactionRequestsTest, AGateHolderThatOnlyPingsIsCancelledAtTheIdleLimit) {
  // The limit is counted in ticks of a sixtieth of a second, so 120 is two seconds. It and the
  // wait duty are global and are put back at the end of the test.
  gateIdleTicks = 120;
  InstallNetWaitDuty(CancelIdleTransactionIfAsked);
  const int32_t a = Connected(1);
  const int32_t b = Connected(2);
  ASSERT_EQ(SaveNew(a, Form("Ada", 1, "", 1)), 0);
  // Sends without waiting for the reply, because b's reply is held back for as long as a has the
  // gate.
  const auto send = [](int32_t c, int16_t code, const Bytes& body) {
    Bytes wire(kRequestHeaderSize);
    EncodeRequestHeader({code, int32_t(body.size())}, wire.data());
    wire.insert(wire.end(), body.begin(), body.end());
    LoopbackSend(c, wire.data(), int32_t(wire.size()));
  };
  const Bytes count = Reply(0, Le32(1));
  const Bytes ping = Reply(0, {1});

  // Working requests every second for three seconds: b waits throughout.
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_START, Le16(1)), Reply(0));
  send(b, RQ_TABLE_RECORD_COUNT, Le16(kPeople));
  // Three seconds exceed the two-second limit, so b staying unanswered shows that each working
  // request starts the idle time afresh.
  for (int second = 0; second < 3; ++second) {
    AdvanceClock(1000000);
    EXPECT_EQ(Exchange(a, RQ_TRANSACTION_NEW_COUNT, Le16(kPeople)), Reply(0, Le32(0)));
    EXPECT_TRUE(LoopbackReceive(b).empty()) << second;
  }
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_VALIDATE), Reply(0, Cat({Le32(0), Le32(-1), Le32(-1)})));
  EXPECT_EQ(LoopbackReceive(b), count);

  // Pings only: within the limit b still waits, past it b is answered and
  // the record saved inside the transaction is gone.
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_START, Le16(1)), Reply(0));
  // The provisional number shows that the record exists inside the transaction. After the
  // cancellation the count must be 1 again, not 2.
  EXPECT_GE(SaveNew(a, Form("Bo", 2, "", 2)), 18000000);
  send(b, RQ_TABLE_RECORD_COUNT, Le16(kPeople));
  // One second of idling is half the limit, and the ping that follows must not count as work.
  AdvanceClock(1000000);
  EXPECT_EQ(Exchange(a, RQ_PING), ping);
  EXPECT_TRUE(LoopbackReceive(b).empty());
  Bytes answered;
  // Up to four more seconds in steps of 0.2, enough to pass the limit. The loop stops at the first
  // answer, and the passes let the wait duty run and cancel the holder.
  for (int step = 0; step < 20 && answered.empty(); ++step) {
    AdvanceClock(200000);
    Passes();
    answered = LoopbackReceive(b);
  }
  EXPECT_EQ(answered, count);
  EXPECT_EQ(Exchange(a, RQ_PING), Reply(kStatusTransactionBusy)) << "told once, and not carried out";
  EXPECT_EQ(Exchange(a, RQ_PING), ping);
  EXPECT_EQ(Exchange(a, RQ_TABLE_RECORD_COUNT, Le16(kPeople)), count);
  EXPECT_EQ(Exchange(b, RQ_TRANSACTION_START, Le16(1)), Reply(0)) << "the gate is free";
  EXPECT_EQ(Exchange(b, RQ_TRANSACTION_CANCEL), Reply(0));

  InstallNetWaitDuty(nullptr);
  gateIdleTicks = kDefaultGateIdleSeconds * 60;
}

TEST_F(TransactionRequestsTest, TheMarkerTellsRecordsLoadedReadOnlyAndABadBodyChangesNothing) {
  const int32_t a = Connected(1);
  ASSERT_EQ(SaveNew(a, Form("Ada", 1, "", 1)), 0);
  ASSERT_EQ(SaveNew(a, Form("Bo", 1, "", 1)), 1);
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_START, Le16(1)), Reply(0));
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_START, Le16(1)), Reply(0)) << "inside one already";
  // The structure has three tables, so two longs do not fit.
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_VALIDATE, Cat({Le32(0), Le32(0)})), Reply(kStatusBadBody))
      << "one number per table";
  ASSERT_EQ(StatusOf(Exchange(a, RQ_TRANSACTION_NEW_COUNT, Le16(kPeople))), 0);
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_VALIDATE, Cat({Le32(0x44556677), Le32(32000000), Le32(-1)})),
            Reply(kStatusBadRecord)) << "32000000 is no read-only mark: it names no record";
  // The table holds records 0 and 1, so 5 names nothing. A refused validation leaves the
  // transaction open, which lets the sound one further down still succeed.
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_VALIDATE, Cat({Le32(0), Le32(5), Le32(-1)})), Reply(kStatusBadRecord));
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_NEW_COUNT, Le16(kPeople)), Reply(0, Le32(0))) << "still inside";
  // With the marker in the first long, 32000000 + 1 means record 1 loaded read-only. The answer
  // gives the plain number 1 and clears the marker to 0.
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_VALIDATE, Cat({Le32(0x44556677), Le32(32000000 + 1), Le32(-1)})),
            Reply(0, Cat({Le32(0), Le32(1), Le32(-1)})));
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_START, {}), Reply(kStatusBadBody));
}

}  // namespace

namespace {

// Shares the helpers and keeps the test that closes and reopens the data file in a suite of its
// own.
class TransactionQuitTest : public TableStateRequestsTest {};

// The server quits with one client's transaction validated and another's
// open: its processes end, the data file closes and opens again.
TEST_F(TransactionQuitTest, AfterAQuitValidatedTransactionsStayWholeAndOpenOnesLeaveNothing) {
  int16_t pa = 0, pb = 0;
  const int32_t a = Connected(1, &pa);
  const int32_t b = Connected(2, &pb);
  ASSERT_EQ(SaveNew(a, Form("Ada", 1, "", 1)), 0);
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_START, Le16(0)), Reply(0));
  EXPECT_GE(SaveNew(a, Form("Bo", 2, "", 2)), 18000000);
  EXPECT_GE(SaveNew(a, Form("Cy", 3, "", 3)), 18000000);
  ASSERT_EQ(StatusOf(Exchange(a, RQ_TRANSACTION_VALIDATE)), 0);
  EXPECT_EQ(Exchange(b, RQ_TRANSACTION_START, Le16(0)), Reply(0));
  // These two are never validated. The count of 2 that follows shows they did exist inside b's
  // transaction, so their absence after the restart means something.
  EXPECT_GE(SaveNew(b, Form("Dee", 4, "", 4)), 18000000);
  EXPECT_GE(SaveNew(b, Form("Eve", 5, "", 5)), 18000000);
  EXPECT_EQ(Exchange(b, RQ_TRANSACTION_NEW_COUNT, Le16(kPeople)), Reply(0, Le32(2)));

  // The processes must end, and the passes let them finish, before the directory and then the
  // storage are closed. Opening goes the other way round: storage first, then the directory that
  // reads from it.
  KillClientProcess(pb);
  KillClientProcess(pa);
  Passes();
  CloseDataDirectory();
  ASSERT_EQ(storage::CloseDataStorage(false), 0);
  FileSpec data = Spec("Base.QZD");
  ASSERT_EQ(storage::OpenDataStorage(&data, storage::StorageOptions{}), 0);
  ASSERT_EQ(OpenDataDirectory(), 0);

  const int32_t c = Connected(3);
  EXPECT_EQ(Exchange(c, RQ_TABLE_RECORD_COUNT, Le16(kPeople)), Reply(0, Le32(3)));
  // The order is that of the saves: the provisional numbers of "Bo" and "Cy" became 1 and 2 at
  // validation and must still be so in the reopened file.
  const char* names[] = {"Ada", "Bo", "Cy"};
  for (int32_t r = 0; r < 3; ++r) {
    Bytes form;
    ASSERT_EQ(LoadStoredForm(kPeople, r, &form), 0) << r;
    StoredRecordImage image;
    ASSERT_EQ(DecodeStoredRecord(form.data(), int32_t(form.size()), &image), 0);
    EXPECT_EQ(image.fields[0], StoredField::Alpha(names[r])) << r;
  }
  Bytes none;
  EXPECT_NE(LoadStoredForm(kPeople, 3, &none), 0) << "nothing of the open transaction";
}

}  // namespace
