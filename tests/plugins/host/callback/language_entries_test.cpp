// The call-back's language codes: variables by name, values as texts and
// back, text comparison, commands and methods by name, field aggregates and
// pointers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/text/date_text.h"
#include "foundation/text/display_formats.h"
#include "foundation/text/real_text.h"
#include "language/parser/formula_parse.h"
#include "language/tokens/method_store.h"
#include "language/tokens/symbols.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/pointer_value.h"
#include "platform/mem/handles.h"
#include "platform/tbx/text_edit.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "tests/commands/records/record_commands_fixture.h"
#include "tests/language/tokens/program_symbols.h"

namespace {

using dispatch_test::PStr;

class LanguageEntriesTest : public RecordCommandsTest {
 protected:
  static void SetUpTestSuite() { programSymbols_.Open(); }
  static void TearDownTestSuite() { programSymbols_.Close(); }
  static inline ProgramSymbols programSymbols_;
  void SetUp() override {
    RecordCommandsTest::SetUp();
    std::memset(&block_, 0, sizeof block_);
  }
  int16_t Send(int16_t code) {
    HostEntryDispatch(code, &block_);
    return block_.error;
  }
  void Text(uint8_t* field, const std::string& s) {
    field[0] = uint8_t(s.size());
    std::memcpy(field + 1, s.data(), s.size());
  }
  static std::string Of(const uint8_t* field) {
    return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
  }

  EntryParamBlock block_;
};

TEST_F(LanguageEntriesTest, VariablesByName) {
  TaggedValue in;
  MakeUndefinedValue(&in);
  SetValueText(&in, PStr("hello"));
  Text(block_.text, "vGreeting");
  block_.handle = &in;
  ASSERT_EQ(Send(EX_VALUE_SET), 0);  // no such variable: a process variable is made
  SetValueText(&in, PStr("again"));
  ASSERT_EQ(Send(EX_VALUE_SET), 0);  // the existing one is replaced
  ClearValue(&in);

  TaggedValue out;
  MakeUndefinedValue(&out);
  block_.handle = &out;
  ASSERT_EQ(Send(EX_VALUE_GET), 0);
  EXPECT_EQ(out.tag, kTagText);
  EXPECT_EQ(std::string(*ValueTextHandle(&out), ValueTextLength(&out)), "again");
  ClearValue(&out);  // the package's own copy

  Text(block_.text, "vCount");
  block_.long1 = kTagLongint;
  ASSERT_EQ(Send(EX_VARIABLE_DECLARE), 0);
  TaggedValue declared;
  GetProcessVariable(PStr("vCount"), &declared);
  EXPECT_EQ(declared.tag, kTagLongint);
}

// Codes 125 and 126 take a bare name as the framework's interprocess
// bindings send it: the interprocess variable of that name first, else the
// name as the language resolves it, where a new name is made.
TEST_F(LanguageEntriesTest, BareNamesReachInterprocessVariables) {
  TaggedValue v;
  MakeLongintValue(&v, 7);
  SetInterprocessVariable(PStr("aShared"), &v);
  MakeLongintValue(&v, 3);
  SetProcessVariable(PStr("vLocal"), &v);
  const auto get = [&](const std::string& name) {
    TaggedValue out;
    MakeUndefinedValue(&out);
    Text(block_.text, name);
    block_.handle = &out;
    EXPECT_EQ(Send(EX_VALUE_GET_TOKENIZED), 0);
    const int32_t n = out.tag == kTagUndefined ? -1 : int32_t(ValueAsNumber(&out));
    ClearValue(&out);
    return n;
  };
  const auto set = [&](const std::string& name, int32_t n) {
    TaggedValue in;
    MakeLongintValue(&in, n);
    Text(block_.text, name);
    block_.handle = &in;
    EXPECT_EQ(Send(EX_VALUE_SET_TOKENIZED), 0);
  };
  EXPECT_EQ(get("aShared"), 7);
  EXPECT_EQ(get("vLocal"), 3);
  set("aShared", 8);
  set("vLocal", 4);
  set("aFresh", 5);
  TaggedValue read;
  GetInterprocessVariable(PStr("aShared"), &read);
  EXPECT_EQ(ValueAsNumber(&read), 8);
  GetProcessVariable(PStr("vLocal"), &read);
  EXPECT_EQ(ValueAsNumber(&read), 4);
  GetProcessVariable(PStr("aFresh"), &read);
  EXPECT_EQ(ValueAsNumber(&read), 5);
  GetInterprocessVariable(PStr("aFresh"), &read);
  EXPECT_EQ(read.tag, kTagUndefined);
}

TEST_F(LanguageEntriesTest, ValuesAsTextsAndBack) {
  DateRec date{9, 11, 2004};
  std::memcpy(block_.date, &date, 6);
  block_.long1 = kFieldDate;
  block_.long2 = 4;
  ASSERT_EQ(Send(EX_VALUE_TO_TEXT), 0);
  Str255 expected;
  DateToText(&date, expected, 7);
  EXPECT_EQ(Of(block_.text2), Of(expected));

  const struct {
    const char* text;
    int32_t type;
    int32_t expected;
  } numbers[] = {{"-1-2", kFieldLongint, 12}, {"a-7b", kFieldLongint, -7}, {"--30", kFieldInteger, 30}};
  for (const auto& c : numbers) {
    Text(block_.text2, c.text);
    block_.long1 = c.type;
    ASSERT_EQ(Send(EX_TEXT_TO_VALUE), 0);
    EXPECT_EQ(c.type == kFieldInteger ? block_.shortValue : int32_t(block_.objectValue), c.expected) << c.text;
  }
}

// A number in the scientific form is written from its exact value, for a
// real and for a longint alike.
TEST_F(LanguageEntriesTest, NumbersInTheScientificFormShowTheirOwnValue) {
  uint8_t expected[kRealTextBytes];
  const double exact = 12345;
  RealToText(&exact, expected, 0);
  ApplyDisplayFormat(expected, PStr("&3"));
  ASSERT_NE(Of(expected).find('e'), std::string::npos);
  for (const int32_t type : {kFieldReal, kFieldLongint}) {
    block_.long1 = type;
    block_.value.real = 12345;
    block_.objectValue = 12345;
    Text(block_.text2, "&3");
    ASSERT_EQ(Send(EX_VALUE_TO_TEXT), 0);
    EXPECT_EQ(Of(block_.text2), Of(expected)) << type;
  }
}

TEST_F(LanguageEntriesTest, TextComparison) {
  const char* a = "abcX";
  const char* b = "ABCY";
  block_.long1 = reinterpret_cast<intptr_t>(a);
  block_.long2 = reinterpret_cast<intptr_t>(b);
  block_.long3 = 3;
  block_.long4 = 3;
  ASSERT_EQ(Send(EX_TEXT_COMPARE), 0);
  EXPECT_EQ(block_.long1, 0);  // equal through the character order

  block_.long1 = reinterpret_cast<intptr_t>(a);
  block_.long3 = -3;
  ASSERT_EQ(Send(EX_TEXT_COMPARE), 0);
  EXPECT_NE(block_.long1, 0);  // bytes differ
  EXPECT_EQ(block_.long3, 3);
}

TEST_F(LanguageEntriesTest, CommandsByNameAndAggregates) {
  Text(block_.text, "FIELD SUM");
  ASSERT_EQ(Send(EX_COMMAND_BY_NAME), 0);
  EXPECT_EQ(block_.long1, 1);
  block_.shortValue = 2;
  ASSERT_EQ(Send(EX_COMMAND_NAME), 0);
  EXPECT_EQ(Of(block_.text2), "FIELD AVERAGE");
  block_.shortValue = 0;
  ASSERT_EQ(Send(EX_COMMAND_NAME), 0);
  EXPECT_EQ(Of(block_.text2), "");

  LoadPeople(10);
  ASSERT_EQ(SelectAllRecords(kPeople), 0);
  double sum = 0;
  for (const Person& p : people_) sum += p.salary;
  block_.first = kPeople;
  block_.second = kSalary;
  block_.long1 = 1;
  ASSERT_EQ(Send(EX_ENTRY_EVALUATE), 0);
  EXPECT_DOUBLE_EQ(block_.value.real, sum);
  block_.long1 = 5;
  ASSERT_EQ(Send(EX_ENTRY_EVALUATE), 0);
  EXPECT_EQ(block_.value.real, 0);
}

TEST_F(LanguageEntriesTest, PointersToTablesFieldsAndVariables) {
  block_.first = kPeople;
  block_.second = 0;
  ASSERT_EQ(Send(EX_POINTER_MAKE), 0);
  auto target = static_cast<Handle>(block_.handle);
  ASSERT_TRUE(target);
  uint16_t field, table;
  std::memcpy(&field, *target + 2, 2);
  std::memcpy(&table, *target + 4, 2);
  EXPECT_EQ((*target)[0], 0);
  EXPECT_EQ(field, 0);
  EXPECT_EQ(table, kPeople);
  FreeHandle(target);

  block_.second = 7;
  EXPECT_EQ(Send(EX_POINTER_MAKE), 4003);
  EXPECT_EQ(block_.handle, nullptr);
  block_.first = 3;
  EXPECT_EQ(Send(EX_POINTER_MAKE), 4001);

  block_.first = 0;
  Text(block_.text, "vTarget");
  ASSERT_EQ(Send(EX_POINTER_MAKE), 0);
  target = static_cast<Handle>(block_.handle);
  ASSERT_TRUE(target);
  EXPECT_EQ((*target)[0], 1);
  EXPECT_EQ(Of(reinterpret_cast<uint8_t*>(*target) + 2), "vTarget");
  FreeHandle(target);
}

}  // namespace

namespace {

TEST_F(LanguageEntriesTest, SelectionIntoArraysByItems) {
  LoadPeople(6);
  SelectRecords({4, 0, 2});
  constexpr int32_t kItem = 42;
  Handle items = AllocZeroedHandle(2 * kItem);
  const struct {
    const char* name;
    int16_t field;
  } pairs[] = {{"aNames", kName}, {"aPay", kSalary}};
  for (int32_t i = 0; i < 2; ++i) {
    uint8_t* item = reinterpret_cast<uint8_t*>(*items) + i * kItem;
    item[0] = uint8_t(std::strlen(pairs[i].name));
    std::memcpy(item + 1, pairs[i].name, item[0]);
    std::memcpy(item + 38, &pairs[i].field, 2);
  }
  block_.long1 = kPeople;
  block_.long3 = 2;
  block_.handle = items;
  ASSERT_EQ(Send(EX_SELECTION_TO_ARRAYS), 0);
  EXPECT_EQ(TakeError(), 0);
  TaggedValue pay;
  GetProcessVariable(PStr("aPay"), &pay);
  ASSERT_EQ(ValueArraySize(&pay), 3);
  EXPECT_EQ(ValueArrayGetNumber(&pay, 1), people_[4].salary);
  EXPECT_EQ(ValueArrayGetNumber(&pay, 3), people_[2].salary);

  block_.long3 = 3;  // more items than the handle holds
  EXPECT_EQ(Send(EX_SELECTION_TO_ARRAYS), -50);
  FreeHandle(items);
}

}  // namespace

namespace {

TEST_F(LanguageEntriesTest, FormulaTextsRunAndEvaluate) {
  auto text = [](const std::string& s) {
    Handle h = AllocHandle(int32_t(s.size()));
    std::memcpy(*h, s.data(), s.size());
    return h;
  };
  Handle statement = text("vSum:=3+4");
  block_.handle = statement;
  ASSERT_EQ(Send(EX_FORMULA_EXECUTE_TEXT), 0);
  TaggedValue sum;
  GetProcessVariable(PStr("vSum"), &sum);
  EXPECT_EQ(ValueAsNumber(&sum), 7);

  Handle expression = text("vSum*2");
  TaggedValue result;
  MakeUndefinedValue(&result);
  block_.handle = expression;
  block_.long1 = reinterpret_cast<intptr_t>(&result);
  ASSERT_EQ(Send(EX_FORMULA_EVALUATE_TEXT), 0);
  EXPECT_EQ(ValueAsNumber(&result), 14);
  ClearValue(&result);

  Handle broken = text("vSum:=(");
  block_.handle = broken;
  EXPECT_NE(Send(EX_FORMULA_EXECUTE_TEXT), 0);
  for (Handle h : {statement, expression, broken}) FreeHandle(h);
}

}  // namespace

namespace {

// Tokens of a formula, plain or behind the 32-byte head of the given version.
Handle FormulaObjectOf(const std::string& text, int32_t headVersion) {
  TokenStream tokens = nullptr;
  EXPECT_EQ(ParseFormula(nullptr, &tokens, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), 0), 0);
  if (!headVersion) return tokens;
  int32_t size = HandleByteSize(tokens);
  Handle object = AllocZeroedHandle(32 + size);
  uint32_t mark = FourCC("TOKN"), extern_ = FourCC("XTRN");
  std::memcpy(*object, &mark, 4);
  std::memcpy(*object + 4, &headVersion, 4);
  std::memcpy(*object + 8, &extern_, 4);
  std::memcpy(*object + 32, *tokens, size_t(size));
  DisposeTokenStream(tokens);
  return object;
}

TEST_F(LanguageEntriesTest, FormulaObjectsPlainAndWithAHead) {
  for (int32_t version : {0, 0x0706}) {
    Handle assign = FormulaObjectOf("vObject:=5", version);
    block_.handle = assign;
    ASSERT_EQ(Send(EX_FORMULA_EXECUTE_TOKENS), 0) << version;
    Handle twice = FormulaObjectOf("vObject*2", version);
    TaggedValue result;
    MakeUndefinedValue(&result);
    block_.handle = twice;
    block_.long1 = reinterpret_cast<intptr_t>(&result);
    ASSERT_EQ(Send(EX_FORMULA_EVALUATE_TOKENS), 0) << version;
    EXPECT_EQ(ValueAsNumber(&result), 10);
    ClearValue(&result);

    block_.long1 = reinterpret_cast<intptr_t>(twice);
    ASSERT_EQ(Send(EX_FORMULA_TO_TEXT), 0);
    auto text = static_cast<Handle>(block_.handle);
    ASSERT_TRUE(text);
    EXPECT_NE(std::string(*text, size_t(HandleByteSize(text))).find("vObject"), std::string::npos);
    FreeHandle(text);
    FreeHandle(assign);
    FreeHandle(twice);
  }

  Handle old = FormulaObjectOf("vObject:=1", 1500);
  block_.handle = old;
  EXPECT_EQ(Send(EX_FORMULA_EXECUTE_TOKENS), -50);
  block_.long1 = reinterpret_cast<intptr_t>(old);
  EXPECT_EQ(Send(EX_FORMULA_TO_TEXT), -50);
  EXPECT_EQ(block_.handle, nullptr);
  FreeHandle(old);

  Handle damaged = FormulaObjectOf("vObject:=1", 0);
  uint16_t tooMany = uint16_t(HandleByteSize(damaged));
  std::memcpy(*damaged + 2, &tooMany, 2);  // more token bytes than the handle holds
  block_.handle = damaged;
  EXPECT_EQ(Send(EX_FORMULA_EXECUTE_TOKENS), -50);
  FreeHandle(damaged);
}

// Code 116: the formula's text in a new text-edit record at (5, 10, 50, 50)
// in the application font; a bad object answers its error with the record
// still made, empty.
TEST_F(LanguageEntriesTest, FormulaAsATextEditRecord) {
  Handle formula = FormulaObjectOf("vObject*2", 0x0706);
  Handle old = FormulaObjectOf("vObject:=1", 1500);
  struct {
    const char* what;
    Handle object;
    int16_t error;
    bool hasText;
  } cases[] = {{"sound object", formula, 0, true}, {"object of an unknown version", old, -50, false}};
  for (const auto& c : cases) {
    block_.long1 = reinterpret_cast<intptr_t>(c.object);
    block_.error = 0;
    EXPECT_EQ(Send(EX_FORMULA_TO_TEXT_EDIT), c.error) << c.what;
    auto* record = static_cast<TextEditRecord*>(block_.handle);
    ASSERT_NE(record, nullptr) << c.what;
    const Rect at = record->viewRect;
    EXPECT_EQ((std::vector<int16_t>{at.top, at.left, at.bottom, at.right}), (std::vector<int16_t>{5, 10, 50, 50}))
        << c.what;
    EXPECT_EQ(record->destRect.left, 10) << c.what;
    Handle characters = TextEditTextHandle(record);
    const std::string text(characters && *characters ? *characters : "", size_t(record->teLength));
    EXPECT_EQ(text.find("vObject") != std::string::npos, c.hasText) << c.what << ": " << text;
    int16_t mode = kTextEditFont | kTextEditSize;
    TextEditStyle style{};
    TextEditSelect(0, 0, record);
    EXPECT_TRUE(TextEditContinuousStyle(&mode, &style, record)) << c.what;
    EXPECT_EQ(style.font, 1) << c.what;
    EXPECT_EQ(style.size, 12) << c.what;
    TextEditDispose(record);
  }
  FreeHandle(formula);
  FreeHandle(old);
}

}  // namespace

TEST_F(LanguageEntriesTest, TheUserNameIsTheCurrentUsersAsCurrentUserGivesIt) {
  Text(block_.text, "stale");
  ASSERT_EQ(Send(EX_USER_NAME), 0);
  EXPECT_EQ(Of(block_.text), "");  // no user logged in here
}
