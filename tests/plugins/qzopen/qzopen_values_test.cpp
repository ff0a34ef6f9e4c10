// QZOpen's value conversions into and out of the host's arrays and
// variables, the operator, conjunction and order texts, user names with a
// group, and the plug-in's options and guards on its commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/memory/array_elements.h"
#include "foundation/memory/tagged_value.h"
#include "platform/mem/handles.h"
#include "plugins/qzopen/commands.h"
#include "plugins/qzopen/session_table.h"
#include "plugins/qzopen/transfer_lists.h"
#include "plugins/qzopen/value_storage.h"

namespace qzopen {
namespace {

struct PText {
  Str255 s{};
  explicit PText(const char* t) {
    s[0] = uint8_t(std::strlen(t));
    std::memcpy(s + 1, t, s[0]);
  }
};

std::string Of(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// An array value of the tag with elements 0..count, owned by the test.
struct Array {
  TaggedValue v{};
  Array(uint8_t tag, int32_t count) {
    const int32_t size = tag == kTagFixedStringArray ? 82 : ArrayElementSize(tag, 0);
    EXPECT_EQ(NewArrayStorage(&v, tag, count, size), 0);
    SetValueArrayCount(&v, count);
  }
  ~Array() { ClearValue(&v); }
};

TaggedValue Alpha(const char* t) {
  TaggedValue v;
  SetAlphaValue(&v, PText(t).s);
  return v;
}
TaggedValue Real(double x) {
  TaggedValue v;
  SetRealValue(&v, x);
  return v;
}
TaggedValue Boolean(bool b) {
  TaggedValue v{};
  v.tag = kTagBoolean;
  SetValueBoolean(&v, b ? 1 : 0);
  return v;
}
TaggedValue Date(int16_t d, int16_t m, int16_t y) {
  TaggedValue v{};
  v.tag = kTagDate;
  SetValueDate(&v, DateRec{d, m, y});
  return v;
}

class ValueStorageTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSettings(); }
  void TearDown() override { ResetSettings(); }
};

TEST_F(ValueStorageTest, StoresConvertToTheArraysKind) {
  Array reals(kTagRealArray, 2);
  TaggedValue text = Alpha("-12.5");
  EXPECT_EQ(StoreArrayElement(&reals.v, 1, FormatTexts{}, &text), 0);
  double x = 0;
  std::memcpy(&x, ElementAddress(&reals.v, 1), 8);
  EXPECT_EQ(x, -12.5);

  Array integers(kTagIntegerArray, 2);
  TaggedValue big = Real(70000.9);
  EXPECT_EQ(StoreArrayElement(&integers.v, 2, FormatTexts{}, &big), 0);
  int16_t n = 0;
  std::memcpy(&n, ElementAddress(&integers.v, 2), 2);
  EXPECT_EQ(n, 4464);

  // A date into a longint array gives 0 and no error; into a picture
  // array it empties the element.
  Array longs(kTagLongintArray, 1);
  int32_t seven = 7;
  std::memcpy(ElementAddress(&longs.v, 1), &seven, 4);
  TaggedValue day = Date(1, 7, 1843);
  EXPECT_EQ(StoreArrayElement(&longs.v, 1, FormatTexts{}, &day), 0);
  int32_t l = -1;
  std::memcpy(&l, ElementAddress(&longs.v, 1), 4);
  EXPECT_EQ(l, 0);
  Array pictures(kTagPictureArray, 1);
  Handle old = AllocHandle(4);
  std::memcpy(ElementAddress(&pictures.v, 1), &old, sizeof old);
  EXPECT_EQ(StoreArrayElement(&pictures.v, 1, FormatTexts{}, &day), 0);
  Handle now = nullptr;
  std::memcpy(&now, ElementAddress(&pictures.v, 1), sizeof now);
  EXPECT_EQ(now, nullptr);

  // A kind the array cannot take stores a neutral value and says so.
  TaggedValue undefined{};
  undefined.tag = kTagUndefined;
  EXPECT_EQ(StoreArrayElement(&reals.v, 1, FormatTexts{}, &undefined), kErrNoConversion);
  std::memcpy(&x, ElementAddress(&reals.v, 1), 8);
  EXPECT_EQ(x, 0);
}

TEST_F(ValueStorageTest, ElementsZeroToTheCountExist) {
  Array texts(kTagTextArray, 2);
  TaggedValue name = Alpha("Ada");
  for (int32_t i : {0, 2}) EXPECT_EQ(StoreArrayElement(&texts.v, i, FormatTexts{}, &name), 0) << i;
  EXPECT_EQ(StoreArrayElement(&texts.v, 3, FormatTexts{}, &name), kErrElementRange);
  EXPECT_EQ(StoreArrayElement(&texts.v, -1, FormatTexts{}, &name), kErrElementRange);
  TaggedValue out = Alpha("");
  EXPECT_EQ(ReadArrayElement(&texts.v, 0, FormatTexts{}, &out), 0);
  EXPECT_EQ(Of(ValueString(&out)), "Ada");
  EXPECT_EQ(ReadArrayElement(&texts.v, 3, FormatTexts{}, &out), kErrElementRange);
  // A text element read as a number.
  TaggedValue number{};
  number.tag = kTagLongint;
  TaggedValue digits = Alpha("42 apples");
  EXPECT_EQ(StoreArrayElement(&texts.v, 1, FormatTexts{}, &digits), 0);
  EXPECT_EQ(ReadArrayElement(&texts.v, 1, FormatTexts{}, &number), 0);
  EXPECT_EQ(ValueLongint(&number), 42);
}

TEST_F(ValueStorageTest, BooleanTextsFollowTheSetting) {
  Array alphas(kTagFixedStringArray, 2);
  TaggedValue no = Boolean(false);
  TaggedValue yes = Boolean(true);
  EXPECT_EQ(StoreArrayElement(&alphas.v, 1, FormatTexts{}, &yes), 0);
  EXPECT_EQ(Of(ElementAddress(&alphas.v, 1)), "True");

  // The transfer format -6 changes the texts.
  GlobalsCreate();
  int32_t which = -6;
  int16_t zero = 0;
  PText format("Yes;No");
  void* params[] = {&which, &zero, &zero, format.s};
  EXPECT_EQ(RunCommand(77, Params{params}), 0);
  EXPECT_EQ(StoreArrayElement(&alphas.v, 1, FormatTexts{}, &no), 0);
  EXPECT_EQ(Of(ElementAddress(&alphas.v, 1)), "No");
  TaggedValue answer = Alpha("yes");
  Array booleans(kTagBooleanArray, 2);
  EXPECT_EQ(StoreArrayElement(&booleans.v, 2, FormatTexts{}, &answer), 0);
  EXPECT_TRUE(GetElementBit(&booleans.v, 2));

  // With one text only, false writes nothing and the old text stays.
  PText alone("Yes");
  void* again[] = {&which, &zero, &zero, alone.s};
  EXPECT_EQ(RunCommand(77, Params{again}), 0);
  EXPECT_EQ(StoreArrayElement(&alphas.v, 1, FormatTexts{}, &no), 0);
  EXPECT_EQ(Of(ElementAddress(&alphas.v, 1)), "No");
  which = -7;
  EXPECT_EQ(RunCommand(77, Params{again}), kErrBadOption);
  GlobalsRelease();
}

TEST_F(ValueStorageTest, VariablesKeepTheirOwnKind) {
  TaggedValue integer{};
  integer.tag = kTagInteger;
  TaggedValue one = Real(1);
  EXPECT_EQ(AssignVariableValue(&integer, FormatTexts{}, &one), kErrNoConversion);

  TaggedValue longint{};
  longint.tag = kTagLongint;
  TaggedValue text = Alpha("-31 days");
  EXPECT_EQ(AssignVariableValue(&longint, FormatTexts{}, &text), 0);
  EXPECT_EQ(ValueLongint(&longint), -31);
  // A real variable takes only texts above 0.
  TaggedValue real = Real(9);
  TaggedValue negative = Alpha("-12.5");
  EXPECT_EQ(AssignVariableValue(&real, FormatTexts{}, &negative), 0);
  EXPECT_EQ(ValueReal(&real), 0);

  TaggedValue fixed{};
  fixed.tag = kTagFixedString;
  SetValueStringLength(&fixed, 3);
  TaggedValue name = Alpha("Blaise");
  EXPECT_EQ(AssignVariableValue(&fixed, FormatTexts{}, &name), 0);
  EXPECT_EQ(Of(ValueString(&fixed)), "Bla");

  // An array variable takes the value at the element of option 4.
  Array longs(kTagLongintArray, 3);
  Settings().elementIndex = 2;
  TaggedValue five{};
  SetLongValue(&five, 5);
  EXPECT_EQ(AssignVariableValue(&longs.v, FormatTexts{}, &five), 0);
  int32_t l = 0;
  std::memcpy(&l, ElementAddress(&longs.v, 2), 4);
  EXPECT_EQ(l, 5);
}

TEST_F(ValueStorageTest, ResizingFreesDroppedElementsAndEmptyingKeepsElementZero) {
  Array texts(kTagTextArray, 1);
  for (int32_t i : {0, 1}) {
    TaggedValue t = Alpha("kept");
    ASSERT_EQ(StoreArrayElement(&texts.v, i, FormatTexts{}, &t), 0);
  }
  ASSERT_EQ(ResizeArray(&texts.v, 4), 0);
  EXPECT_EQ(ValueArrayCount(&texts.v), 4);
  EXPECT_EQ(TextElementHandle(ElementAddress(&texts.v, 4)), nullptr);
  SetValueArrayCurrent(&texts.v, 3);
  EmptyArray(&texts.v);
  EXPECT_EQ(ValueArrayCount(&texts.v), 0);
  EXPECT_EQ(ValueArrayCurrent(&texts.v), 0);
  EXPECT_EQ(TextElementHandle(ElementAddress(&texts.v, 0)), nullptr);
  TaggedValue real = Real(1);
  EXPECT_EQ(ResizeArray(&real, 2), kErrNotAnArray);
}

TEST(QZOpenTextsTest, OperatorsConjunctionsAndOrders) {
  const struct {
    const char* text;
    int16_t code;
  } operators[] = {{"=", 1}, {"==", 1}, {"=<", 1}, {"#", 2}, {">", 3}, {">=", 4}, {">= ", 3},
                   {"<", 5}, {"<=", 6}, {"<=x", 5}, {"", kErrOperatorText}, {"!", kErrOperatorText}};
  for (const auto& c : operators) EXPECT_EQ(ParseOperator(PText(c.text).s), c.code) << c.text;
  const struct {
    const char* text;
    int16_t code;
  } conjunctions[] = {{"", 0}, {"&", 1}, {"|", 2}, {"#", 3}, {"and", kErrBadConjunction}};
  for (const auto& c : conjunctions) EXPECT_EQ(ParseConjunction(PText(c.text).s), c.code) << c.text;
  uint8_t order = 9;
  EXPECT_EQ(ParseOrder(PText("<").s, &order), 0);
  EXPECT_EQ(order, 0);
  EXPECT_EQ(ParseOrder(PText(">").s, &order), 0);
  EXPECT_EQ(order, 1);
  EXPECT_EQ(ParseOrder(PText("").s, &order), kErrBadOrder);
  EXPECT_EQ(order, 1);
}

TEST(QZOpenTextsTest, UserNamesWithAGroup) {
  Str255 name, group;
  EXPECT_EQ(SplitUserName(PText("[clerk]staff").s, name, group), 0);
  EXPECT_EQ(Of(name), "clerk");
  EXPECT_EQ(Of(group), "staff");
  const std::string longGroup = "[clerk]" + std::string(31, 'g');
  for (const std::string& bad : {std::string("[]staff"), std::string("[clerk]"), std::string("clerk"), longGroup,
                                 "[" + std::string(31, 'n') + "]staff"})
    EXPECT_EQ(SplitUserName(PText(bad.c_str()).s, name, group), 10146) << bad;
}

// What the alert shows, kept for the test.
std::string gAlertError, gAlertCommand;
void KeepAlert(ConstStringPtr error, ConstStringPtr command) {
  gAlertError = Of(error);
  gAlertCommand = Of(command);
}

TEST(QZOpenGuardsTest, UnknownSessionsOptionsAndTheFailureReport) {
  ASSERT_TRUE(GlobalsCreate());
  SetAlertShower(KeepAlert);
  // An unknown session: 10136, and command 15's count is reset.
  int32_t session = 99;
  int16_t table = 1;
  int32_t count = 5;
  void* count15[] = {&session, &table, &count};
  EXPECT_EQ(RunCommand(15, Params{count15}), 10136);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(gAlertError, "");

  // With option 2 the alert shows the error and the command's name.
  int32_t option = 2, value = 1;
  void* set[] = {&option, &value};
  EXPECT_EQ(RunCommand(73, Params{set}), 0);
  value = 0;
  EXPECT_EQ(RunCommand(75, Params{set}), 0);
  EXPECT_EQ(value, 1);
  count = 5;
  EXPECT_EQ(RunCommand(15, Params{count15}), 10136);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(gAlertError.empty());
  // Options of an unknown number, and of a session that does not exist.
  option = 7;
  EXPECT_EQ(RunCommand(73, Params{set}), kErrBadOption);
  option = 5;
  value = 99;
  EXPECT_EQ(RunCommand(73, Params{set}), 10136);
  // A connection that does not exist cannot be forgotten; -1 with none is 0.
  int16_t connection = 12;
  void* forget[] = {&connection};
  EXPECT_EQ(RunCommand(8, Params{forget}), 10133);
  connection = -1;
  EXPECT_EQ(RunCommand(8, Params{forget}), 0);
  SetAlertShower(nullptr);
  GlobalsRelease();
}

// Lists are refused before anything is sent: an unknown or emptied list, a
// remote table 0, the same variable twice (case aside), and a record built
// from entries of two remote tables.
TEST(QZOpenTransferListsTest, EntriesAndTheChecksBeforeSending) {
  int32_t a = 0, b = 0;
  ASSERT_EQ(NewTransferList(&a), 0);
  ASSERT_EQ(NewTransferList(&b), 0);
  EXPECT_EQ(b, a + 1);
  const uint8_t none[1] = {0};
  EXPECT_EQ(SaveRecordFromList(nullptr, a, false, nullptr, nullptr), kErrEmptyList);
  EXPECT_EQ(AddTransferByName(a, 0, 1, 0, 0, PText("vName").s), kErrNoEntry);
  EXPECT_EQ(AddTransferByName(a, 1, 1, 0, 0, PText("vName").s), 0);
  EXPECT_EQ(AddTransferByName(a, 1, 2, 0, 0, PText("VNAME").s), kErrSameTarget);
  EXPECT_EQ(AddTransferByName(a, 2, 1, 0, 0, PText("vOther").s), 0);
  EXPECT_EQ(SaveRecordFromList(nullptr, a, false, nullptr, nullptr), kErrMixedTables);
  EXPECT_EQ(SetTransferFormatText(a, 2, 1, PText("Yes;No").s), 0);
  EXPECT_EQ(SetTransferFormatText(a, 3, 1, PText("Yes;No").s), kErrNoEntry);
  // Local fields are entries without a name; the same field twice is refused.
  EXPECT_EQ(AddTransferByName(b, 1, 1, 2, 3, none), 0);
  EXPECT_EQ(AddTransferByName(b, 1, 2, 2, 3, none), kErrSameTarget);
  EXPECT_EQ(DisposeTransferList(a), 0);
  EXPECT_EQ(DisposeTransferList(a), kErrNoList);
  EXPECT_EQ(AddTransferByName(a, 1, 1, 0, 0, PText("vName").s), kErrNoList);
  EXPECT_EQ(CheckListForUse(a), kErrNoList);
  EXPECT_EQ(DisposeTransferList(-1), 0);
  EXPECT_EQ(CheckListForUse(b), kErrNoList);
}

}  // namespace
}  // namespace qzopen
