// QZOpen's sessions against a second, real QZServer on a loopback port,
// through the TCP/IP component's client side: the login with its handshake
// (version, word mask), then requests whose answers the served shop knows.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/qzopen/remote_session.h"
#include "plugins/qzopen/request_builders.h"
#include "plugins/qzopen/session_table.h"
#include "plugins/qzopen/wire_values.h"
#include "tests/shell/endtoend/served_database.h"

namespace qzopen {
namespace {

// Runs a client session against a served database over the loopback address and checks the answers
// down to their bytes. Start serves the database, readies the component and resolves the address;
// Open then packs a login and yields the session that the requests take. Answers come back in
// output variables or in handles, which the tests free. The requests share state on the server: a
// query, sort or position set by one decides which record the next reads or writes, so the steps
// within a test can't be reordered. Sessions are closed before the server is stopped.
class OpenServedTest : public ServedDatabaseTest {
 protected:
  // Serves the database of the description and readies the component.
  void Start(const std::string& description) {
    // A fatal failure inside a helper ends just that helper, so the wrapper is needed to leave
    // Start too; the tests wrap Start for the same reason.
    ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase(description)));
    context_ = ComponentInit(kTcpComponentKind);
    ASSERT_NE(context_, 0);
    const std::string where = "127.0.0.1:" + std::to_string(clientPort_);
    Str255 text;
    text[0] = uint8_t(where.size());
    std::memcpy(text + 1, where.data(), where.size());
    ASSERT_EQ(FindAddress(kTcpComponentKind, text, &address_, context_), 0);
  }
  void TearDown() override {
    // The context stays 0 when Start failed before or at the component's start, and then there is
    // nothing to undo. The address is released first because that call still needs the context;
    // the server goes last.
    if (context_ != 0) {
      ForgetAddress(kTcpComponentKind, address_, context_);
      ComponentDeInit(kTcpComponentKind, context_);
    }
    ServedDatabaseTest::TearDown();
  }
  int16_t Open(const char* user, const char* password, RemoteSession** session) {
    // Zeroed first, so the fields not filled below go into the login body empty. User and password
    // must fit the fields' buffers, as nothing here checks their length.
    LoginFields f{};
    f.user[0] = uint8_t(std::strlen(user));
    std::memcpy(f.user + 1, user, f.user[0]);
    f.password[0] = uint8_t(std::strlen(password));
    std::memcpy(f.password + 1, password, f.password[0]);
    // This process name is what the tests later look for, both in the server's process list and
    // through RequestProcessFind.
    f.process[0] = 6;
    std::memcpy(f.process + 1, "remote", 6);
    uint8_t body[kLoginBodySize];
    EncodeLoginBody(f, body);
    return SessionOpen(address_, kTcpComponentKind, context_, body, session);
  }
  int32_t context_ = 0;
  intptr_t address_ = 0;
};

TEST_F(OpenServedTest, LogsInAndReadsTheShop) {
  ASSERT_NO_FATAL_FAILURE(Start(QZ_SHOP_DESCRIPTION));
  RemoteSession* wrong = nullptr;
  EXPECT_EQ(Open("Ada", "guess", &wrong), -9978);
  // A refused login must leave the caller's pointer null, so there is no session to close.
  EXPECT_EQ(wrong, nullptr);

  RemoteSession* s = nullptr;
  ASSERT_EQ(Open("Ada", "secret", &s), 0) << program_.output();
  EXPECT_FALSE(s->swap);
  EXPECT_EQ(s->serverVersion, 0xF0010706u);
  EXPECT_NE(s->wordMask, 0u);

  int16_t tables = 0;
  EXPECT_EQ(RequestTableCount(s, &tables), 0);
  EXPECT_EQ(tables, 2);
  Handle names = nullptr;
  ASSERT_EQ(RequestTableNames(s, &names), 0);
  ASSERT_NE(names, nullptr);
  // The answer is a two-byte count followed by slots of 32 bytes, each with a Pascal name, so the
  // second name's length byte sits at offset 32 and its text at 33.
  ASSERT_EQ(LoadLE16(*names), 2);
  const auto* first = reinterpret_cast<const uint8_t*>(*names) + 2;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first + 1), first[0]), "Customers");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first + 33), first[32]), "Orders");
  FreeHandle(names);
  int32_t count = -1;
  EXPECT_EQ(RequestTableRecordCount(s, 1, &count), 0);
  EXPECT_EQ(count, 2);
  int16_t process = -1;
  // An unknown process name is no error: the call answers 0 and the process number is 0.
  EXPECT_EQ(RequestProcessFind(s, reinterpret_cast<const uint8_t*>("\x07nothing"), &process), 0);
  EXPECT_EQ(process, 0);
  int32_t seconds = -1;
  EXPECT_EQ(RequestServerTime(s, &seconds), 0);
  EXPECT_GE(seconds, 0);
  EXPECT_LT(seconds, 86400);

  // A two-level sort (city descending, then name), then the names at the
  // first and second positions as the record values bring them.
  // All of the table first, with the served program's own request for it.
  uint8_t table[2];
  StoreLE16(table, 1);
  Handle all = nullptr;
  // The served program may answer without data, so the handle is freed just when there is one.
  ASSERT_EQ(SessionSendRequest(17, table, 2, s, &all), 0);
  if (all != nullptr) FreeHandle(all);
  int32_t selected = 0;
  ASSERT_EQ(RequestSelectionCount(s, 1, &selected), 0);
  EXPECT_EQ(selected, 2);
  // A level gives the field, the table and whether it descends. Sorting by name alone would put
  // Ada first; Blaise in front shows that the first level, field 3, took precedence.
  const SortLevel levels[2] = {{3, 1, true}, {2, 1, false}};
  ASSERT_EQ(RequestSelectionSort(s, 1, 2, levels), 0) << program_.output();
  const char* expected[2] = {"Blaise Pascal", "Ada Lovelace"};
  for (int32_t position = 1; position <= 2; ++position) {
    ASSERT_EQ(RequestSelectionSetPosition(s, 1, position), 0);
    // Six bytes name what to read: one field, table 1, field 2.
    uint8_t fields[6] = {};
    StoreLE16(fields, 1);
    StoreLE16(fields + 2, 1);
    StoreLE16(fields + 4, 2);
    Handle values = nullptr;
    uint8_t locked = 0;
    ASSERT_EQ(RequestRecordValues(s, 52, fields, &values, &locked), 0);
    WireValue v;
    ASSERT_EQ(ValueListGet(reinterpret_cast<const uint8_t*>(*values), HandleByteSize(values), 1, 1, &v), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.alpha + 1), v.alpha[0]), expected[position - 1]);
    FreeHandle(values);
  }

  // The served program's processes: ours among them, with the user's name and
  // the process name the login gave (the station's name lies between).
  Handle processes = nullptr;
  ASSERT_EQ(RequestProcessList(s, &processes), 0);
  ASSERT_NE(processes, nullptr);
  const int16_t listed = int16_t(LoadLE16(*processes));
  // Checked before the entries are read, so that the loop below stays inside the handle.
  EXPECT_EQ(HandleByteSize(processes), 2 + listed * kProcessEntrySize);
  bool ours = false;
  for (int16_t i = 0; i < listed; ++i) {
    const auto* entry = reinterpret_cast<const uint8_t*>(*processes) + 2 + i * kProcessEntrySize;
    // The list's order is not relied on; one entry that matches in both names is enough. They are
    // Pascal strings at offsets 0 and 64.
    ours = ours || (std::string(reinterpret_cast<const char*>(entry + 1), entry[0]) == "Ada" &&
                    std::string(reinterpret_cast<const char*>(entry + 65), entry[64]) == "remote");
  }
  EXPECT_TRUE(ours);
  FreeHandle(processes);

  // A named flag: taken, then free again once released.
  const auto* flag = reinterpret_cast<const uint8_t*>("\x05lock1");
  uint8_t got = 0;
  EXPECT_EQ(RequestNamedFlag(s, flag, true, &got), 0);
  EXPECT_EQ(got, 1);
  RemoteSession* other = nullptr;
  ASSERT_EQ(Open("Ada", "secret", &other), 0);
  // The second session belongs to the same user and is still turned down, so the flag is held by a
  // session and not by a user. The call itself succeeds; the refusal shows in got.
  EXPECT_EQ(RequestNamedFlag(other, flag, true, &got), 0);
  EXPECT_EQ(got, 0);
  uint8_t held = 0;
  // With false the request asks whether the flag is held and does not take it: held is 1 here and
  // 0 after the first session clears it.
  EXPECT_EQ(RequestNamedFlag(other, flag, false, &held), 0);
  EXPECT_EQ(held, 1);
  EXPECT_EQ(RequestNamedFlagClear(s, flag), 0);
  EXPECT_EQ(RequestNamedFlag(other, flag, false, &held), 0);
  EXPECT_EQ(held, 0);
  EXPECT_EQ(SessionClose(other), 0);

  // The same count in the background, finished by polling.
  ASSERT_EQ(SessionSetAsync(s), 0);
  count = -1;
  // The 0 returned here means just that the request was started. The count arrives while polling,
  // so the variable must stay alive, and its value means nothing, until SessionPoll stops
  // answering 1.
  ASSERT_EQ(RequestTableRecordCount(s, 1, &count), 0);
  int16_t r;
  while ((r = SessionPoll(s)) == 1) {
  }
  EXPECT_EQ(r, 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(SessionClose(s), 0);
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// A PString of a literal, for the names the requests take.
const uint8_t* Named(const char* pascal) { return reinterpret_cast<const uint8_t*>(pascal); }

std::string AlphaOf(const WireValue& v) { return std::string(reinterpret_cast<const char*>(v.alpha + 1), v.alpha[0]); }

// A query of one line on table 1: the field, the comparator, the value.
std::vector<uint8_t> OneLine(int16_t field, uint8_t comparator, int16_t type, const void* value, size_t size) {
  // Zero-filled, so the byte after the comparator and the unused end of the value stay 0. The
  // header holds the number of lines and the table; the line holds field, table, comparator, type
  // and, from offset 8, the value. The value must fit in what is left of the item.
  std::vector<uint8_t> q(size_t(kQueryHeaderSize + kQueryItemSize), 0);
  StoreLE16(q.data(), 1);
  StoreLE16(q.data() + 2, 1);
  uint8_t* item = q.data() + kQueryHeaderSize;
  StoreLE16(item, uint16_t(field));
  StoreLE16(item + 2, 1);
  item[4] = comparator;
  StoreLE16(item + 6, uint16_t(type));
  std::memcpy(item + 8, value, size);
  return q;
}

// The values of fields of table 1 at the current position, by 1-based index.
std::vector<WireValue> Values(RemoteSession* s, std::initializer_list<int16_t> fields) {
  // The block is a count, the table and two bytes a field, so four fields take 12 bytes. The
  // answers come in the order asked, not in field order.
  std::vector<uint8_t> block(4 + 2 * fields.size());
  StoreLE16(block.data(), uint16_t(fields.size()));
  StoreLE16(block.data() + 2, 1);
  size_t i = 0;
  for (int16_t f : fields) StoreLE16(block.data() + 4 + 2 * i++, uint16_t(f));
  Handle list = nullptr;
  uint8_t locked = 0;
  std::vector<WireValue> out;
  EXPECT_EQ(RequestRecordValues(s, 52, block.data(), &list, &locked), 0);
  // An empty vector tells the caller that nothing came; the tests check the size before they index
  // it.
  if (list == nullptr) return out;
  for (int16_t n = 1; n <= int16_t(fields.size()); ++n) {
    WireValue v;
    EXPECT_EQ(ValueListGet(reinterpret_cast<const uint8_t*>(*list), HandleByteSize(list), int16_t(fields.size()), n, &v), 0);
    // The copy carries the value's data handle along, so whoever gets the vector owns the handles
    // and passes it to FreeValues.
    out.push_back(v);
  }
  FreeHandle(list);
  return out;
}

// Releases the data handles of those values that have one. Clearing the vector afterwards means
// that a second call finds nothing to free twice.
void FreeValues(std::vector<WireValue>* values) {
  for (WireValue& v : *values)
    if (v.data != nullptr) FreeHandle(v.data);
  values->clear();
}

constexpr uint8_t kEqual = 1;
constexpr uint8_t kGreater = 3;

// Values of every field type as the other server's engine holds them,
// queries on a real and a longint, the selection's values and rows written
// back, named selections, sets, users and a process variable.
TEST_F(OpenServedTest, EveryKindOfValueAndTheRequestsOnThem) {
  ASSERT_NO_FATAL_FAILURE(Start("kinds.qzdb"));
  RemoteSession* s = nullptr;
  ASSERT_EQ(Open("Ada", "secret", &s), 0) << program_.output();

  Handle definition = nullptr;
  ASSERT_EQ(RequestTableDefinition(s, 1, &definition), 0);
  const int16_t types[10] = {kWireAlpha, kWireText, kWireReal,    kWireInteger, kWireLongint,
                             kWireDate,  kWireTime, kWireBoolean, kWirePicture, kWireBlob};
  // Fields count from 1 and the array from 0, hence the shift.
  for (int16_t f = 1; f <= 10; ++f) EXPECT_EQ(DefinitionFieldType(definition, f), types[f - 1]) << f;
  FreeHandle(definition);

  // A query on the real finds Blaise, and every value of his record.
  const double price = 0.125;
  // One eighth has an exact binary form, so the query for an equal real, and the comparison
  // further down, need no tolerance.
  std::vector<uint8_t> query = OneLine(3, kEqual, kWireReal, &price, sizeof price);
  const std::vector<uint8_t> asked = query;
  int32_t found = -1;
  ASSERT_EQ(RequestQueryItems(s, 35, query.data(), &found), 0) << program_.output();
  EXPECT_EQ(found, 1);
  // The request must leave the caller's block as it was; the copy taken before the call proves it.
  EXPECT_EQ(query, asked);
  std::vector<WireValue> v = Values(s, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  ASSERT_EQ(v.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(v[size_t(i)].type, types[i]) << i;
  EXPECT_EQ(AlphaOf(v[0]), "Blaise");
  ASSERT_EQ(v[1].size, 10);
  EXPECT_EQ(std::string(*v[1].data, 10), "Calculates");
  double real = 0;
  std::memcpy(&real, v[2].fixed, sizeof real);
  EXPECT_EQ(real, 0.125);
  EXPECT_EQ(int16_t(LoadLE16(v[3].fixed)), 12);
  EXPECT_EQ(int32_t(LoadLE32(v[4].fixed)), -5);
  // A date is three words, day, month and year: 19, 6, 1642.
  EXPECT_EQ(LoadLE16(v[5].fixed), 19);
  EXPECT_EQ(LoadLE16(v[5].fixed + 2), 6);
  EXPECT_EQ(LoadLE16(v[5].fixed + 4), 1642);
  // Times are seconds since midnight: 23 * 3600 + 59 * 60 + 59 = 86399, the last second of the
  // day.
  EXPECT_EQ(LoadLE32(v[6].fixed), 86399u);
  EXPECT_EQ(LoadLE16(v[7].fixed), 0);
  // A picture or BLOB without content comes as size 0, not as an error.
  EXPECT_EQ(v[8].size, 0);
  EXPECT_EQ(v[9].size, 0);
  FreeValues(&v);

  // Written through a batch: a BLOB, a picture, an integer and a text.
  Handle batch = ValueListNew(false, 1);
  ASSERT_NE(batch, nullptr);
  // The lengths are given because both strings hold zero bytes, which would cut a plain literal
  // short.
  const std::string blob("\x00\x01\x02\xFF", 4);
  const std::string picture("\x00\x0C\x00\x00\x00\x00\x00\x10\x00\x10\xAB\xCD", 12);
  struct Item {
    int16_t field;
    int16_t type;
    std::string bytes;
  };
  for (const Item& item : {Item{10, kWireBlob, blob}, Item{9, kWirePicture, picture}, Item{2, kWireText, "Adds up"}}) {
    WireValue value;
    value.type = item.type;
    value.size = int32_t(item.bytes.size());
    value.data = AllocHandle(value.size);
    std::memcpy(*value.data, item.bytes.data(), item.bytes.size());
    EXPECT_EQ(ValueListAppend(false, batch, item.field, value), 0);
    // Appending doesn't take the handle over: it is freed in each round while the batch is still
    // to be sent.
    FreeHandle(value.data);
  }
  // Small values travel in the fixed part and need no handle, unlike the three items above.
  WireValue count;
  count.type = kWireInteger;
  StoreLE16(count.fixed, 99);
  EXPECT_EQ(ValueListAppend(false, batch, 4, count), 0);
  // The save goes to the current record, Blaise's, which the query above left selected; a request
  // that moved the selection in between would change another record.
  ASSERT_EQ(RequestRecordsSaveBatch(s, 54, batch), 0) << program_.output();
  FreeHandle(batch);
  v = Values(s, {10, 9, 2, 4});
  ASSERT_EQ(v.size(), 4u);
  ASSERT_EQ(v[0].size, 4);
  EXPECT_EQ(std::string(*v[0].data, 4), blob);
  ASSERT_EQ(v[1].size, 12);
  EXPECT_EQ(std::string(*v[1].data, 12), picture);
  ASSERT_EQ(v[2].size, 7);
  EXPECT_EQ(std::string(*v[2].data, 7), "Adds up");
  EXPECT_EQ(LoadLE16(v[3].fixed), 99);
  FreeValues(&v);

  // Kept as a named selection; a query on the longint finds Ada; the named
  // selection brings Blaise back.
  EXPECT_EQ(RequestNamedSelectionStore(s, Named("\x05" "Found"), 1), 0);
  int16_t table = -1;
  EXPECT_EQ(RequestNamedSelectionFind(s, Named("\x05" "Found"), &table), 0);
  EXPECT_EQ(table, 1);
  const int32_t zero = 0;
  // Blaise's longint is -5 and fails the test for greater than 0, which leaves Ada as the one
  // record found.
  query = OneLine(5, kGreater, kWireLongint, &zero, sizeof zero);
  ASSERT_EQ(RequestQueryItems(s, 35, query.data(), &found), 0);
  EXPECT_EQ(found, 1);
  v = Values(s, {1});
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(AlphaOf(v[0]), "Ada");
  EXPECT_EQ(RequestNamedSelectionUse(s, Named("\x05" "Found"), 1), 0);
  v = Values(s, {1});
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(AlphaOf(v[0]), "Blaise");
  EXPECT_EQ(RequestNamedSelectionDelete(s, Named("\x05" "Found")), 0);
  EXPECT_EQ(RequestNamedSelectionFind(s, Named("\x05" "Found"), &table), 0);
  // Looking for a deleted name succeeds and answers table 0, so the table number tells whether the
  // selection exists, not the result code.
  EXPECT_EQ(table, 0);

  // Both records, sorted by name, their values by column; then rows that
  // write the longint of each.
  const int32_t low = -1000;
  // The bound lies below both longints, so this selects the whole table again.
  query = OneLine(5, kGreater, kWireLongint, &low, sizeof low);
  ASSERT_EQ(RequestQueryItems(s, 35, query.data(), &found), 0);
  EXPECT_EQ(found, 2);
  const SortLevel byName[1] = {{1, 1, false}};
  ASSERT_EQ(RequestSelectionSort(s, 1, 1, byName), 0);
  uint8_t columns[4 + 4 * 4];
  // Pairs of table and field, one for each of the four columns. The pair with field 0 comes back
  // as a four-byte number, checked below just for not being negative.
  const int16_t pairs[8] = {1, 1, 1, 0, 1, 3, 1, 6};
  StoreLE16(columns, 4);
  StoreLE16(columns + 2, 1);
  for (int i = 0; i < 8; ++i) StoreLE16(columns + 4 + 2 * i, uint16_t(pairs[i]));
  Handle rows = nullptr;
  ASSERT_EQ(RequestSelectionValues(s, columns, nullptr, &rows), 0) << program_.output();
  ASSERT_NE(rows, nullptr);
  const auto* r = reinterpret_cast<const uint8_t*>(*rows);
  ASSERT_EQ(LoadLE32(r), 2u);
  // Rows have no fixed length, since the name takes as many bytes as it needs; the offset
  // therefore walks from value to value. Ada's name moves it from 4 to 8, where the four-byte
  // number starts.
  size_t at = 4;
  const char* names[2] = {"Ada", "Blaise"};
  const double prices[2] = {2.5, 0.125};
  const uint16_t years[2] = {1843, 1642};
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + at + 1), r[at]), names[row]);
    at += 1 + r[at];
    EXPECT_GE(int32_t(LoadLE32(r + at)), 0);
    at += 4;
    std::memcpy(&real, r + at, sizeof real);
    EXPECT_EQ(real, prices[row]);
    // The real fills a slot of kExtendedSize bytes with the double at its start, so the step is
    // the slot's size and not that of a double.
    at += kExtendedSize;
    EXPECT_EQ(LoadLE16(r + at + 4), years[row]);
    at += 6;
  }
  // Ending exactly at the handle's size shows that no column was missed and nothing trails the
  // last row.
  EXPECT_EQ(at, size_t(HandleByteSize(rows)));
  FreeHandle(rows);
  // Four bytes for the column count and table, six for the column, four for the row count and two
  // longints of four: 22 in all.
  std::vector<uint8_t> write(4 + 6 + 4 + 8);
  StoreLE16(write.data(), 1);
  StoreLE16(write.data() + 2, 1);
  StoreLE16(write.data() + 4, 0);
  StoreLE16(write.data() + 6, 5);
  StoreLE16(write.data() + 8, kWireLongint);
  StoreLE32(write.data() + 10, 2);
  StoreLE32(write.data() + 14, 111);
  StoreLE32(write.data() + 18, 222);
  Handle rowsIn = AllocHandle(int32_t(write.size()));
  std::memcpy(*rowsIn, write.data(), write.size());
  // Rows are matched to the selection in its sorted order, so 111 goes to Ada at position 1 and
  // 222 to Blaise at position 2. Without the sort by name above, the check below could not tell
  // which record gets which value.
  ASSERT_EQ(RequestRecordsFromRows(s, rowsIn), 0) << program_.output();
  EXPECT_EQ(std::vector<uint8_t>(*rowsIn, *rowsIn + write.size()), write);
  FreeHandle(rowsIn);
  for (int32_t position = 1; position <= 2; ++position) {
    ASSERT_EQ(RequestSelectionSetPosition(s, 1, position), 0);
    v = Values(s, {5});
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(LoadLE32(v[0].fixed), position == 1 ? 111u : 222u);
  }

  // The names in index order.
  Handle indexed = nullptr;
  ASSERT_EQ(RequestIndexValues(s, 1, 1, &indexed), 0) << program_.output();
  // Two Pascal names of 4 and 7 bytes, then the number of values, which here follows the values
  // and so sits at offset 11.
  ASSERT_EQ(HandleByteSize(indexed), 4 + 7 + 4);
  EXPECT_EQ(std::string(*indexed, 11), "\x03" "Ada" "\x06" "Blaise");
  EXPECT_EQ(LoadLE32(*indexed + 11), 2u);
  FreeHandle(indexed);

  // A set of the selection with its current record, less it, and with it.
  ASSERT_EQ(RequestSelectionSetPosition(s, 1, 1), 0);
  EXPECT_EQ(RequestRecordGoto(s, 1), 0);
  ASSERT_EQ(RequestSetCreate(s, Named("\x06" "Chosen"), 1, true), 0) << program_.output();
  int32_t members = -1;
  EXPECT_EQ(RequestSetCount(s, Named("\x06" "Chosen"), &members), 0);
  EXPECT_EQ(members, 2);
  int16_t holds = -1;
  EXPECT_EQ(RequestSetExists(s, Named("\x06" "Chosen"), -1, &holds), 0);
  EXPECT_EQ(holds, 1);
  EXPECT_EQ(RequestSetClear(s, Named("\x06" "Chosen"), 1), 0);
  EXPECT_EQ(RequestSetCount(s, Named("\x06" "Chosen"), &members), 0);
  EXPECT_EQ(members, 1);
  // The set still has one member and yet the answer is 0: the request tells whether the set holds
  // the current record, not whether there is a set of that name.
  EXPECT_EQ(RequestSetExists(s, Named("\x06" "Chosen"), -1, &holds), 0);
  EXPECT_EQ(holds, 0);
  EXPECT_EQ(RequestSetAddRecord(s, Named("\x06" "Chosen"), 1), 0);
  EXPECT_EQ(RequestSetCount(s, Named("\x06" "Chosen"), &members), 0);
  EXPECT_EQ(members, 2);

  // The users, and a user's number by name.
  Handle users = nullptr;
  int16_t userCount = 0, groupCount = 0;
  ASSERT_EQ(RequestUserGroupList(s, 0, &users, &userCount, &groupCount), 0);
  int16_t ada = 0;
  // UserEntry counts from 1, and the place in the list is kept as the user's number. An entry's
  // name is a Pascal string at offset 4.
  for (int16_t u = 1; u <= userCount; ++u) {
    uint8_t entry[kUserEntrySize];
    ASSERT_EQ(UserEntry(users, userCount, u, entry), 0);
    if (std::string(reinterpret_cast<const char*>(entry + 5), entry[4]) == "Ada") ada = u;
  }
  FreeHandle(users);
  EXPECT_GT(ada, 0);
  // A count of one and a 64-byte slot for the name, zeroed past its end.
  std::vector<uint8_t> who(2 + 64, 0);
  StoreLE16(who.data(), 1);
  std::memcpy(who.data() + 2, "\x03" "Ada", 4);
  Handle numbers = nullptr;
  ASSERT_EQ(RequestUserNumbers(s, who.data(), &numbers), 0);
  // Asking by name must give the same number as the place found by walking the list.
  EXPECT_EQ(int16_t(LoadLE16(*numbers + 4)), ada);
  FreeHandle(numbers);
  EXPECT_EQ(RequestServerWake(s), 0);
  EXPECT_EQ(RequestFieldClear(s, 1, 2), kErrNotServed);

  // A process variable of the session's own process, set and read back.
  int16_t self = 0;
  // The login's process name leads back to this session's own process, whose number the variable
  // block must carry.
  ASSERT_EQ(RequestProcessFind(s, Named("\x06" "remote"), &self), 0);
  ASSERT_GT(self, 0);
  std::vector<uint8_t> variables(size_t(4 + kVariableEntrySize), 0);
  StoreLE16(variables.data(), uint16_t(self));
  StoreLE16(variables.data() + 2, 1);
  uint8_t* entry = variables.data() + 4;
  std::memcpy(entry, "\x05" "vKept", 6);
  // Within an entry the name stands first, the type at offset 42 and the value at 44.
  entry[40] = 1;
  entry[42] = kWireReal;
  const double kept = 6.75;
  std::memcpy(entry + 44, &kept, sizeof kept);
  Handle block = AllocHandle(int32_t(variables.size()));
  std::memcpy(*block, variables.data(), variables.size());
  ASSERT_EQ(RequestProcessVariables(s, false, block), 0) << program_.output();
  // Wipes the type and the value, 12 bytes, but keeps the name. The reading call needs the name to
  // find the variable, and what is checked afterwards can't be left over from the block that was
  // sent.
  std::memset(*block + 4 + 42, 0, 12);
  // The flag sets the direction: false sent the variable to the process, true fills the same block
  // with what the process holds.
  ASSERT_EQ(RequestProcessVariables(s, true, block), 0) << program_.output();
  EXPECT_EQ(uint8_t((*block)[4 + 42]), kWireReal);
  std::memcpy(&real, *block + 4 + 44, sizeof real);
  EXPECT_EQ(real, kept);
  FreeHandle(block);

  EXPECT_EQ(SessionClose(s), 0);
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
}  // namespace qzopen
