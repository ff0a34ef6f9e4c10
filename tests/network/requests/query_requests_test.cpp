#include "network/requests/query_requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "foundation/memory/mem_stream.h"
#include "foundation/memory/value_stream.h"
#include "framework/root/vmem_pool.h"
#include "platform/mem/handles.h"
#include "network/requests/selection_requests.h"
#include "people_fixture.h"
#include "shell/progress/progress.h"

namespace {

// What a client reads for a request served with progress.
struct ProgressRun {
  Bytes reply;                // the reply: header and data
  std::vector<Bytes> records;  // the 6-byte records, the end record last
  Bytes after;                // raw bytes after the end record
};

class QueryRequestsTest : public PeopleRequestsTest {
 protected:
  // The engine's long loops report to the connection's progress and take
  // its stop, as the shell's host makes them.
  struct ProgressHost : Host {
    void Progress(int32_t done, int32_t total) override {
      if (total > 0) ProgressUpdate(done, total, 0);
    }
    bool StopRequested() override { return std::exchange(progressStopRequested, uint8_t(0)) != 0; }
  };

  void SetUp() override {
    PeopleRequestsTest::SetUp();
    InstallEngineHost(&progressHost_);
    gMemPool = &pool_;
  }
  void TearDown() override {
    PeopleRequestsTest::TearDown();
    gMemPool = nullptr;
  }

  static Bytes Line(int16_t field, int16_t table, uint8_t comparator, int32_t age = 0, uint8_t logic = 0) {
    Bytes line(kQueryLineSize, 0);
    SearchKey key{};
    key.bytes[0] = kFieldLongint;
    std::memcpy(key.bytes + 2, &age, 4);
    WriteQueryLine(line.data(), QueryLineFields{field, table, comparator, kFieldLongint, logic}, key);
    return line;
  }
  static Bytes Lines(int16_t count, int16_t table, std::initializer_list<Bytes> lines) {
    Bytes body = Cat({Le16(count), Le16(table)});
    for (const Bytes& l : lines) body.insert(body.end(), l.begin(), l.end());
    return body;
  }

  // Sends a request and plays the client's side of the progress: each
  // record is answered from `answers` (0 when they run out).
  ProgressRun Run(int16_t code, const Bytes& body, std::deque<int16_t> answers = {}, size_t trailing = 0) {
    Bytes wire(kRequestHeaderSize);
    EncodeRequestHeader({code, int32_t(body.size())}, wire.data());
    wire.insert(wire.end(), body.begin(), body.end());
    LoopbackSend(c_, wire.data(), int32_t(wire.size()));
    ProgressRun run;
    Bytes in;
    bool ended = false;
    for (int round = 0; round < 200 && !(ended && in.size() >= trailing); ++round) {
      Passes();
      const Bytes got = LoopbackReceive(c_);
      in.insert(in.end(), got.begin(), got.end());
      if (run.reply.empty() && in.size() >= size_t(kReplyHeaderSize)) {
        const int32_t length = int32_t(LoadLE32(in.data() + 2));
        const size_t size = size_t(kReplyHeaderSize) + size_t(length > 0 ? length : 0);
        if (in.size() < size) continue;
        run.reply.assign(in.begin(), in.begin() + long(size));
        in.erase(in.begin(), in.begin() + long(size));
        // A plain reply ends the progress at once; 4 bytes start the records.
        ended = length != 4 || StatusOf(run.reply) != 0;
      }
      while (!run.reply.empty() && !ended && in.size() >= 6) {
        run.records.emplace_back(in.begin(), in.begin() + 6);
        in.erase(in.begin(), in.begin() + 6);
        ended = int32_t(LoadLE32(run.records.back().data() + 2)) == -1;
        const int16_t answer = answers.empty() ? 0 : answers.front();
        if (!answers.empty()) answers.pop_front();
        const Bytes a = Le16(answer);
        LoopbackSend(c_, a.data(), 2);
      }
    }
    run.after = in;
    return run;
  }

  // The same lines run by the engine itself, as the connection's process.
  std::vector<int32_t> EngineQuery(const Bytes& lines, int16_t count) {
    return AsProcess(process_, [&] {
      EXPECT_EQ(RunQueryLines(kPeople, lines.data(), nullptr, count, false), 0);
      std::vector<int32_t> out;
      for (int32_t i = 0; i < CurrentTableState(kPeople)->recordCount; ++i)
        out.push_back(GetSelectedRecord(i, kPeople));
      return out;
    });
  }

  // Ages of a range of positions, read through request 91.
  std::vector<int32_t> Ages(int32_t first, int32_t last) {
    const Bytes request =
        Cat({Le32(first), Le32(last), Le16(0), Le16(1), Le16(kPeople), Le16(kAge), Le16(12), Le16(0)});
    const Bytes reply = Exchange(c_, RQ_SELECTION_VALUES, request);
    EXPECT_EQ(StatusOf(reply), 0);
    const Bytes data = DataOf(reply);
    Handle h = AllocHandle(int32_t(data.size()));
    if (!data.empty()) std::memcpy(*h, data.data(), data.size());
    MemStream in;
    MemStreamOpenOnHandleWithLength(&in, 0, h, int32_t(data.size()));
    TaggedValue array{};
    std::vector<int32_t> ages;
    if (MemStreamReadValue(&in, &array) == 0 && array.tag == kTagLongintArray) {
      const uint8_t* elements = reinterpret_cast<const uint8_t*>(*ValueArrayElements(&array));
      for (int32_t i = 1; i <= ValueArrayCount(&array); ++i) ages.push_back(int32_t(LoadLE32(elements + i * 4)));
    }
    ClearValue(&array);
    FreeHandle(h);
    return ages;
  }
  // A longint array of the values (element 0 empty) as a value stream.
  static Bytes AgesStream(std::initializer_list<int32_t> values) {
    TaggedValue array{};
    array.tag = kTagLongintArray;
    SetValueArrayCount(&array, int32_t(values.size()));
    Handle elements = AllocZeroedHandle(int32_t(values.size() + 1) * 4);
    int32_t i = 1;
    for (int32_t v : values) StoreLE32(reinterpret_cast<uint8_t*>(*elements) + 4 * i++, uint32_t(v));
    SetValueArrayElements(&array, elements);
    MemStream out;
    MemStreamOpen(&out, 0, 1);
    EXPECT_EQ(MemStreamWriteValue(&out, &array), 0);
    const uint8_t* bytes = MemStreamLock(&out);
    Bytes stream(bytes, bytes + MemStreamLength(&out));
    MemStreamDispose(&out);
    ClearValue(&array);
    return stream;
  }

  static Bytes Answer(int32_t found, int32_t slots) { return Cat({Le32(found), Le32(slots)}); }

  ProgressHost progressHost_;
  VMemPool pool_;
};

TEST_F(QueryRequestsTest, AQueryByAClientSelectsWhatTheEngineSelects) {
  AddPeople(40);
  const Bytes lines = Cat({Line(kAge, 0, kCompareEqual, 3), Line(kAge, kPeople, kCompareEqual, 4, kLogicOr)});
  const ProgressRun run = Run(RQ_QUERY_ITEMS, Lines(2, kPeople, {lines}), {}, kQueryAnswerSize);
  // Too short to report: the plain reply, then the answer raw.
  EXPECT_EQ(run.reply, Reply(0));
  std::vector<int32_t> expected;
  for (int32_t i = 0; i < 40; ++i)
    if (AgeOf(i) == 3 || AgeOf(i) == 4) expected.push_back(i);
  EXPECT_EQ(run.after, Answer(int32_t(expected.size()), 40));
  EXPECT_EQ(Selection(), expected);
  EXPECT_EQ(EngineQuery(lines, 2), expected);
}

TEST_F(QueryRequestsTest, AnApiClientGetsPlainReplies) {
  AddPeople(3000);
  LiveProcessContext(process_)->request.apiClient = 1;
  // Long enough to report, yet no progress records: the answer is the reply.
  EXPECT_EQ(Exchange(c_, RQ_QUERY_ITEMS, Lines(1, kPeople, {Line(kAge, 0, kCompareEqual, 3)})),
            Reply(0, Answer(300, 3000)));
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_SORT, Lines(1, kPeople, {Line(kName, 0, 1)})), Reply(0));
  // Its value requests take the API client's form (here: table 0).
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_VALUES, Bytes(20, 0)), Reply(kStatusTableNotValid));
}

TEST_F(QueryRequestsTest, AQueryInTheSelectionFindsOnlySelectedRecords) {
  AddPeople(40);
  ASSERT_EQ(Exchange(c_, RQ_SELECTION_FROM_BITMAP, Cat({Bytes{0xFF, 0xFF, 0, 0, 0, 0, 0}, Le16(kPeople), Le32(40)})),
            Reply(0));  // records 0..15
  const ProgressRun run = Run(RQ_QUERY_ITEMS_IN_SELECTION, Lines(1, kPeople, {Line(kAge, 0, kCompareEqual, 3)}),
                              {}, kQueryAnswerSize);
  EXPECT_EQ(run.after, Answer(1, 40));
  EXPECT_EQ(Selection(), (std::vector<int32_t>{9}));
}

TEST_F(QueryRequestsTest, AQueryWithoutLinesRunsNothingAndAnswersTheSelection) {
  AddPeople(5);
  const ProgressRun run = Run(RQ_QUERY_ITEMS, Lines(0, kPeople, {}), {}, kQueryAnswerSize);
  EXPECT_EQ(run.reply, Reply(0));
  EXPECT_EQ(run.after, Answer(0, 5));
}

TEST_F(QueryRequestsTest, LinesAreCheckedBeforeAnythingRuns) {
  AddPeople(5);
  struct Case {
    Bytes body;
    int16_t status;
  } cases[] = {
      {Lines(1, 3, {Line(kAge, 0, kCompareEqual)}), kStatusTableNotValid},
      {Lines(1, kPeople, {Line(kAge, 5, kCompareEqual)}), kStatusTableNotValid},
      {Lines(1, kPeople, {Line(0, 0, kCompareEqual)}), kStatusFieldNotValid},
      {Lines(1, kPeople, {Line(5, 0, kCompareEqual)}), kStatusFieldNotValid},
      {Lines(1, kPeople, {Line(-1, 0, kCompareEqual)}), kStatusFieldNotValid},  // no path entries
      {Lines(2, kPeople, {Line(kAge, 0, kCompareEqual)}), kStatusBadBody},     // one line short
      {Lines(-1, kPeople, {Line(kAge, 0, kCompareEqual), Bytes(5, 0)}), kStatusBadBody},
      {Bytes{1, 0}, kStatusBadBody},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Exchange(c_, RQ_QUERY_ITEMS, c.body), Reply(c.status));
    EXPECT_EQ(Exchange(c_, RQ_SELECTION_SORT, c.body), Reply(c.status));
  }
}

TEST_F(QueryRequestsTest, ASortOrdersByEachLevelAndComparatorFiveIsDescending) {
  AddPeople(60);
  ASSERT_EQ(Run(RQ_QUERY_ITEMS, Lines(1, kPeople, {Line(kAge, 0, kCompareEqual, 3)}), {}, kQueryAnswerSize)
                .after.size(),
            size_t(kQueryAnswerSize));
  const ProgressRun run = Run(RQ_SELECTION_SORT,
                              Lines(2, kPeople, {Line(kName, 0, kDescendingComparator), Line(kAge, 0, 1)}));
  EXPECT_EQ(run.reply, Reply(0));
  std::vector<int32_t> expected;
  for (int32_t i = 0; i < 60; ++i)
    if (AgeOf(i) == 3) expected.push_back(i);
  std::stable_sort(expected.begin(), expected.end(), [](int32_t a, int32_t b) { return NameOf(a) > NameOf(b); });
  EXPECT_EQ(Selection(), expected);
}

TEST_F(QueryRequestsTest, ASortThatFailsSaysSoAndKeepsTheSelection) {
  AddPeople(6);
  Run(RQ_QUERY_ITEMS, Lines(1, kPeople, {Line(kAge, 0, kCompareGreaterOrEqual, 0)}), {}, kQueryAnswerSize);
  const std::vector<int32_t> before = Selection();
  ASSERT_EQ(before.size(), 6u);
  // People has no relation to Notes: no path to the criterion's table.
  const ProgressRun run = Run(RQ_SELECTION_SORT, Lines(1, kPeople, {Line(1, kNotes, 1)}));
  EXPECT_NE(StatusOf(run.reply), 0);
  EXPECT_EQ(DataOf(run.reply), Bytes{});
  EXPECT_EQ(Selection(), before);
  // More levels than a sort takes: refused before the sort order changes.
  Bytes levels = Cat({Le16(kMaxSortCriteria + 1), Le16(kPeople)});
  for (int16_t i = 0; i <= kMaxSortCriteria; ++i) levels = Cat({levels, Line(kAge, 0, 1)});
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_SORT, levels), Reply(kStatusBadBody));
}

TEST_F(QueryRequestsTest, ALongSortReportsTheMaximumRecordsAndTheEndRecord) {
  AddPeople(3000);
  const ProgressRun query = Run(RQ_QUERY_ITEMS, Lines(1, kPeople, {Line(kAge, 0, kCompareGreaterOrEqual, 0)}),
                                {}, kQueryAnswerSize);
  // The scan reported at 1024 and 2048 of 3000 slots.
  EXPECT_EQ(query.reply, Reply(0, Le32(3000)));
  ASSERT_EQ(query.records.size(), 2u);
  EXPECT_EQ(query.records[0], Cat({Le16(0), Le32(2048)}));
  EXPECT_EQ(query.records[1], Cat({Le16(0), Le32(-1)}));
  EXPECT_EQ(query.after, Answer(3000, 3000));

  // The client asks to stop at the first record: the sort stops there, the
  // end record carries the stop and the selection keeps its order.
  const std::vector<int32_t> before = Selection();
  const ProgressRun sort = Run(RQ_SELECTION_SORT, Lines(1, kPeople, {Line(kAge, 0, kDescendingComparator)}), {-1});
  EXPECT_EQ(sort.reply, Reply(0, Le32(3000)));
  ASSERT_EQ(sort.records.size(), 2u);
  EXPECT_EQ(sort.records[0], Cat({Le16(0), Le32(2048)}));
  EXPECT_EQ(sort.records[1], Cat({Le16(kQueryStopped), Le32(-1)}));
  EXPECT_TRUE(sort.after.empty());
  EXPECT_EQ(Selection(), before);
  // The connection goes on serving.
  EXPECT_EQ(Exchange(c_, RQ_PING), Reply(0, Bytes{1}));
}

// A query that the client stops keeps the selection it had; its end record
// carries the stop and the 8-byte answer still follows.
TEST_F(QueryRequestsTest, AClientThatStopsAQueryKeepsTheSelection) {
  AddPeople(3000);
  const Bytes threes = Lines(1, kPeople, {Line(kAge, 0, kCompareEqual, 3)});
  const Bytes everyone = Lines(1, kPeople, {Line(kAge, 0, kCompareGreaterOrEqual, 0)});
  ASSERT_EQ(Run(RQ_QUERY_ITEMS, threes, {}, kQueryAnswerSize).after, Answer(300, 3000));
  const std::vector<int32_t> before = Selection();
  // -1 to the first progress record, and again to the end record.
  const ProgressRun stopped = Run(RQ_QUERY_ITEMS, everyone, {-1, -1}, kQueryAnswerSize);
  EXPECT_EQ(stopped.reply, Reply(0, Le32(3000)));
  ASSERT_EQ(stopped.records.size(), 2u);
  EXPECT_EQ(stopped.records[0], Cat({Le16(0), Le32(2048)}));
  EXPECT_EQ(stopped.records[1], Cat({Le16(kQueryStopped), Le32(-1)}));
  EXPECT_EQ(stopped.after, Answer(300, 3000));
  EXPECT_EQ(Selection(), before);
  // The answer to the end record does not stop the next query.
  EXPECT_EQ(Run(RQ_QUERY_ITEMS, everyone, {}, kQueryAnswerSize).after, Answer(3000, 3000));
}

TEST_F(QueryRequestsTest, ArraysGoBetweenTheSelectionAndAValueStream) {
  AddPeople(4);
  ASSERT_EQ(Exchange(c_, RQ_SELECTION_FROM_BITMAP, Cat({Bytes{0x0F, 0, 0}, Le16(kPeople), Le32(4)})), Reply(0));
  // A body of 12 bytes does nothing.
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_VALUES, Bytes(12, 0)), Reply(0));
  EXPECT_EQ(Ages(1, 2), (std::vector<int32_t>{AgeOf(1), AgeOf(2)}));

  // Two ages written into the first two records of the selection.
  const Bytes stream = AgesStream({100, 200});
  const Bytes values = Cat({Le16(1), Le16(0), Le16(0), Le16(kPeople), Le16(kAge), stream});
  EXPECT_EQ(Exchange(c_, RQ_VALUES_TO_RECORDS, values), Reply(0));
  EXPECT_EQ(Ages(0, 3), (std::vector<int32_t>{100, 200, AgeOf(2), AgeOf(3)}));

  // Bad pairs, short bodies and a broken stream change nothing.
  const Bytes other = AgesStream({7, 7});
  EXPECT_EQ(Exchange(c_, RQ_VALUES_TO_RECORDS, Cat({Le16(1), Le16(0), Le16(0), Le16(kPeople), Le16(9), other})),
            Reply(kStatusFieldNotValid));
  EXPECT_EQ(Exchange(c_, RQ_VALUES_TO_RECORDS, Cat({Le16(3), Le16(0), Le16(0), Le16(kPeople), Le16(kAge)})),
            Reply(kStatusBadBody));
  EXPECT_NE(StatusOf(Exchange(c_, RQ_VALUES_TO_RECORDS,
                              Cat({Le16(1), Le16(0), Le16(0), Le16(kPeople), Le16(kAge), Bytes{3}}))),
            0);
  progressHost_.backup = true;
  EXPECT_EQ(Exchange(c_, RQ_VALUES_TO_RECORDS, Cat({Le16(1), Le16(0), Le16(0), Le16(kPeople), Le16(kAge), other})),
            Reply(kStatusBackupOutsideTransaction));
  progressHost_.backup = false;
  EXPECT_EQ(Ages(0, 3), (std::vector<int32_t>{100, 200, AgeOf(2), AgeOf(3)}));
}

TEST_F(QueryRequestsTest, RowsBeyondTheSelectionBecomeNewRecordsAppendedToIt) {
  AddPeople(4);
  ASSERT_EQ(Exchange(c_, RQ_SELECTION_FROM_BITMAP, Cat({Bytes{0x06, 0, 0}, Le16(kPeople), Le32(4)})), Reply(0));
  const std::vector<int32_t> before = Selection();
  ASSERT_EQ(before, (std::vector<int32_t>{1, 2}));
  // Four values for a selection of two, with the create flag: two new records.
  const Bytes values = Cat({Le16(1), Le16(0), Le16(1), Le16(kPeople), Le16(kAge), AgesStream({10, 20, 30, 40})});
  // Each record written yields once: the reply comes after a few more passes.
  Bytes reply = Exchange(c_, RQ_VALUES_TO_RECORDS, values);
  for (int i = 0; i < 10 && reply.empty(); ++i) {
    Passes();
    reply = LoopbackReceive(c_);
  }
  EXPECT_EQ(reply, Reply(0));
  const std::vector<int32_t> after = Selection();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(std::vector<int32_t>(after.begin(), after.begin() + 2), before);
  EXPECT_GE(after[2], 4);
  EXPECT_GT(after[3], after[2]);
  EXPECT_EQ(Ages(0, 3), (std::vector<int32_t>{10, 20, 30, 40}));
}

}  // namespace
