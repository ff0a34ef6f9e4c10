/*
 * Runs the host-language layer (variables, method calls, formulas, array sorting, formula editing)
 * against a fake host and checks both what it sends and what it makes of the replies. A test fills
 * host_.answers by code number, makes the call, then looks at the returned value, the recorded
 * blocks or the list of codes. Formulas pass through two shared answers: 82 turns text into tokens
 * and 84 writes a result built from resultTag_ and result_. A code without an answer is refused,
 * which is how several failure paths are reached. Expression records are also written and read
 * back through streams, in both byte orders and with broken data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/host/host_language.h"
#include "framework/core/host/host_values.h"
#include "framework/core/host/vhost_expression.h"
#include "framework/core/io/vblock_stream.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/string_values.h"
#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/value_kinds.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/host/host_call_fixture.h"

namespace {

using ValuePtr = std::unique_ptr<VValue>;

// The first byte holds the length, so the text is taken by count and needs no closing zero.
std::string PascalString(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// The answers capture the fixture itself, so resultTag_ and result_ are read when the host is
// asked. A test can change them between two evaluations of the same expression.
class HostLanguageTest : public HostCallTest {
 protected:
  void SetUp() override {
    HostCallTest::SetUp();
    // Formulas tokenize to their own text; evaluating gives the boolean or
    // number the test sets.
    host_.answers[82] = [](EntryParamBlock* b) {
      Handle text = static_cast<Handle>(b->handle);
      // The token handle goes back as an integer in long1, separate from the handle the formula
      // came in.
      b->long1 = reinterpret_cast<intptr_t>(HandleOf(std::string(*text, HandleByteSize(text))));
    };
    host_.answers[84] = [this](EntryParamBlock* b) {
      auto* record = reinterpret_cast<TaggedValue*>(b->long2);
      record->tag = resultTag_;
      // Booleans and times are stored through the longint setter too; only the tag tells the
      // caller how to read the number.
      SetValueLongint(record, result_);
    };
    // Nothing has to be filled in for 410, but it needs an entry: a code missing from the table
    // would be answered with kHostCodeNotServed.
    host_.answers[410] = [](EntryParamBlock*) {};
  }
  // Drops the sign of the codes, so that a test can list them without caring which were sent
  // negative: -117 and 117 both come out as 117.
  std::vector<int16_t> Codes() const {
    std::vector<int16_t> codes;
    for (int16_t c : host_.SentCodes()) codes.push_back(c < 0 ? int16_t(-c) : c);
    return codes;
  }

  // The defaults make a formula evaluate to the longint 0 until a test sets something else.
  uint8_t resultTag_ = kTagLongint;
  int32_t result_ = 0;
};

// VariableNameKind returns the kind and also strips the prefix from the name it is given. With
// kind 10 the prefix decides: "<>total" gives 2 and leaves "total", "$local" gives 0, no prefix
// gives 1. With kind 1 the name is taken literally, so "<>kept" stays whole. A lone "<" is not a
// prefix and stays a plain name.
TEST_F(HostLanguageTest, PrefixesChooseTheVariableKind) {
  struct Case {
    std::u16string name;
    int32_t kind;
    int32_t expected;
    std::string bare;
  } cases[] = {
      {u"<>total", 10, 2, "total"}, {u"\u25CAtotal", 10, 2, "total"}, {u"$local", 10, 0, "local"},
      {u"plain", 10, 1, "plain"},   {u"<>kept", 1, 1, "<>kept"},       {u"<", 10, 1, "<"},
  };
  for (const Case& c : cases) {
    // The name is edited in place, so each case starts from a fresh copy.
    VStr<255> name;
    name.SetUniCString(c.name.c_str());
    EXPECT_EQ(VariableNameKind(&name, c.kind), c.expected) << c.bare;
    EXPECT_EQ(Ascii(name), c.bare);
  }
}

TEST_F(HostLanguageTest, BothInterprocessPrefixesReachTheSameVariable) {
  std::vector<std::string> asked;
  host_.answers[125] = [&](EntryParamBlock* b) {
    asked.push_back(PascalString(b->text));
    // The caller's own record arrives in handle, and the answer is written straight into it.
    auto* record = static_cast<TaggedValue*>(b->handle);
    record->tag = kTagLongint;
    SetValueLongint(record, 42);
  };
  for (const char16_t* name : {u"<>total", u"\u25CAtotal"}) {
    VStr<255> text;
    text.SetUniCString(name);
    ValuePtr value(GetHostVariableValue(&text, kVariablePrefixed));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetLong(), 42);
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"total", "total"}));
  // Each read shows up as 125 followed by 410.
  EXPECT_EQ(Codes(), (std::vector<int16_t>{125, 410, 125, 410}));

  // A local name is refused without asking the host.
  host_.calls.clear();
  // The record is only there to be passed: with "$i" both the read and the write must return false
  // before any block is sent.
  TaggedValue record{};
  Text local("$i");
  EXPECT_FALSE(GetHostVariable(&record, &local, kVariablePrefixed));
  VLong one(1);
  EXPECT_FALSE(SetHostVariable(&one, &local, kVariablePrefixed, 0));
  EXPECT_TRUE(host_.calls.empty());

  // Names are cut to 31 characters; a process variable goes by code 20.
  Text longName(std::string(40, 'n').c_str());
  host_.answers[20] = [](EntryParamBlock* b) {
    EXPECT_EQ(b->text[0], 31);
    // The last argument of SetHostVariable, 1 here, is what arrives in convert.
    EXPECT_EQ(b->convert, 1);
    EXPECT_EQ(static_cast<TaggedValue*>(b->handle)->tag, kTagLongint);
  };
  EXPECT_TRUE(SetHostVariable(&one, &longName, kVariableProcess, 1));
}

// A method name is first turned into a number with 117, and 118 then runs that number. The test
// follows both codes for a name the host does not know and for one it does.
TEST_F(HostLanguageTest, MethodsAreLookedUpOnceAndUnknownOnesNeverRun) {
  // A lookup answer of 0 means unknown, and the call then stops without sending 118.
  host_.answers[117] = [](EntryParamBlock* b) { b->long1 = PascalString(b->text) == "Known" ? 7 : 0; };
  host_.answers[118] = [](EntryParamBlock* b) {
    EXPECT_EQ(b->long1, 7);
    // long2 counts the parameters only. The handle holds one record more, because record 0 is kept
    // for the result and the parameters start at record 1.
    ASSERT_EQ(b->long2, 2);
    auto* records = reinterpret_cast<TaggedValue*>(*static_cast<Handle>(b->handle));
    // The result record goes out as undefined; the method sets its tag and value.
    EXPECT_EQ(records[0].tag, kTagUndefined);
    // A word parameter travels as a longint.
    EXPECT_EQ(records[1].tag, kTagLongint);
    EXPECT_EQ(records[2].tag, kTagFixedString);
    records[0].tag = kTagReal;
    // The parameter 4 times 1.5 gives the 6.0 checked below, which shows that the value travelled
    // and not only its tag.
    SetValueReal(&records[0], ValueLongint(&records[1]) * 1.5);
  };
  Text unknownName("Unknown");
  VHostMethod unknown(&unknownName);
  EXPECT_EQ(CallMethod(&unknown, nullptr, 0), nullptr);
  EXPECT_EQ(Codes(), (std::vector<int16_t>{117}));

  host_.calls.clear();
  Text knownName("Known");
  VHostMethod known(&knownName);
  VWord word(4);
  Text text("x");
  const VValue* params[] = {&word, &text};
  ValuePtr result(CallMethod(&known, params, 2));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetValueKind(), kValueKindReal);
  EXPECT_EQ(result->GetReal(), 6.0);
  EXPECT_TRUE(CallMethodNoResult(&known, params, 2));
  // The second run sends no 117, since the method object keeps the number it found. Both runs are
  // followed by three 410s, as many as there were records: one result and two parameters.
  EXPECT_EQ(Codes(), (std::vector<int16_t>{117, 118, 410, 410, 410, 118, 410, 410, 410}));
}

// The format is split at the semicolon, the first part for true and the second for false. A
// missing or empty part shows nothing: "Yes" with 0 and ";No" with 1 both give an empty text, not
// the other part.
TEST_F(HostLanguageTest, BooleanFormatsShowOnePartEach) {
  struct Case {
    const char* format;
    int32_t truth;
    std::string shown;
  } cases[] = {
      {"Yes;No", 0, "No"}, {"Yes;No", 1, "Yes"}, {"Yes", 0, ""}, {"Yes", 1, "Yes"}, {";No", 1, ""}, {"Yes;", 0, ""},
  };
  resultTag_ = kTagBoolean;
  Text formula("a = b");
  for (const Case& c : cases) {
    VHostExpression expression(&formula);
    Text format(c.format);
    expression.SetFormat(&format);
    // Set before Evaluate, because the fake reads it while the formula is being evaluated.
    result_ = c.truth;
    ValuePtr value(expression.Evaluate());
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->GetValueKind(), kValueKindString);
    EXPECT_EQ(Ascii(*static_cast<VString*>(value.get())), c.shown) << c.format << " " << c.truth;
  }
  // Without a format the boolean is shown as the system shows it.
  VHostExpression plain(&formula);
  // result_ is still 0 from the last case, so a false is shown here. Only the kind is checked, as
  // the wording is the system's.
  ValuePtr shown(plain.Evaluate());
  EXPECT_EQ(shown->GetValueKind(), kValueKindString);

  // A number without a format stays a number; a host error gives null.
  resultTag_ = kTagLongint;
  result_ = 12;
  ValuePtr number(plain.Evaluate());
  EXPECT_EQ(number->GetValueKind(), kValueKindLong);
  // Replaces the fixture's answer for the rest of this test. It reports an error and leaves the
  // record alone, so Evaluate has no value to hand out.
  host_.answers[84] = [](EntryParamBlock* b) { b->error = 3; };
  EXPECT_EQ(plain.Evaluate(), nullptr);
}

// A time turns into text by the time format, a number by the text format.
TEST_F(HostLanguageTest, TimesAndFormattedNumbersBecomeTexts) {
  Text formula("t");
  VHostExpression expression(&formula);
  expression.SetTimeFormat(2);
  resultTag_ = kTagTime;
  result_ = 3600;
  ValuePtr time(expression.Evaluate());
  ASSERT_EQ(time->GetValueKind(), kValueKindString);
  // The expected text is made with the same formatter and format number, so the test does not
  // depend on how a time is written out.
  VStr<80> expected;
  SetTimeFormatted(&expected, 3600, 2);
  EXPECT_EQ(Ascii(*static_cast<VString*>(time.get())), Ascii(expected));

  resultTag_ = kTagLongint;
  result_ = 1234;
  // Time format 2 is still set on this expression, but a longint follows the text format: 1234
  // with "###,##0" becomes "1,234".
  Text format("###,##0");
  expression.SetFormat(&format);
  ValuePtr number(expression.Evaluate());
  ASSERT_EQ(number->GetValueKind(), kValueKindString);
  EXPECT_EQ(Ascii(*static_cast<VString*>(number.get())), "1,234");
}

// A record written in the given byte order (memory -> data).
Handle WriteRecord(VHostExpression* expression, int16_t dataOrder) {
  // The stream fills h through its address, so h is returned only after CloseWrite. The caller
  // must dispose of it.
  Handle h = nullptr;
  VHandleStream stream(&h);
  EXPECT_EQ(stream.OpenForWrite(), 0);
  // Memory order stays little; with kOrderBig as data order the record has to be swapped on its
  // way through the stream.
  stream.SetByteOrder(kOrderLittle, dataOrder);
  EXPECT_EQ(expression->WriteToStream(&stream, 0), 0);
  stream.CloseWrite(true);
  return h;
}

// Writes one expression in both orders and expects the same fields back from each record.
TEST_F(HostLanguageTest, ExpressionsReadInEitherByteOrder) {
  int swaps = 0;
  // The fake counts the requests to convert tokens and leaves the bytes alone, which is why the
  // tokens read "1+2" in both rounds.
  host_.answers[162] = [&](EntryParamBlock*) { ++swaps; };
  Text formula("1+2");
  VHostExpression source(&formula);
  source.SetTable(3);
  source.SetField(4);
  Text format("###");
  source.SetFormat(&format);
  source.SetDateFormat(2);
  source.SetTimeFormat(5);
  for (int16_t order : {kOrderLittle, kOrderBig}) {
    Handle h = WriteRecord(&source, order);
    VHostExpression copy(*h, gMemoryMgr->GetHandleSize(h));
    EXPECT_EQ(copy.GetTable(), 3);
    EXPECT_EQ(copy.GetField(), 4);
    EXPECT_EQ(copy.GetDateFormat(), 2);
    EXPECT_EQ(copy.GetTimeFormat(), 5);
    EXPECT_EQ(Ascii(*copy.GetFormat()), "###");
    ASSERT_NE(copy.GetTokens(), nullptr);
    EXPECT_EQ(std::string(*copy.GetTokens(), HandleByteSize(copy.GetTokens())), "1+2");
    // The counter is not reset between rounds, so the check relies on the little order coming
    // first: 0 after it, then 1 after the big one.
    EXPECT_EQ(swaps, order == kOrderBig ? 1 : 0);
    gMemoryMgr->DisposeHandle(h);
  }
  // Tokens the host cannot turn into this order are not kept to run.
  host_.answers[162] = [](EntryParamBlock* b) { b->error = 1; };
  Handle big = WriteRecord(&source, kOrderBig);
  VHostExpression refused(*big, gMemoryMgr->GetHandleSize(big));
  EXPECT_EQ(refused.GetTokens(), nullptr);
  gMemoryMgr->DisposeHandle(big);
  // The handle from WriteToHandle belongs to the caller as well.
  Handle own = source.WriteToHandle();
  ASSERT_NE(own, nullptr);
  gMemoryMgr->DisposeHandle(own);
}

TEST_F(HostLanguageTest, OldAndDamagedRecords) {
  // "4OBJ": one code in place of the two format indexes.
  const uint8_t old[] = {'J', 'B', 'O', '4', 1, 0, 2, 0, 205, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  VHostExpression oldOne(old, int32_t(sizeof old));
  EXPECT_EQ(oldOne.GetTable(), 1);
  // The single code 205 is read as time format 5 with no date format.
  EXPECT_EQ(oldOne.GetTimeFormat(), 5);
  EXPECT_EQ(oldOne.GetDateFormat(), 0);
  EXPECT_EQ(oldOne.GetTokens(), nullptr);

  // A token size beyond the data, and a foreign tag, leave the object clear.
  const uint8_t damaged[] = {'J', 'B', 'O', '5', 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x7F, 0, 0};
  const uint8_t foreign[] = {'X', 'B', 'O', '5', 1, 0, 2, 0, 0, 0};
  // The length travels beside the pointer, because an array put into a pair decays to a pointer
  // and loses its size.
  for (const auto& [bytes, size] : {std::pair{damaged, sizeof damaged}, std::pair{foreign, sizeof foreign}}) {
    VHostExpression e;
    VBlockStream reader(bytes, int32_t(size));
    ASSERT_EQ(reader.OpenForRead(), 0);
    // The two-step read is used here because it returns an error, which a constructor cannot do.
    EXPECT_NE(e.ReadFromStream(&reader, 0), 0);
    // The bytes after the tag do hold a table number, so 0 shows that nothing from a failed read
    // is kept.
    EXPECT_EQ(e.GetTable(), 0);
    EXPECT_EQ(e.GetTokens(), nullptr);
  }
}

// EvaluateBraces returns the value of the formula in the braces and cuts the braces from the name.
// The 7 comes from result_, as the fake does not calculate. Without a closing brace the answer is
// -1 and the name stays as it was.
TEST_F(HostLanguageTest, BracesAreEvaluatedAndRemoved) {
  result_ = 7;
  Text name("Totals{3+4}");
  EXPECT_EQ(EvaluateBraces(&name, true), 7);
  EXPECT_EQ(Ascii(name), "Totals");
  Text open("Totals{3");
  EXPECT_EQ(EvaluateBraces(&open, true), -1);
  EXPECT_EQ(Ascii(open), "Totals{3");
}

// Follows two arrays into the list sent with 518 and the resulting order back out of it.
TEST_F(HostLanguageTest, ArraysSortTogetherAndGiveTheOrder) {
  // The value given to a formula in braces, so "Names{1}" arrives with 2 although its text says 1.
  result_ = 2;
  std::vector<std::string> items;
  host_.answers[518] = [&](EntryParamBlock* b) {
    // Two items for the arrays and a third that carries the handle for the order. A failed ASSERT
    // leaves only this lambda; the test itself goes on.
    ASSERT_EQ(b->itemCount, 3);
    for (int16_t i = 0; i < 2; ++i) {
      const uint8_t* item = EntryListItem(b, i);
      int16_t number, braced, direction;
      // The words are copied out by byte offset, so the item needs no particular alignment.
      std::memcpy(&number, item + 2, 2);
      std::memcpy(&braced, item + 4, 2);
      std::memcpy(&direction, item + 6, 2);
      items.push_back(std::to_string(number) + " " + std::to_string(braced) + " " + std::to_string(direction) + " " +
                      PascalString(item + 8));
    }
    Handle order;
    // The third item holds the handle itself at offset 8, where the other items hold their name.
    std::memcpy(&order, EntryListItem(b, 2) + 8, sizeof order);
    // Element 0 is not part of the array the caller sees: 99 is skipped, and the order reads 2, 1
    // with a count of 2.
    const int32_t longs[] = {99, 2, 1};
    ResizeHandle(order, sizeof longs);
    // The handle is dereferenced after the resize, so the copy goes into the block at its new
    // size.
    std::memcpy(*order, longs, sizeof longs);
  };
  Text first("Names{1}");
  Text second("Ages");
  ArraySortEntry entries[] = {{1, &first, 255}, {2, &second, 1}};
  VLongArray order;
  EXPECT_TRUE(SortArraysTogether(entries, 2, &order));
  // Each text reads number, braces value, direction, name. 255 is sent as direction 3 and 1 as
  // direction 5; a name without braces sends -1.
  EXPECT_EQ(items, (std::vector<std::string>{"1 2 3 Names", "2 -1 5 Ages"}));
  ASSERT_EQ(order.GetCount(), 2);
  EXPECT_EQ(order.GetLong(1), 2);
  EXPECT_EQ(order.GetLong(2), 1);
}

// Checks that a command reaches the host unchanged and that refused calls leave no old content
// behind. It ends with the formula editor.
TEST_F(HostLanguageTest, TextsCommandLinesAndUnservedCodes) {
  std::string ran;
  host_.answers[264] = [&](EntryParamBlock* b) {
    Handle h = static_cast<Handle>(b->handle);
    ran.assign(*h, HandleByteSize(h));
  };
  Text command("report \"a b\"; rm -rf x");
  RunProgram(&command);
  // Quotes, spaces and the semicolon arrive as typed, since the command is handed over as one
  // text. The fake only stores it.
  EXPECT_EQ(ran, "report \"a b\"; rm -rf x");

  Text text("kept");
  HostString(&text, 3);  // not served here
  // A refusal clears the text, so the earlier "kept" cannot pass for an answer.
  EXPECT_TRUE(text.IsNull());
  Text name("data");
  Handle data = nullptr;
  EXPECT_FALSE(GetNamedData(&data, &name, FourCC("TEXT")));
  EXPECT_FALSE(FindMemoryData(&data, &name, FourCC("TEXT")));
  EXPECT_FALSE(HostQuery127(&name));
  EXPECT_EQ(Codes(), (std::vector<int16_t>{264, 505, 100, 100, 101, 127}));

  // The editor's accepted text replaces the formula and is tokenized.
  host_.answers[248] = [](EntryParamBlock* b) {
    // The editor works on the handle it was sent, resizing and rewriting it in place; long1 says
    // whether the user accepted.
    Handle h = static_cast<Handle>(b->handle);
    ResizeHandle(h, 3);
    std::memcpy(*h, "2*3", 3);
    b->long1 = 1;
  };
  Text formula("1+1");
  Handle tokens = EditFormula(&formula, 1);
  ASSERT_NE(tokens, nullptr);
  EXPECT_EQ(Ascii(formula), "2*3");
  // The tokens belong to the caller of EditFormula.
  FreeHandle(tokens);
  // With long1 at 0 the edit is dropped: no tokens come back and the formula keeps its last
  // accepted text.
  host_.answers[248] = [](EntryParamBlock* b) { b->long1 = 0; };
  EXPECT_EQ(EditFormula(&formula, 1), nullptr);
  EXPECT_EQ(Ascii(formula), "2*3");
}

}  // namespace
