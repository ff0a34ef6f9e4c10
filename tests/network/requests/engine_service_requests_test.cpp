/*
 * Checks the engine service requests end to end: named flags, index jobs, field lookup by name,
 * field statistics, index and relation selections, and the transaction gate. A test builds a
 * request body as bytes, sends it over a loopback connection and compares the reply with the
 * expected status and data. Where a reply does not show the effect, the test reads engine globals
 * or switches to the connection's process context. Exchange serves requests answered at once; Send
 * followed by Await serves those that must be seen waiting while another connection or the
 * indexing process acts.
 */
#include "network/requests/engine_service_requests.h"

#include <sqlite3.h>

#include <cmath>
#include <string>
#include <vector>

#include "database_fixture.h"
#include "engine/engine.h"
#include "foundation/text/extended80.h"
#include "foundation/text/process_service_table.h"
#include "foundation/text/semaphores.h"
#include "framework/root/vmem_pool.h"
#include "network/requests/record_requests.h"
#include "platform/time/clock.h"
#include "shell/processes/process_waits.h"

namespace {

// Adds to the open database what flags and waits need: a memory pool, the semaphore list and the
// scheduler's services. Its helpers encode request bodies field by field in wire order, so a
// body's size in a test follows from the parts joined.
class EngineServiceRequestsTest : public DatabaseRequestsTest {
 protected:
  void SetUp() override {
    DatabaseRequestsTest::SetUp();
    // The named flags live in the framework's private heap.
    if (!gMemPool) gMemPool = &pool_;
    // Comes after the pool is in place, since the list's flags are allocated there.
    InitSemaphoreList();
    // A waiter sleeps in the scheduler.
    ProcessServices services{};
    services.yield = Yield;
    services.yieldIfDue = YieldIfDue;
    services.waitOnFlag = WaitOnFlag;
    services.delayProcess = DelayProcess;
    services.setWaitFlag = SetFlagOfProcess;
    InstallProcessServices(&services);
  }
  // The order matters: index jobs go while the database they refer to is still open, and the
  // semaphore list goes while its pool is still installed.
  void TearDown() override {
    ClearIndexJobs();
    DatabaseRequestsTest::TearDown();
    DisposeSemaphoreList();
    InstallProcessServices(nullptr);
    // Only this fixture's own pool is withdrawn; the pointer would otherwise outlive pool_, while
    // a pool installed by someone else stays.
    if (gMemPool == &pool_) gMemPool = nullptr;
    // These two are globals that tests shorten or raise. Resetting them here also covers a test
    // that an ASSERT ended halfway, so the next one does not start with a short gate or a held
    // switch.
    transactionGateTicks = kDefaultTransactionGateTicks;
    logFileSwitchHeld = 0;
  }

  // Saves a new People record (record number -1 asks for one) and returns the number the reply
  // carries, or -1 when the reply is not exactly a header and four bytes. The image's fields must
  // keep the order in which the table was built: Name, Salary, Notes, Age.
  static int32_t SaveNew(int32_t c, const std::string& name, double salary, int32_t age) {
    StoredRecordImage image{{StoredField::Alpha(name), StoredField::Real(salary), StoredField::Bytes(kFieldText, ""),
                             StoredField::Longint(age)}};
    Bytes form;
    EXPECT_EQ(EncodeStoredRecord(image, &form), 0);
    const Bytes reply = Exchange(c, RQ_RECORD_SAVE, Cat({Le32(-1), Le16(kPeople), form}));
    EXPECT_EQ(StatusOf(reply), 0);
    return reply.size() == size_t(kReplyHeaderSize + 4) ? int32_t(LoadLE32(reply.data() + kReplyHeaderSize)) : -1;
  }
  // A name as requests carry it: a length byte and 31 bytes of characters, zero filled. A
  // 32-character string gives length byte 32 with 31 characters behind it, which is how a test
  // makes a malformed name.
  static Bytes Name32(const std::string& s) {
    Bytes b(32, 0);
    // The length byte as given; the characters that fit.
    b[0] = uint8_t(s.size());
    std::copy(s.begin(), s.begin() + std::ptrdiff_t(std::min<size_t>(s.size(), 31)), b.begin() + 1);
    return b;
  }
  // Body of a flag request, 38 bytes. As the tests use it, mode 1 takes the flag or waits up to
  // the ticks for it, and mode 2 answers the holder's process number.
  static Bytes Flag(const std::string& name, int32_t ticks, int16_t mode) {
    return Cat({Name32(name), Le32(ticks), Le16(mode)});
  }
  static Bytes Real10(double v) {
    Extended80 x;
    DoubleToExtended80(&v, &x);
    return Bytes(x.bytes, x.bytes + 10);
  }
  // A reply of the wrong size, such as a bare error status, gives NAN, which compares unequal to
  // any expected figure, so the caller's check fails as well.
  static double RealOf(const Bytes& reply) {
    EXPECT_EQ(reply.size(), size_t(kReplyHeaderSize + 10));
    if (reply.size() != size_t(kReplyHeaderSize + 10)) return NAN;
    Extended80 x;
    std::copy(reply.begin() + kReplyHeaderSize, reply.end(), x.bytes);
    double v = 0;
    Extended80ToDouble(&x, &v);
    return v;
  }
  // The records of a connection process's selection, in order.
  static std::vector<int32_t> Selected(int16_t process, int16_t table) {
    // Selections belong to the process context, so the connection's context is made current for
    // the reading and the previous one put back before returning. Positions in the selection count
    // from 0.
    ProcessContext* saved = SwitchProcessContext(LiveProcessContext(process));
    std::vector<int32_t> records;
    for (int32_t p = 0, n = CurrentTableState(table)->recordCount; p < n; ++p)
      records.push_back(GetSelectedRecord(p, table));
    SwitchProcessContext(saved);
    return records;
  }
  static bool SelectionIsBitmap(int16_t process, int16_t table) {
    ProcessContext* saved = SwitchProcessContext(LiveProcessContext(process));
    const bool bitmap = CurrentTableState(table)->selectionBitmap != 0;
    SwitchProcessContext(saved);
    return bitmap;
  }
  // Indexes People's field as the indexing process would.
  static void IndexPeople(int16_t field) {
    // Four steps in order: mark the field indexed, save the definitions, queue the build, then run
    // the indexing process's entry directly so that the index exists on return. An ASSERT in here
    // leaves only this helper; the calling test goes on.
    Handle d = TableDescriptorOf(kPeople);
    FieldSet16(d, field, kFieldFlags, int16_t(kFieldIndexed));
    ASSERT_EQ(SaveTableDefinitions(0), 0);
    ASSERT_EQ(0, QueueIndexBuild(d, field));
    ASSERT_EQ(IndexingProcessEntry(), 0);
    ASSERT_GT(FieldIndexNumber(kPeople, field), 0);
  }
  // Backs gMemPool during a test unless another pool was already installed; it must live until the
  // semaphore list is disposed.
  VMemPool pool_;

  // Sends a request and runs passes until its reply comes (the virtual clock
  // moving a tick per pass), at most `passes`; empty when none came.
  static Bytes Await(int32_t c, int32_t passes) {
    // Nothing is sent here: the request must already be out through Send. An empty result leaves
    // that request pending, so a later Await on the same connection can still collect its reply.
    for (int32_t i = 0; i < passes; ++i) {
      Passes(1);
      AdvanceClock(1000000 / 60);
      Bytes reply = LoopbackReceive(c);
      if (!reply.empty()) return reply;
    }
    return {};
  }
  // Puts a request on the wire and returns without running a pass, which lets a test act on
  // another connection before the reply is due.
  static void Send(int32_t c, int16_t code, const Bytes& body) {
    Bytes wire(kRequestHeaderSize);
    EncodeRequestHeader({code, int32_t(body.size())}, wire.data());
    wire.insert(wire.end(), body.begin(), body.end());
    LoopbackSend(c, wire.data(), int32_t(wire.size()));
  }
};

TEST_F(EngineServiceRequestsTest, ANamedFlagHasOneHolderAndIsHandedToItsWaiter) {
  int16_t pa = 0;
  const int32_t a = Connected(1, &pa);
  int16_t pb = 0;
  const int32_t b = Connected(2, &pb);
  // A reply value of 0 means the flag is held by the caller, 1 that it was not obtained.
  EXPECT_EQ(Exchange(a, RQ_NAMED_FLAG_SET, Flag("Printer", 0, 1)), Reply(0, Le16(0)));
  EXPECT_EQ(Exchange(a, RQ_NAMED_FLAG_SET, Flag("Printer", 0, 1)), Reply(0, Le16(0))) << "the holder again";
  EXPECT_EQ(Exchange(b, RQ_NAMED_FLAG_SET, Flag("Printer", 0, 1)), Reply(0, Le16(1))) << "at once with ticks 0";
  EXPECT_EQ(Exchange(b, RQ_NAMED_FLAG_SET, Flag("Printer", 0, 2)), Reply(0, Le16(pa)));
  EXPECT_EQ(Exchange(b, RQ_NAMED_FLAG_SET, Flag("Other", 0, 0)), Reply(0, Le16(0)));
  EXPECT_EQ(Exchange(b, RQ_NAMED_FLAG_CLEAR, Cat({Name32("Printer"), Le32(0), Le16(0)})), Reply(0))
      << "another process's release does nothing";

  // A waiter gets the flag when the holder lets it go.
  Send(b, RQ_NAMED_FLAG_SET, Flag("Printer", 6000, 1));
  // Ten passes are far below the 6000 ticks asked for, so silence here means waiting, not a
  // timeout.
  EXPECT_TRUE(Await(b, 10).empty());
  EXPECT_EQ(Exchange(a, RQ_NAMED_FLAG_CLEAR, Cat({Name32("Printer"), Le32(0), Le16(0)})), Reply(0));
  EXPECT_EQ(Await(b, 10), Reply(0, Le16(0)));
  EXPECT_EQ(Exchange(a, RQ_NAMED_FLAG_SET, Flag("Printer", 0, 2)), Reply(0, Le16(pb))) << "b holds it now";
  // A waiter whose ticks run out does not get it.
  Send(a, RQ_NAMED_FLAG_SET, Flag("Printer", 30, 1));
  // 30 ticks run out well within 200 passes while b still holds the flag.
  EXPECT_EQ(Await(a, 200), Reply(0, Le16(1)));

  // Three malformed bodies: a length byte of 32 where 31 characters fit, a name without ticks and
  // mode, and 31 bytes that do not even fill the name.
  EXPECT_EQ(Exchange(a, RQ_NAMED_FLAG_SET, Flag(std::string(32, 'x'), 0, 1)), Reply(kStatusBadBody));
  EXPECT_EQ(Exchange(a, RQ_NAMED_FLAG_SET, Name32("Printer")), Reply(kStatusBadBody));
  EXPECT_EQ(Exchange(a, RQ_NAMED_FLAG_CLEAR, Bytes(31, 0)), Reply(kStatusBadBody));
}

TEST_F(EngineServiceRequestsTest, IndexJobsAreQueuedOnceAndCancelledByTheirKey) {
  int16_t process = 0;
  const int32_t a = Connected(1, &process);
  // Build requests name the table by its descriptor id, not by its table number.
  const int16_t id = HeaderDescriptorId(StructureHeader, kPeople);
  EXPECT_EQ(Exchange(a, RQ_INDEX_BUILD, Cat({Le16(id), Le16(4), Le16(0), Le16(0)})), Reply(0));
  EXPECT_EQ(Exchange(a, RQ_INDEX_BUILD, Cat({Le16(id), Le16(4), Le16(0), Le16(0)})), Reply(0));
  EXPECT_EQ(IndexJobCount, 1) << "one build of a key";
  // The cancel request identifies a job by its key bytes; the key computed here must equal the one
  // the server gave the queued job for field 4.
  const IndexJobKey key = FieldJobKey(kPeople, 4);
  EXPECT_EQ(Exchange(a, RQ_INDEX_BUILD_CANCEL, Bytes(key.bytes, key.bytes + kIndexJobKeySize)), Reply(0));
  EXPECT_EQ(IndexJobCount, 0);

  // Wait mode returns once the queue is empty.
  Send(a, RQ_INDEX_BUILD, Cat({Le16(id), Le16(-(4 + 10)), Le16(0), Le16(0)}));
  // Wait mode is packed into the field number as -(field + 10): -14 is field 4 with waiting. A
  // negative number such as -5 yields no valid field and is refused below.
  EXPECT_TRUE(Await(a, 5).empty());
  ASSERT_EQ(IndexJobCount, 1);
  // The test plays the indexing process. Running it empties the queue, and that lets the waiting
  // request answer.
  ASSERT_EQ(IndexingProcessEntry(), 0);
  EXPECT_EQ(Await(a, 5), Reply(0));
  const int32_t index = FieldIndexNumber(kPeople, 4);
  ASSERT_GT(index, 0);
  // Deleting an index is queued as well: the reply comes at once and one job remains. That job is
  // the baseline for the check after the refused requests.
  EXPECT_EQ(Exchange(a, RQ_INDEX_DELETE, Le16(int16_t(index))), Reply(0));
  EXPECT_EQ(IndexJobCount, 1);

  const struct {
    int16_t code;
    Bytes body;
    int16_t status;
  } refused[] = {
      {RQ_INDEX_BUILD, Cat({Le16(int16_t(id + 100)), Le16(4), Le16(0), Le16(0)}), kBadTableNumber},
      {RQ_INDEX_BUILD, Cat({Le16(id), Le16(5), Le16(0), Le16(0)}), kStatusBadField},
      {RQ_INDEX_BUILD, Cat({Le16(id), Le16(-5), Le16(0), Le16(0)}), kStatusBadField},
      {RQ_INDEX_BUILD, Cat({Le16(id), Le16(4), Le16(0)}), kStatusBadBody},
      {RQ_INDEX_DELETE, Le16(int16_t(index + 7)), kIndexNotAccessible},
      {RQ_INDEX_DELETE, Le16(0), kIndexNotAccessible},
      {RQ_INDEX_DELETE, {1}, kStatusBadBody},
      {RQ_INDEX_BUILD_CANCEL, Bytes(39, 0), kStatusBadBody},
  };
  for (const auto& c : refused) EXPECT_EQ(Exchange(a, c.code, c.body), Reply(c.status)) << c.code;
  // Still the deletion's job alone, so no refused request queued or removed anything.
  EXPECT_EQ(IndexJobCount, 1);
}

TEST_F(EngineServiceRequestsTest, FieldNumbersAnswerEveryPairAndMarkOneNotFound) {
  const int32_t a = Connected(1);
  Str255 people, notes;
  TableName(kPeople, people);
  TableName(kNotes, notes);
  const std::string peopleName(reinterpret_cast<char*>(people + 1), people[0]);
  const std::string notesName(reinterpret_cast<char*>(notes + 1), notes[0]);
  // Builds the body: a 16-bit count, then a table name and a field name of 32 bytes each per pair.
  auto pairs = [](std::initializer_list<std::pair<std::string, std::string>> list) {
    Bytes body = Le16(int32_t(list.size()));
    for (const auto& [t, f] : list) body = Cat({body, Name32(t), Name32(f)});
    return body;
  };
  // The reply repeats the count, then a zero word, then table and field number per pair. "Ti@"
  // finds Title because @ stands for the rest of the name.
  EXPECT_EQ(Exchange(a, RQ_FIELD_NUMBERS, pairs({{peopleName, "Age"}, {notesName, "Ti@"}})),
            Reply(0, Cat({Le16(2), Le16(0), Le16(kPeople), Le16(4), Le16(kNotes), Le16(2)})));
  // With "@" as the table, the answer is Notes, the table that has a Title. A pair that fails
  // gives 0 and 0, even when its table exists, and the pairs found keep their numbers. The status
  // 55555 wraps to -9981 in 16 bits.
  EXPECT_EQ(Exchange(a, RQ_FIELD_NUMBERS, pairs({{"@", "Title"}, {peopleName, "Nope"}, {"Nobody", "Age"}})),
            Reply(int16_t(55555 - 65536),
                  Cat({Le16(3), Le16(0), Le16(kNotes), Le16(2), Le16(0), Le16(0), Le16(0), Le16(0)})));
  EXPECT_EQ(Exchange(a, RQ_FIELD_NUMBERS, Le16(0)), Reply(0, Cat({Le16(0), Le16(0)})));
  // The first body counts one pair but carries a single name; the second has a negative count.
  EXPECT_EQ(Exchange(a, RQ_FIELD_NUMBERS, Cat({Le16(1), Name32("x")})), Reply(kStatusBadBody));
  EXPECT_EQ(Exchange(a, RQ_FIELD_NUMBERS, Le16(-1)), Reply(kStatusBadBody));
}

// The figures of a numeric field, by the index over all records and by a
// scan over a smaller selection, against SQLite over the same rows; the
// record left out counts with the start value in its place.
TEST_F(EngineServiceRequestsTest, FieldStatisticsEqualSqliteByIndexAndByScan) {
  const int32_t a = Connected(1);
  const double salaries[] = {1200.5, -30.25, 880, 15000.75, 42};
  const int32_t ages[] = {41, 19, 67, 33, 25};
  // Record numbers must come out as 0 to 4, because they double as the id column on the SQLite
  // side.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(SaveNew(a, "P" + std::to_string(i), salaries[i], ages[i]), i);
  // Only Age gets an index; Salary is scanned in both rounds.
  IndexPeople(4);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE people(id INTEGER, salary REAL, age INTEGER)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  for (int i = 0; i < 5; ++i) {
    const std::string sql = "INSERT INTO people VALUES(" + std::to_string(i) + "," + std::to_string(salaries[i]) +
                            "," + std::to_string(ages[i]) + ")";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  }
  // The same figure from SQLite. "id < rows" mirrors the reduced selection, and the UNION adds the
  // start value as a row only when a record is left out. Sum of age with 5 rows, record 1 left out
  // and start 1000: 41 + 67 + 33 + 25 + 1000 = 1166, and the average is 1166 / 5 = 233.2.
  auto peer = [&](const char* function, const char* column, int32_t rows, int32_t leftOut, double start) {
    const std::string sql = std::string("SELECT ") + function + "(v) FROM (SELECT " + column +
                            " AS v FROM people WHERE id < " + std::to_string(rows) + " AND id <> " +
                            std::to_string(leftOut) + " UNION ALL SELECT " + std::to_string(start) +
                            " WHERE " + std::to_string(leftOut) + " >= 0)";
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const double v = sqlite3_column_double(statement, 0);
    sqlite3_finalize(statement);
    return v;
  };
  const struct {
    int16_t code;
    const char* function;
  } figures[] = {{RQ_FIELD_SUM, "SUM"}, {RQ_FIELD_AVERAGE, "AVG"}, {RQ_FIELD_MIN, "MIN"}, {RQ_FIELD_MAX, "MAX"}};
  for (const int32_t rows : {5, 4}) {  // 5: along Age's index; 4: a scan
    EXPECT_EQ(Exchange(a, RQ_SELECT_ALL, Le16(kPeople)), Reply(0, Le32(5)));
    if (rows < 5) {
      ASSERT_EQ(Exchange(a, RQ_SELECTION_REDUCE, Cat({Le32(rows), Le16(kPeople)})), Reply(0));
    }
    for (const auto& f : figures) {
      for (const auto& [field, column] : {std::pair<int16_t, const char*>{4, "age"}, {2, "salary"}}) {
        const double start = 1000;
        EXPECT_NEAR(RealOf(Exchange(a, f.code, Cat({Le16(field), Le16(kPeople), Real10(start), Le32(1)}))),
                    peer(f.function, column, rows, 1, start), 1e-9)
            << f.function << " of " << column << " over " << rows;
        // With -1 no record is left out and the start value must be ignored; 77 is sent so that
        // counting it would shift the sum.
        EXPECT_NEAR(RealOf(Exchange(a, f.code, Cat({Le16(field), Le16(kPeople), Real10(77), Le32(-1)}))),
                    peer(f.function, column, rows, -1, 0), 1e-9)
            << f.function << " of " << column << " over " << rows << ", nothing left out";
      }
    }
  }
  sqlite3_close(db);

  // An empty selection still answers with status 0: the minimum is 1e200 and the average 0.
  ASSERT_EQ(Exchange(a, RQ_SELECTION_REDUCE, Cat({Le32(0), Le16(kPeople)})), Reply(0));
  EXPECT_EQ(RealOf(Exchange(a, RQ_FIELD_MIN, Cat({Le16(4), Le16(kPeople), Real10(0), Le32(-1)}))), 1e200);
  EXPECT_EQ(RealOf(Exchange(a, RQ_FIELD_AVERAGE, Cat({Le16(2), Le16(kPeople), Real10(0), Le32(-1)}))), 0);
  // Refused in turn: the alpha field Name, a field past the fourth, a table past the second, and a
  // body without the left-out record.
  EXPECT_EQ(Exchange(a, RQ_FIELD_SUM, Cat({Le16(1), Le16(kPeople), Real10(0), Le32(-1)})), Reply(kFieldNotNumeric));
  EXPECT_EQ(Exchange(a, RQ_FIELD_SUM, Cat({Le16(5), Le16(kPeople), Real10(0), Le32(-1)})), Reply(kStatusBadField));
  EXPECT_EQ(Exchange(a, RQ_FIELD_SUM, Cat({Le16(1), Le16(3), Real10(0), Le32(-1)})), Reply(kBadTableNumber));
  EXPECT_EQ(Exchange(a, RQ_FIELD_SUM, Cat({Le16(4), Le16(kPeople), Real10(0)})), Reply(kStatusBadBody));
}

TEST_F(EngineServiceRequestsTest, SelectionsAlongAnIndexAndTheirListForm) {
  int16_t process = 0;
  const int32_t a = Connected(1, &process);
  const int32_t ages[] = {41, 19, 67, 33, 25};
  for (int i = 0; i < 5; ++i) ASSERT_EQ(SaveNew(a, "P" + std::to_string(i), 0, ages[i]), i);
  EXPECT_EQ(Exchange(a, RQ_SELECT_BY_INDEX_RANGE, Cat({Le32(2), Le16(kPeople), Le16(4)})),
            Reply(kIndexNotAccessible)) << "Age has no index yet";
  IndexPeople(4);
  // The youngest two and the oldest two, in record order.
  EXPECT_EQ(Exchange(a, RQ_SELECT_BY_INDEX_RANGE, Cat({Le32(2), Le16(kPeople), Le16(4)})), Reply(0));
  // Ages 19 and 25 belong to records 1 and 4.
  EXPECT_EQ(Selected(process, kPeople), (std::vector<int32_t>{1, 4}));
  // A negative table number takes the records from the index's upper end: 67 is record 2 and 41 is
  // record 0, listed by record number rather than by age.
  EXPECT_EQ(Exchange(a, RQ_SELECT_BY_INDEX_RANGE, Cat({Le32(2), Le16(-kPeople), Le16(4)})), Reply(0));
  EXPECT_EQ(Selected(process, kPeople), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(Exchange(a, RQ_SELECT_BY_INDEX_RANGE, Cat({Le32(2), Le16(3), Le16(4)})), Reply(kBadTableNumber));
  EXPECT_EQ(Exchange(a, RQ_SELECT_BY_INDEX_RANGE, Cat({Le32(2), Le16(kPeople), Le16(0)})), Reply(kStatusBadField));
  EXPECT_EQ(Exchange(a, RQ_SELECT_BY_INDEX_RANGE, Cat({Le32(2), Le16(kPeople)})), Reply(kStatusBadBody));

  // All records make a bitmap; 129 makes it the list of the same records.
  EXPECT_EQ(Exchange(a, RQ_SELECT_ALL, Le16(kPeople)), Reply(0, Le32(5)));
  // Asserted first, since the conversion proves nothing if the selection is already a list.
  ASSERT_TRUE(SelectionIsBitmap(process, kPeople));
  EXPECT_EQ(Exchange(a, RQ_SELECTION_AS_LIST, Le16(kPeople)), Reply(0));
  EXPECT_FALSE(SelectionIsBitmap(process, kPeople));
  EXPECT_EQ(Selected(process, kPeople), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Exchange(a, RQ_SELECTION_AS_LIST, Le16(kPeople)), Reply(0)) << "a list stays";
  EXPECT_EQ(Exchange(a, RQ_SELECTION_AS_LIST, Le16(0)), Reply(kBadTableNumber));
}

TEST_F(EngineServiceRequestsTest, RelatedRecordsParametersAndSegments) {
  int16_t process = 0;
  const int32_t a = Connected(1, &process);
  // Relates Notes' Title to People's Name, so a note belongs to the person whose name is its
  // title.
  Handle notes = TableDescriptorOf(kNotes);
  FieldSet16(notes, 2, kFieldRelatedTable, kPeople);
  FieldSet16(notes, 2, kFieldRelatedField, 1);
  ASSERT_EQ(SaveTableDefinitions(0), 0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(SaveNew(a, "P" + std::to_string(i), 0, i), i);
  // Notes 0 to 3 in this order; note 1 matches no person, and P1 has two notes.
  for (const char* title : {"P1", "nobody", "P2", "P1"}) {
    StoredRecordImage image{{StoredField::Longint(0), StoredField::Alpha(title)}};
    Bytes form;
    ASSERT_EQ(EncodeStoredRecord(image, &form), 0);
    ASSERT_EQ(StatusOf(Exchange(a, RQ_RECORD_SAVE, Cat({Le32(-1), Le16(kNotes), form}))), 0);
  }
  ASSERT_EQ(Exchange(a, RQ_SELECTION_REDUCE, Cat({Le32(0), Le16(kPeople)})), Reply(0));
  EXPECT_EQ(Exchange(a, RQ_SELECT_ALL, Le16(kPeople)), Reply(0, Le32(3)));
  ASSERT_EQ(Exchange(a, RQ_SELECTION_REDUCE, Cat({Le32(2), Le16(kPeople)})), Reply(0));
  // A network client reads no answer: the next request's answer comes next.
  Send(a, RQ_RELATE_MANY, Cat({Le16(0), Le16(2), Le16(kNotes)}));
  // If the relate request had answered, one of the two pings would read that reply and the two
  // would differ.
  EXPECT_EQ(Exchange(a, RQ_PING), Exchange(a, RQ_PING));
  // The People selection is P0 and P1. No note is titled P0, so both records come from P1; note 2
  // is left out because P2 was reduced away.
  EXPECT_EQ(Selected(process, kNotes), (std::vector<int32_t>{0, 3})) << "the notes of P0 and P1";
  // Unlike a successful relate, a refused one does answer.
  EXPECT_EQ(Exchange(a, RQ_RELATE_MANY, Cat({Le16(0), Le16(3), Le16(kNotes)})), Reply(kStatusBadField));
  EXPECT_EQ(Exchange(a, RQ_RELATE_MANY, Cat({Le16(0), Le16(1), Le16(9)})), Reply(kBadTableNumber));
  EXPECT_EQ(Exchange(a, RQ_RELATE_MANY, Le16(0)), Reply(kStatusBadBody));

  // Twelve bytes: a set-or-read byte, a padding byte, the selector, the value and a zero long. The
  // 11-byte body below is one short.
  const auto parameter = [](bool set, int16_t selector, int32_t value) {
    return Cat({{uint8_t(set), 0}, Le16(selector), Le32(value), Le32(0)});
  };
  EXPECT_EQ(Exchange(a, RQ_DATABASE_PARAMETER, parameter(true, 5, 12)), Reply(0, Le32(12)));
  EXPECT_EQ(Exchange(a, RQ_DATABASE_PARAMETER, parameter(false, 5, 0)), Reply(0, Le32(12)));
  EXPECT_EQ(Exchange(a, RQ_DATABASE_PARAMETER, parameter(false, 28, 0)), Reply(kStatusBadBody));
  EXPECT_EQ(Exchange(a, RQ_DATABASE_PARAMETER, Bytes(11, 0)), Reply(kStatusBadBody));
  EXPECT_EQ(Exchange(a, RQ_SEGMENT_FULL), Reply(0, {0}));
}

// A statistic reads the selected records without making them current: no
// load trigger fires for them, by a scan or along the index (the engine's
// statistics nesting counter, one for all processes, stays down, so no
// other process's trigger is silenced while the scan yields).
TEST_F(EngineServiceRequestsTest, FieldStatisticsFireNoLoadTriggers) {
  const int32_t a = Connected(1);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(SaveNew(a, "P" + std::to_string(i), 100 + i, 20 + i), i);
  IndexPeople(4);
  // Extends Host, so the running connection's process number and the yields keep working while
  // load triggers are counted.
  struct TriggerHost : Host {
    int loads = 0;
    int16_t RunTableTrigger(int16_t, int16_t kind) override {
      if (kind == kTriggerLoad) ++loads;
      return 0;
    }
  } counting;
  // Trigger flags sit in the descriptor itself, indexed by trigger kind minus one.
  uint8_t* triggers = reinterpret_cast<uint8_t*>(*TableDescriptorOf(kPeople)) + kDescTriggers;
  triggers[kTriggerLoad - 1] = 1;
  InstallEngineHost(&counting);
  EXPECT_EQ(Exchange(a, RQ_SELECT_ALL, Le16(kPeople)), Reply(0, Le32(4)));
  // 20 + 21 + 22 + 23 = 86, along the index since every record is selected.
  EXPECT_EQ(RealOf(Exchange(a, RQ_FIELD_SUM, Cat({Le16(4), Le16(kPeople), Real10(0), Le32(-1)}))), 86);
  ASSERT_EQ(Exchange(a, RQ_SELECTION_REDUCE, Cat({Le32(3), Le16(kPeople)})), Reply(0));
  // Records 0 to 2 have salaries 100 to 102; three of four records on an unindexed field force a
  // scan.
  EXPECT_EQ(RealOf(Exchange(a, RQ_FIELD_MAX, Cat({Le16(2), Le16(kPeople), Real10(0), Le32(-1)}))), 102);
  EXPECT_EQ(counting.loads, 0);
  // The control: loading a record does reach the counter, so the zero above is not due to a
  // trigger that was never active.
  EXPECT_EQ(StatusOf(Exchange(a, RQ_RECORD_LOAD, Cat({Le32(0), Le16(kPeople)}))), 0);
  EXPECT_EQ(counting.loads, 1) << "the client's own load fires it";
  // Must happen before counting goes out of scope, as the engine holds a pointer to it.
  InstallEngineHost(&host_);
  triggers[kTriggerLoad - 1] = 0;
}

// Inside a client's transaction its new records count, and the index, which
// does not hold them yet, does not answer for a selection of every record.
TEST_F(EngineServiceRequestsTest, FieldStatisticsCountTheTransactionsNewRecords) {
  const int32_t a = Connected(1);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(SaveNew(a, "P" + std::to_string(i), 100 + i, 20 + i), i);
  IndexPeople(4);
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_START, Le16(1)), Reply(0));
  // A record saved inside a transaction gets a provisional number, from kFirstTransactionRecord
  // up.
  EXPECT_GE(SaveNew(a, "New", 500, 14), kFirstTransactionRecord);
  EXPECT_EQ(Exchange(a, RQ_SELECT_ALL, Le16(kPeople)), Reply(0, Le32(5)));
  // Ages: 86 + 14 = 100, average 100 / 5 = 20, minimum 14. Salaries: 406 + 500 = 906. The index
  // alone would give 86 and 20 for the age sum and minimum.
  const struct {
    int16_t code, field;
    double expected;
  } figures[] = {{RQ_FIELD_SUM, 4, 100}, {RQ_FIELD_AVERAGE, 4, 20}, {RQ_FIELD_MIN, 4, 14},
                 {RQ_FIELD_SUM, 2, 906}, {RQ_FIELD_MAX, 2, 500}};
  for (const auto& f : figures)
    EXPECT_EQ(RealOf(Exchange(a, f.code, Cat({Le16(f.field), Le16(kPeople), Real10(0), Le32(-1)}))), f.expected)
        << f.code << " of field " << f.field;
  // Cancelling drops the new record, so the count and the sum return to their earlier values.
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_CANCEL, {}), Reply(0));
  EXPECT_EQ(Exchange(a, RQ_SELECT_ALL, Le16(kPeople)), Reply(0, Le32(4)));
  EXPECT_EQ(RealOf(Exchange(a, RQ_FIELD_SUM, Cat({Le16(4), Le16(kPeople), Real10(0), Le32(-1)}))), 86);
}

TEST_F(EngineServiceRequestsTest, ARequestHeldAtAnotherTransactionsGateAnswersBusyAfterTheLimit) {
  const int32_t a = Connected(1);
  const int32_t b = Connected(2);
  transactionGateTicks = 120;
  // Started with 1, the transaction holds up other connections, even a ping; the next test starts
  // with 0, where two connections can be in transactions together.
  EXPECT_EQ(Exchange(a, RQ_TRANSACTION_START, Le16(1)), Reply(0));
  Send(b, RQ_PING, {});
  EXPECT_TRUE(Await(b, 60).empty()) << "held while within the limit";
  // The same ping is still pending: 60 passes stay inside the 120 ticks, and the 200 more go past
  // them.
  EXPECT_EQ(Await(b, 200), Reply(kStatusTransactionBusy));
  // Once the transaction ends, b is served again.
  EXPECT_EQ(StatusOf(Exchange(a, RQ_TRANSACTION_VALIDATE)), 0);
  EXPECT_EQ(StatusOf(Exchange(b, RQ_PING)), 0);
}

// A log-file switch waits for no transaction to be open: new transactions
// wait for it to end, at most the gate's limit. One already inside a
// transaction is not held, or the switch and the request would wait for
// each other.
TEST_F(EngineServiceRequestsTest, ATransactionStartsAfterALogFileSwitch) {
  int16_t pa = 0;
  const int32_t a = Connected(1, &pa);
  const int32_t b = Connected(2);
  // Static so that the lambda can read it without a capture.
  static bool backupSwitching = false;
  services_.logFileSwitching = [] { return backupSwitching; };
  InstallLoginServices(&services_);
  EXPECT_EQ(Exchange(b, RQ_TRANSACTION_START, Le16(0)), Reply(0));
  // A switch is signalled in two ways, by the global and by the login service's callback, and
  // either must hold a new transaction.
  for (const bool administration : {true, false}) {
    const char* who = administration ? "the administration's new log" : "a log backup";
    if (administration) logFileSwitchHeld = 1;
    else backupSwitching = true;
    Send(a, RQ_TRANSACTION_START, Le16(0));
    EXPECT_TRUE(Await(a, 60).empty()) << who << ": held while the switch runs";
    EXPECT_EQ(Exchange(b, RQ_TRANSACTION_START, Le16(0)), Reply(0)) << who << ": inside one already";
    logFileSwitchHeld = 0;
    backupSwitching = false;
    EXPECT_EQ(Await(a, 5), Reply(0)) << who;
    // Ends a's transaction; left open, a would count as already inside one and not be held in the
    // second round.
    EXPECT_EQ(StatusOf(Exchange(a, RQ_TRANSACTION_VALIDATE)), 0) << who;
  }

  transactionGateTicks = 120;
  logFileSwitchHeld = 1;
  Send(a, RQ_TRANSACTION_START, Le16(0));
  EXPECT_EQ(Await(a, 200), Reply(kStatusTransactionBusy)) << "a switch past the limit";
  logFileSwitchHeld = 0;
  // InTransaction answers for the current process context, so a's must be switched in for the
  // question.
  ProcessContext* saved = SwitchProcessContext(LiveProcessContext(pa));
  EXPECT_FALSE(InTransaction()) << "none was started";
  SwitchProcessContext(saved);
  EXPECT_EQ(StatusOf(Exchange(b, RQ_TRANSACTION_VALIDATE)), 0);
}

}  // namespace
