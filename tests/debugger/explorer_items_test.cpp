// Explorer items: row keys and what they rebuild, the stored form read back
// (and damaged), items made from tokens and expressions, value items over
// variables, parameters and arrays with their element rows, and the rows of
// a watch list: duplicates, copy and paste, damaged watch sets, categories.
#include "debugger/explorer_items.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "debugger/explorer_categories.h"
#include "debugger/list_calls.h"
#include "debugger/watch_rows.h"
#include "engine/engine.h"
#include "foundation/text/semaphores.h"
#include "foundation/memory/private_heap.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/memory/item_handle_stream.h"
#include "framework/core/system/toolbox_shims.h"
#include "language/parser/formula_parse.h"
#include "platform/mem/handles.h"
#include "platform/ui/clipboard_store.h"
#include "tests/debugger/debugger_fixture.h"
#include "tests/toolkit/framework_memory_scope.h"
#include "toolkit/widgets_lists/list_objects.h"

namespace {

std::string Str(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

std::string Label(ExplorerItem* item, MethodContext* frame = nullptr, uint8_t flags = 0) {
  Str255 text = {0};
  item->GetLabel(text, 256, frame, flags);
  return Str(text);
}
std::string ValueText(ExplorerItem* item, MethodContext* frame = nullptr, uint8_t flags = kShowNoQuotes) {
  Str255 text = {0};
  item->GetValueText(text, 256, frame, flags);
  return Str(text);
}

// Items are released, never deleted, by the tests: a holder per item.
using Held = std::unique_ptr<ExplorerItemRef>;
Held Hold(ExplorerItem* item) { return std::make_unique<ExplorerItemRef>(item); }

// The item written and read back on a stream.
ExplorerItem* RoundTrip(ExplorerItem* item, bool swap) {
  ItemHandleStream out;
  out.SetSwapFlag(swap ? 1 : 0);
  EXPECT_EQ(WriteItem(&out, item), 0);
  Handle bytes = nullptr;
  out.TakeHandle(&bytes);
  ItemHandleStream in;
  in.SetHandle(bytes);
  in.SetSwapFlag(swap ? 1 : 0);
  return ReadItem(&in);
}

class ExplorerItems : public DebuggerTest {
 protected:
  void SetUp() override {
    DebuggerTest::SetUp();
    memory_.Install();
    InitMethodContext(&frame_);
    ASSERT_TRUE(AllocateParameters(&frame_, 2));
    TaggedValue v;
    MakeUndefinedValue(&v);
    SetValueLongint(&v, 41);
    v.tag = kTagLongint;
    SetContextParameter(&frame_, 1, &v);
    SetValueLongint(&v, 42);
    v.tag = kTagLongint;
    SetContextParameter(&frame_, 2, &v);
  }
  void TearDown() override {
    ReleaseMethodContext(&frame_);
    memory_.Restore();
    DebuggerTest::TearDown();
  }
  static ExplorerItem* Expression(const std::string& text) {
    return NewExpressionFromText(nullptr, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
  }

  FrameworkMemoryScope memory_;
  MethodContext frame_;
};

// The list layer's controls are framework objects.
class ListCalls : public ::testing::Test {
 protected:
  void SetUp() override { memory_.Install(); }
  void TearDown() override { memory_.Restore(); }
  FrameworkMemoryScope memory_;
};

TEST_F(ExplorerItems, RowKeysOfTablesFieldsAndParametersRebuildTheSameItem) {
  struct Case {
    ExplorerItem* item;
    uint32_t key;
  } cases[] = {
      {NewTableItem(3), 0xC0001},
      {NewFieldItem(3, 5), (3u << 18) | (5u << 2) | 1},
      {NewParameterItem(2), 34},
      {NewParameterItem(0), 32},
  };
  for (const Case& c : cases) {
    Held item = Hold(c.item);
    const uint32_t key = c.item->MakeDragKey();
    EXPECT_EQ(key, c.key);
    ExplorerItemRef rebuilt;
    NewItemFromDragKey(key, &rebuilt);
    ASSERT_NE(rebuilt.Get(), nullptr);
    EXPECT_TRUE(rebuilt.Get()->IsSameItem(*c.item));
    ReleaseDragKey(key);
  }
  ExplorerItemRef none;
  NewItemFromDragKey(31, &none);
  EXPECT_EQ(none.Get(), nullptr);
}

// A variable's key carries no address: a token of the key table whose low
// bits tell the scope; a held item's key is its token, released with the row.
TEST_F(ExplorerItems, VariableAndHeldItemKeysAreTokensThatGoWithTheirRows) {
  Run("v:=7");
  Held variable = Hold(NewVariableItem(kItemProcessVariable, P("v")));
  const uint32_t key = variable->Get()->MakeDragKey();
  EXPECT_EQ(key & 3, 2u);
  EXPECT_GT(key, 255u);
  ExplorerItemRef rebuilt;
  NewItemFromDragKey(key, &rebuilt);
  ASSERT_NE(rebuilt.Get(), nullptr);
  EXPECT_TRUE(rebuilt.Get()->IsSameItem(*variable->Get()));
  EXPECT_EQ(ValueText(rebuilt.Get()), "7");
  ReleaseDragKey(key);
  NewItemFromDragKey(key, &rebuilt);
  EXPECT_EQ(rebuilt.Get(), nullptr);

  Held expression = Hold(Expression("v+1"));
  const uint32_t held = expression->Get()->MakeDragKey();
  EXPECT_EQ(held & 3, 0u);
  NewItemFromDragKey(held, &rebuilt);
  ASSERT_NE(rebuilt.Get(), nullptr);
  EXPECT_EQ(Label(rebuilt.Get()), "v+1");
  EXPECT_EQ(ValueText(rebuilt.Get()), "8");
  rebuilt.Reset();
  ReleaseDragKey(held);
  NewItemFromDragKey(held, &rebuilt);
  EXPECT_EQ(rebuilt.Get(), nullptr);
}

TEST_F(ExplorerItems, StoredItemsReadBackAsTheSameItemInEitherByteOrder) {
  std::vector<ExplorerItem*> items = {
      NewCategory(6),         NewParameterItem(2),      NewLocalItem(P("count")),
      NewVariableItem(kItemInterprocessVariable, P("shared")),
      NewTableItem(2),        NewFieldItem(1, 3),       Expression("vA+1"),
      NewProcessItem(3),      NewItemOfKind(kItemSet, 0), NewItemOfKind(50, 0),
      NewItemOfKind(37, 0),   NewItemOfKind(45, 0),     NewItemOfKind(49, 0),
  };
  items[1]->SetElementIndex(4);
  // Streams are written in machine order; one read from a big-endian file
  // swaps. Token streams are written as they lie, so an expression is only
  // read back unswapped here.
  for (bool swap : {false, true})
    for (ExplorerItem* item : items) {
      if (swap && item->kind == kItemExpression) continue;
      SCOPED_TRACE(std::to_string(item->kind) + (swap ? " swapped" : ""));
      Held back = Hold(RoundTrip(item, swap));
      ASSERT_NE(back->Get(), nullptr);
      EXPECT_EQ(back->Get()->kind, item->kind);
      EXPECT_TRUE(back->Get()->IsSameItem(*item));
    }
  for (ExplorerItem* item : items) Hold(item);
}

// A stream that ends inside an item, an unknown kind or a category code out
// of range gives no item.
TEST_F(ExplorerItems, DamagedOrUnknownStoredItemsGiveNone) {
  auto read = [](const std::vector<int32_t>& longs, int32_t cut) {
    ItemHandleStream out;
    for (int32_t n : longs) (void)out.WriteLong(&n);
    Handle bytes = nullptr;
    out.TakeHandle(&bytes);
    ResizeHandle(bytes, std::min(HandleByteSize(bytes), cut));
    ItemHandleStream in;
    in.SetHandle(bytes);
    ExplorerItem* item = ReadItem(&in);
    const bool none = item == nullptr;
    if (item) item->Release();
    return none;
  };
  EXPECT_TRUE(read({kItemParameter}, 4));          // the indexes are missing
  EXPECT_TRUE(read({kItemParameter, -1, -1}, 10));  // the number is cut
  EXPECT_FALSE(read({kItemParameter, -1, -1, 2}, 14));
  EXPECT_TRUE(read({51}, 4));
  EXPECT_TRUE(read({0}, 4));
  EXPECT_TRUE(read({kItemCategory, 25}, 8));
  EXPECT_TRUE(read({kItemCategory}, 6));
  EXPECT_FALSE(read({kItemCategory, 24}, 8));
}

TEST_F(ExplorerItems, ExpressionsOfOneItemWithNumberIndexesBecomeThatItem) {
  struct Case {
    const char* text;
    int32_t kind;
    int32_t element, element2;
  } cases[] = {
      {"vA", kItemProcessVariable, -1, -1}, {"vA{3}", kItemProcessVariable, 3, -1},
      {"vA{2}{4}", kItemProcessVariable, 2, 4}, {"<>vB", kItemInterprocessVariable, -1, -1},
      {"$2", kItemParameter, -1, -1},       {"$0", kItemParameter, -1, -1},
      {"[People]Name", kItemField, 0, 0},   {"vA+1", kItemExpression, 0, 0},
      {"vA{vB}", kItemExpression, 0, 0},    {"1/0", kItemExpression, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Held item = Hold(Expression(c.text));
    ASSERT_NE(item->Get(), nullptr);
    EXPECT_EQ(item->Get()->kind, c.kind);
    if (c.kind == kItemProcessVariable) {
      auto* value = static_cast<ExplorerValueItem*>(item->Get());
      EXPECT_EQ(value->GetElementIndex(), c.element);
      EXPECT_EQ(value->GetElementIndex2(), c.element2);
    }
  }
  EXPECT_EQ(NewExpressionFromTokens(nullptr, nullptr), nullptr);
  Held empty = Hold(NewExpressionFromTokens(nullptr, NewTokenStream(0)));
  ASSERT_NE(empty->Get(), nullptr);
  EXPECT_EQ(empty->Get()->kind, kItemExpression);
}

// The parameters of the frame, $0 its result; a number outside the frame
// reads undefined and refuses text.
TEST_F(ExplorerItems, ParametersShowAndTakeTheFramesValues) {
  Held second = Hold(NewParameterItem(2));
  EXPECT_EQ(Label(second->Get()), "$2");
  EXPECT_EQ(ValueText(second->Get(), &frame_), "42");
  EXPECT_TRUE(second->Get()->AssignFromText(P("12"), &frame_));
  EXPECT_EQ(ValueLongint(ContextParameter(&frame_, 2)), 12);
  Held outside = Hold(NewParameterItem(3));
  EXPECT_FALSE(outside->Get()->AssignFromText(P("1"), &frame_));
  EXPECT_EQ(outside->Get()->GetValueKind(&frame_, nullptr), kTagUndefined);
}

// A watch on "1/0" shows the error in its value, does not stop and leaves
// the trace flag as it was.
TEST_F(ExplorerItems, AnExpressionsErrorIsItsValueText) {
  Held item = Hold(Expression("1/0"));
  for (uint8_t trace : {uint8_t(0), uint8_t(1)}) {
    CurrentDebugState()->traceFlag = trace;
    const std::string text = ValueText(item->Get());
    EXPECT_NE(text.find_first_of("0123456789"), std::string::npos) << text;
    EXPECT_EQ(CurrentDebugState()->traceFlag, trace);
  }
  CurrentDebugState()->traceFlag = 0;
  EXPECT_TRUE(stops().empty());
}

TEST_F(ExplorerItems, CategoriesOutsideOneToTwentyFourShowQuestionMarks) {
  ExplorerCategory unknown(25);
  EXPECT_EQ(Label(&unknown), "??");
  EXPECT_EQ(NewCategory(25), nullptr);
  EXPECT_EQ(NewCategory(0), nullptr);
}

// The rows of a watch list over a bare list control.
class WatchList : public ExplorerItems {
 protected:
  void SetUp() override {
    ExplorerItems::SetUp();
    rows_ = std::make_unique<WatchRows>(true);
    otherRows_ = std::make_unique<WatchRows>(true);
    list_ = Make(rows_.get());
    other_ = Make(otherRows_.get());
  }
  void TearDown() override {
    // The rows release their keys, then the controls go.
    rows_.reset();
    otherRows_.reset();
    ListDelete(list_);
    ListDelete(other_);
    ClearClipboard();
    ExplorerItems::TearDown();
  }
  static ListControlBase* Make(WatchRows* rows) {
    Rect r{0, 0, 200, 300};
    ListControlBase* list = ListCreate(ListCreation{kListStyleToolkitTree, &r, 107, nullptr, WatchRows::OwnerProc, rows});
    rows->Attach(list);
    return list;
  }
  // The labels of the top-level rows, or of a row's children.
  std::vector<std::string> Labels(WatchRows* rows, int32_t parent = -1) {
    std::vector<std::string> out;
    int32_t row = parent == -1 ? ListGetRelative(rows->List(), -1, kNextSibling)
                               : ListGetRelative(rows->List(), parent, kFirstChild);
    for (; row != -1; row = ListGetRelative(rows->List(), row, kNextSibling)) {
      char text[kListOwnerTextRoom];
      ListRowInfo info{};
      info.text = text;
      ListGetRowInfo(rows->List(), row, &info);
      out.emplace_back(text, size_t(info.textLength));
    }
    return out;
  }

  std::unique_ptr<WatchRows> rows_;
  std::unique_ptr<WatchRows> otherRows_;
  ListControlBase* list_ = nullptr;
  ListControlBase* other_ = nullptr;
};

TEST_F(WatchList, TheSameVariableAddedTwiceSelectsItsRow) {
  Run("v:=1");
  const int32_t first = rows_->AddExpression(reinterpret_cast<const uint8_t*>("v"), 1);
  rows_->AddExpression(reinterpret_cast<const uint8_t*>("w"), 1);
  Held again = Hold(NewVariableItem(kItemProcessVariable, P("v")));
  EXPECT_EQ(rows_->AddItem(again->Get()), first);
  EXPECT_EQ(rows_->SelectedRow(), first);
  EXPECT_EQ(Labels(rows_.get()), (std::vector<std::string>{"w", "v"}));
}

// Copy puts the label as 'TEXT' and the rows as 'QZwt'; pasted into another
// list they come back as the same items.
TEST_F(WatchList, CopiedRowsPasteIntoAnotherListAsTheSameItems) {
  rows_->AddExpression(reinterpret_cast<const uint8_t*>("vA+1"), 4);
  ASSERT_TRUE(rows_->Command(kWatchCopy));
  Handle text = AllocHandle(0);
  ASSERT_GT(ReadClipboardType(text, FourCC("TEXT")), 0);
  EXPECT_EQ(std::string(*text, size_t(HandleByteSize(text))), "vA+1");
  FreeHandle(text);
  EXPECT_TRUE(ClipboardHasType(kWatchClipboardType));
  ASSERT_TRUE(otherRows_->Command(kWatchPaste));
  EXPECT_EQ(Labels(otherRows_.get()), std::vector<std::string>{"vA+1"});
  // Pasting again finds the row.
  otherRows_->Command(kWatchPaste);
  EXPECT_EQ(Labels(otherRows_.get()).size(), 1u);
  // Cut takes the row away.
  ASSERT_TRUE(rows_->Command(kWatchCut));
  EXPECT_TRUE(Labels(rows_.get()).empty());
}

// A saved watch set cut anywhere, or with a kind no item has, reads the rows
// before the damage and nothing after it.
TEST_F(WatchList, DamagedWatchSetsGiveTheRowsBeforeTheDamage) {
  rows_->AddExpression(reinterpret_cast<const uint8_t*>("vB"), 2);
  rows_->AddExpression(reinterpret_cast<const uint8_t*>("vA*2"), 4);
  Handle saved = rows_->SaveRows(false);
  ASSERT_NE(saved, nullptr);
  const int32_t size = HandleByteSize(saved);
  for (int32_t cut = 0; cut < size; ++cut) {
    Handle part = nullptr;
    ASSERT_TRUE(MemDupHandleToHandle(saved, &part));
    ResizeHandle(part, cut);
    otherRows_->RestoreRows(part);
    // Only the end mark missing: both rows are whole.
    EXPECT_LE(Labels(otherRows_.get()).size(), cut < size - 1 ? 1u : 2u) << cut;
    otherRows_->Command(kWatchRemoveAll);
    FreeHandle(part);
  }
  otherRows_->RestoreRows(saved);
  EXPECT_EQ(Labels(otherRows_.get()), (std::vector<std::string>{"vB", "vA*2"}));
  FreeHandle(saved);
}

TEST_F(WatchList, ArraysOpenIntoTheCurrentElementRowAndAtMostOneHundredAndOneElements) {
  Run("ARRAY LONGINT(aT;250)");
  rows_->SetWatchContext(&frame_);
  const int32_t row = rows_->AddExpression(reinterpret_cast<const uint8_t*>("aT"), 2);
  ASSERT_GE(row, 0);
  ListExpandRow(list_, row, 1);
  std::vector<std::string> labels = Labels(rows_.get(), row);
  ASSERT_EQ(labels.size(), 102u);
  EXPECT_EQ(labels[0], "aT");
  EXPECT_EQ(labels[1], "aT{0}");
  EXPECT_EQ(labels[101], "aT{100}");
}

TEST_F(WatchList, ABlobOfFiveBytesOpensIntoFiveRows) {
  Held item = Hold(NewParameterItem(1));
  TaggedValue blob;
  MakeUndefinedValue(&blob);
  blob.tag = kTagBlob;
  Handle data = AllocHandle(5);
  SetValueDataHandle(&blob, data);
  SetValueDataSize(&blob, 5);
  SetContextParameter(&frame_, 1, &blob);
  rows_->SetWatchContext(&frame_);
  const int32_t row = rows_->AddItem(item->Get());
  ListExpandRow(list_, row, 1);
  EXPECT_EQ(Labels(rows_.get(), row), (std::vector<std::string>{"$1{0}", "$1{1}", "$1{2}", "$1{3}", "$1{4}"}));
}

// Category 6 of a frame with two parameters: $0 to $2; category 2 closed
// and opened again keeps its four categories and the pointer row.
TEST_F(WatchList, CategoriesFillTheirRowsFromTheFrame) {
  rows_->SetWatchContext(&frame_);
  Held parameters = Hold(NewCategory(6));
  const int32_t row = rows_->AddItem(parameters->Get());
  ListExpandRow(list_, row, 1);
  EXPECT_EQ(Labels(rows_.get(), row), (std::vector<std::string>{"$0", "$1", "$2"}));
  Held variables = Hold(NewCategory(2));
  const int32_t top = rows_->AddItem(variables->Get());
  ListExpandRow(list_, top, 1);
  ASSERT_EQ(Labels(rows_.get(), top).size(), 5u);
  ListExpandRow(list_, top, 0);
  ListExpandRow(list_, top, 1);
  EXPECT_EQ(Labels(rows_.get(), top).size(), 5u);
}

// Category 1: the objects of the previous and the current statement, each
// once.
TEST_F(WatchList, TheCurrentLineShowsTheObjectsOfTheLastTwoStatements) {
  Handle blocks = Parse(Lines({"vA:=1", "vB:=vA+$1", "vC:=2"}));
  frame_.statements = blocks;
  frame_.statementCount = int16_t(StatementCount(blocks));
  frame_.currentStatement = 2;
  rows_->SetWatchContext(&frame_);
  Held line = Hold(NewCategory(1));
  const int32_t row = rows_->AddItem(line->Get());
  ListExpandRow(list_, row, 1);
  std::vector<std::string> labels = Labels(rows_.get(), row);
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"$1", "vA", "vB"}));
  frame_.statements = nullptr;
  DisposeStatementBlocks(blocks);
}

// Server-wide numbered copies ("a.12") are left out of category 9; a name
// whose number does not read back the same ("a.012") is shown.
TEST_F(WatchList, SetsLeaveOutTheServersNumberedCopies) {
  struct Case {
    const char* name;
    bool copy;
  } names[] = {{"<>a.12", true}, {"<>a.012", false}, {"a", false}, {"a.", false},
               {"a.1.2", false}, {"a.-3", true},     {"a.x", false}};
  for (const Case& c : names) EXPECT_EQ(IsNumberedCopyName(P(c.name)), c.copy) << c.name;
  for (const char* name : {"<>word.12", "<>word.012", "mine"}) {
    Handle set = HeapNewHandle(kNamedSetHeadSize + 1, 0);
    ASSERT_NE(set, nullptr);
    std::memset(*set, 0, size_t(kNamedSetHeadSize + 1));
    (*set)[kSetTableOffset] = 1;
    (*set)[kSetSlotsOffset] = 8;
    std::memcpy(*set + kSetNameOffset, P(name).s, std::strlen(name) + 1);
    (*set)[kNamedSetHeadSize] = 0x05;  // records 0 and 2
    ASSERT_EQ(InstallSet(set), 0) << name;
  }
  Held sets = Hold(NewCategory(9));
  const int32_t row = rows_->AddItem(sets->Get());
  ListExpandRow(list_, row, 1);
  std::vector<std::string> labels = Labels(rows_.get(), row);
  EXPECT_EQ(labels, (std::vector<std::string>{"<>word.012", "mine"}));
  Held mine = Hold(NewNamedItem(kItemSet, P("mine")));
  EXPECT_EQ(ValueText(mine->Get()), "2 records of [People]");
}

// A table opens into its locked-records row and its fields, in field order
// or, with the sorted order on, by name.
TEST_F(WatchList, ATableOpensIntoItsLockedRecordsAndItsFieldsInEitherOrder) {
  Handle notes = TableDescriptorOf(2);
  AppendFieldDescriptor(notes, "Alpha", kFieldAlpha, 10);
  ComputeFieldOffsets(notes);
  Held table = Hold(NewTableItem(2));
  const int32_t row = rows_->AddItem(table->Get());
  ListExpandRow(list_, row, 1);
  const std::vector<std::string> plain = Labels(rows_.get(), row);
  ASSERT_GE(plain.size(), 3u);
  Str255 name = {0};
  TableName(2, name);
  const std::string bracketed = "[" + std::string(reinterpret_cast<const char*>(name + 1), name[0]) + "]";
  EXPECT_EQ(plain[0].substr(plain[0].size() - bracketed.size()), bracketed);
  EXPECT_EQ(plain.back(), "Alpha");
  std::vector<std::string> sorted(plain.begin() + 1, plain.end());
  std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return std::tolower(x) < std::tolower(y); });
  });
  sorted.insert(sorted.begin(), plain[0]);
  ASSERT_NE(sorted, plain);
  rows_->displayFlags |= kSortedOrder;
  ListExpandRow(list_, row, 0);
  ListExpandRow(list_, row, 1);
  EXPECT_EQ(Labels(rows_.get(), row), sorted);
}

// A picture field's value is not typed over; an alpha field's is.
TEST_F(WatchList, APictureFieldRowRefusesTyping) {
  Handle notes = TableDescriptorOf(2);
  const int16_t face = AppendFieldDescriptor(notes, "Face", kFieldPicture, 0);
  ComputeFieldOffsets(notes);
  Held picture = Hold(NewFieldItem(2, face));
  Held title = Hold(NewFieldItem(2, 2));
  EXPECT_FALSE(picture->Get()->IsValueEditable(nullptr));
  EXPECT_TRUE(title->Get()->IsValueEditable(nullptr));
  const int32_t row = rows_->AddItem(picture->Get());
  ListOwnerBlock block{};
  block.row = row;
  ListGetRowInfo(list_, row, &block.info);
  block.info.text = nullptr;
  block.info.secondText = nullptr;
  EXPECT_TRUE(rows_->OwnerCall(&block, kListEditSecond));
  // A field beyond the table's fields takes no text.
  Held beyond = Hold(NewFieldItem(2, 40));
  EXPECT_FALSE(beyond->Get()->AssignFromText(P("x"), nullptr));
  EXPECT_FALSE(beyond->Get()->IsValueEditable(nullptr));
}

// Every call of the layer answers its default for a null control; style 2
// makes the control style 1 makes, style 5 none.
// Category 8: the semaphores in the list's order; the open row is rebuilt
// at the next refresh once the list changed.
TEST_F(WatchList, SemaphoresAreListedAndTheOpenRowFollowsTheList) {
  const bool made = GetSemaphoreList() == nullptr;
  if (made) InitSemaphoreList();
  TakeSemaphore(P("beta"), 0);
  Held category = Hold(NewCategory(8));
  const int32_t row = rows_->AddItem(category->Get());
  ListExpandRow(list_, row, 1);
  EXPECT_EQ(Labels(rows_.get(), row), std::vector<std::string>{"beta"});
  TakeSemaphore(P("alpha"), 0);
  rows_->RefreshRows(0);
  EXPECT_EQ(Labels(rows_.get(), row), (std::vector<std::string>{"alpha", "beta"}));
  ClearSemaphore(P("alpha"));
  ClearSemaphore(P("beta"));
  if (made) DisposeSemaphoreList();
}

// A constant list's names: each text's part before its first colon, cut
// to 31; a list cut short gives the texts that were whole.
TEST(ConstantLists, NamesAreTheTextsBeforeTheirColonAndACutListKeepsItsWholeTexts) {
  std::vector<uint8_t> bytes(2);
  const int16_t count = 4;
  std::memcpy(bytes.data(), &count, 2);
  for (const std::string& text : {std::string("ONE:1"), std::string("TWO:2:r"), std::string(40, 'L') + ":3"}) {
    bytes.push_back(uint8_t(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  bytes.push_back(20);  // the fourth text runs past the end
  bytes.push_back('X');
  std::vector<ConstantLabel> names;
  ConstantNamesOfList(bytes.data(), int32_t(bytes.size()), &names);
  std::vector<std::string> got;
  for (const ConstantLabel& n : names) got.emplace_back(reinterpret_cast<const char*>(n.data() + 1), n[0]);
  EXPECT_EQ(got, (std::vector<std::string>{"ONE", "TWO", std::string(31, 'L')}));
  names.clear();
  ConstantNamesOfList(bytes.data(), 1, &names);
  EXPECT_TRUE(names.empty());
}

TEST_F(ListCalls, NullControlsAnswerTheirDefaults) {
  ListRowInfo info{};
  int16_t part = 9;
  EXPECT_EQ(ListInsertRow(nullptr, -1, -1, &info), -1);
  EXPECT_EQ(ListCountRows(nullptr), 0);
  EXPECT_EQ(ListHitTest(nullptr, Point{0, 0}, &part), -1);
  EXPECT_EQ(part, 0);
  EXPECT_FALSE(ListEndEditing(nullptr, false));
  EXPECT_EQ(ListUserData(nullptr), nullptr);
  ListDeleteRow(nullptr, -1);
  ListDeleteChildren(nullptr, 0);
  ListSelectRow(nullptr, 0, true);
  ListExpandRow(nullptr, -1, 1);
  ListSetRowInfo(nullptr, 0, &info);
  ListSetDrawing(nullptr, false);
  ListSetUserData(nullptr, &info);
  ListDelete(nullptr);
  Rect r{0, 0, 100, 100};
  for (int16_t style : {int16_t(1), int16_t(2)}) {
    ListControlBase* list = ListCreate(ListCreation{style, &r, 0x08, nullptr, nullptr, nullptr});
    auto* own = dynamic_cast<ListControl*>(list);
    ASSERT_NE(own, nullptr) << style;
    EXPECT_EQ(own->treeLines, 1);
    ListDelete(list);
  }
  EXPECT_EQ(ListCreate(ListCreation{5, &r, 0, nullptr, nullptr, nullptr}), nullptr);
}

TEST_F(ListCalls, DeletingRowMinusOneEmptiesAndExpandingItOpensTheTopLevelOnly) {
  Rect r{0, 0, 100, 100};
  ListControlBase* list = ListCreate(ListCreation{kListStyleToolkitTree, &r, 0x08, nullptr, nullptr, nullptr});
  ListRowInfo info{};
  info.flags = kInfoDeclaredChildren;
  const int32_t top = ListInsertRow(list, -1, -1, &info);
  const int32_t child = ListInsertRow(list, top, -1, &info);
  ListExpandRow(list, -1, 1);
  ListRowInfo read{};
  ASSERT_TRUE(ListGetRowInfo(list, top, &read));
  EXPECT_TRUE(read.flags & kInfoExpanded);
  ASSERT_TRUE(ListGetRowInfo(list, child, &read));
  EXPECT_FALSE(read.flags & kInfoExpanded);
  ListDeleteRow(list, -1);
  EXPECT_EQ(ListCountRows(list), 0);
  ListDelete(list);
}

}  // namespace

namespace {

// The call chain pane's rows: newest entry first, each with $0 to $n; a
// value column that stays empty once the chain moved until the refill.
class ChainRows : public ExplorerItems {
 protected:
  void SetUp() override {
    ExplorerItems::SetUp();
    InitMethodContext(&caller_);
    ASSERT_TRUE(AllocateParameters(&caller_, 0));
    CurrentCallChain().PushProjectMethod(1, false);
    CurrentCallChain().SetRunning(&caller_);
    CurrentCallChain().PushProjectMethod(2, false);
    CurrentCallChain().SetRunning(&frame_);
    Rect r{0, 0, 200, 300};
    list_ = ListCreate(ListCreation{kListStyleToolkitTree, &r, 75, nullptr, CallChainRows::OwnerProc, &rows_});
    rows_.Attach(list_);
  }
  void TearDown() override {
    rows_.RemoveAll();
    ListDelete(list_);
    rows_.Attach(nullptr);
    for (int i = 0; i < 2; ++i) {
      CurrentCallChain().LeaveRunning();
      CurrentCallChain().Pop();
    }
    ReleaseMethodContext(&caller_);
    ExplorerItems::TearDown();
  }
  std::vector<std::string> Texts(int32_t parent, bool second) {
    std::vector<std::string> out;
    int32_t row = parent == -1 ? ListGetRelative(list_, -1, kNextSibling) : ListGetRelative(list_, parent, kFirstChild);
    for (; row != -1; row = ListGetRelative(list_, row, kNextSibling)) {
      char first[kListOwnerTextRoom], other[kListOwnerTextRoom];
      ListRowInfo info{};
      info.text = first;
      info.secondText = other;
      ListGetRowInfo(list_, row, &info);
      out.emplace_back(second ? std::string(other, size_t(info.secondTextLength))
                              : std::string(first, size_t(info.textLength)));
    }
    return out;
  }

  MethodContext caller_;
  CallChainRows rows_;
  ListControlBase* list_ = nullptr;
};

TEST_F(ChainRows, EntriesNewestFirstWithTheirParametersAndValuesOfTheirOwnFrames) {
  const int32_t newest = ListGetRelative(list_, -1, kNextSibling);
  const int32_t older = ListGetRelative(list_, newest, kNextSibling);
  ASSERT_NE(older, -1);
  EXPECT_EQ(Texts(newest, false), (std::vector<std::string>{"$0", "$1", "$2"}));
  EXPECT_EQ(Texts(newest, true), (std::vector<std::string>{"", "41", "42"}));
  // A method of no parameters still has $0.
  EXPECT_EQ(Texts(older, false), std::vector<std::string>{"$0"});
  MethodContext* context = nullptr;
  ExplorerItem* item = nullptr;
  ListSelectRow(list_, newest, false);
  EXPECT_EQ(rows_.DoubleClickCommand(&context, &item), 9);
  EXPECT_EQ(context, &frame_);
  ListSelectRow(list_, ListGetRelative(list_, newest, kFirstChild), false);
  EXPECT_EQ(rows_.DoubleClickCommand(&context, &item), 10);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->kind, kItemParameter);
  item->Release();
  // Only parameter rows are dragged.
  EXPECT_EQ(rows_.DragItem(newest), nullptr);
  // The chain moves: values stay empty until the pane fills again.
  CurrentCallChain().PushProjectMethod(3, false);
  EXPECT_EQ(Texts(newest, true), (std::vector<std::string>{"", "", ""}));
  EXPECT_TRUE(rows_.RefillIfChanged());
  EXPECT_FALSE(rows_.RefillIfChanged());
  EXPECT_EQ(Texts(-1, false).size(), 3u);
  CurrentCallChain().Pop();
}

}  // namespace
