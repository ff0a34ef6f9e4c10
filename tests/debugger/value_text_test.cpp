/*
 * Converts values to the text the debugger shows and typed text back into values, and checks both
 * directions against each other: what SetValueFromText stores is read back through
 * TaggedValueToText. Most tests share program resources opened once for the suite, while the
 * pointer test runs on DebuggerTest because it names tables and fields of that fixture's
 * structure. Index arguments run through all of them: -1 stands for the value as a whole, -2 for
 * an array's current element, and a positive number for an element. Values made here are cleared
 * by the test that made them once they hold text, arrays or pointers.
 */
#include "debugger/value_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/pointer_value.h"
#include "tests/debugger/debugger_fixture.h"
#include "tests/language/tokens/program_symbols.h"

namespace {

// Builds a length-prefixed string from a literal. The length must fit one byte, so the text may
// have at most 255 characters; 300 would be stored as 44.
struct P {
  uint8_t s[256];
  explicit P(const char* text) {
    s[0] = uint8_t(std::strlen(text));
    std::memcpy(s + 1, text, s[0]);
  }
  // The pointer leads into the object itself. A temporary passed as an argument lives until the
  // call's full expression ends, so a callee's result must not rely on it later.
  operator ConstStringPtr() const { return s; }
};

// The texts and symbols come from the program's resources.
class ValueTextTest : public ::testing::Test {
 protected:
  // Opened once for all tests of the suite, which is why symbols_ has to be static and is defined
  // outside the class.
  static void SetUpTestSuite() { symbols_.Open(); }
  static void TearDownTestSuite() { symbols_.Close(); }
  static ProgramSymbols symbols_;
};
ProgramSymbols ValueTextTest::symbols_;

// Hex needs the whole prefix 0x or 0X. In x1F the leading 0 is missing, so the text is read as
// decimal and just its digit 1 counts.
TEST_F(ValueTextTest, TextToLongReadsHexAfterItsPrefixOnly) {
  EXPECT_EQ(TextToLong(P("0x1F")), 31);
  EXPECT_EQ(TextToLong(P("0X1f")), 31);
  EXPECT_EQ(TextToLong(P("x1F")), 1);
  EXPECT_EQ(TextToLong(P("-42")), -42);
}

}  // namespace

namespace {

std::string Text(ConstStringPtr s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }
std::string Shown(ConstStringPtr s) { return Text(s); }

// 10239 is the last size given in bytes; 10240 / 1024 = 10 gives "10 KB". The small sizes check
// that no separator or unit slips in below a thousand.
TEST_F(ValueTextTest, ByteSizesSwitchToKilobytesAbove10239) {
  Str255 out;
  ByteSizeText(10239, out, 255);
  EXPECT_EQ(Text(out), "10,239 bytes");
  ByteSizeText(10240, out, 255);
  EXPECT_EQ(Text(out), "10 KB");
  ByteSizeText(512, out, 255);
  EXPECT_EQ(Text(out), "512 bytes");
  for (int32_t n : {0, 5, 50}) {
    ByteSizeText(n, out, 255);
    EXPECT_EQ(Text(out), std::to_string(n) + " bytes");
  }
}

// Hex is padded to four digits here, so 255 gives 0x00FF. PercentOf cuts 33.3 to 33, returns 0 for
// a whole of 0 instead of dividing, and accepts a null output.
TEST_F(ValueTextTest, ValuesShowAsTheyAreTyped) {
  TaggedValue v;
  Str255 out;
  MakeLongintValue(&v, 255);
  TaggedValueToText(&v, -1, out, 255, kValueTextHex);
  EXPECT_EQ(Text(out), "0x00FF");
  TaggedValueToText(&v, -1, out, 255, 0);
  EXPECT_EQ(Text(out), "255");
  MakeBooleanValue(&v, true);
  TaggedValueToText(&v, -1, out, 255, 0);
  EXPECT_EQ(Text(out), "True");
  // A long text keeps max - 1 characters with its quotes.
  std::string long_(300, 'x');
  MakeUndefinedValue(&v);
  SetValueTextBytes(&v, long_.data(), int32_t(long_.size()));
  // With a maximum of 40 the result has 39 characters: an opening quote, 37 of the 300 x's and a
  // closing quote. The closing quote must survive the cut.
  TaggedValueToText(&v, -1, out, 40, 0);
  EXPECT_EQ(out[0], 39);
  EXPECT_EQ(out[1], '"');
  EXPECT_EQ(out[39], '"');
  ClearValue(&v);
  EXPECT_EQ(PercentOf(1, 3, out), 33);
  EXPECT_EQ(Text(out), "33");
  EXPECT_EQ(PercentOf(5, 0, nullptr), 0);
}

TEST_F(ValueTextTest, AnArraysCurrentElementIsSetAlone) {
  TaggedValue array;
  MakeUndefinedValue(&array);
  DeclareArray(&array, kTagLongint, 3, false, 0);
  // Index -2 changes which element is current and leaves the elements alone, so the array then
  // shows as "2 (3 elements)". Index 1 writes into the first element, where 0x10 is read as hex
  // and shows as 16.
  SetValueFromText(P("2"), &array, -2, 0);
  EXPECT_EQ(ValueArrayCurrent(&array), 2);
  SetValueFromText(P("0x10"), &array, 1, 0);
  Str255 out;
  TaggedValueToText(&array, 1, out, 255, 0);
  EXPECT_EQ(Text(out), "16");
  TaggedValueToText(&array, -1, out, 255, kValueTextWithCurrent);
  EXPECT_EQ(Text(out), "2 (3 elements)");
  SetValueFromText(P("9"), &array, 7, 0);  // out of range: nothing
  EXPECT_EQ(ValueArrayCount(&array), 3);
  ClearValue(&array);
}

// The shown text can differ from the typed one: the date comes back with two-digit parts, the time
// without its colons, and Cornelius is cut to the declared width of 5.
TEST_F(ValueTextTest, ElementsOfEveryArrayKindAreSetFromTheirText) {
  struct Case {
    const char* name;
    uint8_t kind;
    int16_t width;  // fixed strings
    const char* text;
    const char* shown;
  } cases[] = {
      {"text", kTagText, 0, "Zoe", "Zoe"},
      {"date", kTagDate, 0, "3/14/2024", "03/14/24"},
      {"boolean", kTagBoolean, 0, "True", "True"},
      {"fixed string cut to its width", kTagAlpha, 5, "Cornelius", "Corne"},
      {"time", kTagTime, 0, "10:20:30", "102030"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaggedValue array;
    MakeUndefinedValue(&array);
    ASSERT_TRUE(DeclareArray(&array, c.kind, 3, true, c.width));
    Str255 before, out;
    // Element 1 is recorded before element 2 is written, so a write with the wrong offset or width
    // shows up as a changed neighbour.
    TaggedValueToText(&array, 1, before, 255, kValueTextNoQuotes);
    SetValueFromText(P(c.text), &array, 2, 0);
    TaggedValueToText(&array, 2, out, 255, kValueTextNoQuotes);
    EXPECT_EQ(Text(out), c.shown);
    TaggedValueToText(&array, 1, out, 255, kValueTextNoQuotes);
    EXPECT_EQ(Text(out), Text(before)) << "a neighbour changed";
    // The array has 3 elements, so 4 is the first index past the end; the write must not make the
    // array grow.
    SetValueFromText(P(c.text), &array, 4, 0);  // out of range: nothing
    EXPECT_EQ(ValueArrayCount(&array), 3);
    ClearValue(&array);
  }
}

TEST_F(ValueTextTest, ACellOfATwoDimensionalArrayIsSetInItsRow) {
  TaggedValue grid, row;
  MakeUndefinedValue(&grid);
  MakeUndefinedValue(&row);
  ASSERT_EQ(ResizeArrayValue(&grid, kTagArray2D, 2, 0), 0);
  ASSERT_TRUE(DeclareArray(&row, kTagText, 2, true, 0));
  ASSERT_EQ(SetArrayElement(&grid, 1, -1, &row), 0);
  // For a two-dimensional array the first index is the row and the second the element in it. The
  // row is then fetched from the grid again, because the grid is what this call writes to.
  SetValueFromText(P("cell"), &grid, 1, 2);
  TaggedValue got;
  ASSERT_EQ(GetArrayElement(&grid, 1, -1, &got), 0);
  Str255 out;
  TaggedValueToText(&got, 2, out, 255, kValueTextNoQuotes);
  EXPECT_EQ(Text(out), "cell");
  TaggedValueToText(&got, 1, out, 255, kValueTextNoQuotes);
  EXPECT_EQ(Text(out), "");
  ClearValue(&got);
  // The grid has 2 rows, so row 5 does not exist and the call must return without touching
  // anything.
  SetValueFromText(P("x"), &grid, 5, 1);  // no such row: nothing
  ClearValue(&row);
  ClearValue(&grid);
}

// The declared length matters for fixed strings, where 20 gives "String(20)". A tag without a
// name, here 5, gives an empty text.
TEST_F(ValueTextTest, TypeNamesComeFromTheirLists) {
  struct Case {
    uint8_t tag;
    int16_t declared;
    const char* name;
  } cases[] = {
      {kTagText, 0, "Text"},
      {kTagFixedString, 20, "String(20)"},
      {kTagLongint, 0, "Long integer"},
      {kTagBoolean, 0, "Boolean"},
      {kTagBlob, 0, "BLOB"},
      {5, 0, ""},
  };
  for (const Case& c : cases) {
    Str255 out;
    ValueTypeName(c.tag, c.declared, out, 63);
    EXPECT_EQ(Text(out), c.name) << int(c.tag);
  }
}

}  // namespace

namespace {

// The second argument of MakeVariablePointer picks the scope and with it the prefix: 0 gives $, 1
// none and 2 <>. An element of -1 means no braces. Fields go by number, so 1, 6, 2 is table
// People, field Kids, subfield Age.
TEST_F(DebuggerTest, PointersShowWhatTheyNameAndTheirType) {
  struct Case {
    const char* name;
    bool (*make)(TaggedValue* value);
    const char* text;
  } cases[] = {
      {"process variable", [](TaggedValue* v) { return MakeVariablePointer(v, 1, P("vA"), -1); }, "->vA"},
      {"local with element", [](TaggedValue* v) { return MakeVariablePointer(v, 0, P("x"), 3); }, "->$x{3}"},
      {"interprocess", [](TaggedValue* v) { return MakeVariablePointer(v, 2, P("vShared"), -1); }, "-><>vShared"},
      {"field", [](TaggedValue* v) { return MakeFieldPointer(v, 1, 2); }, "->[People]Salary"},
      {"subfield", [](TaggedValue* v) { return MakeSubfieldPointer(v, 1, 6, 2); }, "->[People]Kids'Age"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaggedValue v;
    ASSERT_TRUE(c.make(&v));
    Str255 out;
    TaggedValueToText(&v, -1, out, 255, 0);
    EXPECT_EQ(Shown(out), c.text);
    ClearValue(&v);
  }
  TaggedValue v;
  MakeLongintValue(&v, 7);
  Str255 out;
  TaggedValueToText(&v, -1, out, 255, kValueTextWithType);
  // out[out[0]] is the last character. The value must end the text with something before it, and
  // the type's wording is left open.
  EXPECT_EQ(out[0] > 1 && out[out[0]] == '7', true) << Shown(out);
}

}  // namespace

