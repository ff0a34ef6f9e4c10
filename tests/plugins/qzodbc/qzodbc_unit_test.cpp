// QZODBC's pieces on their own: the text helpers, the type tables, the id
// registries, the resource swap, the byte streams, and the entry point's gate
// before the driver manager can be loaded (a scripted host, no plug-in
// resources, so the library's name is missing).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>

#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "plugins/qzodbc/byte_stream.h"
#include "plugins/qzodbc/driver_manager.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_dispatch.h"
#include "plugins/qzodbc/odbc_errors.h"
#include "plugins/qzodbc/odbc_registry.h"
#include "plugins/qzodbc/odbc_swap.h"
#include "plugins/qzodbc/odbc_text.h"
#include "plugins/qzodbc/odbc_types.h"
#include "tests/plugins/qzodbc/odbc_test_sources.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzodbc {
namespace {

struct PText {
  Str255 s;
  explicit PText(const std::string& t) { SetPString(s, t.c_str()); }
  std::string Str() const { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }
};

TEST(QZODBCUnitTest, TextHelpers) {
  PText quoted("O'Brien");
  QuoteSqlString(quoted.s);
  EXPECT_EQ(quoted.Str(), "'O''Brien'");
  PText spaces("a   b");
  RemoveSpaces(spaces.s);
  EXPECT_EQ(spaces.Str(), "ab");
  PText name("Customers");
  BracketName(name.s);
  EXPECT_EQ(name.Str(), "[Customers]");
  PText number("3,5");
  CommaToPoint(number.s);
  EXPECT_EQ(number.Str(), "3.5");
  EXPECT_EQ(FindCharC("=a", '='), 0);  // a match at the start reads as none
  EXPECT_EQ(FindCharC("abc", '='), 0);
  EXPECT_EQ(FindCharC("ab=c", '='), 2);
  EXPECT_EQ(FindCharNth(PText("a.b.c").s, '.', 1), 3);
  // A full PString refuses what does not fit and keeps what it had.
  PText full(std::string(250, 'x'));
  AppendPString(full.s, PText("123456").s);
  EXPECT_EQ(full.s[0], 250);
  char upper[16];
  UpperCString("sa.\xE9x", upper);
  EXPECT_STREQ(upper, "SA.\xE9X");
}

TEST(QZODBCUnitTest, DoubleByteSearchesStepOverTrailBytes) {
  // 0x81 0x5C is one double-byte character whose second byte is a backslash.
  Str255 text = {4, 0x81, '\\', 'a', '\\'};
  EXPECT_EQ(FindChar(text, '\\'), 1);
  SetDoubleByteMode(true);
  EXPECT_EQ(FindChar(text, '\\'), 3);
  SetDoubleByteMode(false);
}

TEST(QZODBCUnitTest, QualifiedNamesSplitAtTheirPoints) {
  struct Case {
    const char* name;
    const char* catalog;
    const char* qualifier;
    const char* column;
  } cases[] = {
      {"ORDERS", "-", "-", "ORDERS"},
      {"SALES.ORDERS", "-", "SALES", "ORDERS"},
      {"DB.SALES.ORDERS", "DB", "DB.SALES", "ORDERS"},
      {"A.B.C.D", "A", "A.B", "C.D"},
  };
  for (const Case& c : cases) {
    PText catalog("-"), qualifier("-"), column("-");
    SplitQualifiedName(PText(c.name).s, catalog.s, qualifier.s, column.s);
    EXPECT_EQ(catalog.Str(), c.catalog) << c.name;
    EXPECT_EQ(qualifier.Str(), c.qualifier) << c.name;
    EXPECT_EQ(column.Str(), c.column) << c.name;
  }
}

TEST(QZODBCUnitTest, TypeTables) {
  EXPECT_EQ(SqlTypeToFieldType(SQL_LONGVARBINARY, 0x5FF), kFieldPicture);
  EXPECT_EQ(SqlTypeToFieldType(SQL_LONGVARBINARY, 0x600), kFieldBlob);
  EXPECT_EQ(SqlTypeToFieldType(SQL_DOUBLE, 0x706), kFieldReal);
  EXPECT_EQ(SqlTypeToFieldType(SQL_INTEGER, 0x706), kFieldLongint);
  EXPECT_EQ(SqlTypeToFieldType(SQL_TIMESTAMP, 0x706), kFieldAlpha);
  struct Case {
    int16_t sqlType, host, cType;
    int32_t size;
    int16_t result;
  } columns[] = {
      {SQL_DATE, kFieldDate, SQL_C_DATE, 6, 1},     {SQL_DATE, kTagText, SQL_C_CHAR, 11, 1},
      {SQL_TIMESTAMP, kFieldReal, SQL_C_TIMESTAMP, 16, 1}, {SQL_TIME, kFieldTime, SQL_C_TIME, 6, 1},
      {SQL_LONGVARCHAR, kFieldText, SQL_C_CHAR, 32761, 1}, {SQL_LONGVARBINARY, kFieldBlob, SQL_C_BINARY, 32700, 1},
      {SQL_INTEGER, kFieldReal, SQL_C_DOUBLE, 8, 1}, {SQL_INTEGER, kFieldBoolean, SQL_C_BIT, 1, 1},
      {SQL_SMALLINT, kFieldInteger, SQL_C_SHORT, 2, 1}, {SQL_INTEGER, kFieldLongint, SQL_C_LONG, 4, 1},
      {SQL_INTEGER, kFieldAlpha, SQL_C_CHAR, 12, 1}, {99, kFieldAlpha, SQL_C_CHAR, 256, 255},
  };
  for (const Case& c : columns) {
    BoundItem item{};
    item.sqlType = c.sqlType;
    item.valueType = c.host;
    EXPECT_EQ(PrepareColumnBuffer(&item), c.result) << c.sqlType << "/" << c.host;
    EXPECT_EQ(item.columnCType, c.cType) << c.sqlType << "/" << c.host;
    EXPECT_EQ(item.bufferSize, c.size) << c.sqlType << "/" << c.host;
    EXPECT_NE(item.buffer, nullptr);
    FreeBlock(item.buffer);
  }
  BoundItem date{};
  date.valueType = kFieldDate;
  date.binary = 1;
  EXPECT_EQ(PrepareParameterBuffer(&date), 1);
  EXPECT_EQ(date.inputCType, SQL_C_TIMESTAMP);
  EXPECT_EQ(date.bufferSize, 10);
  EXPECT_GE(AllocatedBufferSize(&date), 16 + 11);  // a timestamp, or a date's text
  FreeBlock(date.buffer);
  ParameterSqlType(&date);
  EXPECT_EQ(date.sqlType, SQL_TIMESTAMP);
  BoundItem blob{};
  blob.valueType = kFieldBlob;
  ParameterSqlType(&blob);
  EXPECT_EQ(blob.sqlType, SQL_LONGVARBINARY);
}

TEST(QZODBCUnitTest, RegistriesNumberAndReuseTheirSlots) {
  RegistriesCreate();
  OdbcConnection a{}, b{};
  OdbcStatement s1{}, s2{};
  EXPECT_EQ(RegisterConnection(&a) + kConnectionBase, 10001);
  EXPECT_EQ(RegisterConnection(&b) + kConnectionBase, 10002);
  EXPECT_EQ(RegisterStatement(&s1, &a) + kStatementBase, 1001);
  EXPECT_EQ(RegisterStatement(&s2, &b) + kStatementBase, 1002);
  EXPECT_EQ(LookupStatement(1001, false), &s1);
  EXPECT_EQ(StatementConnection(&s2), &b);
  for (int32_t id : {10000, 1000, 100, 10003, 1003, 101}) {
    int16_t state = 9;
    EXPECT_EQ(LookupConnection(id, false) == nullptr && LookupStatement(id, false) == nullptr &&
                  LookupQuery(id, false, &state) == nullptr,
              true)
        << id;
    EXPECT_EQ(state, -1);
  }
  ReleaseStatement(&s1);
  EXPECT_EQ(LookupStatement(1001, false), nullptr);
  EXPECT_EQ(RegisterStatement(&s1, &b) + kStatementBase, 1001);  // the freed slot again
  QueryDescriptionHead q{&a, 1};
  EXPECT_EQ(RegisterQuery(&q) + kQueryBase, 101);
  int16_t state = 0;
  EXPECT_EQ(LookupQuery(101, false, &state), &q);
  EXPECT_EQ(state, 1);
  RegistriesDispose();
}

TEST(QZODBCUnitTest, TheCommandNeedsResourceSwapsInReadingOrderWithinItsSize) {
  struct Case {
    std::vector<uint8_t> stored;
    std::vector<uint8_t> native;
  } cases[] = {
      {{0, 0}, {0, 0}},
      // One group: command 2 needs functions 1 and 7.
      {{0, 1, 0, 2, 0, 2, 0, 1, 0, 7}, {1, 0, 2, 0, 2, 0, 1, 0, 7, 0}},
      // A count past the data: the bytes there are swapped, nothing beyond.
      {{0, 3, 0, 2, 0, 9, 0, 1}, {3, 0, 2, 0, 9, 0, 1, 0}},
  };
  for (Case& c : cases) {
    std::vector<uint8_t> data = c.stored;
    data.push_back(0xEE);  // a guard byte outside the resource
    EXPECT_EQ(SwapOdbcResource(1, FourCC("COMP"), int32_t(c.stored.size()), reinterpret_cast<Ptr>(data.data())), 1);
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.end() - 1), c.native);
    EXPECT_EQ(data.back(), 0xEE);
    // And back to the stored order.
    SwapOdbcResource(0, FourCC("COMP"), int32_t(c.stored.size()), reinterpret_cast<Ptr>(data.data()));
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.end() - 1), c.stored);
  }
  uint8_t other[2] = {0, 1};
  EXPECT_EQ(SwapOdbcResource(1, FourCC("STR#"), 2, reinterpret_cast<Ptr>(other)), 0);
  EXPECT_EQ(other[1], 1);
}

TEST(QZODBCUnitTest, HandleStreamsReadAndGrowAtTheirPosition) {
  ByteStream* s = NewStream(0);
  ASSERT_NE(s, nullptr);
  s->handle = AllocZeroedHandle(100);
  char buffer[10] = {};
  s->position = 95;
  EXPECT_EQ(StreamRead(s, buffer, 10), -39);
  EXPECT_EQ(s->position, 95);
  EXPECT_EQ(StreamWrite(s, "0123456789", 10), 0);
  EXPECT_EQ(HandleByteSize(s->handle), 105);
  s->position = 95;
  EXPECT_EQ(StreamRead(s, buffer, 10), 10);
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  s->position = -1;
  EXPECT_EQ(StreamRead(s, buffer, 1), -40);
  EXPECT_EQ(StreamWrite(s, "x", 1), -40);
  Handle h = s->handle;
  EXPECT_EQ(CloseStream(s), 0);
  FreeHandle(h);
}

TEST(QZODBCUnitTest, WithoutTheLibraryCommandsReportOnceAndLeaveMinusOne) {
  ScriptedHost host(ScriptedHost::Unscripted::kNotServed);
  host.HostVersion(0x706);
  PackInitBlock init = host.InitBlock();
  OdbcDispatch(-1, &init, nullptr);
  const int32_t before = LastErrorReport().count;
  int32_t id = 10001;
  void* block[2] = {&id, nullptr};
  intptr_t result = 2;
  OdbcDispatch(7, block, &result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(LastErrorReport().count, before + 1);
  EXPECT_EQ(LastErrorReport().code, kErrNoDriverManager);
  EXPECT_EQ(LastErrorReport().kind, kKindPlugin);
  // The text (none here: no plug-in resources) and the system's error in
  // parentheses: the missing name is an invalid parameter (87).
  EXPECT_EQ(LastErrorReport().message, " (87)");
  // Command 68 answers -102 and says nothing; the client selectors do nothing.
  result = 0;
  OdbcDispatch(68, nullptr, &result);
  EXPECT_EQ(result, kDriverManagerMissing);
  result = 5;
  OdbcDispatch(-201, nullptr, &result);
  OdbcDispatch(-202, nullptr, &result);
  EXPECT_EQ(result, 5);
  EXPECT_EQ(LastErrorReport().count, before + 1);
  EXPECT_FALSE(EnvironmentReady());
  OdbcDispatch(-2, nullptr, nullptr);
}

TEST(QZODBCUnitTest, OptionsOutsideTheirRangesCallNothing) {
  // The environment made here makes the driver manager read its configuration.
  const OdbcTestSources sources;
  ASSERT_TRUE(sources.ready);
  ScriptedHost host(ScriptedHost::Unscripted::kNotServed);
  // Kept mapped, so that the leak checker can name the libraries' own caches.
  for (const char* library : {"libodbc.so.2", "libodbcinst.so.2"}) (void)dlopen(library, RTLD_NOW | RTLD_NODELETE);
  InitialiseDriverManagerState();
  ASSERT_EQ(LoadDriverManagerNamed("odbc32.dll", false), 1);
  ASSERT_TRUE(EnvironmentReady());
  const int32_t calls = DriverCallCount();
  Str255 value;
  SetPString(value, "1");
  EXPECT_EQ(OdbcSetStmtOption(nullptr, 13, value), -1);
  EXPECT_EQ(OdbcSetConnectOption(nullptr, 100, value), -1);
  EXPECT_EQ(OdbcSetConnectOption(nullptr, 113, value), -1);
  EXPECT_EQ(DriverCallCount(), calls);
  // An option in range is asked (and refused for the missing handle).
  EXPECT_EQ(OdbcSetStmtOption(nullptr, 0, value), 0);
  EXPECT_EQ(DriverCallCount(), calls + 1);
  EXPECT_GT(UnloadDriverManager(), 0);
  EXPECT_FALSE(EnvironmentReady());
}

}  // namespace
}  // namespace qzodbc
