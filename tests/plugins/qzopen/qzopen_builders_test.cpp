// QZOpen's request builders against a scripted server (scripted_server.h):
// the requests our servers serve under other numbers, table definitions,
// user lists, rows and process variables in both byte orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/qzopen/remote_session.h"
#include "plugins/qzopen/request_builders.h"
#include "plugins/qzopen/wire_values.h"
#include "tests/plugins/qzopen/scripted_server.h"

namespace qzopen {
namespace {

// Bytes in one byte order.
struct Wire {
  explicit Wire(bool bigEndian = false) : big(bigEndian) {}
  bool big;
  std::vector<uint8_t> b;
  Wire& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Wire& U16(uint16_t v) {
    uint8_t x[2];
    if (big) StoreBE16(x, v); else StoreLE16(x, v);
    b.insert(b.end(), x, x + 2);
    return *this;
  }
  Wire& U32(uint32_t v) {
    uint8_t x[4];
    if (big) StoreBE32(x, v); else StoreLE32(x, v);
    b.insert(b.end(), x, x + 4);
    return *this;
  }
  Wire& Raw(const void* p, size_t n) {
    const auto* c = static_cast<const uint8_t*>(p);
    b.insert(b.end(), c, c + n);
    return *this;
  }
  Wire& Zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  // A PString, padded to `field` bytes when given.
  Wire& Name(const std::string& s, size_t field = 0) {
    b.push_back(uint8_t(s.size()));
    Raw(s.data(), s.size());
    if (field > s.size() + 1) Zeros(field - s.size() - 1);
    return *this;
  }
  Wire& Real(double d) {
    uint8_t x[kExtendedSize];
    DoubleToExtended(d, x);
    return Raw(x, kExtendedSize);
  }
  Wire& Double(double d) {
    Raw(&d, sizeof d);
    return Zeros(2);
  }
};

std::vector<uint8_t> SelectionState(bool big, int32_t position, int32_t record) {
  return Wire{big}.U32(10).U32(4).U32(uint32_t(position)).U32(uint32_t(record)).U32(0).b;
}

std::string NameAt(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

const uint8_t* P(const char* pascal) { return reinterpret_cast<const uint8_t*>(pascal); }

class OpenBuildersTest : public OpenSessionTest {
 protected:
  // A fresh session on a server of that version and order.
  void Reopen(uint32_t version, bool otherOrder = false) {
    if (session_ != nullptr) (void)SessionClose(session_);
    session_ = nullptr;
    server_ = ScriptedServer{};
    server_.otherOrder = otherOrder;
    gReadAt = 0;
    ASSERT_EQ(Open(version), 0);
    Sent();
  }
  std::vector<int16_t> Codes() const {
    std::vector<int16_t> codes;
    for (const SentRequest& r : SentRequests(server_)) codes.push_back(r.code);
    return codes;
  }
};

// What our servers are sent for the operations they serve under another
// number or body, and what is refused before sending.
TEST_F(OpenBuildersTest, OperationsGoOutAsOurServersServeThem) {
  struct Case {
    const char* what;
    uint32_t version;
    std::function<void(ScriptedServer&)> replies;
    std::function<int16_t(RemoteSession*)> call;
    int16_t result;
    std::vector<int16_t> codes;
    std::function<void(const std::vector<SentRequest>&)> check;
  };
  int16_t answer = -1;
  const Case cases[] = {
      {"the record at the position is loaded by number", 1798,
       [](ScriptedServer& s) {
         s.Reply(0, SelectionState(false, 1, 7));
         s.Reply(0, std::vector<uint8_t>(12, 1));
       },
       [](RemoteSession* s) { return RequestRecordGoto(s, 2); }, 0, {23, 89},
       [](const std::vector<SentRequest>& r) {
         ASSERT_EQ(r[1].body.size(), 40u);
         EXPECT_EQ(LoadLE32(r[1].body.data()), 7u);
         EXPECT_EQ(LoadLE16(r[1].body.data() + 4), 2);
         EXPECT_EQ(r[1].body[6], 0);  // no related records asked for
       }},
      {"a reload past the selection loads nothing", 1798,
       [](ScriptedServer& s) { s.Reply(0, SelectionState(false, 4, -1)); },
       [](RemoteSession* s) { return RequestRecordReload(s, 2); }, kErrPositionOutOfRange, {23}, nullptr},
      {"storing a named selection is our copy", 1798, [](ScriptedServer& s) { s.Reply(0, {}); },
       [](RemoteSession* s) { return RequestNamedSelectionStore(s, P("\x04Keep"), 3); }, 0, {83},
       [](const std::vector<SentRequest>& r) {
         ASSERT_EQ(r[0].body.size(), 88u);
         EXPECT_EQ(LoadLE16(r[0].body.data()), 3);
         EXPECT_EQ(NameAt(r[0].body.data() + 2), "Keep");
         EXPECT_EQ(LoadLE32(r[0].body.data() + 84), 0u);
       }},
      {"using one is our 84", 1798, [](ScriptedServer& s) { s.Reply(0, Wire{}.U16(3).U32(0).b); },
       [](RemoteSession* s) { return RequestNamedSelectionUse(s, P("\x04Keep"), 3); }, 0, {84},
       [](const std::vector<SentRequest>& r) { EXPECT_EQ(NameAt(r[0].body.data() + 2), "Keep"); }},
      {"deleting one is our clear", 1798, [](ScriptedServer& s) { s.Reply(0, {}); },
       [](RemoteSession* s) { return RequestNamedSelectionDelete(s, P("\x04Keep")); }, 0, {85},
       [](const std::vector<SentRequest>& r) { EXPECT_EQ(LoadLE16(r[0].body.data()), 0); }},
      {"finding one reads our list", 1798,
       [](ScriptedServer& s) {
         s.Reply(0, Wire{}.Name("One").U16(1).U32(5).Name("KEEP").U16(3).U32(2).U8(0).b);
       },
       [&answer](RemoteSession* s) { return RequestNamedSelectionFind(s, P("\x04Keep"), &answer); }, 0, {165},
       [&answer](const std::vector<SentRequest>&) { EXPECT_EQ(answer, 3); }},
      {"a list cut short is refused", 1798,
       [](ScriptedServer& s) { s.Reply(0, Wire{}.Name("One").U16(1).b); },
       [&answer](RemoteSession* s) { return RequestNamedSelectionFind(s, P("\x03One"), &answer); }, kErrNoData,
       {165}, nullptr},
      {"adding the current record to a set", 1798, [](ScriptedServer& s) { s.Reply(0, {}); },
       [](RemoteSession* s) { return RequestSetAddRecord(s, P("\x03Set"), 2); }, 0, {156},
       [](const std::vector<SentRequest>& r) {
         ASSERT_EQ(r[0].body.size(), 94u);
         EXPECT_EQ(NameAt(r[0].body.data()), "Set");
         EXPECT_EQ(LoadLE16(r[0].body.data() + 82), 2);
         EXPECT_EQ(int32_t(LoadLE32(r[0].body.data() + 84)), -1);
         EXPECT_EQ(r[0].body[88], 1);
       }},
      {"removing it", 1798, [](ScriptedServer& s) { s.Reply(0, {}); },
       [](RemoteSession* s) { return RequestSetClear(s, P("\x03Set"), 2); }, 0, {156},
       [](const std::vector<SentRequest>& r) { EXPECT_EQ(r[0].body[88], 0); }},
      {"a set from the selection keeps the current position", 1798,
       [](ScriptedServer& s) {
         s.Reply(0, SelectionState(false, 4, 9));
         s.Reply(0, {});
       },
       [](RemoteSession* s) { return RequestSetCreate(s, P("\x03Set"), 2, true); }, 0, {23, 154},
       [](const std::vector<SentRequest>& r) { EXPECT_EQ(LoadLE32(r[1].body.data() + 84), 4u); }},
      {"whether a set holds a record", 1798, [](ScriptedServer& s) { s.Reply(0, Wire{}.U16(1).b); },
       [&answer](RemoteSession* s) { return RequestSetExists(s, P("\x03Set"), 12, &answer); }, 0, {152},
       [&answer](const std::vector<SentRequest>& r) {
         EXPECT_EQ(answer, 1);
         EXPECT_EQ(LoadLE32(r[0].body.data()), 12u);
         EXPECT_EQ(NameAt(r[0].body.data() + 4), "Set");
       }},
      {"sets need 1536", 1535, nullptr, [](RemoteSession* s) { return RequestSetAddRecord(s, P("\x03Set"), 2); },
       kErrServerTooOld, {}, nullptr},
      {"combining takes operators 1 to 3", 1798, nullptr,
       [](RemoteSession* s) { return RequestSetCombine(s, P("\x01" "A"), P("\x01" "B"), P("\x01" "C"), 4); },
       kErrBadOperator, {}, nullptr},
      {"combining", 1798, [](ScriptedServer& s) { s.Reply(0, {}); },
       [](RemoteSession* s) { return RequestSetCombine(s, P("\x01" "A"), P("\x02" "BB"), P("\x01" "C"), 2); }, 0,
       {161},
       [](const std::vector<SentRequest>& r) {
         EXPECT_EQ(r[0].body, (std::vector<uint8_t>{2, 0, 1, 'A', 2, 'B', 'B', 1, 'C'}));
       }},
      {"index values: texts and their count", 1798,
       [](ScriptedServer& s) { s.Reply(0, Wire{}.Name("Ada").Name("Bo").U32(2).b); },
       [](RemoteSession* s) {
         Handle values = nullptr;
         const int16_t e = RequestIndexValues(s, 2, 1, &values);
         EXPECT_EQ(values != nullptr, e == 0);
         if (values != nullptr) FreeHandle(values);
         return e;
       },
       0, {94},
       [](const std::vector<SentRequest>& r) {
         ASSERT_EQ(r[0].body.size(), 8u);
         EXPECT_EQ(int16_t(LoadLE16(r[0].body.data())), -2);
         EXPECT_EQ(LoadLE16(r[0].body.data() + 2), 1);
       }},
      {"a count the texts do not meet", 1798,
       [](ScriptedServer& s) { s.Reply(0, Wire{}.Name("Ada").Name("Bo").U32(3).b); },
       [](RemoteSession* s) {
         Handle values = nullptr;
         const int16_t e = RequestIndexValues(s, 2, 1, &values);
         EXPECT_EQ(values, nullptr);
         return e;
       },
       kErrNoData, {94}, nullptr},
      {"waking is our ping", 1798, [](ScriptedServer& s) { s.Reply(0, {1}); },
       [](RemoteSession* s) { return RequestServerWake(s); }, 0, {195}, nullptr},
      {"clearing a field has no counterpart", 1798, nullptr,
       [](RemoteSession* s) { return RequestFieldClear(s, 1, 2); }, kErrNotServed, {}, nullptr},
      {"nor following one relation", 1798, nullptr,
       [](RemoteSession* s) { return RequestRelationLookup(s, 1, 2); }, kErrNotServed, {}, nullptr},
      {"nor loading one related record", 1798, nullptr,
       [](RemoteSession* s) { return RequestRelationLoadOne(s, 1, 2, 5); }, kErrNotServed, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Reopen(c.version));
    if (c.replies) c.replies(server_);
    answer = -1;
    EXPECT_EQ(c.call(session_), c.result);
    EXPECT_EQ(Codes(), c.codes);
    EXPECT_TRUE(session_->Free());
    const std::vector<SentRequest> sent = SentRequests(server_);
    if (c.check && sent.size() == c.codes.size()) c.check(sent);
  }
}

// Builders that read their answer from the reply finish it at once on a
// background session, which stays one.
TEST_F(OpenBuildersTest, AnswersReadFromTheReplyArriveInTheBackgroundToo) {
  ASSERT_NO_FATAL_FAILURE(Reopen(1798));
  ASSERT_EQ(SessionSetAsync(session_), 0);
  server_.Reply(0, Wire{}.U16(4).b);
  int16_t process = 0;
  EXPECT_EQ(RequestProcessFind(session_, P("\x01x"), &process), 0);
  EXPECT_EQ(process, 4);
  server_.Reply(0, Wire{}.U16(0xA0A0).U16(0).U16(0).b);
  Handle users = nullptr;
  int16_t userCount = -1, groupCount = -1;
  EXPECT_EQ(RequestUserGroupList(session_, 0, &users, &userCount, &groupCount), 0);
  EXPECT_NE(users, nullptr);
  EXPECT_EQ(userCount, 0);
  if (users != nullptr) FreeHandle(users);
  EXPECT_TRUE(session_->async);
  EXPECT_TRUE(session_->Free());
  EXPECT_EQ(SessionPoll(session_), 0);
}

// A definition in the other order is read back in this machine's; an older
// server's narrower layout is widened; a block that does not hold its fields
// is refused.
TEST_F(OpenBuildersTest, TableDefinitions) {
  ASSERT_NO_FATAL_FAILURE(Reopen(1798, true));
  Wire d{true};
  d.U16(2).U16(0).U16(0).U16(1).U16(0).U32(0x01020304).U16(10).U16(20).U16(30).U16(40).U16(64).U32(0).U16(0);
  d.Name("Id", 32).U8(kWireLongint).U8(0).U16(0).Zeros(4).U16(0).U16(0).U16(uint16_t(-1)).Zeros(20);
  d.Name("Name", 32).U8(kWireAlpha).U8(0).U16(40).Zeros(4).U16(2).U16(1).U16(3).Zeros(20);
  ASSERT_EQ(d.b.size(), size_t(kDefinitionHeadSize + 2 * kDefinitionFieldSize));
  server_.Reply(0, d.b);
  Handle def = nullptr;
  ASSERT_EQ(RequestTableDefinition(session_, 1, &def), 0);
  ASSERT_NE(def, nullptr);
  const auto* p = reinterpret_cast<const uint8_t*>(*def);
  EXPECT_EQ(LoadLE16(p), 2);
  EXPECT_EQ(LoadLE16(p + 6), 1);
  EXPECT_EQ(LoadLE32(p + 10), 0x01020304u);
  EXPECT_EQ(LoadLE16(p + 22), 64);
  const uint8_t* second = p + kDefinitionHeadSize + kDefinitionFieldSize;
  EXPECT_EQ(NameAt(second), "Name");
  EXPECT_EQ(LoadLE16(second + 34), 40);
  EXPECT_EQ(LoadLE16(second + 40), 2);
  EXPECT_EQ(LoadLE16(second + 44), 3);
  EXPECT_EQ(DefinitionFieldType(def, 1), kWireLongint);
  EXPECT_EQ(DefinitionFieldType(def, 2), kWireAlpha);
  EXPECT_EQ(DefinitionFieldType(def, 3), -1);
  FreeHandle(def);
  EXPECT_EQ(SentRequests(server_)[0].code, 50);
  EXPECT_EQ(LoadBE16(SentRequests(server_)[0].body.data()), 1);

  ASSERT_NO_FATAL_FAILURE(Reopen(1535));
  Wire old;
  old.U16(2).Zeros(20).U16(7);
  old.Name("Id", 32).U8(kWireLongint).Zeros(13);
  old.Name("Total", 32).U8(kWireReal).Zeros(13);
  ASSERT_EQ(old.b.size(), 24u + 2 * 46u);
  server_.Reply(0, old.b);
  ASSERT_EQ(RequestTableDefinition(session_, 1, &def), 0);
  ASSERT_EQ(HandleByteSize(def), kDefinitionHeadSize + 2 * kDefinitionFieldSize);
  p = reinterpret_cast<const uint8_t*>(*def);
  EXPECT_EQ(LoadLE16(p + 22), 7);
  EXPECT_EQ(NameAt(p + kDefinitionHeadSize + kDefinitionFieldSize), "Total");
  EXPECT_EQ(DefinitionFieldType(def, 2), kWireReal);
  FreeHandle(def);

  old.b.pop_back();
  server_.Reply(0, old.b);
  EXPECT_EQ(RequestTableDefinition(session_, 1, &def), kErrNoData);
  EXPECT_EQ(def, nullptr);
}

std::vector<uint8_t> UserEntryBytes(bool big, const std::string& name, uint16_t first, uint32_t last) {
  Wire w{big};
  w.Zeros(4).Name(name, 32).Zeros(100 - 36).U16(first).U16(0).U16(0).U16(0).U32(last);
  return w.b;
}

TEST_F(OpenBuildersTest, UsersAndGroups) {
  ASSERT_NO_FATAL_FAILURE(Reopen(1798, true));
  Wire list{true};
  list.U16(0xA0A0).U16(2).U16(1);
  list.Raw(UserEntryBytes(true, "Ada", 0x0102, 0x01020304).data(), kUserEntrySize);
  list.Raw(UserEntryBytes(true, "Designer", 5, 6).data(), kUserEntrySize);
  list.U16(1).Name("Staff", 32).U16(1).U16(0).U16(2);
  server_.Reply(0, list.b);
  Handle users = nullptr;
  int16_t userCount = 0, groupCount = 0;
  ASSERT_EQ(RequestUserGroupList(session_, 0, &users, &userCount, &groupCount), 0);
  EXPECT_EQ(userCount, 2);
  EXPECT_EQ(groupCount, 1);
  uint8_t entry[kUserEntrySize];
  ASSERT_EQ(UserEntry(users, userCount, 1, entry), 0);
  EXPECT_EQ(NameAt(entry + 4), "Ada");
  EXPECT_EQ(LoadLE16(entry + 100), 0x0102);
  EXPECT_EQ(LoadLE32(entry + 108), 0x01020304u);
  EXPECT_EQ(UserEntry(users, userCount, 3, entry), kErrNoData);
  Handle group = nullptr;
  ASSERT_EQ(GroupEntry(users, userCount, groupCount, 1, &group), 0);
  ASSERT_EQ(HandleByteSize(group), kGroupHeadSize + 2);
  const auto* g = reinterpret_cast<const uint8_t*>(*group);
  EXPECT_EQ(NameAt(g), "Staff");
  EXPECT_EQ(LoadLE16(g + 32), 1);
  EXPECT_EQ(LoadLE16(g + 36), 2);
  FreeHandle(group);
  EXPECT_EQ(GroupEntry(users, userCount, groupCount, 2, &group), kErrNoData);
  FreeHandle(users);

  // An older server: no marker and 96-byte users, widened.
  ASSERT_NO_FATAL_FAILURE(Reopen(1535));
  Wire old;
  old.U16(1).U16(0).Zeros(4).Name("Ada", 32).Zeros(84 - 36).U16(77).Zeros(6).U32(99);
  server_.Reply(0, old.b);
  ASSERT_EQ(RequestUserGroupList(session_, 0, &users, &userCount, &groupCount), 0);
  ASSERT_EQ(UserEntry(users, userCount, 1, entry), 0);
  EXPECT_EQ(NameAt(entry + 4), "Ada");
  EXPECT_EQ(LoadLE16(entry + 100), 77);
  EXPECT_EQ(LoadLE32(entry + 108), 99u);
  FreeHandle(users);

  // A group the block cannot hold refuses the whole list.
  ASSERT_NO_FATAL_FAILURE(Reopen(1798));
  Wire cut;
  cut.U16(0xA0A0).U16(0).U16(1).U16(4).Name("Staff", 32).U16(4).U16(0).U16(1);
  server_.Reply(0, cut.b);
  EXPECT_EQ(RequestUserGroupList(session_, 0, &users, &userCount, &groupCount), kErrNoData);
  EXPECT_EQ(users, nullptr);
  EXPECT_EQ(userCount, 0);
}

// Names to numbers through both lists of users and groups.
TEST_F(OpenBuildersTest, UserNumbersFromTheLists) {
  ASSERT_NO_FATAL_FAILURE(Reopen(1798));
  Wire positive;
  positive.U16(0xA0A0).U16(2).U16(1);
  positive.Raw(UserEntryBytes(false, "Ada", 0, 0).data(), kUserEntrySize);
  positive.Raw(UserEntryBytes(false, "Designer", 0, 0).data(), kUserEntrySize);
  positive.U16(0).Name("Staff", 32).U16(0).U16(0);
  server_.Reply(0, positive.b);
  Wire negative;
  negative.U16(0xA0A0).U16(1).U16(0).Raw(UserEntryBytes(false, "Guest", 0, 0).data(), kUserEntrySize);
  server_.Reply(0, negative.b);
  Wire names;
  names.U16(3).Name("designer", 32).Name("Staff", 32).Name("Guest", 32).Name("", 32).Name("Nobody", 32).Name("x", 32);
  Handle numbers = nullptr;
  ASSERT_EQ(RequestUserNumbers(session_, names.b.data(), &numbers), 0);
  EXPECT_EQ(Codes(), (std::vector<int16_t>{74, 74}));
  ASSERT_EQ(HandleByteSize(numbers), 4 + 3 * 4);
  const auto* n = reinterpret_cast<const uint8_t*>(*numbers);
  EXPECT_EQ(LoadLE16(n), 3);
  const int16_t expected[6] = {2, 1, -11, 0, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(int16_t(LoadLE16(n + 4 + 2 * i)), expected[i]) << i;
  FreeHandle(numbers);
}

// A self-describing rows block with a column of every type, two rows.
std::vector<uint8_t> EveryTypeRows() {
  const int16_t types[] = {kWireAlpha, kWireReal, kWireText, kWirePicture, kWireDate,
                           kWireBoolean, kWireInteger, kWireLongint, kWireTime, kWireBlob};
  Wire w;
  w.U16(10).U16(1);
  for (int16_t i = 0; i < 10; ++i) w.U16(0).U16(uint16_t(i + 1)).U16(uint16_t(types[i]));
  w.U32(2);
  for (int row = 0; row < 2; ++row) {
    w.Name(row == 0 ? "Ada" : "");
    w.Double(row == 0 ? 2.5 : -1.0);
    w.U16(5).Raw("hello", 5);
    w.U32(12).U16(12).U16(1).U16(2).U16(3).U16(4).U16(0xBEEF);
    w.U16(29).U16(12).U16(2026);
    w.U16(1);
    w.U16(uint16_t(-3));
    w.U32(70000);
    w.U32(3600);
    w.U32(3).Raw("\x01\x02\x03", 3);
  }
  return w.b;
}

TEST(OpenRows, EveryTypeBothWaysAndBlocksThatDoNotMeasure) {
  const std::vector<uint8_t> local = EveryTypeRows();
  for (bool swap : {true, false}) {
    SCOPED_TRACE(swap);
    std::vector<uint8_t> block = local;
    ASSERT_EQ(ConvertRows(swap, nullptr, block.data(), int32_t(block.size()), kToWire), int32_t(block.size()));
    const uint8_t* row = block.data() + 4 + 10 * 6 + 4;
    EXPECT_EQ(swap ? LoadBE16(block.data()) : LoadLE16(block.data()), 10);
    EXPECT_EQ(swap ? LoadBE16(block.data() + 4 + 6 * 9 + 4) : LoadLE16(block.data() + 4 + 6 * 9 + 4), kWireBlob);
    // Reals go extended whatever the order; the picture's frame turns too.
    uint8_t extended[kExtendedSize];
    DoubleToExtended(2.5, extended);
    EXPECT_EQ(std::memcmp(row + 4, extended, kExtendedSize), 0);
    EXPECT_EQ(swap ? LoadBE16(row + 14) : LoadLE16(row + 14), 5);
    EXPECT_EQ(swap ? LoadBE16(row + 25) : LoadLE16(row + 25), 12);
    EXPECT_EQ(LoadLE16(row + 25 + 10), 0xBEEF);
    ASSERT_EQ(ConvertRows(swap, nullptr, block.data(), int32_t(block.size()), kFromWire), int32_t(block.size()));
    EXPECT_EQ(block, local);
  }
  struct Bad {
    const char* what;
    size_t at;
    uint16_t value;
  };
  const Bad bad[] = {
      {"a column without wire form", 4 + 6 * 9 + 4, 5},
      {"a text longer than the block", 4 + 60 + 4 + 4 + 10, 5000},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    std::vector<uint8_t> block = local;
    StoreLE16(block.data() + b.at, b.value);
    const std::vector<uint8_t> before = block;
    EXPECT_EQ(ConvertRows(true, nullptr, block.data(), int32_t(block.size()), kToWire), 0);
    EXPECT_EQ(block, before);
  }
}

// The types of the selection's values come from the definitions of the
// pairs' tables before the request; the rows come back in this machine's
// order, in the background as well.
TEST_F(OpenBuildersTest, SelectionValuesTakeTheirTypesFromTheDefinitions) {
  for (bool background : {false, true}) {
    SCOPED_TRACE(background);
    ASSERT_NO_FATAL_FAILURE(Reopen(1798, !background));
    const bool big = !background;
    Wire one{big};
    one.U16(1).Zeros(28).Name("Name", 32).U8(kWireAlpha).Zeros(33);
    Wire two{big};
    two.U16(2).Zeros(28).Name("Id", 32).U8(kWireLongint).Zeros(33).Name("Amount", 32).U8(kWireReal).Zeros(33);
    server_.Reply(0, one.b);
    server_.Reply(0, two.b);
    server_.Reply(0, Wire{big}.U32(1).Name("Ada").U32(5).Real(2.5).b);
    Wire fields;
    fields.U16(3).U16(1).U16(1).U16(1).U16(1).U16(0).U16(2).U16(2);
    const int32_t range[2] = {0, 9};
    if (background) {
      ASSERT_EQ(SessionSetAsync(session_), 0);
    }
    Handle rows = nullptr;
    ASSERT_EQ(RequestSelectionValues(session_, fields.b.data(), range, &rows), 0);
    if (background) {
      int16_t r;
      while ((r = SessionPoll(session_)) == 1) {
      }
      ASSERT_EQ(r, 0);
    }
    EXPECT_EQ(Codes(), (std::vector<int16_t>{50, 50, 91}));
    const SentRequest values = SentRequests(server_)[2];
    ASSERT_EQ(values.body.size(), 4u + 12u + 8u);
    EXPECT_EQ(int16_t(big ? LoadBE16(values.body.data() + 2) : LoadLE16(values.body.data() + 2)), -1);
    EXPECT_EQ(big ? LoadBE32(values.body.data() + 20) : LoadLE32(values.body.data() + 20), 9u);
    ASSERT_NE(rows, nullptr);
    const auto* p = reinterpret_cast<const uint8_t*>(*rows);
    EXPECT_EQ(LoadLE32(p), 1u);
    EXPECT_EQ(NameAt(p + 4), "Ada");
    EXPECT_EQ(LoadLE32(p + 8), 5u);
    double d = 0;
    std::memcpy(&d, p + 12, sizeof d);
    EXPECT_EQ(d, 2.5);
    FreeHandle(rows);

    // Rows that the types do not walk to the reply's end are refused.
    server_.Reply(0, one.b);
    server_.Reply(0, two.b);
    server_.Reply(0, Wire{big}.U32(2).Name("Ada").U32(5).Real(2.5).b);
    if (background) {
      ASSERT_EQ(RequestSelectionValues(session_, fields.b.data(), nullptr, &rows), 0);
      int16_t r;
      while ((r = SessionPoll(session_)) == 1) {
      }
      EXPECT_EQ(r, kErrNoData);
    } else {
      EXPECT_EQ(RequestSelectionValues(session_, fields.b.data(), nullptr, &rows), kErrNoData);
    }
    EXPECT_EQ(rows, nullptr);
  }
}

TEST_F(OpenBuildersTest, RowsIntoRecordsGoConvertedAndComeBack) {
  ASSERT_NO_FATAL_FAILURE(Reopen(1798, true));
  const std::vector<uint8_t> local = EveryTypeRows();
  Handle rows = AllocHandle(int32_t(local.size()));
  std::memcpy(*rows, local.data(), local.size());
  server_.Reply(0, {});
  ASSERT_EQ(RequestRecordsFromRows(session_, rows), 0);
  ASSERT_EQ(SentRequests(server_).size(), 1u);
  const SentRequest sent = SentRequests(server_)[0];
  EXPECT_EQ(sent.code, 92);
  ASSERT_EQ(sent.body.size(), local.size());
  EXPECT_EQ(LoadBE16(sent.body.data()), 10);
  const auto* after = reinterpret_cast<const uint8_t*>(*rows);
  EXPECT_EQ(std::vector<uint8_t>(after, after + local.size()), local);
  EXPECT_EQ(GetHandleFlags(rows) & kHandleLocked, 0);

  // A block the caller had locked stays locked.
  Sent();
  LockHandle(rows);
  server_.Reply(0, {});
  ASSERT_EQ(RequestRecordsFromRows(session_, rows), 0);
  EXPECT_NE(GetHandleFlags(rows) & kHandleLocked, 0);
  UnlockHandle(rows);

  // A block that does not measure goes without a body, unchanged.
  Sent();
  StoreLE16(*rows + 4 + 4, 5);
  server_.Reply(int16_t(-50), {});
  EXPECT_EQ(RequestRecordsFromRows(session_, rows), -50);
  ASSERT_EQ(SentRequests(server_).size(), 1u);
  EXPECT_TRUE(SentRequests(server_)[0].body.empty());
  EXPECT_EQ(LoadLE16(*rows + 4 + 4), 5);
  FreeHandle(rows);
}

// A process variable entry of the given type; the handle (text, picture,
// BLOB) is the caller's.
std::vector<uint8_t> VariableEntry(uint8_t type, Handle data = nullptr) {
  std::vector<uint8_t> e(size_t(kVariableEntrySize), 0);
  e[0] = 5;
  std::memcpy(e.data() + 1, "vName", 5);
  e[40] = 1;
  e[42] = type;
  uint8_t* v = e.data() + 44;
  switch (type) {
    case kWireAlpha: v[0] = 3; std::memcpy(v + 1, "Ada", 3); break;
    case kWireReal: { const double d = 1.0; std::memcpy(v, &d, 8); break; }
    case kWireText: StoreLE16(v, uint16_t(HandleByteSize(data))); std::memcpy(v + 2, &data, sizeof data); break;
    case kWirePicture: case kWireBlob:
      StoreLE32(v, uint32_t(HandleByteSize(data)));
      std::memcpy(v + 4, &data, sizeof data);
      break;
    case kWireDate: StoreLE16(v, 29); StoreLE16(v + 2, 12); StoreLE16(v + 4, 2026); break;
    case kWireBoolean: StoreLE16(v, 1); break;
    case kWireInteger: StoreLE16(v, uint16_t(-3)); break;
    default: StoreLE32(v, 70000); break;
  }
  return e;
}

Handle BytesHandle(const std::vector<uint8_t>& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

Handle EntryHandle(const std::vector<uint8_t>& e, int32_t offset) {
  Handle h = nullptr;
  std::memcpy(&h, e.data() + 44 + offset, sizeof h);
  return h;
}

TEST(OpenVariables, EveryTypeOutAndBack) {
  const std::vector<uint8_t> picture = {0, 12, 0, 1, 0, 2, 0, 3, 0, 4, 0xAA, 0xBB};
  struct Case {
    uint8_t type;
    uint8_t tag;
    uint8_t backType;  // what the entry holds once read back
    int32_t handleAt;  // -1 none, else the offset of the handle in the value
  };
  const Case cases[] = {
      {kWireAlpha, 24, kWireAlpha, -1},    {kWireReal, 1, kWireReal, -1},     {kWireText, 2, kWireText, 2},
      {kWireDate, 4, kWireDate, -1},       {kWireBoolean, 6, kWireBoolean, -1}, {kWireInteger, 9, kWireLongint, -1},
      {kWireLongint, 9, kWireLongint, -1}, {kWireTime, 11, kWireTime, -1},     {kWirePicture, 10, kWirePicture, 4},
      {kWireBlob, 30, kWireBlob, 4},
  };
  for (bool swap : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "swap " << swap << " type " << int(c.type));
      Handle data = c.handleAt < 0 ? nullptr
                                   : BytesHandle(c.type == kWireText ? std::vector<uint8_t>{'h', 'i'} : picture);
      std::vector<uint8_t> entry = VariableEntry(c.type, data);
      std::vector<uint8_t> wire;
      ASSERT_EQ(AppendVariable(swap, entry.data(), &wire), 0);
      ASSERT_GT(wire.size(), 42u);
      EXPECT_EQ(NameAt(wire.data()), "vName");
      EXPECT_EQ(LoadLE32(wire.data() + 32), 0xFFFFFFFFu);
      EXPECT_EQ(LoadLE32(entry.data() + 32), 0xFFFFFFFFu);
      EXPECT_EQ(wire[40], 1);
      EXPECT_EQ(wire[42], c.tag);
      if (c.type == kWireReal && !swap) {
        // Our servers' value stream keeps an extended real in its own order.
        const std::vector<uint8_t> reversed = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
        EXPECT_EQ(std::vector<uint8_t>(wire.begin() + 43, wire.end()), reversed);
      }
      if (c.type == kWirePicture && swap) {
        EXPECT_EQ(LoadBE16(wire.data() + 43 + 4 + 2), 256);
      }
      std::vector<uint8_t> back(size_t(kVariableEntrySize), 0);
      int32_t at = 0;
      ASSERT_EQ(ReadVariableValue(swap, wire.data(), int32_t(wire.size()), &at, back.data()), 0);
      EXPECT_EQ(at, int32_t(wire.size()));
      EXPECT_EQ(back[42], c.backType);
      EXPECT_EQ(NameAt(back.data()), "vName");
      if (c.handleAt < 0) {
        const int32_t n = c.type == kWireInteger ? 4 : c.type == kWireAlpha ? 4 : c.type == kWireReal ? 8 : 6;
        std::vector<uint8_t> expected(entry.begin() + 44, entry.begin() + 44 + n);
        if (c.type == kWireInteger) expected = {0xFD, 0xFF, 0xFF, 0xFF};
        if (c.type == kWireBoolean || c.type == kWireLongint || c.type == kWireTime) expected.resize(c.type == kWireBoolean ? 2 : 4);
        EXPECT_EQ(std::vector<uint8_t>(back.begin() + 44, back.begin() + 44 + long(expected.size())), expected);
      } else {
        Handle got = EntryHandle(back, c.handleAt);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(HandleByteSize(got), HandleByteSize(data));
        EXPECT_EQ(std::memcmp(*got, *data, size_t(HandleByteSize(data))), 0);
        FreeHandle(got);
        FreeHandle(data);
      }
    }
  }
  // A value cut short, and a kind this side cannot hold.
  std::vector<uint8_t> entry = VariableEntry(kWireLongint);
  std::vector<uint8_t> wire;
  ASSERT_EQ(AppendVariable(false, entry.data(), &wire), 0);
  std::vector<uint8_t> back(size_t(kVariableEntrySize), 0);
  int32_t at = 0;
  EXPECT_EQ(ReadVariableValue(false, wire.data(), int32_t(wire.size()) - 1, &at, back.data()), kErrNoData);
  wire[42] = 14;
  at = 0;
  EXPECT_EQ(ReadVariableValue(false, wire.data(), int32_t(wire.size()), &at, back.data()), kErrNoWireForm);
}

TEST_F(OpenBuildersTest, MethodStartAndProcessVariables) {
  ASSERT_NO_FATAL_FAILURE(Reopen(1798));
  std::vector<uint8_t> call(size_t(kCallHeadSize), 0);
  call[0] = 3;
  std::memcpy(call.data() + 1, "Add", 3);
  call[32] = 1;
  call[33] = 'p';
  StoreLE32(call.data() + 64, 65536);
  StoreLE16(call.data() + 72, 2);
  for (int i = 0; i < 2; ++i) {
    const std::vector<uint8_t> e = VariableEntry(kWireLongint);
    call.insert(call.end(), e.begin(), e.end());
  }
  Handle block = BytesHandle(call);
  server_.Reply(0, Wire{}.U32(12).b);
  int32_t process = 0;
  ASSERT_EQ(RequestMethodStart(session_, block, &process), 0);
  EXPECT_EQ(process, 12);
  SentRequest start = SentRequests(server_)[0];
  EXPECT_EQ(start.code, 146);
  ASSERT_EQ(start.body.size(), size_t(kCallHeadSize + 2 * (42 + 1 + 4)));
  EXPECT_EQ(NameAt(start.body.data()), "Add");
  EXPECT_EQ(LoadLE32(start.body.data() + 64), 65536u);
  EXPECT_EQ(LoadLE16(start.body.data() + 72), 2);
  EXPECT_EQ(start.body[kCallHeadSize + 42], 9);
  FreeHandle(block);

  // Getting one variable: the value lands in the caller's entry.
  Sent();
  std::vector<uint8_t> vars = {4, 0, 1, 0};
  const std::vector<uint8_t> e = VariableEntry(kWireLongint);
  vars.insert(vars.end(), e.begin(), e.end());
  block = BytesHandle(vars);
  uint8_t reversed[kExtendedSize];
  DoubleToExtended(2.5, reversed);
  std::reverse(reversed, reversed + kExtendedSize);
  server_.Reply(0, Wire{}.U16(1).Name("vName", 32).U32(0).U32(0).U8(1).U8(0).U8(1).Raw(reversed, kExtendedSize).b);
  ASSERT_EQ(RequestProcessVariables(session_, true, block), 0);
  SentRequest get = SentRequests(server_)[0];
  EXPECT_EQ(get.code, 149);
  EXPECT_EQ(get.body.size(), 4u + 42u);
  const auto* entry = reinterpret_cast<const uint8_t*>(*block) + 4;
  EXPECT_EQ(entry[42], kWireReal);
  double d = 0;
  std::memcpy(&d, entry + 44, sizeof d);
  EXPECT_EQ(d, 2.5);

  // A reply that answers more variables than were asked for is refused.
  server_.Reply(0, Wire{}.U16(2).b);
  EXPECT_EQ(RequestProcessVariables(session_, true, block), kErrNoData);
  FreeHandle(block);
  EXPECT_EQ(RequestMethodStart(nullptr, nullptr, &process), kErrNoSession);
}

}  // namespace
}  // namespace qzopen
