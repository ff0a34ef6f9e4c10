// Query descriptions on their own: the statement texts they generate, the
// document they are stored as (both byte orders, cut and damaged copies),
// and the names the structure export writes. The plug-in's resource file is
// in the chain for its keyword lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/sandbox.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_errors.h"
#include "plugins/qzodbc/odbc_query.h"
#include "plugins/qzodbc/odbc_query_document.h"
#include "plugins/qzodbc/odbc_structure.h"
#include "plugins/qzodbc/odbc_text.h"
#include "plugins/qzodbc/odbc_types.h"

namespace qzodbc {
namespace query_unit {

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty vector
// instead of an error, which is why SetUp checks for emptiness.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Builds a length-prefixed string for one call. A temporary PText lives until the end of the full
// expression, so its s may be passed as an argument but must not be kept by the callee.
struct PText {
  Str255 s;
  explicit PText(const std::string& t) { SetPString(s, t.c_str()); }
};

// Reads up to the first zero byte, so it suits statement texts, which end in one; clause handles
// are measured by their size in ClauseText instead. A null handle becomes a visible word, so a
// comparison fails readably rather than crashing.
std::string TextOf(Handle h) {
  if (h == nullptr) return "<none>";
  return std::string(*h, std::strlen(*h));
}

// Descriptions put in made_ are disposed after each test, before the resource file closes. A test
// that adds one by hand should do so before checking it, so that a failed check does not leak it.
class QZODBCQueryTest : public SandboxTest {
 protected:
  void SetUp() override {
    resources_ = ReadAll(std::string(QZ_BUILT_PLUGINS) + "/QZODBC.RSR");
    ASSERT_FALSE(resources_.empty());
    // The image is opened over resources_, a member, so the bytes stay in place for as long as the
    // file is open.
    file_ = OpenResourceImage(resources_.data(), uint32_t(resources_.size()), "QZODBC");
    ASSERT_GT(file_, 0);
  }
  void TearDown() override {
    for (QueryDescription* q : made_) DisposeQuery(q);
    // googletest runs TearDown even after a fatal failure in SetUp, so file_ may still be 0 here.
    if (file_ > 0) CloseResourceFile(file_);
  }
  QueryDescription* New(const char* table, bool distinct = false, bool forUpdate = false, bool nowait = false) {
    QueryDescription* q = NewQueryDescription(PText(table).s, distinct, forUpdate, nowait);
    made_.push_back(q);
    return q;
  }
  // A column as AddQueryColumn leaves it (a variable's), its SQL type as an
  // open would find it.
  static void Column(QueryDescription* q, const char* name, int16_t sqlType = SQL_VARCHAR) {
    if (q->columns == nullptr) {
      q->columns = AllocZeroedHandle(int32_t(sizeof(BoundItemTableHead)));
      ItemHead(q->columns)->itemSize = int16_t(sizeof(BoundItem));
    }
    const int16_t n = ItemCount(q->columns);
    // The head and the items share one block: adding the third column (n = 2) makes room for the
    // head and three items. Resizing may move the block, so the item's address is taken only
    // afterwards.
    ResizeHandle(q->columns, int32_t(sizeof(BoundItemTableHead)) + (n + 1) * int32_t(sizeof(BoundItem)));
    ItemHead(q->columns)->count = int16_t(n + 1);
    BoundItem* item = &Items(q->columns)[n];
    std::memset(item, 0, sizeof *item);
    ClearBoundItem(item);
    SetPString(item->variableName, "vValue");
    SetPString(item->columnName, name);
    item->kind = kKindColumn;
    item->valueType = 0;
    item->sqlType = sqlType;
    item->number = int16_t(n + 1);
    item->precision = 40;
  }
  static void Clause(QueryDescription* q, int16_t n, const std::string& text) {
    ASSERT_TRUE(ReplaceClause(q, n, text.data(), int32_t(text.size())));
  }
  static std::string ClauseText(const QueryDescription* q, int16_t n) {
    // Clause numbers start at 1 and the array at 0, so clause 7 is clauses[6].
    Handle c = q->clauses[n - 1];
    return c ? std::string(*c, size_t(HandleByteSize(c))) : std::string();
  }

  std::vector<uint8_t> resources_;
  int16_t file_ = 0;
  std::vector<QueryDescription*> made_;
};

TEST_F(QZODBCQueryTest, StatementTextsAsTheyAreSent) {
  QueryDescription* all = New("T", true, true, true);
  Column(all, "A");
  Column(all, "B C");
  Clause(all, 1, "T");
  Clause(all, 2, "X=1");
  EXPECT_EQ(TextOf(BuildStatementText(all, kSelectText)), "SELECT  DISTINCT A,\"B C\" FROM T WHERE X=1 FOR UPDATE NOWAIT");

  QueryDescription* nowaitOnly = New("T", false, false, true);
  Column(nowaitOnly, "A");
  Clause(nowaitOnly, 1, "T");
  Clause(nowaitOnly, 7, "A DESC");
  // NOWAIT is written only together with FOR UPDATE; set alone, it leaves no trace in the text.
  EXPECT_EQ(TextOf(BuildStatementText(nowaitOnly, kSelectText)), "SELECT A FROM T ORDER BY A DESC");

  // Changes carry markers, never values; a column whose type has no value
  // form is reported and left out of the text, which stays well formed.
  QueryDescription* change = New("T");
  Column(change, "A");
  Column(change, "B", SQL_DOUBLE);
  Column(change, "G", 99);
  Clause(change, 1, "T");
  const int32_t before = LastErrorReport().count;
  EXPECT_EQ(TextOf(BuildStatementText(change, kInsertText)), "INSERT INTO T (A,B) VALUES (?,?)");
  // The report count runs on across calls, so it is compared with a copy taken just before. Three
  // columns give two markers and exactly one report, for column G.
  EXPECT_EQ(LastErrorReport().count, before + 1);
  EXPECT_EQ(LastErrorReport().code, kErrNoLiteral);
  // No statement open: no cursor name after WHERE CURRENT OF.
  EXPECT_EQ(TextOf(BuildStatementText(change, kUpdateText)), "UPDATE T SET A=?,B=? WHERE CURRENT OF ");
  EXPECT_EQ(TextOf(BuildStatementText(change, kDeleteText)), "DELETE T WHERE CURRENT OF ");
  // A positioned change without an open cursor sends nothing.
  EXPECT_EQ(ExecuteQueryChange(change, kDeleteText), -1);
  EXPECT_EQ(LastErrorReport().code, kErrNoCursorName);
  int16_t length = 0;
  Handle got = nullptr;
  // Clause 1 is set, yet asking for it is an error: the table list can be replaced through
  // ReplaceClause but not read back here.
  EXPECT_EQ(GetQueryClause(change, 1, &length, &got), -1);
  EXPECT_EQ(LastErrorReport().code, kErrClauseNumber);
  // No statement is open either, but the error reported is the one about the count.
  EXPECT_EQ(FetchQueryRows(change, SQL_FETCH_NEXT, 0, -1), 0);
  EXPECT_EQ(LastErrorReport().code, kErrNegativeCount);

  // A change over more columns than any fixed table holds.
  QueryDescription* wide = New("W");
  for (int32_t i = 0; i < 600; ++i) Column(wide, "C", SQL_INTEGER);
  Clause(wide, 1, "W");
  const std::string insert = TextOf(BuildStatementText(wide, kInsertText));
  EXPECT_EQ(std::count(insert.begin(), insert.end(), '?'), 600);
}

TEST_F(QZODBCQueryTest, DocumentsRoundTripInBothByteOrders) {
  QueryDescription* q = New("Order Lines", true, true, false);
  Column(q, "A", SQL_INTEGER);
  Column(q, "B C", SQL_VARCHAR);
  // At 300 characters this clause is longer than a one-byte length could express, so a short
  // length field would show up in the comparison.
  const std::string longClause(300, 'w');
  for (int16_t n = 1; n <= kClauseCount; ++n) Clause(q, n, n == 2 ? longClause : "c" + std::to_string(n));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(EncodeQueryDocument(q, &bytes));
  // The writer's order: on this machine the magic reads backwards.
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "MROF");
  EXPECT_EQ(LoadLE32(bytes.data() + 4), bytes.size() - 8);

  // An ASSERT inside this lambda leaves only the lambda, so the test goes on to its next part
  // after a failure here.
  auto same = [&](const QueryDescription* r) {
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r->tableName + 1), r->tableName[0]), "Order Lines");
    EXPECT_EQ(r->distinct, 1);
    EXPECT_EQ(r->forUpdate, 1);
    EXPECT_EQ(r->nowait, 0);
    ASSERT_EQ(ItemCount(r->columns), 2);
    EXPECT_EQ(Items(r->columns)[1].columnName[0], 3);
    EXPECT_EQ(Items(r->columns)[0].sqlType, SQL_INTEGER);
    EXPECT_EQ(Items(r->columns)[1].precision, 40);
    EXPECT_EQ(Items(r->columns)[1].buffer, nullptr);
    EXPECT_EQ(ClauseText(r, 2), longClause);
    EXPECT_EQ(ClauseText(r, 7), "c7");
  };
  QueryDescription* back = DecodeQueryBody(bytes.data() + 8, int32_t(bytes.size() - 8), false, kErrDocumentBlob);
  made_.push_back(back);
  same(back);

  // The same document written on a machine of the other order.
  std::vector<uint8_t> other = bytes;
  // Values are read from bytes, which stays unchanged, and written to other. The walk below can
  // therefore still read tags and lengths that it has already swapped.
  auto swap32 = [&](size_t at) { StoreBE32(other.data() + at, LoadLE32(bytes.data() + at)); };
  auto swap16 = [&](size_t at) { StoreBE16(other.data() + at, LoadLE16(bytes.data() + at)); };
  swap32(0);
  swap32(4);
  size_t at = 8;
  swap32(at);  // 'DFTB'
  // The table name has no size word, just a tag, a length byte and the characters: for "Order
  // Lines" the position goes from 8 to 8 + 4 + 1 + 11 = 24.
  at += 4 + 1 + bytes[at + 4];
  while (at < bytes.size()) {
    const uint32_t tag = LoadLE32(bytes.data() + at);
    const uint32_t size = LoadLE32(bytes.data() + at + 4);
    swap32(at);
    swap32(at + 4);
    // A column's chunk mixes words with counted names, so it is walked field by field: three
    // 16-bit values, three names, six 16-bit values, two 32-bit values and two more 16-bit values.
    // Names are stepped over, as single bytes have no order. This must follow the field order of
    // the encoder. For other chunks, swapping the tag and size is enough.
    if (tag == 0x42494E44) {  // 'BIND'
      size_t f = at + 8;
      for (int i = 0; i < 3; ++i, f += 2) swap16(f);
      for (int i = 0; i < 3; ++i) f += 1 + bytes[f];
      for (int i = 0; i < 6; ++i, f += 2) swap16(f);
      for (int i = 0; i < 2; ++i, f += 4) swap32(f);
      for (int i = 0; i < 2; ++i, f += 2) swap16(f);
    }
    at += 8 + size;
  }
  const std::string path = sandbox_.Path("C/other.qzq");
  std::filesystem::create_directories(sandbox_.Path("C"));
  { std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(other.data()), std::streamsize(other.size())); }
  // The stream above is a temporary, so the file is already flushed and closed when it is read
  // here.
  QueryDescription* swapped = ReadQueryDocument(PText("C:\\other.qzq").s, nullptr, 1);
  made_.push_back(swapped);
  same(swapped);

  // A blob must hold this machine's order.
  Handle blob = AllocHandle(int32_t(other.size()));
  std::memcpy(*blob, other.data(), other.size());
  EXPECT_EQ(ReadQueryDocument(nullptr, blob, 2), nullptr);
  EXPECT_EQ(LastErrorReport().code, kErrDocumentBlob);
  // A refused blob still belongs to the caller.
  FreeHandle(blob);

  // Written through the file path, read back whole; a copy cut at any byte
  // gives 1033 and no description.
  EXPECT_EQ(WriteQueryDocument(q, PText("C:\\query.qzq").s, 1), nullptr);
  const std::vector<uint8_t> written = ReadAll(sandbox_.Path("C/query.qzq"));
  EXPECT_EQ(written, bytes);
  // Starts with an empty file and stops one byte short of the whole document, which would load.
  // Cuts below 8 do not even leave a full header.
  for (size_t cut = 0; cut < written.size(); ++cut) {
    { std::ofstream(sandbox_.Path("C/cut.qzq"), std::ios::binary).write(reinterpret_cast<const char*>(written.data()), std::streamsize(cut)); }
    const int32_t count = LastErrorReport().count;
    QueryDescription* r = ReadQueryDocument(PText("C:\\cut.qzq").s, nullptr, 1);
    EXPECT_EQ(r, nullptr) << cut;
    if (r) DisposeQuery(r);
    EXPECT_EQ(LastErrorReport().count, count + 1) << cut;
    EXPECT_EQ(LastErrorReport().code, kErrDocumentFile) << cut;
  }
}

TEST_F(QZODBCQueryTest, DamagedBodiesGiveAnErrorAndNoDescription) {
  QueryDescription* q = New("T");
  Column(q, "A");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(EncodeQueryDocument(q, &bytes));
  // DecodeQueryBody expects the body alone, so the 8 bytes of magic and length are dropped, and
  // the offsets below count from the table's tag.
  std::vector<uint8_t> body(bytes.begin() + 8, bytes.end());
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"a chunk length past the end", 4 + 2 + 4, 0x7FFFFFF0},
      {"an unknown chunk tag", 4 + 2, 0x58585858},
      {"a name length past its chunk", 4 + 2 + 8 + 3 + 8 + 6, 0xFFFFFFFF},
  };
  // With the one-letter table name the first 6 bytes are its tag, length and character, so the
  // next chunk has its tag at 6 and its size at 10. The last offset, 31, passes that chunk (8 +
  // 3), the column chunk's header (8) and its three 16-bit values (6), landing on the first name's
  // length byte, which becomes 255.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> damaged = body;
    StoreLE32(damaged.data() + c.at, c.value);
    EXPECT_EQ(DecodeQueryBody(damaged.data(), int32_t(damaged.size()), false, kErrDocumentFile), nullptr);
    EXPECT_EQ(LastErrorReport().code, kErrDocumentFile);
  }
}

TEST_F(QZODBCQueryTest, ExportNamesAndTheServersTableDefinition) {
  Str255 name;
  // The first argument is the longest name allowed: 11 + 1 + 2 + 1 = 15 characters fit within 30,
  // so nothing is cut.
  IndexName(30, PText("Order_Lines").s, PText("Id").s, 1, name);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Order_Lines_Id1");
  IndexName(12, PText("Order_Lines").s, PText("Identifier").s, 2, name);  // each part cut to 4
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Orde_Iden2");

  struct Case {
    const char* name;
    char quote;
    const char* written;
  } cases[] = {
      {"Order_Lines", '"', "Order_Lines"},
      {"a\"b", '"', "\"a\"\"b\""},
      {"x;DROP", '"', "\"x;DROP\""},
      {"x;DROP", 0, "xDROP"},
  };
  // A name that needs quoting is wrapped and its inner quotes are doubled. Without a quote
  // character, the offending character is dropped instead.
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    IdentifierText(PText(c.name).s, c.quote, &out);
    EXPECT_EQ(std::string(out.begin(), out.end()), c.written) << c.name;
  }
  // 0 means that the field has no SQL type to export. Text gets it only when the flag asks for it,
  // a subtable even without the flag.
  EXPECT_EQ(ExportSqlType(kFieldText, kExportNoText), 0);
  EXPECT_EQ(ExportSqlType(kFieldText, 0), SQL_LONGVARCHAR);
  EXPECT_EQ(ExportSqlType(kFieldBoolean, 0), SQL_BIT);
  EXPECT_EQ(ExportSqlType(kFieldSubtable, 0), 0);

  ImportedColumn id{}, note{};
  SetPString(id.name, "identifier_of_the_order_line_and_more");
  id.fieldType = kFieldAlpha;
  id.length = 120;
  id.nullable = false;
  SetPString(note.name, "note");
  note.fieldType = kFieldText;
  note.nullable = true;
  const std::vector<uint8_t> wide = TableDefinition({id, note}, 1536);
  // A 2-byte column count, then 66 bytes for each column: 2 + 2 * 66 = 134. The name takes a
  // length byte and 31 characters, which puts the type at offset 32 of the entry.
  ASSERT_EQ(wide.size(), 2u + 2 * 66);
  EXPECT_EQ(LoadLE16(wide.data()), 2);
  EXPECT_EQ(wide[2], 31);                     // the name cut to 31
  EXPECT_EQ(wide[2 + 32], kFieldAlpha);
  EXPECT_EQ(LoadLE16(wide.data() + 2 + 34), 80);  // alpha length at most 80
  EXPECT_EQ(wide[2 + 64], 0x60);
  EXPECT_EQ(wide[2 + 65], 0x2C);              // not nullable
  // The second column's entry starts at 2 + 66. Its byte differs from the first one's only by
  // 0x20, the bit set for a column that is not nullable.
  EXPECT_EQ(wide[2 + 66 + 65], 0x0C);
  EXPECT_EQ(LoadLE16(wide.data() + 2 + 66 + 34), 0);
  const std::vector<uint8_t> narrow = TableDefinition({id}, 1280);
  // The second argument selects the layout: 1280 gives entries of 46 bytes with names of at most
  // 15 characters, so the type moves up to offset 16.
  ASSERT_EQ(narrow.size(), 2u + 46);
  EXPECT_EQ(narrow[2], 15);
  EXPECT_EQ(narrow[2 + 16], kFieldAlpha);
}

}  // namespace query_unit
}  // namespace qzodbc
