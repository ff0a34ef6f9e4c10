// Linked columns over a scripted host: process and interprocess arrays,
// fields of a master table's selection fetched in blocks, method columns,
// change notices that grow and shrink the sheet, the commands that link and
// unlink, and the document's drag records.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory/mem_stream.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/memory/value_stream.h"
#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_arrays.h"
#include "plugins/qzview/dialogs/cx_sort_dialog.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/values/vreal.h"
#include "platform/mem/handles.h"
#include "plugins/qzview/area/cx_area_seams.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_linked_rows.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "plugins/qzview/package/cx_package.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzview_linked_rows_test {

std::string BlockName(const EntryParamBlock* b) { return std::string(reinterpret_cast<const char*>(b->text) + 1, b->text[0]); }

// A text or number array as the language hands it to a command.
struct ArrayArg {
  TaggedValue record{};
  ArrayArg(const std::vector<std::string>& texts) {
    record.tag = kTagTextArray;
    EXPECT_TRUE(ArrayResize(&record, int32_t(texts.size())));
    for (size_t i = 0; i < texts.size(); ++i) {
      VUniString text;
      text.SetCString(texts[i].c_str(), 1);
      ArraySetText(&record, int32_t(i + 1), &text);
    }
  }
  ArrayArg(const std::vector<int16_t>& numbers) {
    record.tag = kTagIntegerArray;
    EXPECT_TRUE(ArrayResize(&record, int32_t(numbers.size())));
    for (size_t i = 0; i < numbers.size(); ++i) ArraySetWord(&record, int32_t(i + 1), numbers[i]);
  }
  ~ArrayArg() { ClearValue(&record); }
  ArrayArg(const ArrayArg&) = delete;
  ArrayArg& operator=(const ArrayArg&) = delete;
};

class LinkedRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedEntry_ = gHostEntry;
    gHostEntry = ScriptedHost::Entry();
    ScriptHost();
    package_ = std::make_unique<CXPackage>(0x700, &version_, nullptr);
    area_ = package_->MakeOffscreenArea();
    token_ = int32_t(package_->AreaToken(area_));
  }
  void TearDown() override {
    package_.reset();
    gHostEntry = savedEntry_;
  }
  CXDocument* Sheet() const { return area_->Document(); }

  void ScriptHost() {
    host_.Answer(EX_ALERT, [](EntryParamBlock*) {});
    // Process (19, 20) and interprocess (125, 126) arrays of reals.
    auto get = [this](EntryParamBlock* b) {
      auto* out = static_cast<TaggedValue*>(b->handle);
      const auto it = arrays_.find(BlockName(b));
      if (it == arrays_.end()) {
        b->error = -1;
        return;
      }
      out->tag = kTagRealArray;
      ASSERT_TRUE(ArrayResize(out, int32_t(it->second.size())));
      for (size_t i = 0; i < it->second.size(); ++i) ArraySetReal(out, int32_t(i + 1), it->second[i]);
    };
    auto set = [this](EntryParamBlock* b) {
      const auto* in = static_cast<const TaggedValue*>(b->handle);
      std::vector<double>& values = arrays_[BlockName(b)];
      values.assign(size_t(ArrayCount(in)), 0);
      for (int32_t i = 1; i <= ArrayCount(in); ++i) values[size_t(i - 1)] = ArrayGetReal(in, i);
      written_.push_back(BlockName(b));
    };
    host_.Answer(EX_VALUE_GET, get);
    host_.Answer(EX_VALUE_GET_TOKENIZED, get);
    host_.Answer(EX_VALUE_SET, set);
    host_.Answer(EX_VALUE_SET_TOKENIZED, set);
    host_.Answer(EX_VALUE_CLEAR, [](EntryParamBlock* b) { ClearValue(reinterpret_cast<TaggedValue*>(b->long1)); });
    for (int16_t code : {EX_LIST_ATTACH, EX_LIST_ATTACH_FIELD, EX_LIST_ATTACH_TABLE})
      host_.Answer(code, [this, code](EntryParamBlock* b) { watches_.push_back({code, uint32_t(b->long2)}); });
    host_.Answer(EX_LIST_DETACH, [this](EntryParamBlock* b) { unwatched_.push_back(uint32_t(b->long1)); });
    host_.Answer(511, [](EntryParamBlock*) {});
    // The master table 2: its selection and real field 3.
    host_.Answer(6, [this](EntryParamBlock* b) { b->long1 = int32_t(records_.size()); });
    host_.Answer(9, [](EntryParamBlock* b) { b->long1 = 3; });
    host_.Answer(12, [](EntryParamBlock* b) { b->long1 = b->second <= 3 ? 1 : -1; });
    host_.Answer(537, [](EntryParamBlock* b) { b->flag = 1; });
    host_.Answer(533, [](EntryParamBlock* b) { b->long1 = 1; });
    host_.Answer(40, [](EntryParamBlock* b) { b->long1 = 0; });
    host_.Answer(5, [this](EntryParamBlock* b) { current_ = b->record + 1; });
    host_.Answer(EX_FIELD_SET, [this](EntryParamBlock* b) {
      if (b->first == 2 && b->second == 3 && current_ >= 1) records_[size_t(current_ - 1)] = b->value.real;
    });
    host_.Answer(2, [this](EntryParamBlock*) { saved_.push_back(current_); });
    host_.Answer(512, [](EntryParamBlock*) {});
    host_.Answer(EX_ENTRY_EVALUATE, [this](EntryParamBlock* b) {
      ++evaluations_;
      double sum = 0;
      for (double v : records_) sum += v;
      b->value.real = b->long1 == 1 ? sum : 0;
    });
    host_.Answer(EX_SELECTION_VALUES_GET, [this](EntryParamBlock* b) {
      const auto* request = reinterpret_cast<const uint8_t*>(*static_cast<Handle>(b->handle));
      int32_t first = 0, count = 0;
      int16_t items = 0;
      std::memcpy(&first, request, 4);
      std::memcpy(&count, request + 4, 4);
      std::memcpy(&items, request + 10, 2);
      requests_.push_back({first, count});
      MemStream stream{};
      MemStreamOpen(&stream, 0, 0);
      for (int16_t i = 0; i < items; ++i) {
        TaggedValue array{};
        array.tag = kTagRealArray;
        const int32_t from = first > 0 ? first : 1;
        const int32_t last = std::min<int32_t>(from + count - 1, int32_t(records_.size()));
        ASSERT_TRUE(ArrayResize(&array, std::max(last - from + 1, 0)));
        for (int32_t r = from; r <= last; ++r) ArraySetReal(&array, r - from + 1, records_[size_t(r - 1)]);
        ASSERT_EQ(MemStreamWriteValue(&stream, &array), 0);
        ClearValue(&array);
      }
      b->handle = MemStreamTrim(&stream);
    });
  }

  // Command n on the area with the slots given after the area's.
  int32_t Run(int32_t n, std::vector<void*> slots, std::string* text = nullptr) {
    slots.insert(slots.begin(), &token_);
    uint8_t out[256] = {};
    intptr_t result = reinterpret_cast<intptr_t>(out);
    package_->DoCommand(n, slots.data(), &result);
    if (text) *text = std::string(reinterpret_cast<const char*>(out + 1), out[0]);
    return package_->LastError();
  }
  double At(int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(Sheet()->GetCellValue(column, row));
    return value ? value->GetReal() : -1;
  }
  // The host's notice for the watchers of these columns.
  void Notice(std::vector<int32_t> columns) {
    std::vector<uint32_t> tokens;
    for (int32_t column : columns) tokens.push_back(Sheet()->LinkedRows()->LinkOfColumn(column)->Token());
    LinkedRowsCallback(area_, tokens.data(), int32_t(tokens.size()));
  }
  void LinkThreeArrays() {
    arrays_["aOne"] = {1, 2, 3, 4, 5};
    arrays_["aTwo"] = {10, 20, 30, 40, 50};
    arrays_["aThree"] = {100, 200, 300, 400, 500};
    ArrayArg names(std::vector<std::string>{"aOne", "aTwo", "<>aThree"});
    int32_t column = 3, row = 2;
    ASSERT_EQ(Run(138, {&column, &row, &names.record}), 0);
  }

  struct Watch {
    int16_t code;
    uint32_t client;
  };
  ConverterFixture framework_;
  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  HostEntryProc savedEntry_ = nullptr;
  int32_t version_ = 0;
  std::unique_ptr<CXPackage> package_;
  CXPlugIn* area_ = nullptr;
  int32_t token_ = 0;
  std::map<std::string, std::vector<double>> arrays_;
  std::vector<std::string> written_;
  std::vector<Watch> watches_;
  std::vector<uint32_t> unwatched_;
  std::vector<double> records_;
  std::vector<std::pair<int32_t, int32_t>> requests_;
  std::vector<int32_t> saved_;
  int32_t current_ = 0;
  int32_t methodRuns_ = 0;
  int32_t evaluations_ = 0;
};

TEST_F(LinkedRowsTest, ArraysMakeLinkedRowsThatFollowTheirNotices) {
  const int32_t rowsBefore = Sheet()->GetRowCount();
  LinkThreeArrays();
  CXLinkedRows* rows = Sheet()->LinkedRows();
  ASSERT_NE(rows, nullptr);
  for (int32_t column : {3, 4, 5}) EXPECT_NE(rows->LinkOfColumn(column), nullptr) << column;
  EXPECT_EQ(rows->LinkOfColumn(6), nullptr);
  EXPECT_EQ(rows->RowCount(), 5);
  EXPECT_EQ(Sheet()->GetRowCount(), rowsBefore + 5);
  EXPECT_EQ(At(3, 2), 1);
  EXPECT_EQ(At(4, 4), 30);
  EXPECT_EQ(At(5, 6), 500);
  EXPECT_TRUE(Sheet()->IsInLinkedRows(5, 6));
  EXPECT_FALSE(Sheet()->IsInLinkedRows(5, 7));
  EXPECT_FALSE(Sheet()->IsInLinkedRows(6, 2));
  // Each array is watched by its link's token.
  ASSERT_EQ(watches_.size(), 3u);
  for (const Watch& w : watches_) EXPECT_EQ(w.code, EX_LIST_ATTACH);

  // The last linked row has a look of its own; growth copies it.
  CXCellAttributes look;
  Sheet()->ResolveAttributes(&look, 3, 6, true);
  look.formats.numeric = 257;
  Sheet()->ApplyAttributeSet(CXRange{3, 6, 3, 6}, look);
  Sheet()->PlaceCell(3, 7, new CXValueCell(new VReal(77)));  // below the block
  for (auto* name : {"aOne", "aTwo", "aThree"}) arrays_[name].resize(8, 9);
  Notice({3, 4, 5});
  EXPECT_EQ(rows->RowCount(), 8);
  EXPECT_EQ(Sheet()->GetRowCount(), rowsBefore + 8);
  EXPECT_EQ(At(3, 9), 9);
  for (int32_t row : {7, 8, 9}) {
    ASSERT_NE(Sheet()->CellAt(3, row), nullptr) << row;
    EXPECT_EQ(Sheet()->CellAt(3, row)->Attributes()->Attributes().formats.numeric, 257) << row;
  }
  // What lay below the block moved down with it.
  EXPECT_EQ(At(3, 10), 77);

  // Shrinking to 2 deletes the rows first + 2 .. first + 4 + 3.
  for (auto* name : {"aOne", "aTwo", "aThree"}) arrays_[name].resize(2);
  Notice({3, 4, 5});
  EXPECT_EQ(rows->RowCount(), 2);
  EXPECT_EQ(Sheet()->GetRowCount(), rowsBefore + 2);
  EXPECT_EQ(At(3, 4), 77);

  // Fitting a linked column measures its rows' values.
  const int32_t narrow = Sheet()->GetFitColumnWidth(4, 1, 2);
  arrays_["aTwo"][1] = 123456789012345.0;
  Notice({4});
  EXPECT_GT(Sheet()->GetFitColumnWidth(4, 1, 2), narrow);
  arrays_["aTwo"][1] = 20;
  Notice({4});

  // Formulas read the linked elements.
  VUniString formula;
  formula.SetCString("=SUM(C2:D3)", 1);
  Sheet()->CommitCellValue(1, 1, new CXFormulaCell(Sheet(), &formula, 1, 1));
  Sheet()->EvaluateAll(false);
  EXPECT_EQ(At(1, 1), 1 + 2 + 10 + 20);

  // 120 names the array and the element of the third linked row.
  arrays_["aThree"] = {100, 200, 300, 400, 500};
  ASSERT_EQ(Run(142, {}), 0);
  std::string text;
  int32_t column = 5, row = 4;
  ASSERT_EQ(Run(120, {&column, &row}, &text), 0);
  EXPECT_EQ(text, "<>aThree{3}");
  column = 3;
  ASSERT_EQ(Run(120, {&column, &row}, &text), 0);
  EXPECT_EQ(text, "aOne{3}");
}

TEST_F(LinkedRowsTest, UnlinkingTheLastColumnRemovesTheRows) {
  const int32_t rowsBefore = Sheet()->GetRowCount();
  LinkThreeArrays();
  int32_t first = 4, count = 1;
  ASSERT_EQ(Run(141, {&first, &count}), 0);
  // The later link moved back over the gap; its watch stayed.
  CXLinkedRows* rows = Sheet()->LinkedRows();
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->Links().size(), 2u);
  EXPECT_EQ(At(4, 2), 100);
  EXPECT_EQ(unwatched_.size(), 1u);
  first = 3, count = 2;
  ASSERT_EQ(Run(141, {&first, &count}), 0);
  EXPECT_EQ(Sheet()->LinkedRows(), nullptr);
  EXPECT_EQ(Sheet()->GetRowCount(), rowsBefore);
  EXPECT_EQ(unwatched_.size(), 3u);
  EXPECT_FALSE(Sheet()->IsInLinkedRows(3, 2));
}

TEST_F(LinkedRowsTest, LinkingChecksItsArraysAndPlace) {
  arrays_["aOne"] = {1, 2, 3};
  arrays_["aTwo"] = {1, 2};
  int32_t column = 1, row = 1;
  struct Case {
    const char* what;
    std::vector<std::string> names;
    int32_t column, row, code;
  } cases[] = {
      {"arrays of different sizes", {"aOne", "aTwo"}, 1, 1, 11},
      {"a name that is no variable", {"aOne", "aNone"}, 1, 1, 6},
      {"a column outside the sheet", {"aOne"}, 0, 1, 60},
      {"a row outside the sheet", {"aOne"}, 1, 0, 61},
      {"an empty list", {}, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArrayArg names(c.names);
    column = c.column, row = c.row;
    EXPECT_EQ(Run(138, {&column, &row, &names.record}), c.code);
    EXPECT_EQ(Sheet()->LinkedRows(), nullptr);
  }
  ArrayArg numbers(std::vector<int16_t>{1});
  EXPECT_EQ(Run(137, {&numbers.record}), 9);
  // 137 follows the columns already linked; 138 at another row raises 72.
  ArrayArg one(std::vector<std::string>{"aOne"});
  column = 2, row = 3;
  ASSERT_EQ(Run(138, {&column, &row, &one.record}), 0);
  ASSERT_EQ(Run(137, {&one.record}), 0);
  EXPECT_NE(Sheet()->LinkedRows()->LinkOfColumn(3), nullptr);
  row = 4;
  EXPECT_EQ(Run(138, {&column, &row, &one.record}), 72);
  // Linked cells refuse the writing commands.
  column = 3, row = 3;
  double value = 5;
  EXPECT_EQ(Run(99, {&column, &row, &value}), 62);
}

TEST_F(LinkedRowsTest, FieldColumnsFetchBlocksAndWriteRecords) {
  records_ = {1.5, 2.5, 3.5, 4.5, 5.5, 6.5};
  int32_t column = 2, row = 3;
  int16_t master = 2;
  ArrayArg tables(std::vector<int16_t>{2, 0});
  ArrayArg fields(std::vector<int16_t>{3, 1});
  ArrayArg methods(std::vector<std::string>{"", "Totals"});
  // The method fills its rows' array: 100 for the first asked row on.
  host_.Answer(117, [](EntryParamBlock* b) { b->long1 = 5; });
  host_.Answer(118, [this](EntryParamBlock*) {
    std::vector<double>& values = arrays_["__CX_XR__"];
    for (size_t i = 0; i < values.size(); ++i) values[i] = 100 + double(i);
    ++methodRuns_;
  });
  ASSERT_EQ(Run(140, {&column, &row, &master, &tables.record, &fields.record, &methods.record}), 0);
  CXLinkedRows* rows = Sheet()->LinkedRows();
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->RowCount(), 6);
  EXPECT_EQ(rows->MasterTable(), 2);
  // The field and the table are watched.
  ASSERT_EQ(watches_.size(), 2u);
  EXPECT_EQ(watches_[0].code, EX_LIST_ATTACH_FIELD);
  EXPECT_EQ(watches_[1].code, EX_LIST_ATTACH_TABLE);

  // A drawing view's visible rows come in one request.
  ASSERT_NE(rows->GetBlock(1, 3, 3, 8), nullptr);
  for (int32_t r = 3; r <= 8; ++r) EXPECT_EQ(At(2, r), records_[size_t(r - 3)]) << r;
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0], std::make_pair(1, 6));
  // The method ran once for the block, and its array was emptied after.
  EXPECT_EQ(At(3, 3), 100);
  EXPECT_EQ(At(3, 8), 105);
  EXPECT_EQ(methodRuns_, 1);
  EXPECT_TRUE(arrays_["__CX_XR__"].empty());

  // A formula's SUM over the whole column is the host's one answer.
  VUniString formula;
  formula.SetCString("=SUM(B1:B20)", 1);
  Sheet()->CommitCellValue(1, 1, new CXFormulaCell(Sheet(), &formula, 1, 1));
  Sheet()->EvaluateAll(false);
  EXPECT_EQ(At(1, 1), 1.5 + 2.5 + 3.5 + 4.5 + 5.5 + 6.5);
  EXPECT_EQ(requests_.size(), 1u);
  EXPECT_EQ(evaluations_, 1);

  // The whole column's sum is the host's; a part is fetched and folded.
  double sum = 0;
  ASSERT_TRUE(rows->AggregateAt(2, 1, 3, 8, &sum));
  EXPECT_EQ(sum, 1.5 + 2.5 + 3.5 + 4.5 + 5.5 + 6.5);
  EXPECT_EQ(requests_.size(), 1u);
  ASSERT_TRUE(rows->AggregateAt(2, 1, 4, 5, &sum));
  EXPECT_EQ(sum, 2.5 + 3.5);
  ASSERT_EQ(requests_.size(), 2u);
  EXPECT_EQ(requests_[1], std::make_pair(2, 2));
  double most = 0;
  ASSERT_TRUE(rows->AggregateAt(2, 3, 4, 6, &most));
  EXPECT_EQ(most, 4.5);
  EXPECT_FALSE(rows->AggregateAt(2, 1, 3, 9, &sum));

  // An edit saves the row's record and shows the stored value.
  ASSERT_TRUE(Sheet()->IsCellEditable(2, 5));
  EXPECT_FALSE(Sheet()->IsCellEditable(3, 5));
  ASSERT_TRUE(Sheet()->CommitCellValue(2, 5, new VReal(42), false));
  EXPECT_EQ(records_[2], 42);
  EXPECT_EQ(saved_, std::vector<int32_t>{3});
  EXPECT_EQ(At(2, 5), 42);

  // A smaller selection after the table's notice drops rows.
  records_.resize(4);
  const uint32_t table = rows->FindWatcher(watches_[1].client) ? watches_[1].client : 0;
  ASSERT_NE(table, 0u);
  LinkedRowsCallback(area_, &table, 1);
  EXPECT_EQ(rows->RowCount(), 4);
  EXPECT_EQ(Sheet()->LinkedRows(), rows);

  // A copy of a link is a watcher of its own.
  std::unique_ptr<CXColumnLink> copy(rows->LinkOfColumn(2)->Clone());
  EXPECT_NE(copy->Token(), rows->LinkOfColumn(2)->Token());
  EXPECT_EQ(static_cast<CXFieldColumnLink*>(copy.get())->Field(), 3);

  // Another master table is refused.
  master = 1;
  EXPECT_EQ(Run(140, {&column, &row, &master, &tables.record, &fields.record, &methods.record}), 73);
}

// The lists of a field linking are checked before anything is linked: a
// method column of a kind no array holds, one without its methods, a
// missing field and a field of a type no column shows.
TEST_F(LinkedRowsTest, FieldLinkingRefusesBadListsAndLinksNothing) {
  int16_t type = 1;
  host_.Answer(12, [&type](EntryParamBlock* b) { b->long1 = b->second <= 3 ? type : -1; });
  const struct {
    const char* what;
    int16_t table, field, type;
    bool methods;
    int32_t code;
  } cases[] = {
      {"a method column of kind 5", 0, 5, 1, true, 74},
      {"a method column without its methods", 0, 1, 1, false, 9},
      {"a missing field", 2, 7, 1, true, 75},
      {"a field of type 10", 2, 3, 10, true, 78},
      {"a field of type 30", 2, 3, 30, true, 78},
      {"a text field and a method column of kind 10", 0, 10, 2, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    type = c.type;
    int32_t column = 2, row = 3;
    int16_t master = 2;
    ArrayArg tables(std::vector<int16_t>{2, c.table});
    ArrayArg fields(std::vector<int16_t>{3, c.field});
    ArrayArg methods(std::vector<std::string>{"", "Totals"});
    ArrayArg numbers(std::vector<int16_t>{1, 2});
    EXPECT_EQ(Run(140, {&column, &row, &master, &tables.record, &fields.record,
                        c.methods ? &methods.record : &numbers.record}),
              c.code);
    EXPECT_EQ(Sheet()->LinkedRows() != nullptr && !Sheet()->LinkedRows()->HasNoLinks(), c.code == 0);
  }
}

// The master table's selected record follows the current cell into the
// linked rows: the row's place among them; a row outside moves nothing.
TEST_F(LinkedRowsTest, TheTablesRecordFollowsTheCurrentRow) {
  records_ = {1.5, 2.5, 3.5, 4.5};
  int32_t column = 2, row = 3;
  int16_t master = 2;
  ArrayArg tables(std::vector<int16_t>{2});
  ArrayArg fields(std::vector<int16_t>{3});
  ArrayArg methods(std::vector<std::string>{""});
  ASSERT_EQ(Run(140, {&column, &row, &master, &tables.record, &fields.record, &methods.record}), 0);
  const struct {
    int32_t column, row, record;
  } moves[] = {{2, 5, 3}, {1, 3, 1}, {2, 1, 1}, {2, 6, 4}, {2, 7, 4}};
  for (const auto& move : moves) {
    Sheet()->SetCurrentCell(move.column, move.row);
    Sheet()->AfterCurrentCellMoved(nullptr);
    EXPECT_EQ(current_, move.record) << move.column << "," << move.row;
  }
  // A record the host cannot reach is not edited.
  host_.Answer(5, [](EntryParamBlock* b) { b->error = -1; });
  Sheet()->SetCurrentCell(2, 4);
  EXPECT_FALSE(Sheet()->FollowLinkedRecord());
  Sheet()->SetCurrentCell(2, 2);
  EXPECT_TRUE(Sheet()->FollowLinkedRecord()) << "above the rows";
}

TEST_F(LinkedRowsTest, AMethodColumnWithoutAnArrayTypeShowsNothing) {
  records_ = {1, 2, 3};
  VUniString method;
  method.SetCString("Totals", 1);
  Sheet()->LinkColumnsToFields(1, 2, 2, {0}, {0}, {5}, nullptr);
  Sheet()->AddLinkedColumn(new CXMethodColumnLink(2, &method, 5));
  Sheet()->SyncLinkedRows();
  ASSERT_NE(Sheet()->LinkedRows(), nullptr);
  EXPECT_EQ(Sheet()->LinkedRows()->RowCount(), 3);
  EXPECT_EQ(At(2, 2), -1);
  EXPECT_FALSE(host_.Saw(117));
  EXPECT_FALSE(host_.Saw(118));
  EXPECT_FALSE(host_.Saw(EX_VALUE_SET));
}

TEST_F(LinkedRowsTest, CellsAreReadIntoAnArrayOfItsKind) {
  LinkThreeArrays();  // C2:E6
  Sheet()->PlaceCell(2, 2, new CXValueCell(new VReal(7.5)));
  ArrayArg reals(std::vector<int16_t>{});
  reals.record.tag = kTagRealArray;
  int16_t across = 0;
  int32_t column = 2, row = 2, count = 5;
  ASSERT_EQ(Run(128, {&across, &column, &row, &reals.record, &count}), 0);
  ASSERT_EQ(ArrayCount(&reals.record), 5);
  // B2, then the linked C2, D2 and E2; F2 is empty and keeps the default.
  const double expected[] = {7.5, 1, 10, 100, 0};
  for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(ArrayGetReal(&reals.record, i), expected[i - 1]) << i;
  ArrayArg texts(std::vector<std::string>{"x"});
  across = 1, column = 3, count = 2;
  ASSERT_EQ(Run(128, {&across, &column, &row, &texts.record, &count}), 0);
  VUniString text;
  ArrayGetText(&texts.record, 2, &text);
  EXPECT_TRUE(text.EqualsCString("2"));
  const struct {
    int32_t column, row, count;
    uint8_t tag;
    int32_t code;
  } refusals[] = {{2, 2, 0, kTagRealArray, 10}, {2, 2, 1, kTagPointerArray, 12}, {0, 2, 1, kTagRealArray, 60},
                  {2, 0, 1, kTagRealArray, 61}};
  for (const auto& r : refusals) {
    ArrayArg array(std::vector<int16_t>{});
    array.record.tag = r.tag;
    column = r.column, row = r.row, count = r.count;
    EXPECT_EQ(Run(128, {&across, &column, &row, &array.record, &count}), r.code) << r.code;
  }
}

TEST_F(LinkedRowsTest, TheRecordRangeCountsTheShownRecords) {
  const struct {
    int32_t selected, first, count, rows;
  } cases[] = {{7, 0, 3, 7}, {7, 8, -1, 0}, {7, 3, -1, 5}, {7, 3, 2, 2}, {7, 6, 5, 2}, {0, 0, -1, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CXRecordRange::CountFor(c.selected, c.first, c.count), c.rows)
        << c.selected << " " << c.first << " " << c.count;
}

TEST_F(LinkedRowsTest, TheLinkedRowsComeBackLiveFromTheDocument) {
  LinkThreeArrays();
  Handle data = nullptr;
  {
    VHandleStream stream(&data);
    ASSERT_EQ(stream.OpenForWrite(), 0);
    ASSERT_EQ(Sheet()->WriteDocument(&stream, false), 0);
    stream.CloseWrite(true);
  }
  CXPlugIn* other = package_->MakeOffscreenArea();
  {
    VHandleStream stream(&data);
    ASSERT_EQ(stream.OpenForRead(), 0);
    other->Document()->ReadDocument(&stream);
    stream.CloseRead();
  }
  FreeHandle(data);
  CXLinkedRows* rows = other->Document()->LinkedRows();
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->FirstRow(), 2);
  EXPECT_EQ(rows->RowCount(), 5);
  const auto* third = dynamic_cast<const CXArrayColumnLink*>(rows->LinkOfColumn(5));
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(third->Name().EqualsCString("aThree"));
  EXPECT_EQ(third->Scope(), 2);
  std::unique_ptr<VValue> value(other->Document()->GetCellValue(4, 3));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetReal(), 20);
  // The read links are watched for the new area.
  EXPECT_EQ(watches_.size(), 6u);
}

TEST_F(LinkedRowsTest, ADropFromAnotherSheetSwapsTheDragRecords) {
  CXPlugIn* source = package_->MakeOffscreenArea();
  const auto sourceToken = int32_t(package_->AreaToken(source));
  uint8_t block[178] = {};
  auto put32 = [&block](int at, int32_t v) { std::memcpy(block + at, &v, 4); };
  auto put16 = [&block](int at, int16_t v) { std::memcpy(block + at, &v, 2); };
  put32(2, 7);
  put32(90, 55);
  put32(94, sourceToken);
  put32(98, token_);
  put16(32, 12);
  put16(34, 21);
  block[140] = 0xAB;
  // A drop from a host object: the block describes the source.
  put32(94, 999);
  put32(14, 3);
  put32(22, 17);
  put16(26, -2);
  Sheet()->TakeDragBlock(block);
  EXPECT_EQ(Sheet()->DragSource().dragWord, 3);
  EXPECT_EQ(Sheet()->DragSource().row, 17);
  EXPECT_EQ(Sheet()->DragSource().hostReference, -2);
  EXPECT_EQ(Sheet()->DragSource().column, 0);
  EXPECT_EQ(Sheet()->DragSource().objectReference, 999);
  EXPECT_EQ(Sheet()->DropTarget().dragWord, 7);
  EXPECT_EQ(Sheet()->DropTarget().hostReference, 55);
  EXPECT_EQ(Sheet()->DropTarget().pointH, 21);
  EXPECT_EQ(Sheet()->DropTarget().pointV, 12);
  EXPECT_EQ(Sheet()->DropTarget().hostRecord[0], 0xAB);

  // A drop from another sheet: this one takes that sheet's drag source
  // (nothing dragged there yet), and that one learns where its cells went.
  put32(94, sourceToken);
  Sheet()->TakeDragBlock(block);
  EXPECT_EQ(Sheet()->DragSource().row, 0);
  EXPECT_EQ(Sheet()->DragSource().objectReference, 0);
  EXPECT_EQ(source->Document()->DropTarget().objectReference, token_);
  EXPECT_EQ(source->Document()->DropTarget().dragWord, 7);
  EXPECT_EQ(source->Document()->DropTarget().pointH, 21);
}

}  // namespace qzview_linked_rows_test

namespace qzview_linked_rows_test {

// A value search reaches the linked columns' elements; converting to values
// leaves their elements as value cells with their look, and no linked rows.
TEST_F(LinkedRowsTest, LinkedElementsAreFoundAndConvertedToValues) {
  LinkThreeArrays();
  CXTextCriteria criteria;
  criteria.text.SetCString("300", 1);
  std::vector<std::pair<int32_t, int32_t>> cells;
  std::vector<CXRange> ranges;
  Sheet()->FindAll(&criteria, nullptr, &cells, &ranges);
  EXPECT_EQ(cells, (std::vector<std::pair<int32_t, int32_t>>{{5, 4}}));
  int32_t column = 1, row = 1;
  EXPECT_TRUE(Sheet()->FindNext(&criteria, nullptr, &column, &row, false));
  EXPECT_EQ(std::pair(column, row), std::pair(5, 4));

  CXCellAttributes look;
  Sheet()->ResolveAttributes(&look, 3, 6, true);
  look.formats.numeric = 257;
  Sheet()->ApplyAttributeSet(CXRange{3, 6, 3, 6}, look);
  Sheet()->ConvertToValues();
  EXPECT_EQ(Sheet()->LinkedRows(), nullptr);
  EXPECT_EQ(unwatched_.size(), 3u);
  EXPECT_FALSE(Sheet()->IsInLinkedRows(3, 2));
  EXPECT_EQ(At(3, 2), 1);
  EXPECT_EQ(At(4, 4), 30);
  EXPECT_EQ(At(5, 6), 500);
  ASSERT_NE(Sheet()->CellAt(3, 6), nullptr);
  EXPECT_TRUE(Sheet()->CellAt(3, 6)->IsValue());
  EXPECT_EQ(Sheet()->CellAt(3, 6)->Attributes()->Attributes().formats.numeric, 257);
}

// 127 puts an array's elements along a row or down a column, as typed or
// as values; 129 and 130 put a field's values over the selection's records.
TEST_F(LinkedRowsTest, ArraysAndSelectionsFillCellsByCommand) {
  ArrayArg texts(std::vector<std::string>{"x", "=1+1", "y"});
  ArrayArg numbers(std::vector<int16_t>{7, 8});
  TaggedValue pictures{};
  pictures.tag = kTagPictureArray;
  const auto fill = [this](int16_t vertical, int32_t column, int32_t row, int16_t asTyped, TaggedValue* array) {
    return Run(127, {&vertical, &column, &row, &asTyped, array});
  };
  const struct {
    int16_t vertical;
    int32_t column, row;
    int16_t asTyped;
    TaggedValue* array;
    int32_t error;
  } cases[] = {
      {0, 2, 2, 1, &texts.record, 0},
      {1, 6, 1, 0, &texts.record, 0},
      {1, 8, 1, 0, &numbers.record, 0},
      {0, 0, 1, 0, &numbers.record, 60},
      {0, 1, 0, 0, &numbers.record, 61},
      {0, 1, 1, 0, &pictures, 12},
  };
  for (const auto& c : cases) EXPECT_EQ(fill(c.vertical, c.column, c.row, c.asTyped, c.array), c.error) << c.column;
  EXPECT_FALSE(Sheet()->CellAt(2, 2)->IsFormula());
  EXPECT_TRUE(Sheet()->CellAt(3, 2)->IsFormula());
  EXPECT_EQ(At(3, 2), 2);
  EXPECT_FALSE(Sheet()->CellAt(6, 2)->IsFormula());
  EXPECT_EQ(At(8, 2), 8);

  // Field 3 of table 2 over its three records: down column 1 from row 5.
  records_ = {1.5, 2.5, 3.5};
  VStr<8> option;
  option.SetCString("V", 1);
  Str255 optionText{};
  PutBlockText(optionText, &option, 255);
  const auto field = [&](int16_t selection, int16_t table, int16_t number) {
    int16_t vertical = 1;
    int32_t column = 1, row = 5;
    return Run(129, {&vertical, &column, &row, optionText, &selection, &table, &number});
  };
  const struct {
    int16_t selection, table, field;
    int32_t error;
  } fieldCases[] = {{0, 2, 3, 76}, {2, 4, 3, 76}, {2, 2, 9, 77}, {2, 2, 3, 0}};
  for (const auto& c : fieldCases) EXPECT_EQ(field(c.selection, c.table, c.field), c.error) << c.error;
  EXPECT_EQ(At(1, 5), 1.5);
  EXPECT_EQ(At(1, 7), 3.5);
  records_.clear();
  EXPECT_EQ(field(2, 2, 3), 79);

  // Two fields at once, each at its own cell; the arrays must agree.
  records_ = {4, 5};
  ArrayArg columns(std::vector<int16_t>{2, 4}), rows(std::vector<int16_t>{1, 3});
  ArrayArg options(std::vector<std::string>{"", ""});
  ArrayArg tables(std::vector<int16_t>{2, 2}), fields(std::vector<int16_t>{3, 3}), one(std::vector<int16_t>{3});
  const auto fields2 = [&](TaggedValue* f, TaggedValue* o) {
    int16_t vertical = 0, selection = 2;
    return Run(130, {&vertical, &columns.record, &rows.record, o, &selection, &tables.record, f});
  };
  EXPECT_EQ(fields2(&one.record, &options.record), 11);
  EXPECT_EQ(fields2(&fields.record, &numbers.record), 7);
  ASSERT_EQ(fields2(&fields.record, &options.record), 0);
  EXPECT_EQ(At(2, 1), 4);
  EXPECT_EQ(At(3, 1), 5);
  EXPECT_EQ(At(5, 3), 5);
}

// 258 reads the two records field by field, the drop point as an offset in
// its cell; 259 and 260 copy their host bytes into a drag record variable,
// and 259 the dragged cell's text into an array.
TEST_F(LinkedRowsTest, TheLanguageReadsTheDragRecords) {
  const auto state = [this](int32_t selector, int32_t* error) {
    std::vector<void*> slots{&token_, &selector};
    intptr_t result = 0;
    package_->DoCommand(258, slots.data(), &result);
    *error = package_->LastError();
    return int32_t(result);
  };
  int32_t error = 0;
  EXPECT_EQ(state(7, &error), 0);
  EXPECT_EQ(error, 0);

  CXPlugIn* source = package_->MakeOffscreenArea();
  const auto sourceToken = int32_t(package_->AreaToken(source));
  auto* text = new VUniString();
  text->SetCString("dragged", 1);
  source->Document()->CommitCellValue(2, 3, new CXValueCell(text));
  (void)source->Document()->StartCellDrag(nullptr, VRect{4, 6, 20, 20}, 2, 3, 1);

  uint8_t block[178] = {};
  auto put32 = [&block](int at, int32_t v) { std::memcpy(block + at, &v, 4); };
  auto put16 = [&block](int at, int16_t v) { std::memcpy(block + at, &v, 2); };
  put32(2, 7);
  put32(94, sourceToken);
  put32(98, token_);
  put16(34, int16_t(Sheet()->GetRowHeaderWidth(true) + Sheet()->GetColumnEnd(1, true) + 5));
  put16(32, int16_t(Sheet()->GetColumnHeaderHeight(true) + Sheet()->GetRowEnd(1, true) + 3));
  block[140] = 0xCD;
  Sheet()->TakeDragBlock(block);
  const struct {
    int32_t selector, answer, error;
  } cases[] = {{0, sourceToken, 0}, {1, 2, 0}, {2, 3, 0}, {3, 1, 0}, {7, token_, 0},
               {11, 5, 0}, {12, 3, 0}, {15, 0, 28}, {-1, 0, 28}};
  for (const auto& c : cases) {
    EXPECT_EQ(state(c.selector, &error), c.answer) << c.selector;
    EXPECT_EQ(error, c.error) << c.selector;
  }

  TaggedValue record{};
  record.tag = kTagPointer;
  ArrayArg values(std::vector<std::string>{"old", "older"});
  ArrayArg numbers(std::vector<int16_t>{1});
  EXPECT_EQ(Run(259, {&record, &numbers.record}), 9);
  ASSERT_EQ(Run(259, {&record, &values.record}), 0);
  ASSERT_EQ(ArrayCount(&values.record), 1);
  VUniString dragged;
  ArrayGetText(&values.record, 1, &dragged);
  EXPECT_EQ(dragged.GetLength(), 7);
  ASSERT_EQ(Run(260, {&record}), 0);
  ASSERT_NE(ValuePointerHandle(&record), nullptr);
  EXPECT_EQ(uint8_t((*ValuePointerHandle(&record))[0]), 0xCD);
  ClearValue(&record);
  TaggedValue number{};
  number.tag = kTagLongint;
  EXPECT_EQ(Run(260, {&number}), 12);
}

// The linked-columns actions: links of the other kind are replaced only
// after the user agrees; the dialog learns the kind and whether the links
// stay. Converting to values leaves no linked rows.
CXAreaDialogCall gLinkedColumnsCall;
int32_t gLinkedColumnsRuns = 0;

TEST_F(LinkedRowsTest, LinkedColumnActionsAskBeforeReplacingLinksOfTheOtherKind) {
  CXSetAreaDialogRunner([](CXPlugIn*, CXAreaDialogCall* call) {
    gLinkedColumnsCall = *call;
    ++gLinkedColumnsRuns;
    return false;
  });
  std::vector<std::string> questions;
  bool agree = false;
  host_.Answer(250, [&](EntryParamBlock* b) {
    const auto* text = reinterpret_cast<const uint8_t*>(b->long1);
    questions.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
    b->long2 = agree ? 1 : 0;
  });
  EXPECT_EQ(Sheet()->LinkedBlockKind(), 0);
  area_->DoAction(nullptr, 218, 0);
  EXPECT_EQ(gLinkedColumnsRuns, 1);
  EXPECT_STREQ(gLinkedColumnsCall.name, "CXLinkedColumns");
  EXPECT_EQ(gLinkedColumnsCall.number, 1);
  EXPECT_EQ(gLinkedColumnsCall.kind, 1);
  EXPECT_TRUE(questions.empty());

  LinkThreeArrays();
  EXPECT_EQ(Sheet()->LinkedBlockKind(), 2);
  area_->DoAction(nullptr, 219, 0);
  EXPECT_EQ(gLinkedColumnsCall.number, 2);
  EXPECT_EQ(gLinkedColumnsCall.kind, 1);
  EXPECT_TRUE(questions.empty());
  // Fields in place of arrays: refused, nothing opens; agreed, the dialog
  // opens to replace them.
  area_->DoAction(nullptr, 218, 0);
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(gLinkedColumnsRuns, 2);
  agree = true;
  area_->DoAction(nullptr, 218, 0);
  EXPECT_EQ(gLinkedColumnsRuns, 3);
  EXPECT_EQ(gLinkedColumnsCall.kind, 0);
  CXSetAreaDialogRunner(nullptr);

  area_->DoAction(nullptr, 121, 0);
  EXPECT_EQ(Sheet()->LinkedRows(), nullptr);
  EXPECT_EQ(Sheet()->LinkedBlockKind(), 0);
  EXPECT_EQ(At(4, 3), 20);
}

// A cell of the linked rows can't be linked to a variable or a field; any
// other cell keeps its own look when it is linked.
TEST_F(LinkedRowsTest, CellsOfTheLinkedRowsAreNotLinkedAgain) {
  LinkThreeArrays();
  VUniString name;
  name.SetCString("vShown", 1);
  EXPECT_FALSE(Sheet()->LinkCellToVariable(4, 3, &name));
  EXPECT_FALSE(Sheet()->LinkCellToField(3, 6, 2, 3));
  EXPECT_EQ(At(4, 3), 20);
  CXCellAttributes look;
  Sheet()->ResolveAttributes(&look, 1, 1, true);
  look.formats.numeric = 257;
  Sheet()->ApplyAttributeSet(CXRange{1, 1, 1, 1}, look);
  ASSERT_TRUE(Sheet()->LinkCellToVariable(1, 1, &name));
  ASSERT_TRUE(Sheet()->CellAt(1, 1)->IsVariable());
  EXPECT_EQ(Sheet()->CellAt(1, 1)->Attributes()->Attributes().formats.numeric, 257);
  ASSERT_TRUE(Sheet()->LinkCellToField(1, 8, 2, 3));
  EXPECT_TRUE(Sheet()->CellAt(1, 8)->IsLinked());
}

// Importing a table: the table choice preselects the table chosen last,
// else the process's default table; OK keeps the choice and asks the host
// for data of it. A host without data (519 not served) leaves the sheet,
// and a cancel leaves the choice. The field and link dialogs are reached
// by their forms' names.
std::vector<std::string> gSheetDialogNames;
std::vector<int32_t> gTablesPreselected;
int32_t gTableAnswer = 0;

TEST_F(LinkedRowsTest, ImportingATableKeepsTheChosenTableAndPastesNothingWithoutData) {
  CXSetAreaDialogRunner([](CXPlugIn*, CXAreaDialogCall* call) {
    gSheetDialogNames.emplace_back(call->name);
    if (std::strcmp(call->name, "CXChooseTable") != 0) return false;
    gTablesPreselected.push_back(call->number);
    call->number = gTableAnswer;
    return gTableAnswer > 0;
  });
  host_.Answer(EX_PROCESS_DEFAULT_TABLE, [](EntryParamBlock* b) { b->first = 3; });
  std::vector<int16_t> asked;
  host_.Answer(519, [&asked](EntryParamBlock* b) {
    asked.push_back(b->first);
    b->error = -1;
  });
  gTableAnswer = 2;
  EXPECT_EQ(area_->DoAction(nullptr, 214, 0), 1);
  gTableAnswer = 0;
  EXPECT_EQ(area_->DoAction(nullptr, 214, 0), 1);
  EXPECT_EQ(gTablesPreselected, (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(Sheet()->ImportTableChoice().table, 2);
  EXPECT_EQ(Sheet()->ImportTableChoice().dataWord, 0);
  EXPECT_EQ(asked, (std::vector<int16_t>{2}));
  EXPECT_EQ(Sheet()->CellAt(1, 1), nullptr);
  EXPECT_FALSE(host_.Saw(EX_FORM_RECORD_WORD));
  gSheetDialogNames.clear();
  EXPECT_EQ(area_->DoAction(nullptr, 213, 0), 1);
  EXPECT_EQ(area_->DoAction(nullptr, 215, 0), 1);
  EXPECT_EQ(gSheetDialogNames, (std::vector<std::string>{"CXImportFields", "CXLinkedCells"}));
  CXSetAreaDialogRunner(nullptr);
}

// The sort dialog opens only on a block whose rows stay clear of the linked
// rows (2 to 6 here), whatever its columns.
TEST_F(LinkedRowsTest, TheSortDialogKeepsOffTheLinkedRows) {
  struct SortProbe : CXSort {
    using CXSort::CXSort;
    using CXSort::PrepareDialog;
  };
  LinkThreeArrays();
  ASSERT_EQ(Sheet()->LinkedRows()->RowCount(), 5);
  struct Case {
    VGridRange block;
    bool opens;
  } cases[] = {
      {VGridRange(1, 1, 2, 3), false}, {VGridRange(7, 6, 8, 6), false}, {VGridRange(1, 7, 5, 9), true},
      {VGridRange(3, 1, 3, 1), true},
  };
  for (const Case& c : cases) {
    Sheet()->Select(&c.block, 0, c.block.left, c.block.top, false);
    SortProbe dialog(Sheet());
    EXPECT_EQ(dialog.PrepareDialog(), c.opens) << c.block.left << "," << c.block.top;
  }
}

}  // namespace qzview_linked_rows_test
