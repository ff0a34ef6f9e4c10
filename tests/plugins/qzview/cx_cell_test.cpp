/*
 * Checks how single cells are stored, valued, shared and linked to the host, and in which order
 * the cells of a range are walked. The storage test writes a cell to bytes, compares them with a
 * layout built by hand and gives them to CXCell::ReadCell, whose caller has already taken the
 * four-byte tag off the stream. The link test puts FakeHost in place of the host's entry, so the
 * recorded calls show what a cell asked for, while TestDocument records what the cell told its
 * document. The last part fills a grid out of order and compares the iterator's sequence with the
 * expected one.
 */
#include "plugins/qzview/model/cx_cell.h"

#include "framework/core/host/entry_codes.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vreal.h"
#include "framework/views/looks/vlooks.h"
#include "tests/framework/core/host/host_fixture.h"
#include "tests/plugins/qzview/sheet_test_support.h"

namespace {

using namespace sheet_test;

class SheetCellTest : public SheetTest {
 protected:
  // Writes the cell and reads it back through the cell reader (the tag
  // first, as the document's cell list reads it).
  CXCell* RoundTrip(CXCell* cell, bool big, std::vector<uint8_t>* bytes) {
    *bytes = Written(big, [&](VStream* s) { cell->Write(s); });
    CXCell* back = nullptr;
    // The position is not in the stream, so the caller supplies it: column 2, row 3. ReadFrom
    // returns the error code, 0 for success. The cell that comes back belongs to the caller, and
    // stays null when nothing was read.
    EXPECT_EQ(ReadFrom(*bytes, big, [&](VStream* s) { back = CXCell::ReadCell(FourCharCode(s->ReadLong()), 2, 3, s); }), 0);
    return back;
  }
};

TEST_F(SheetCellTest, EveryKindWritesItsTagAndVersionAndReadsBack) {
  for (bool big : {true, false}) {
    std::vector<uint8_t> bytes;
    CXValueCell none(nullptr);
    std::unique_ptr<CXCell> back(RoundTrip(&none, big, &bytes));
    // A cell without a value still writes a kind, NONE, so the record is 4 + 2 + 4 = 10 bytes and
    // reads back as a value cell holding null.
    EXPECT_EQ(bytes, Cat({Num(FourCC("VVAL"), 4, big), Num(1, 2, big), Num(FourCC("NONE"), 4, big)}));
    ASSERT_TRUE(back && back->IsValue());
    EXPECT_EQ(static_cast<CXValueCell*>(back.get())->Value(), nullptr);

    CXValueCell real(new VReal(2.5));
    back.reset(RoundTrip(&real, big, &bytes));
    ASSERT_TRUE(back);
    EXPECT_EQ(bytes.size(), 4u + 2 + 4 + 8) << "the kind, then the real";
    EXPECT_EQ(back->GetValueKind(), kValueKindReal);
    double number = 0;
    EXPECT_TRUE(back->GetNumber(&number));
    EXPECT_EQ(number, 2.5);

    CXEmptyCell empty(nullptr);
    back.reset(RoundTrip(&empty, big, &bytes));
    EXPECT_EQ(bytes, Cat({Num(FourCC("EMPT"), 4, big), Num(1, 2, big)}));
    ASSERT_TRUE(back && back->IsEmpty());

    CXFieldCell field(2, 3, 4, 7);
    back.reset(RoundTrip(&field, big, &bytes));
    // Only table 4 and field 7 are stored, in two bytes each; the cell's own column 2 and row 3
    // are left out.
    EXPECT_EQ(bytes, Cat({Num(FourCC("FILD"), 4, big), Num(1, 2, big), Num(4, 2, big), Num(7, 2, big)}));
    ASSERT_TRUE(back && back->IsField());
    EXPECT_EQ(static_cast<CXFieldCell*>(back.get())->Table(), 4);
    EXPECT_EQ(static_cast<CXFieldCell*>(back.get())->Field(), 7);

    CXVariableCell variable(2, 3, P(Text("<>total")));
    back.reset(RoundTrip(&variable, big, &bytes));
    // The scope starts at offset 6, behind the 4-byte tag and the 2-byte version. Its low byte
    // comes second in big-endian order, at 7, and first in little-endian order, at 6.
    EXPECT_EQ(bytes[big ? 7 : 6], 2) << "scope 2 after the version";
    ASSERT_TRUE(back && back->IsVariable());
    auto* read = static_cast<CXVariableCell*>(back.get());
    EXPECT_EQ(read->Scope(), 2);
    EXPECT_EQ(Plain(read->Name()), "total");

    // Each kind refuses a newer version.
    for (CXCell* cell : std::initializer_list<CXCell*>{&none, &empty, &field, &variable}) {
      const auto written = Written(big, [&](VStream* s) { cell->Write(s); });
      // Offset 4 skips the tag, so just the version changes, from 1 to 2. The read must then give
      // code 24 and no cell.
      const auto newer = WithVersion(written, 4, big, 2);
      CXCell* refused = nullptr;
      EXPECT_EQ(ReadFrom(newer, big, [&](VStream* s) { refused = CXCell::ReadCell(FourCharCode(s->ReadLong()), 1, 1, s); }),
                24);
      EXPECT_EQ(refused, nullptr);
    }
  }
  // The stream is null here, so this tag has to be turned down before anything is read from it.
  EXPECT_EQ(CXCell::ReadCell(kCXControlCellTag, 1, 1, nullptr), nullptr) << "controls have their own reader";
}

TEST_F(SheetCellTest, VariableNamesGiveTheirScope) {
  // The prefix decides the scope and is dropped from the name: "<>" gives 2, "$" gives 0 and no
  // prefix gives 1. Names are cut to 31 characters, as the last row shows.
  struct Case {
    const char* typed;
    int32_t scope;
    const char* kept;
  } cases[] = {{"<>shared", 2, "shared"}, {"$mine", 0, "mine"}, {"plain", 1, "plain"},
               {"a_name_that_is_longer_than_thirty_one", 1, "a_name_that_is_longer_than_thir"}};
  for (const Case& c : cases) {
    CXVariableCell cell(1, 1, P(Text(c.typed)));
    EXPECT_EQ(cell.Scope(), c.scope) << c.typed;
    EXPECT_EQ(Plain(cell.Name()), c.kept) << c.typed;
  }
  TestDocument document;
  CXVariableCell shared(1, 1, P(Text("<>shared")));
  std::unique_ptr<VString> reference(shared.MakeReferenceText(false, &document));
  EXPECT_EQ(Plain(*reference), "<>shared") << "the host's interprocess prefix in front";
}

TEST_F(SheetCellTest, TextThatLooksLikeANumberKeepsAnApostrophe) {
  TestDocument document;
  VUniString* digits = new VUniString();
  digits->SetCString("12", 0);
  CXValueCell cell(digits);
  std::unique_ptr<VValue> value(cell.GetValue(&document, 1, 1));
  ASSERT_TRUE(value);
  VStr<255> text;
  value->GetString(&text, nullptr);
  EXPECT_EQ(Plain(text), "'12");
  // The apostrophe goes on the returned value and not on the stored text: the same cell gives "12"
  // once the document reports the as-text flag for its position.
  CXCellAttributes asText;
  asText.formats.asText = 1;
  document.cellAttributes[{1, 1}] = asText;
  value.reset(cell.GetValue(&document, 1, 1));
  value->GetString(&text, nullptr);
  EXPECT_EQ(Plain(text), "12") << "with the as-text flag the text is returned as it is";
  VUniString* words = new VUniString();
  words->SetCString("words", 0);
  CXValueCell plain(words);
  value.reset(plain.GetValue(&document, 2, 2));
  value->GetString(&text, nullptr);
  EXPECT_EQ(Plain(text), "words");
}

TEST_F(SheetCellTest, DiscardableOnlyWhenEmptyWithoutAttributes) {
  auto* shared = new CXSharedAttributes(CXCellAttributes{});
  CXEmptyCell empty(shared);
  // The cell holds its own reference by now, so the record outlives this release. The count can be
  // read below because the cell keeps the record until SetAttributes(nullptr).
  CXSharedAttributes::Release(shared);
  EXPECT_FALSE(empty.CanDiscard());
  {
    CXEmptyCell copy(empty);
    EXPECT_EQ(shared->Count(), 2) << "a copy shares the record";
  }
  empty.SetAttributes(nullptr);
  EXPECT_TRUE(empty.CanDiscard());
  // Having no attributes is not enough: a value cell is kept even when its value is null.
  CXValueCell value(nullptr);
  EXPECT_FALSE(value.CanDiscard());
  EXPECT_FALSE(empty.HasControl(nullptr));
  // The displayer kind alone gives a cell a control, so an empty cell can have one too.
  empty.SetDisplayerKind(kCXControlCellTag);
  EXPECT_TRUE(empty.HasControl(nullptr));
}

TEST_F(SheetCellTest, LinkedCellsWatchThroughTheHostAndTellTheDocument) {
  FakeHost host;
  gHostEntry = &FakeHost::Entry;
  for (int16_t code : {EX_LIST_ATTACH, EX_LIST_ATTACH_FIELD, EX_LIST_DETACH, EX_FORM_OBJECT_REDRAW, EX_FORM_FIELD_REDRAW,
                       EX_PROCESS_CURRENT}) {
    host.answers[code] = [](EntryParamBlock* block) {
      if (block->long1 == 0) block->long1 = 5;
    };
  }
  TestDocument document;
  CXVariableCell variable(2, 3, P(Text("<>total")));
  variable.AttachLinks(&document);
  ASSERT_EQ(document.links.size(), 1u);
  const RecordedCall* watch = nullptr;
  for (const RecordedCall& call : host.calls) {
    // Codes are compared by magnitude because the sign of a sent code may differ. The last match
    // wins.
    if (std::abs(call.sentCode) == EX_LIST_ATTACH) watch = &call;
  }
  ASSERT_TRUE(watch);
  EXPECT_EQ(intptr_t(watch->block.handle), 77) << "the area's reference";
  EXPECT_EQ(watch->block.flag, 2) << "the scope";
  // The name is sent without its "<>": this 5 is the length of "total", not the 5 that the answers
  // above put into long1.
  EXPECT_EQ(watch->block.text[0], 5);
  // The link travels as a 32-bit token, since a pointer would not fit there in a 64-bit build.
  // FromToken must lead back to this very cell.
  EXPECT_EQ(CXLinkClient::FromToken(uint32_t(watch->block.long2)), static_cast<CXLinkClient*>(&variable));
  // The host tells of a change: a new stamp for the cell's position, which
  // follows moved rows.
  variable.RowsInserted(&document, 2, 6, 1, 3);
  // Three rows inserted from row 1 on moved the cell from row 3 to row 6, so the change must be
  // reported for column 2, row 6.
  variable.Refresh(&document);
  ASSERT_EQ(document.changed.size(), 1u);
  EXPECT_EQ(document.changed[0], std::make_tuple(2, 6, uint16_t(1)));
  variable.DetachLinks(&document);
  EXPECT_TRUE(document.links.empty());
  EXPECT_EQ(std::abs(host.calls.back().sentCode), EX_LIST_DETACH);

  CXFieldCell field(1, 1, 3, 4);
  field.AttachLinks(&document);
  // A field is watched by its table and field numbers, where a variable is watched by scope and
  // name.
  EXPECT_EQ(host.calls.back().block.first, 3);
  EXPECT_EQ(host.calls.back().block.second, 4);
  EXPECT_EQ(std::abs(host.calls.back().sentCode), EX_LIST_ATTACH_FIELD);
  field.DetachLinks(&document);

  host.calls.clear();
  // FakeHost has no answer for EX_FIELD_SET yet, so the store fails, but the redraw must be sent
  // all the same. The calls were cleared first so that the loop below sees none from earlier
  // steps.
  EXPECT_FALSE(field.StoreValue(nullptr)) << "the host refused the field's value";
  bool redrawn = false;
  for (const RecordedCall& call : host.calls) redrawn |= std::abs(call.sentCode) == EX_FORM_FIELD_REDRAW;
  EXPECT_TRUE(redrawn) << "512 after a field was assigned";
  // Stored once the host tells the field's type (alpha) and takes the value;
  // the answer is the store's, not the redraw's.
  host.answers[EX_FIELD_PROPERTIES] = [](EntryParamBlock* b) { b->long1 = 0; };
  host.answers[EX_FIELD_SET] = [](EntryParamBlock*) {};
  VUniString* text = new VUniString();
  text->SetCString("x", 0);
  EXPECT_TRUE(field.StoreValue(text));
  host.calls.clear();
  variable.StoreValue(new VReal(1));
  redrawn = false;
  for (const RecordedCall& call : host.calls) redrawn |= std::abs(call.sentCode) == EX_FORM_OBJECT_REDRAW;
  EXPECT_TRUE(redrawn) << "511 after a variable was assigned";
}

}  // namespace

namespace {

using namespace sheet_test;

class SheetCellWalkTest : public SheetTest {
 protected:
  void SetUp() override { StartGraphics(); }
  void TearDown() override { EndGraphics(); }
};

TEST_F(SheetCellWalkTest, CellsOfARangeComeColumnByColumnFromTheTop) {
  CXSheetGrid grid(nullptr, 6, 20);
  // Placed out of order on purpose, so the expected order can only come from the walk itself.
  const std::pair<int32_t, int32_t> placed[] = {{2, 9}, {2, 5}, {4, 1}, {4, 15}, {5, 7}, {1, 3}};
  for (const auto& [column, row] : placed) grid.SetCell(column, row, new CXValueCell(nullptr), true);
  // Ranges are left, top, right, bottom, with all edges included. Columns 2 to 4 and rows 2 to 10
  // leave out (4, 1) above and (4, 15) below, while the third range still takes row 15 and may
  // reach past the grid's six columns.
  struct Case {
    CXRange range;
    bool whole;
    std::vector<std::pair<int32_t, int32_t>> expected;
  } cases[] = {
      {{}, true, {{1, 3}, {2, 5}, {2, 9}, {4, 1}, {4, 15}, {5, 7}}},
      {{2, 2, 4, 10}, false, {{2, 5}, {2, 9}}},
      {{4, 1, 9, 15}, false, {{4, 1}, {4, 15}, {5, 7}}},
      {{3, 1, 3, 20}, false, {}},
  };
  for (const Case& c : cases) {
    // A null range walks the whole grid.
    CXCellIterator walk(&grid, c.whole ? nullptr : &c.range);
    std::vector<std::pair<int32_t, int32_t>> seen;
    int32_t column = 0, row = 0;
    while (walk.Next(&column, &row)) seen.emplace_back(column, row);
    EXPECT_EQ(seen, c.expected) << c.range.left << ".." << c.range.right;
  }
  grid.Close();
}

}  // namespace
