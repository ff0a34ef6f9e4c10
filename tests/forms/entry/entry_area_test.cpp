// Entry areas: values shown as text, typing through masks, clicks and the
// limit of plain text entries.
#include "forms/entry/entry_area.h"

#include <string>

#include "engine/engine.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/entry/entry_filter.h"
#include "foundation/text/date_text.h"
#include "foundation/text/time_text.h"
#include "forms/model/form_object.h"
#include "language/values/array_value.h"
#include "language/variables/language_state.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/text_edit_objects.h"
#include "platform/text/script_system.h"
#include "tests/forms/entry/entry_fixture.h"
#include "tests/forms/form_test_bytes.h"

namespace {

class EntryAreas : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    SetFormDrawOffset(0, 0);
  }
  void TearDown() override {
    for (TextEditRecord* te : areas_) TextEditDispose(te);
    for (Handle f : filters_) DisposeEntryFilter(&f);
    SetFormDrawOffset(0, 0);
    SetEntryKeepSelection(false);
    EntryTest::TearDown();
  }
  TextEditRecord* Area(Rect r = {10, 10, 30, 200}) {
    TextEditRecord* te = NewEntryArea(&r, 21, 12, 0, 0, 0, 0);
    EXPECT_NE(te, nullptr);
    areas_.push_back(te);
    return te;
  }
  // An area showing the filter's mask with the value given, and its filter.
  Handle Masked(TextEditRecord* te, const std::string& filterText, const std::string& value = "") {
    char mask[kEntryMaskBytes];
    Handle filter = BuildEntryFilter(Options(filterText), mask);
    filters_.push_back(filter);
    TextEditSetText(mask, int32_t(std::strlen(mask)), te);
    FillEntryArea(reinterpret_cast<const uint8_t*>(value.data()), int32_t(value.size()), te, filter);
    return filter;
  }
  // Types the keys; answers the answer of each.
  static std::string Type(TextEditRecord* te, Handle filter, const std::string& keys) {
    std::string answers;
    for (char c : keys) answers += char('0' + FilterEntryKey(int16_t(uint8_t(c)), te, 0, filter));
    return answers;
  }
  std::vector<TextEditRecord*> areas_;
  std::vector<Handle> filters_;
};

TEST_F(EntryAreas, TypingThroughAMaskFillsPlaceholdersAndSkipsLiterals) {
  TextEditRecord* te = Area();
  Handle filter = Masked(te, "(###) ###-####");
  EXPECT_EQ(Text(te), "(___) ___-____");
  EXPECT_EQ(te->selStart, 1);
  EXPECT_EQ(te->selEnd, 2);  // one placeholder selected
  EXPECT_EQ(Type(te, filter, "555123456"), "000000000");
  EXPECT_EQ(Text(te), "(555) 123-456_");
  EXPECT_EQ(te->selStart, 13);
  // The last placeholder filled answers 1 and puts the caret at the end.
  EXPECT_EQ(Type(te, filter, "7"), "1");
  EXPECT_EQ(Text(te), "(555) 123-4567");
  EXPECT_EQ(te->selStart, 14);
  EXPECT_EQ(te->selEnd, 14);
  // Past the last run: backspace goes back to the last placeholder, any
  // other key answers 1 and changes nothing.
  EXPECT_EQ(Type(te, filter, "8"), "1");
  EXPECT_EQ(Type(te, filter, "\x08"), "0");
  EXPECT_EQ(te->selStart, 13);
  EXPECT_EQ(Text(te), "(555) 123-4567");
}

TEST_F(EntryAreas, ArrowsBackspaceAndDeleteStayInsideTheRuns) {
  TextEditRecord* te = Area();
  Handle filter = Masked(te, "(###) ###-####", "5551234567");
  EXPECT_EQ(Text(te), "(555) 123-4567");
  TextEditSelect(6, 7, te);  // first position of the second run
  // Left leaves the run for the last position of the previous one.
  EXPECT_EQ(Type(te, filter, "\x1C"), "0");
  EXPECT_EQ(te->selStart, 3);
  // Left in the first position of the first run stays.
  TextEditSelect(1, 2, te);
  Type(te, filter, "\x1C");
  EXPECT_EQ(te->selStart, 1);
  // Right from a run's last position goes to the next run's first.
  TextEditSelect(3, 4, te);
  Type(te, filter, "\x1D");
  EXPECT_EQ(te->selStart, 6);
  // Backspace writes the placeholder and moves back; up and down act not.
  EXPECT_EQ(Type(te, filter, "\x08\x1E\x1F"), "000");
  EXPECT_EQ(Text(te), "(555) _23-4567");
  EXPECT_EQ(te->selStart, 3);
  // Delete in the last position of the last run writes the placeholder and
  // keeps the caret there; a typed character there answers 1.
  TextEditSelect(13, 14, te);
  EXPECT_EQ(Type(te, filter, "\x7F"), "0");
  EXPECT_EQ(Text(te), "(555) _23-456_");
  EXPECT_EQ(te->selStart, 13);
  EXPECT_EQ(Type(te, filter, "9"), "1");
  EXPECT_EQ(Text(te), "(555) _23-4569");
  EXPECT_EQ(te->teLength, 14);  // the mask never grows
}

TEST_F(EntryAreas, SetsAndUpperCasingDecideWhatIsTyped) {
  TextEditRecord* te = Area();
  Handle filter = Masked(te, "~A##");
  EXPECT_EQ(Text(te), "__");
  EXPECT_EQ(Type(te, filter, "1b"), "00");  // the digit is refused
  EXPECT_EQ(Text(te), "B_");
  TextEditRecord* stars = Area();
  Masked(stars, "!*##");
  EXPECT_EQ(Text(stars), "**");
  // A value's characters that the run refuses are dropped when shown.
  TextEditRecord* digits = Area();
  Masked(digits, "&9###-##", "1a2-3b45");
  EXPECT_EQ(Text(digits), "123-45");
  // Characters put into the mask are measured as what they are.
  TextEditRecord* wide = Area();
  Masked(wide, "###", "WiW");
  EXPECT_EQ(Text(wide), "WiW");
  EXPECT_GT(wide->charWidths[0], wide->charWidths[1]);
  EXPECT_EQ(wide->charWidths[0], MeasureTextRun("W", 0, 1));
}

TEST_F(EntryAreas, ACaretOnALiteralTypesIntoTheNextPlaceholder) {
  TextEditRecord* te = Area();
  Handle filter = Masked(te, "(###) ###-####", "555");
  TextEditSelect(4, 4, te);  // on ") "
  EXPECT_EQ(Type(te, filter, "9"), "0");
  EXPECT_EQ(Text(te), "(555) 9__-____");
  EXPECT_EQ(te->selStart, 7);
}

TEST_F(EntryAreas, ClicksLandOnPlaceholderPositions) {
  TextEditRecord* te = Area();
  Handle filter = Masked(te, "(###) ###-####", "5551234567");
  struct Case {
    int16_t clickedOffset;
    int16_t position;
  };
  // On a literal: the next run's first position; inside a run: stays; at
  // the end, past every run: the last run's last position.
  const Case cases[] = {{0, 1}, {2, 2}, {4, 6}, {5, 6}, {9, 10}, {14, 13}};
  for (const Case& c : cases) {
    // A point just left of the clicked character's middle.
    Point p{int16_t(te->destRect.top + 5), int16_t(te->lineLefts[0] + 1)};
    for (int16_t k = 0; k < c.clickedOffset; ++k) p.h = int16_t(p.h + te->charWidths[size_t(k)]);
    ClickInEntryArea(p, false, te, filter);
    EXPECT_EQ(te->selStart, c.position) << c.clickedOffset;
    EXPECT_EQ(te->selEnd, c.position + 1) << c.clickedOffset;
  }
}

TEST_F(EntryAreas, APlainTextEntryStopsAt32700CharactersWithABeep) {
  TextEditRecord* te = Area({10, 10, 100, 200});
  char mask[kEntryMaskBytes];
  Handle filter = BuildEntryFilter(Options(""), mask);  // no filter text
  filters_.push_back(filter);
  const std::string full(kEntryAreaMaxText, 'x');
  TextEditSetText(full.data(), int32_t(full.size()), te);
  const int32_t beeps = BeepCount();
  EXPECT_EQ(FilterEntryKey('y', te, 0, filter), 1);
  EXPECT_EQ(BeepCount(), beeps + 1);
  EXPECT_EQ(te->teLength, kEntryAreaMaxText);
  // Arrows and backspace still act; with a selection the key goes through.
  EXPECT_EQ(FilterEntryKey(kTextEditLeft, te, 0, filter), 0);
  EXPECT_EQ(FilterEntryKey(kTextEditBackspace, te, 0, filter), 0);
  EXPECT_EQ(te->teLength, kEntryAreaMaxText - 1);
  EXPECT_EQ(FilterEntryKey('y', te, 0, filter), 0);
  EXPECT_EQ(te->teLength, kEntryAreaMaxText);
  TextEditSelect(0, 1, te);
  EXPECT_EQ(FilterEntryKey('z', te, 0, filter), 0);
  EXPECT_EQ(Text(te)[0], 'z');
  EXPECT_EQ(BeepCount(), beeps + 1);
  // On a double-byte system a refusal takes back the first byte of a
  // two-byte character left before the caret.
  TextEditSelect(kEntryAreaMaxText, kEntryAreaMaxText, te);
  SetByteKindProcForTests([](const void*, int32_t offset) {
    return offset == kEntryAreaMaxText - 1 ? kByteFirst : kByteSingle;
  });
  EXPECT_EQ(FilterEntryKey('y', te, 0, filter), 1);
  SetByteKindProcForTests(nullptr);
  EXPECT_EQ(te->teLength, kEntryAreaMaxText - 1);
}

TEST_F(EntryAreas, ASetClauseWithoutPlaceholdersStillFiltersKeys) {
  TextEditRecord* te = Area();
  char mask[kEntryMaskBytes];
  Handle filter = BuildEntryFilter(Options("~\"A-F;0-9\""), mask);
  filters_.push_back(filter);
  TextEditSetText("", 0, te);
  const int32_t beeps = BeepCount();
  EXPECT_EQ(Type(te, filter, "1aZg"), "0000");
  EXPECT_EQ(Text(te), "1A");  // upper-cased, then tested: "Z" and "G" refused
  EXPECT_EQ(BeepCount(), beeps);  // ignored without a beep
  // Without a filter handle every key goes through.
  EXPECT_EQ(Type(te, nullptr, "Zg"), "00");
  EXPECT_EQ(Text(te), "1AZg");
}

TEST_F(EntryAreas, ValuesAreShownByTheirTag) {
  TextEditRecord* te = Area();
  Handle none = Options("");
  auto show = [&](const TaggedValue& v, Handle options) {
    SetEntryAreaText(&v, options, te);
    return Text(te);
  };
  TaggedValue v{};
  v.tag = kTagLongint;
  SetValueLongint(&v, -42);
  EXPECT_EQ(show(v, none), "-42");
  v.tag = kTagInteger;
  SetValueInteger(&v, 7);
  EXPECT_EQ(show(v, none), "7");
  v.tag = kTagReal;
  SetValueReal(&v, 2.5);
  EXPECT_EQ(show(v, none), "2.5");
  v.tag = kTagTime;
  SetValueTime(&v, 3 * 3600 + 4 * 60 + 5);
  Str255 time;
  TimeToText(ValueTime(&v), time, 1);
  EXPECT_EQ(show(v, none), std::string(reinterpret_cast<char*>(time + 1), time[0]));
  v.tag = kTagFixedString;
  SetValueStringLength(&v, 20);
  std::memcpy(ValueString(&v), "\x04Oslo", 5);
  EXPECT_EQ(show(v, none), "Oslo");
  v.tag = kTagUndefined;
  EXPECT_EQ(show(v, none), "");
  v.tag = kTagPointer;  // a kind the area does not show
  EXPECT_EQ(show(v, none), "");

  // Dates: 8 placeholders take the full year (format 7), others format 4.
  TaggedValue date{};
  date.tag = kTagDate;
  SetValueDate(&date, DateRec{5, 3, 2024});
  const std::string eight = show(date, Options("&9##/##/####"));
  EXPECT_NE(eight.find("2024"), std::string::npos) << eight;
  const std::string six = show(date, Options("&9##/##/##"));
  EXPECT_EQ(six.find("2024"), std::string::npos) << six;
  EXPECT_NE(six.find("24"), std::string::npos) << six;
  Str255 plain;
  const DateRec rec = ValueDate(&date);
  DateToText(&rec, plain, 4);
  EXPECT_EQ(show(date, none), std::string(reinterpret_cast<char*>(plain + 1), plain[0]));
}

TEST_F(EntryAreas, AnArrayShowsItsCurrentElementOnlyWithinItsCount) {
  TextEditRecord* te = Area();
  Handle none = Options("");
  TaggedValue a{};
  ASSERT_TRUE(NewArrayValue(&a, kTagTextArray, 0));
  for (const char* s : {"\x03one", "\x03two", "\x05three"}) ValueArrayAppendText(&a, reinterpret_cast<ConstStringPtr>(s));
  struct Case {
    int16_t current;
    const char* text;
  };
  const Case cases[] = {{2, "two"}, {3, "three"}, {0, ""}, {4, ""}, {-1, ""}};
  for (const Case& c : cases) {
    SetValueArrayCurrent(&a, c.current);
    SetEntryAreaText(&a, none, te);
    EXPECT_EQ(Text(te), c.text) << c.current;
  }
  ClearValue(&a);
}

TEST_F(EntryAreas, FillingWithoutAMaskPlacesTheSelection) {
  // One line high: the whole text selected.
  TextEditRecord* low = Area({10, 10, 26, 200});
  FillEntryArea(reinterpret_cast<const uint8_t*>("abc"), 3, low, nullptr);
  EXPECT_EQ(low->selStart, 0);
  EXPECT_EQ(low->selEnd, 3);
  // Tall enough and the text fits: the caret at the end.
  TextEditRecord* tall = Area({10, 10, 110, 200});
  FillEntryArea(reinterpret_cast<const uint8_t*>("abc"), 3, tall, nullptr);
  EXPECT_EQ(tall->selStart, 3);
  EXPECT_EQ(tall->selEnd, 3);
  // A text taller than the view: the caret at the start.
  std::string lines;
  for (int i = 0; i < 20; ++i) lines += "line\r";
  FillEntryArea(reinterpret_cast<const uint8_t*>(lines.data()), int32_t(lines.size()), tall, nullptr);
  EXPECT_EQ(tall->selStart, 0);
  EXPECT_EQ(tall->selEnd, 0);
  // The keep-selection switch leaves the selection alone; an empty value
  // empties the area.
  TextEditSelect(2, 4, tall);
  SetEntryKeepSelection(true);
  FillEntryArea(nullptr, 0, tall, nullptr);
  EXPECT_EQ(tall->teLength, 0);
}

TEST_F(EntryAreas, ANewAreaFollowsTheDrawingOffsetAndTheTextOffset) {
  SetFormDrawOffset(5, 7);
  const Rect r{10, 10, 30, 100};
  TextEditRecord* te = NewEntryArea(&r, 102, 10, 1, 3, 0, 0);
  ASSERT_NE(te, nullptr);
  areas_.push_back(te);
  EXPECT_EQ(te->viewRect.top, 17);
  EXPECT_EQ(te->viewRect.left, 15);
  EXPECT_EQ(te->viewRect.bottom, 37);
  EXPECT_EQ(te->destRect.top, 14);  // raised by the text offset
  EXPECT_EQ(te->destRect.bottom, 34);
  EXPECT_EQ(te->styleTable[0].style.font, 102);
  EXPECT_EQ(te->styleTable[0].style.size, 10);
  EXPECT_EQ(te->styleTable[0].style.face, 1);
  EXPECT_NE(te->clickState & kTextEditClickFont102, 0);
  EXPECT_GT(te->fontAscent, 0);
  EXPECT_FALSE(te->active);
  EXPECT_TRUE(te->autoView);
  // The port keeps its own text settings.
  EXPECT_EQ(CurrentPort()->textFont, 21);
  EXPECT_EQ(CurrentPort()->textSize, 12);
}

}  // namespace

namespace {

class EntrySources : public EntryAreas {
 protected:
  void TearDown() override {
    ClearVariableTable(ProcessVariableTable());
    EntryAreas::TearDown();
  }
};

TEST_F(EntrySources, AVariableObjectShowsItsVariableUnderItsFilter) {
  TextEditRecord* te = Area();
  Handle object = NewVariableObject(nullptr);
  SetP(ObjectAs<VariableObject>(object)->variableName, "vCode");
  Handle options = Options("&9###-#");
  ObjectAs<VariableObject>(object)->options = BitsFromHandle(options);
  TaggedValue v{};
  v.tag = kTagLongint;
  SetValueLongint(&v, 42);
  SetProcessVariable(reinterpret_cast<ConstStringPtr>("\x05vCode"), &v);
  SetEntryAreaTextFromVariable(object, te);
  EXPECT_EQ(Text(te), "42_-_");
  EXPECT_EQ(te->selStart, 0);  // the first placeholder
  ObjectAs<VariableObject>(object)->options = 0;  // the fixture frees it
  ASSERT_EQ(0, DisposeObjectChain(object, false));
}

TEST_F(EntrySources, AFieldObjectShowsItsFieldOfTheRecord) {
  Handle table = NewTableDescriptor(1, 0, Rect{0, 0, 100, 100});
  ASSERT_NE(table, nullptr);
  const int16_t name = AppendFieldDescriptor(table, "Name", 0, 20);
  const int16_t flag = AppendFieldDescriptor(table, "Flag", kTagBoolean, 0);
  ComputeFieldOffsets(table);
  RecordBuffer* record = nullptr;
  ASSERT_EQ(NewRecordBuffer(table, &record), 0);
  TaggedValue v{};
  v.tag = kTagAlpha;
  SetValueStringLength(&v, 20);
  std::memcpy(ValueString(&v), "\x02xy", 3);
  ASSERT_EQ(SetFieldValue(table, record, name, &v), 0);

  Handle field = NewFieldObject(nullptr);
  Handle options = Options("~A##");
  ObjectAs<FieldObject>(field)->options = BitsFromHandle(options);
  TextEditRecord* te = Area();
  ObjectAs<FieldObject>(field)->fieldNumber = name;
  SetEntryAreaTextFromField(table, record, field, te);
  EXPECT_EQ(Text(te), "XY");
  // A boolean field leaves the area alone; a field past the table's count
  // shows nothing; without a record the area is emptied.
  ObjectAs<FieldObject>(field)->fieldNumber = flag;
  SetEntryAreaTextFromField(table, record, field, te);
  EXPECT_EQ(Text(te), "XY");
  ObjectAs<FieldObject>(field)->options = 0;
  ObjectAs<FieldObject>(field)->fieldNumber = 9;
  SetEntryAreaTextFromField(table, record, field, te);
  EXPECT_EQ(Text(te), "");
  TextEditSetText("abc", 3, te);
  SetEntryAreaTextFromField(table, nullptr, field, te);
  EXPECT_EQ(te->teLength, 0);
  EXPECT_EQ(te->selEnd, 0);

  ASSERT_EQ(0, DisposeObjectChain(field, false));
  DisposeRecordBuffer(table, record);
  FreeHandle(table);
}

}  // namespace
