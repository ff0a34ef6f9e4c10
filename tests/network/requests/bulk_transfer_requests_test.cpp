/*
 * Sends the requests that move many values at once (distinct index keys, range bitmaps, columns
 * read out, rows written back) and compares replies byte for byte. A test first saves records into
 * kPeople, whose fields 1 to 4 are Name, Salary, Notes and Age, then builds an index or sets the
 * selection, and then sends the request under test. Selections belong to the client's process, so
 * two clients can hold different ones over the same records. Distinct-key replies also depend on
 * the client: a network client gets raw data, an API client a reply header first. The second
 * fixture reuses all this and adds access groups.
 */
#include "network/requests/bulk_transfer_requests.h"

#include <string>
#include <vector>

#include "database_fixture.h"
#include "engine/engine.h"
#include "foundation/memory/mem_stream.h"
#include "foundation/memory/value_stream.h"
#include "foundation/text/extended80.h"
#include "framework/root/vmem_pool.h"
#include "language/values/array_value.h"
#include "network/requests/record_requests.h"
#include "shell/progress/progress.h"

namespace {

class BulkTransferRequestsTest : public DatabaseRequestsTest {
 protected:
  // One test ends with the backup flag still on, so it is cleared before the base class takes the
  // database down.
  void TearDown() override {
    host_.backup = false;
    DatabaseRequestsTest::TearDown();
  }
  // Saves a record through the client's own request and returns the number the server gave it;
  // record number -1 in the body asks for a new one. A reply of any other size than header plus
  // four bytes yields -1, so callers compare the result with the number they expect. Notes is
  // always "t" and the name: "Cy" is stored with "tCy".
  static int32_t SaveNew(int32_t c, const std::string& name, double salary, int32_t age) {
    StoredRecordImage image{{StoredField::Alpha(name), StoredField::Real(salary), StoredField::Bytes(kFieldText, "t" + name),
                             StoredField::Longint(age)}};
    Bytes form;
    EXPECT_EQ(EncodeStoredRecord(image, &form), 0);
    const Bytes reply = Exchange(c, RQ_RECORD_SAVE, Cat({Le32(-1), Le16(kPeople), form}));
    EXPECT_EQ(StatusOf(reply), 0);
    return reply.size() == size_t(kReplyHeaderSize + 4) ? int32_t(LoadLE32(reply.data() + kReplyHeaderSize)) : -1;
  }
  // A logged-in API client.
  static int32_t ApiConnected(int32_t key, int16_t* process) {
    const int32_t c = Client(key, process);
    LogIn(c, LoginBody("anyone", "", true));
    EXPECT_EQ(LiveProcessContext(*process)->request.apiClient, 1);
    return c;
  }
  // Gives an existing field an index inside the test: flag the field, save the definitions, queue
  // the build, then run the indexing entry directly instead of waiting for a process. The final
  // check matters because the distinct-key requests refuse a field without an index number.
  static void IndexPeople(int16_t field) {
    Handle d = TableDescriptorOf(kPeople);
    FieldSet16(d, field, kFieldFlags, int16_t(kFieldIndexed));
    ASSERT_EQ(SaveTableDefinitions(0), 0);
    ASSERT_EQ(0, QueueIndexBuild(d, field));
    ASSERT_EQ(IndexingProcessEntry(), 0);
    ASSERT_GT(FieldIndexNumber(kPeople, field), 0);
  }
  // Reads the selection straight from the process's state, not through a request. The table state
  // is that of the current process, so the context is switched to the client's and put back before
  // returning.
  static std::vector<int32_t> Selected(int16_t process, int16_t table) {
    ProcessContext* saved = SwitchProcessContext(LiveProcessContext(process));
    std::vector<int32_t> records;
    for (int32_t p = 0, n = CurrentTableState(table)->recordCount; p < n; ++p)
      records.push_back(GetSelectedRecord(p, table));
    SwitchProcessContext(saved);
    return records;
  }
  // Selects the records (as a list) through request 131.
  static void Select(int32_t c, std::initializer_list<int32_t> records) {
    // Reducing to zero records empties the selection first. The additions then fix its order, so
    // {2, 0, 1} puts record 2 at position 0; several tests rely on this.
    ASSERT_EQ(Exchange(c, RQ_SELECTION_REDUCE, Cat({Le32(0), Le16(kPeople)})), Reply(0));
    for (int32_t r : records) ASSERT_EQ(Exchange(c, RQ_SELECTION_ADD_RECORD, Cat({Le32(r), Le16(kPeople)})), Reply(0));
  }
  // The layout of a distinct-keys answer: texts with a length byte each, and their count after
  // them, not before. {"Bo"} gives 2, 'B', 'o', then 1 in four bytes; an empty list is just a
  // four-byte zero. The length byte limits a text to 255 characters.
  static Bytes Texts(std::initializer_list<std::string> texts) {
    Bytes out;
    for (const std::string& t : texts) {
      out.push_back(uint8_t(t.size()));
      out.insert(out.end(), t.begin(), t.end());
    }
    return Cat({out, Le32(int32_t(texts.size()))});
  }
  // What a network client reads when the request succeeds: a four-byte length, then that many
  // bytes.
  static Bytes Streamed(const Bytes& data) { return Cat({Le32(int32_t(data.size())), data}); }
  // A real as it travels in these requests: the ten bytes of an 80-bit extended number, not an
  // eight-byte double.
  static Bytes Real10(double v) {
    Extended80 x;
    DoubleToExtended80(&v, &x);
    return Bytes(x.bytes, x.bytes + 10);
  }
  static Bytes Pascal(const std::string& s) {
    Bytes b{uint8_t(s.size())};
    b.insert(b.end(), s.begin(), s.end());
    return b;
  }
  static Bytes Short(const std::string& s) {  // a 16-bit length and the characters
    Bytes b = Le16(int32_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return b;
  }
  // Decodes the record as the database holds it, so that a write is checked against storage and
  // not against what another request answers.
  static StoredRecordImage Stored(int32_t record) {
    Bytes form;
    EXPECT_EQ(LoadStoredForm(kPeople, record, &form), 0);
    StoredRecordImage image;
    EXPECT_EQ(DecodeStoredRecord(form.data(), int32_t(form.size()), &image), 0);
    return image;
  }
};

TEST_F(BulkTransferRequestsTest, DistinctKeysOfTheSelectionGoOutAsTextsInIndexOrder) {
  int16_t process = 0, api = 0;
  const int32_t c = Connected(1, &process);
  const int32_t a = ApiConnected(2, &api);
  const char* names[] = {"Cy", "ada", "Bo", "Ada", "Zed"};
  const int32_t ages[] = {30, 5, 30, 120, 7};
  for (int i = 0; i < 5; ++i) ASSERT_EQ(SaveNew(c, names[i], 0, ages[i]), i);
  // The indexes are built after the records are saved, so the build itself has to pick up the
  // existing keys.
  IndexPeople(1);
  IndexPeople(4);
  Select(c, {0, 1, 2, 3});  // Zed left out
  const Bytes byName = Texts({"Ada", "Bo", "Cy"});  // "ada" is the same key as "Ada"
  // A negative table number means that a field number follows; the positive form below passes an
  // index number and the field's kind.
  EXPECT_EQ(Exchange(c, RQ_DISTINCT_VALUES_TEXT, Cat({Le16(-kPeople), Le16(1)})), Streamed(byName))
      << "a network client reads the length, then the data: no header";
  const int32_t ageIndex = FieldIndexNumber(kPeople, 4);
  // The keys come in number order although they are sent as texts: sorted as text, "120" would
  // stand before "30" and "5". The two records aged 30 give one key. The kind byte has to agree
  // with the index, as the kFieldAlpha refusal below shows.
  EXPECT_EQ(Exchange(c, RQ_DISTINCT_VALUES_TEXT, Cat({Le16(kPeople), Le16(int16_t(ageIndex)), {kFieldLongint}})),
            Streamed(Texts({"5", "30", "120"})));
  // The second client selects only Zed while the first still has its four records, so the walk
  // must use the selection of the process that asks.
  Select(a, {4});
  EXPECT_EQ(Exchange(a, RQ_DISTINCT_VALUES_TEXT, Cat({Le16(-kPeople), Le16(1)})), Reply(0, Texts({"Zed"})));
  // An empty selection is no error: the status is 0 and the answer holds only a count of zero.
  Select(a, {});
  EXPECT_EQ(Exchange(a, RQ_DISTINCT_VALUES_TEXT, Cat({Le16(-kPeople), Le16(1)})), Reply(0, Le32(0)));

  // Refusals: a network client reads the 4 bytes of the negative code.
  const struct {
    Bytes body;
    // Codes above 32767 do not fit a signed 16-bit status, so they are written as their negative
    // twin: 55566 - 65536 = -9970.
    int16_t status;
  } refused[] = {
      {Cat({Le16(-kPeople), Le16(2)}), int16_t(55566 - 65536)},  // Salary has no index
      {Cat({Le16(-kPeople), Le16(5)}), kStatusBadField},
      {Cat({Le16(-3), Le16(1)}), kBadTableNumber},
      {Cat({Le16(kPeople), Le16(int16_t(ageIndex)), {kFieldAlpha}}), int16_t(55566 - 65536)},
      {Cat({Le16(kPeople), Le16(int16_t(ageIndex + 9)), {kFieldLongint}}), int16_t(55566 - 65536)},
      {Cat({Le16(kPeople), Le16(int16_t(ageIndex))}), kStatusBadBody},
      {Le16(-kPeople), kStatusBadBody},
  };
  for (const auto& r : refused) {
    // The 16-bit code is widened with its sign, so -9970 arrives as four bytes without a header. A
    // network client can tell it from a length because it is negative.
    EXPECT_EQ(Exchange(c, RQ_DISTINCT_VALUES_TEXT, r.body), Le32(r.status));
    EXPECT_EQ(Exchange(a, RQ_DISTINCT_VALUES_TEXT, r.body), Reply(r.status));
  }
}

// 94 runs a progress over the index. Where the process may show a progress
// window, a stop asked for there ends the walk with -1 (a network client
// reads its 4 raw bytes, an API client the status); no progress record
// reaches the client, and the stop does not outlive its request.
TEST_F(BulkTransferRequestsTest, AStopAtTheProgressWindowEndsTheDistinctKeysWalk) {
  int16_t process = 0, api = 0;
  const int32_t c = Connected(1, &process);
  const int32_t a = ApiConnected(2, &api);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(SaveNew(c, "P" + std::to_string(i), 0, i), i);
  IndexPeople(1);
  // Progress objects live in the framework's private heap.
  VMemPool pool;
  VMemPool* const savedPool = gMemPool;
  gMemPool = &pool;
  // The hook is a plain function pointer, so its lambda can capture nothing and has to share these
  // through statics. Statics keep their values if the test is run again in the same program, hence
  // the explicit reset of the counter.
  static int updates = 0;
  static bool stopAsked = false;
  updates = 0;
  ASSERT_TRUE(InstallProgressHook(
      [](void* message, void**, ConstStringPtr, int32_t*, int32_t*, int32_t*, int16_t*) {
        // The message starts with a 16-bit code; only updates are counted, so opening or closing a
        // progress does not disturb the total.
        if (*static_cast<const int16_t*>(message) != kHookUpdate) return;
        ++updates;
        if (stopAsked) progressStopRequested = 1;  // the user's click on the stop button
      },
      0));
  // The permission is set with each client's context current, since it has to hold for the process
  // that will serve the request and not for the test's own.
  for (int16_t p : {process, api}) {
    ProcessContext* saved = SwitchProcessContext(LiveProcessContext(p));
    SetProgressWindowAllowed(1);
    SwitchProcessContext(saved);
  }
  const Bytes body = Cat({Le16(-kPeople), Le16(1)});
  ASSERT_EQ(Exchange(c, RQ_SELECT_ALL, Le16(kPeople)), Reply(0, Le32(3)));
  ASSERT_EQ(Exchange(a, RQ_SELECT_ALL, Le16(kPeople)), Reply(0, Le32(3)));
  stopAsked = true;
  // The selection has three keys, so without the stop the walk would have sent P0, P1 and P2. Both
  // clients see the same -1, each in its own framing.
  EXPECT_EQ(Exchange(c, RQ_DISTINCT_VALUES_TEXT, body), Le32(-1));
  EXPECT_EQ(Exchange(a, RQ_DISTINCT_VALUES_TEXT, body), Reply(-1));
  // Two walks with one update each. The count is checked here because the full walks that follow
  // call the hook again.
  EXPECT_EQ(updates, 2) << "each walk stopped at its first key";
  stopAsked = false;
  const Bytes all = Texts({"P0", "P1", "P2"});
  EXPECT_EQ(Exchange(c, RQ_DISTINCT_VALUES_TEXT, body), Streamed(all));
  EXPECT_EQ(Exchange(a, RQ_DISTINCT_VALUES_TEXT, body), Reply(0, all));
  // The hook is taken out before the pool is swapped back, so no later test calls into this one's
  // lambda.
  EXPECT_TRUE(InstallProgressHook(nullptr, 0));
  gMemPool = savedPool;
}

TEST_F(BulkTransferRequestsTest, DistinctKeysAsAnArrayValueOfTheKindAsked) {
  int16_t process = 0;
  const int32_t c = Connected(1, &process);
  const int32_t ages[] = {30, 5, 30, 120};
  for (int i = 0; i < 4; ++i) ASSERT_EQ(SaveNew(c, "P" + std::to_string(i), 0, ages[i]), i);
  IndexPeople(4);
  EXPECT_EQ(Exchange(c, RQ_SELECT_ALL, Le16(kPeople)), Reply(0, Le32(4)));
  // Builds the expected bytes with the language's own array value and value stream, so the test
  // asks for the serialized form of a real array and not for a hand-written layout.
  auto expected = [](uint8_t tag, std::initializer_list<double> numbers) {
    TaggedValue array{};
    EXPECT_TRUE(NewArrayValue(&array, tag, 0));
    for (double n : numbers) ValueArrayAppendNumber(&array, n);
    MemStream stream;
    MemStreamOpen(&stream, 0, 0);
    EXPECT_EQ(MemStreamWriteValue(&stream, &array), 0);
    const uint8_t* bytes = MemStreamLock(&stream);
    // The locked pointer refers to memory of the stream, so the bytes are copied out before the
    // stream is disposed.
    Bytes out(bytes, bytes + MemStreamLength(&stream));
    MemStreamDispose(&stream);
    ClearValue(&array);
    return out;
  };
  // The last byte of the body names the array kind wanted. Ages 30, 5, 30, 120 give three
  // elements, with the repeated 30 sent once.
  EXPECT_EQ(Exchange(c, RQ_DISTINCT_VALUES_ARRAY, Cat({Le16(-kPeople), Le16(4), {0, kTagLongintArray}})),
            Streamed(expected(kTagLongintArray, {5, 30, 120})));
  EXPECT_EQ(Exchange(c, RQ_DISTINCT_VALUES_ARRAY, Cat({Le16(-kPeople), Le16(4), {0, kTagRealArray}})),
            Streamed(expected(kTagRealArray, {5, 30, 120}))) << "converted to the kind asked for";
  const struct {
    Bytes body;
    int16_t status;
  } refused[] = {
      {Cat({Le16(-kPeople), Le16(4), {0, 13}}), kStatusBadBody},
      {Cat({Le16(-kPeople), Le16(4), {0, kTagFixedStringArray}}), kStatusBadBody},
      {Cat({Le16(-kPeople), Le16(2), {0, kTagRealArray}}), int16_t(55566 - 65536)},
      {Cat({Le16(-kPeople), Le16(4)}), kStatusBadBody},
  };
  // Two kinds that cannot be asked for, a field without an index, and a body that ends before the
  // kind. None of them yields a partial array.
  for (const auto& r : refused) EXPECT_EQ(Exchange(c, RQ_DISTINCT_VALUES_ARRAY, r.body), Le32(r.status));
}

TEST_F(BulkTransferRequestsTest, ARangeBitmapMarksTheRecordsBetweenTheAnchorAndAPosition) {
  int16_t process = 0;
  const int32_t c = Connected(1, &process);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(SaveNew(c, "P", 0, i), i);
  Select(c, {7, 3, 9, 1, 4});
  // One bit per record number, lowest bit first, with two spare bytes at the end: ten records need
  // (10 + 7) / 8 = 2 bytes, so the map has 4. Records 9, 1 and 4 set bits 1 and 4 of byte 0 (0x12)
  // and bit 1 of byte 1 (0x02). The map shows which records lie in the range, but not their order.
  auto bitmap = [](std::initializer_list<int32_t> records) {
    Bytes b((10 + 7) / 8 + 2, 0);
    for (int32_t r : records) b[size_t(r / 8)] |= uint8_t(1 << (r % 8));
    return b;
  };
  // Anchor 9 stands at position 2: positions 2..4, and 1..2 backwards.
  EXPECT_EQ(Exchange(c, RQ_SELECTION_RANGE_BITMAP, Cat({Le16(kPeople), Le32(9), Le32(4)})), Reply(0, bitmap({9, 1, 4})));
  EXPECT_EQ(Exchange(c, RQ_SELECTION_RANGE_BITMAP, Cat({Le16(kPeople), Le32(9), Le32(1)})), Reply(0, bitmap({3, 9})));
  // An anchor that is not selected counts from position 0; past the end stops at the last.
  EXPECT_EQ(Exchange(c, RQ_SELECTION_RANGE_BITMAP, Cat({Le16(kPeople), Le32(5), Le32(1)})), Reply(0, bitmap({7, 3})));
  EXPECT_EQ(Exchange(c, RQ_SELECTION_RANGE_BITMAP, Cat({Le16(kPeople), Le32(7), Le32(1 << 30)})),
            Reply(0, bitmap({7, 3, 9, 1, 4})));
  // The transaction's new records, by their transaction numbers.
  EXPECT_EQ(Exchange(c, RQ_TRANSACTION_START, Le16(0)), Reply(0));
  // A record saved inside a transaction gets a provisional number from 18000000 up, far outside a
  // map sized for the table's records.
  const int32_t inside = SaveNew(c, "T", 0, 1);
  ASSERT_GE(inside, 18000000);
  ASSERT_EQ(Exchange(c, RQ_SELECTION_ADD_RECORD, Cat({Le32(inside), Le16(kPeople)})), Reply(0));
  // The negative table number asks for the map of the new records alone, counted from 18000000.
  // The new record was added last, at position 5, so the range 0 to 5 reaches it, while the five
  // stored records in the same range leave no mark. One record needs one byte, plus the two spare
  // ones.
  EXPECT_EQ(Exchange(c, RQ_SELECTION_RANGE_BITMAP, Cat({Le16(-kPeople), Le32(7), Le32(5)})),
            Reply(0, Cat({{uint8_t(1 << (inside - 18000000))}, {0, 0}})));
  EXPECT_EQ(StatusOf(Exchange(c, RQ_TRANSACTION_CANCEL)), 0);
  EXPECT_EQ(Exchange(c, RQ_SELECTION_RANGE_BITMAP, Cat({Le16(3), Le32(7), Le32(5)})), Reply(kBadTableNumber));
  EXPECT_EQ(Exchange(c, RQ_SELECTION_RANGE_BITMAP, Cat({Le16(kPeople), Le32(7)})), Reply(kStatusBadBody));
}

TEST_F(BulkTransferRequestsTest, AnApiClientReadsTheValuesOfARangeOfTheSelection) {
  int16_t process = 0;
  const int32_t a = ApiConnected(1, &process);
  ASSERT_EQ(SaveNew(a, "Ada", 1.5, 36), 0);
  ASSERT_EQ(SaveNew(a, "Bo", -2, 7), 1);
  ASSERT_EQ(SaveNew(a, "Cy", 0, 0), 2);
  Select(a, {2, 0, 1});
  // The column list: item count, main table, then a table and field pair for each column. Field 0
  // asks for the record number. A negative main table announces that a first and a last position
  // follow the list.
  auto items = [](int16_t t, std::initializer_list<std::pair<int16_t, int16_t>> list) {
    Bytes b = Cat({Le16(int32_t(list.size())), Le16(t)});
    for (auto [table, field] : list) b = Cat({b, Le16(table), Le16(field)});
    return b;
  };
  const Bytes all = items(kPeople, {{kPeople, 1}, {kPeople, 2}, {kPeople, 3}, {kPeople, 4}, {kPeople, 0}});
  // One row in column order: Name with a length byte, Salary as ten bytes, Notes with a 16-bit
  // length, Age and the record number in four bytes each.
  const Bytes cy = Cat({Pascal("Cy"), Real10(0), Short("tCy"), Le32(0), Le32(2)});
  const Bytes ada = Cat({Pascal("Ada"), Real10(1.5), Short("tAda"), Le32(36), Le32(0)});
  const Bytes bo = Cat({Pascal("Bo"), Real10(-2), Short("tBo"), Le32(7), Le32(1)});
  // The row count comes first, then the rows in selection order 2, 0, 1 and not by record number.
  EXPECT_EQ(Exchange(a, RQ_SELECTION_VALUES, all), Reply(0, Cat({Le32(3), cy, ada, bo})));
  // A range past the selection's end sends what there is.
  const Bytes ranged = Cat({items(-kPeople, {{kPeople, 1}, {kPeople, 2}, {kPeople, 3}, {kPeople, 4}, {kPeople, 0}}),
                            Le32(1), Le32(99)});
  EXPECT_EQ(Exchange(a, RQ_SELECTION_VALUES, ranged), Reply(0, Cat({Le32(2), ada, bo})));
  // A start before the selection is raised to position 0, so -5 to 0 gives the single row of Cy,
  // whose Age is 0.
  EXPECT_EQ(Exchange(a, RQ_SELECTION_VALUES, Cat({items(-kPeople, {{kPeople, 4}}), Le32(-5), Le32(0)})),
            Reply(0, Cat({Le32(1), Le32(0)})));
  EXPECT_EQ(Selected(process, kPeople), (std::vector<int32_t>{2, 0, 1})) << "the selection stays";

  // An answer that outgrows the room its first record called for (a long
  // text after a short one) grows as it fills.
  const std::string longText(9000, 'x');
  // Encoded by hand because SaveNew can only store "t" and the name in Notes. With 9000 characters
  // the second row is far larger than the first.
  StoredRecordImage dee{{StoredField::Alpha("Dee"), StoredField::Real(4), StoredField::Bytes(kFieldText, longText),
                         StoredField::Longint(4)}};
  Bytes form;
  ASSERT_EQ(EncodeStoredRecord(dee, &form), 0);
  ASSERT_EQ(Exchange(a, RQ_RECORD_SAVE, Cat({Le32(-1), Le16(kPeople), form})), Reply(0, Le32(3)));
  Select(a, {2, 3});
  EXPECT_EQ(Exchange(a, RQ_SELECTION_VALUES, all),
            Reply(0, Cat({Le32(2), cy, Pascal("Dee"), Real10(4), Short(longText), Le32(4), Le32(3)})));
  Select(a, {2, 0, 1});

  const struct {
    Bytes body;
    int16_t status;
  } refused[] = {
      {items(kPeople, {{kPeople, 5}}), kStatusBadField},
      {items(kPeople, {{3, 1}}), kBadTableNumber},
      {items(3, {{kPeople, 1}}), kBadTableNumber},
      {items(-kPeople, {{kPeople, 1}}), kStatusBadBody},  // the range is missing
      {Cat({Le16(2), Le16(kPeople), Le16(kPeople), Le16(1)}), kStatusBadBody},
  };
  // Besides unknown fields and tables, the last body announces two columns but holds one, so it
  // ends before the list does.
  for (const auto& r : refused) EXPECT_EQ(Exchange(a, RQ_SELECTION_VALUES, r.body), Reply(r.status));
}

TEST_F(BulkTransferRequestsTest, AnApiClientWritesRowsIntoTheSelectionAndNewRecordsBeyondIt) {
  int16_t process = 0;
  const int32_t a = ApiConnected(1, &process);
  ASSERT_EQ(SaveNew(a, "Ada", 1, 1), 0);
  ASSERT_EQ(SaveNew(a, "Bo", 2, 2), 1);
  ASSERT_EQ(SaveNew(a, "Cy", 3, 3), 2);
  Select(a, {2, 0});
  // Name as a 16-bit text, Salary as an eight-byte number, Age as an
  // extended real (rounded), Notes as a short string; three rows.
  const Bytes head = Cat({Le16(4), Le16(kPeople), Le16(0), Le16(1), {18, 0}, Le16(kPeople), Le16(2), {25, 0},
                          Le16(0), Le16(4), {14, 0}, Le16(0), Le16(3), {21, 0}});
  // Values follow the column order of the head, where Age comes before Notes, and not the field
  // order of the table. Casting a negative salary to unsigned keeps its bits, so -4 travels as a
  // two's complement number.
  auto row = [](const std::string& name, int64_t salary, double age, const std::string& notes) {
    Bytes eight(8);
    StoreLE64(eight.data(), uint64_t(salary));
    return Cat({Short(name), eight, Real10(age), Pascal(notes)});
  };
  // The selection holds two records, so rows 0 and 1 overwrite records 2 and 0, and row 2, past
  // its end, makes record 3. That row also tries the limits: a name of 90 characters and a salary
  // that needs more than 32 bits.
  const Bytes body = Cat({head, Le32(3), row("Cyd", 30, 2.5, "n1"), row("Ann", -4, 3.5, ""),
                          row(std::string(90, 'x'), 1LL << 40, -7.4, "new")});
  EXPECT_EQ(Exchange(a, RQ_VALUES_TO_RECORDS, body), Reply(0));
  EXPECT_EQ(Selected(process, kPeople), (std::vector<int32_t>{2, 0, 3})) << "the new record joins the selection";
  const auto expect = [](const std::string& name, double salary, const std::string& notes, int32_t age) {
    return StoredRecordImage{{StoredField::Alpha(name), StoredField::Real(salary), StoredField::Bytes(kFieldText, notes),
                              StoredField::Longint(age)}};
  };
  // Halves go to the even neighbour: 2.5 becomes 2, while 3.5 in the next row becomes 4. -7.4 is
  // simply nearest to -7.
  EXPECT_EQ(Stored(2), expect("Cyd", 30, "n1", 2)) << "2.5 rounds to even";
  EXPECT_EQ(Stored(0), expect("Ann", -4, "", 4));
  EXPECT_EQ(Stored(3), expect(std::string(40, 'x'), double(1LL << 40), "new", -7)) << "Name holds 40 characters";
  EXPECT_EQ(Stored(1), expect("Bo", 2, "tBo", 2)) << "not selected: unchanged";

  // A body shorter than its rows, or items outside the structure, change nothing.
  const struct {
    Bytes body;
    int16_t status;
  } refused[] = {
      {Bytes(body.begin(), body.end() - 1), kStatusBadBody},
      {Cat({head, Le32(-1)}), kStatusBadBody},
      {Cat({Le16(1), Le16(kPeople), Le16(0), Le16(9), {9, 0}, Le32(0)}), kStatusBadField},
      {Cat({Le16(1), Le16(kPeople), Le16(4), Le16(1), {9, 0}, Le32(0)}), kBadTableNumber},
      {Cat({Le16(1), Le16(kPeople), Le16(0), Le16(1)}), kStatusBadBody},
  };
  // The column list is checked even when no rows follow, as the bodies with a row count of zero
  // show. In the first body only the last byte is missing, yet no fourth selected record appears
  // below.
  for (const auto& r : refused) EXPECT_EQ(Exchange(a, RQ_VALUES_TO_RECORDS, r.body), Reply(r.status));
  EXPECT_EQ(Stored(2), expect("Cyd", 30, "n1", 2));
  EXPECT_EQ(Selected(process, kPeople), (std::vector<int32_t>{2, 0, 3}));

  // The very body that succeeded above is now refused with 55560 - 65536 = -9976, so the backup is
  // the only difference.
  host_.backup = true;
  EXPECT_EQ(Exchange(a, RQ_VALUES_TO_RECORDS, body), Reply(int16_t(55560 - 65536))) << "during a backup";
  EXPECT_EQ(Stored(2), expect("Cyd", 30, "n1", 2));
}

}  // namespace

namespace {

// The engine asks the program whether the process's user is in a table's
// access group; here: the designer always, "ann" (5) in group 3 only.
class AccessGroupRequestsTest : public BulkTransferRequestsTest {
 protected:
  struct GroupHost : Host {
    // Group 0 admits everyone, so tables without a group stay open to all users. Without a current
    // process the user counts as 0 and gets into group 0 alone.
    bool UserInGroup(int16_t group) override {
      const int16_t user = CurrentProcessContext ? CurrentProcessContext->request.userNumber : 0;
      return group == 0 || user == 1 || (user == 5 && group == 3);
    }
  };
  // Installed after the base set-up, so that the group questions of the tests reach groups_.
  void SetUp() override {
    BulkTransferRequestsTest::SetUp();
    InstallEngineHost(&groups_);
  }
  // Writes into the structure header in memory. The groups are 16-bit values in a row and "which"
  // counts from 1: modify (2) lies two bytes into the list, create (3) four.
  static void SetAccessGroup(int16_t table, int16_t which, int16_t group) {
    uint8_t* entry = reinterpret_cast<uint8_t*>(*StructureHeader) + HeaderEntryOffset(table);
    StoreLE16(entry + kEntryAccessGroups + 2 * (which - 1), uint16_t(group));
  }
  GroupHost groups_;
};

TEST_F(AccessGroupRequestsTest, ASaveOutsideTheTablesGroupIsRefusedAndLeavesTheRecords) {
  UseServices(true);
  int16_t designerProcess = 0, annProcess = 0;
  const int32_t designer = Client(1, &designerProcess);
  LogIn(designer, LoginBody("sxexcxrxextx", "secret"));
  const int32_t ann = Client(2, &annProcess);
  LogIn(ann, LoginBody("ann", "pw", true));
  // The group rule above knows ann only by number 5, so the login has to give her exactly that.
  ASSERT_EQ(LiveProcessContext(annProcess)->request.userNumber, 5);
  ASSERT_EQ(SaveNew(designer, "Ada", 1, 1), 0);
  SetAccessGroup(kPeople, 2, 3);  // modify: group 3
  SetAccessGroup(kPeople, 3, 7);  // create: group 7

  const Bytes ages = Cat({Le16(1), Le16(kPeople), Le16(0), Le16(4), {9, 0}, Le32(2), Le32(40), Le32(41)});
  // Selecting Ada gives row 0 a record to change and leaves row 1 beyond the selection, where it
  // needs the right to create.
  EXPECT_EQ(Exchange(ann, RQ_SELECT_ALL, Le16(kPeople)), Reply(0, Le32(1)));
  // Row 0 changes Ada (ann may modify); row 1 would make a record (she may not).
  EXPECT_EQ(Exchange(ann, RQ_VALUES_TO_RECORDS, ages), Reply(kAccessRefused));
  EXPECT_EQ(Exchange(ann, RQ_TABLE_RECORD_COUNT, Le16(kPeople)), Reply(0, Le32(1)));
  EXPECT_EQ(Stored(0).fields[3], StoredField::Longint(40)) << "rows already saved stay saved";
  EXPECT_EQ(Selected(annProcess, kPeople), (std::vector<int32_t>{0}));

  SetAccessGroup(kPeople, 2, 7);
  const Bytes one = Cat({Le16(1), Le16(kPeople), Le16(0), Le16(4), {9, 0}, Le32(1), Le32(50)});
  // Here the first row already lacks the right to modify, so nothing is saved and Age stays 40
  // instead of becoming 50.
  EXPECT_EQ(Exchange(ann, RQ_VALUES_TO_RECORDS, one), Reply(kAccessRefused));
  EXPECT_EQ(Stored(0).fields[3], StoredField::Longint(40));
  // In the groups, both rows are saved.
  SetAccessGroup(kPeople, 2, 3);
  SetAccessGroup(kPeople, 3, 3);
  // Row 0 stores 40 again and row 1 now makes record 1 with Age 41, which also joins ann's
  // selection.
  EXPECT_EQ(Exchange(ann, RQ_VALUES_TO_RECORDS, ages), Reply(0));
  EXPECT_EQ(Exchange(designer, RQ_TABLE_RECORD_COUNT, Le16(kPeople)), Reply(0, Le32(2)));
  EXPECT_EQ(Selected(annProcess, kPeople), (std::vector<int32_t>{0, 1}));
}

}  // namespace
