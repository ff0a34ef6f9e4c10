// Command calls through the syntax graphs: what a command receives for each
// parameter kind, and the parse errors. A fake command library records the
// number, the count and the entries; the program's own graphs serve the
// plain kinds, a resource file of the test's own the keyword and formula ones.
#include "language/interpreter/command_calls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/text/dialog_services.h"
#include "language/interpreter/builtin_dispatch.h"
#include "platform/base/endian.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "tests/language/interpreter/executor_fixture.h"
#include "tests/language/tokens/token_fixture.h"

namespace {

// What the fake command saw of one entry, read by the shape the test expects:
// 'v' a value, 't' a token, 'h' a handle, 'p' a position.
struct Seen {
  TaggedValue value{};
  Token token{};
  Handle handle = nullptr;
  int32_t position = 0;
};

struct Record {
  int16_t number = 0;
  int16_t count = -2;
  bool hadResult = false;
  std::vector<Seen> entries;
};

std::string gShapes;
std::vector<Record> gCalls;
double gResult = 0;

void FakeDispatch(void** list, int16_t count) {
  Record r;
  r.number = CurrentCommandNumber;
  r.count = count;
  r.hadResult = CurrentCommandResult != nullptr;
  for (int16_t i = 0; i < count && size_t(i) < gShapes.size(); ++i) {
    Seen s;
    switch (gShapes[size_t(i)]) {
      case 'v': CopyValue(static_cast<TaggedValue*>(list[i]), &s.value); break;
      case 't': s.token = *static_cast<Token*>(list[i]); break;
      case 'h': s.handle = *static_cast<Handle*>(list[i]); break;
      case 'p': s.position = *static_cast<int32_t*>(list[i]); break;
    }
    r.entries.push_back(s);
  }
  if (CurrentCommandResult) MakeRealValue(CurrentCommandResult, gResult);
  gCalls.push_back(r);
}

// One node of a hand-built graph, as the syntax compiler lays it out.
struct GraphNode {
  uint8_t type;
  int16_t alternative;
  uint8_t linkKind;
  int16_t successor;
  uint16_t groupLink;
};

}  // namespace

class CommandCallTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    InstallCommandDispatcher(nullptr);
    InstallBuiltInCommandDispatcher(FakeDispatch);
    gCalls.clear();
    gShapes.clear();
    gResult = 0;
  }
  void TearDown() override {
    for (Record& r : gCalls)
      for (Seen& s : r.entries) ClearValue(&s.value);
    if (syntaxFile_ >= 0) CloseResourceFile(syntaxFile_);
    InstallBuiltInCommandDispatcher(nullptr);
    ExecutorTest::TearDown();
  }

  static std::string Name(int16_t command) {
    Str255 name;
    CommandName(command, name);
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
  }

  // A syntax resource of the test's own, searched before the program's:
  // graphs for the commands given, every other command without parameters.
  void UseGraphs(const std::vector<std::pair<int16_t, std::vector<GraphNode>>>& graphs,
                 bool bigEndian = true) {
    const int16_t count = 300;
    std::vector<uint8_t> data(4 + 4 * count);
    auto put16 = [&](size_t at, uint16_t v) {
      bigEndian ? StoreBE16(&data[at], v) : StoreLE16(&data[at], v);
    };
    auto put32 = [&](size_t at, uint32_t v) {
      bigEndian ? StoreBE32(&data[at], v) : StoreLE32(&data[at], v);
    };
    put32(0, count);
    for (int16_t n = 1; n <= count; ++n) {
      const std::vector<GraphNode>* nodes = nullptr;
      for (const auto& g : graphs)
        if (g.first == n) nodes = &g.second;
      size_t at = data.size();
      put32(4 + 4 * size_t(n - 1), uint32_t(at));
      data.resize(at + 4 + (nodes ? nodes->size() * 12 : 0));
      put16(at, uint16_t(nodes ? nodes->size() : 0));
      put16(at + 2, 0);
      for (size_t i = 0; nodes && i < nodes->size(); ++i) {
        const GraphNode& g = (*nodes)[i];
        size_t node = at + 4 + 12 * i;
        data[node] = g.type;
        put16(node + 2, uint16_t(g.alternative));
        data[node + 5] = g.linkKind;
        data[node + 6] = 1;
        put16(node + 8, uint16_t(g.successor));
        put16(node + 10, g.groupLink);
      }
    }
    P path("C:\\syntax.rsr");
    CreateResourceFile(path);
    syntaxFile_ = OpenResourceFile(path);
    ASSERT_GE(syntaxFile_, 0);
    Handle h = AllocHandle(int32_t(data.size()));
    std::memcpy(*h, data.data(), data.size());
    AddResourceEntry(h, FourCC("SYNT"), 0, P(""));
    ASSERT_EQ(LastResourceError(), 0);
  }

  static int16_t Stored(int16_t code) { return StoredRuntimeErrorCode(code); }


  int16_t syntaxFile_ = -1;
};

namespace {
constexpr uint16_t kNone = 0xAAAA;
constexpr int16_t kIntegerPart = 8;   // L
constexpr int16_t kSubtext = 12;      // a;L;{L}
constexpr int16_t kQueryByFormula = 48;
constexpr int16_t kOrderByFields = 49;
constexpr int16_t kArrayLongint = 221;  // V;L;{L}
}  // namespace

TEST_F(CommandCallTest, ValuesArriveCoercedAndAFunctionResultLandsInTheExpression) {
  gShapes = "vvv";
  gResult = 42;
  TaggedValue r = Run(Lines({"vT:=?01:00:00?", "$0:=" + Name(kIntegerPart) + "(vT)+1",
                             Name(kSubtext) + "(\"abcdef\";0x0002;3)"}));
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Number(r), 43);
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(gCalls[0].number, kIntegerPart);
  EXPECT_EQ(gCalls[0].count, 1);
  EXPECT_EQ(gCalls[0].entries[0].value.tag, kTagReal);  // a time given for a number
  EXPECT_EQ(ValueReal(&gCalls[0].entries[0].value), 3600);
  EXPECT_EQ(gCalls[1].count, 3);
  EXPECT_EQ(Text(gCalls[1].entries[0].value), "abcdef");
  EXPECT_EQ(gCalls[1].entries[1].value.tag, kTagLongint);
  EXPECT_EQ(ValueLongint(&gCalls[1].entries[1].value), 2);
  EXPECT_TRUE(gCalls[1].hadResult);  // a statement still has a place for a result
}

TEST_F(CommandCallTest, ParseErrorsStopBeforeTheCommandRuns) {
  struct Case {
    std::string line;
    int16_t code;
  };
  const Case cases[] = {
      {Name(kIntegerPart) + "(!01/02/03!)", kErrParameterKind},  // a date for a number
      {Name(kIntegerPart) + "(1;2)", kErrTooManyParameters},
      {Name(kIntegerPart), kErrParametersMissing},
      {Name(kSubtext) + "(\"abc\")", kErrParametersMissing},
      {Name(kArrayLongint) + "(vA+1;3)", kErrParameterKind},  // an expression for a variable
      {Name(kArrayLongint) + "(aX;\"3\")", kErrParameterKind},
  };
  for (const Case& c : cases) {
    LastRuntimeError = 0;
    Run(Lines({"vRan:=1", c.line, "vRan:=2"}));
    EXPECT_EQ(LastRuntimeError, c.code) << c.line;
    EXPECT_EQ(Variable("vRan"), 1) << c.line;
  }
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(CommandCallTest, TheKindsErrorListsTheKindsAllowed) {
  static std::string letters;
  InstallLanguageErrorDialog([](int16_t code, int16_t, Handle, int32_t, const uint8_t* text, int32_t length) {
    letters.assign(reinterpret_cast<const char*>(text), text ? size_t(length) : 0);
    return code;
  });
  ShellDialogServices screen{};
  screen.GetProcessFields = [](ProcessFields* fields) { fields->noDialog = 0; };
  InstallShellDialogServices(&screen);
  Run(Lines({Name(kIntegerPart) + "(1=1)"}));
  InstallShellDialogServices(nullptr);
  InstallLanguageErrorDialog(nullptr);
  EXPECT_EQ(LastRuntimeError, kErrParameterKind);
  EXPECT_EQ(letters, "L");
}

TEST_F(CommandCallTest, NamesArriveAsTokens) {
  gShapes = "tv";
  Run(Lines({"$a:=0", Name(kArrayLongint) + "(aVals;5)", Name(kArrayLongint) + "($a;5)",
             Name(kArrayLongint) + "(<>aShared{3};5)"}));
  EXPECT_EQ(LastRuntimeError, 0);
  ASSERT_EQ(gCalls.size(), 3u);
  const struct {
    const char* name;
    uint8_t scope;
    int32_t element;
  } expected[] = {{"aVals", kScopeProcess, -1}, {"a", kScopeLocal, -1}, {"aShared", kScopeInterprocess, 3}};
  for (size_t i = 0; i < 3; ++i) {
    const Token& t = gCalls[i].entries[0].token;
    EXPECT_EQ(t.kind, kTokenVariable);
    EXPECT_EQ(t.second, 1);
    const uint8_t* name = TokenName(t);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), expected[i].name);
    EXPECT_EQ(TokenScope(t), expected[i].scope);
    EXPECT_EQ(TokenElementIndex(t), expected[i].element);
    EXPECT_EQ(gCalls[i].entries[1].value.tag, kTagReal);
  }
}

TEST_F(CommandCallTest, KeywordsArriveAsOperatorTokens) {
  // F;>|<
  UseGraphs({{kOrderByFields, {{14, -1, 0, 2, kNone}, {21, 3, 0, -1, kNone}, {22, -1, 0, -1, kNone}}}});
  gShapes = "tt";
  Run(Lines({Name(kOrderByFields) + "([People]Name;>)", Name(kOrderByFields) + "([People]Name;<)"}));
  EXPECT_EQ(LastRuntimeError, 0);
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(gCalls[0].count, 2);
  EXPECT_EQ(gCalls[0].entries[0].token.kind, kTokenField);
  EXPECT_EQ(TokenTable(gCalls[0].entries[0].token), 1);
  const Token& greater = gCalls[0].entries[1].token;
  EXPECT_EQ(greater.kind, kTokenOperator);
  EXPECT_EQ(greater.second, 1);
  EXPECT_EQ(TokenCode(greater), 5);
  EXPECT_EQ(TokenCode(gCalls[1].entries[1].token), 4);

  Run(Lines({Name(kOrderByFields) + "([People]Name;*)"}));
  EXPECT_EQ(LastRuntimeError, kErrParameterKind);
  EXPECT_EQ(gCalls.size(), 2u);
}

TEST_F(CommandCallTest, AFormulaArrivesAsTableStreamAndPosition) {
  // f;Z, stored in machine order this time
  UseGraphs({{kQueryByFormula, {{15, -1, 0, 2, kNone}, {31, -1, 0, -1, kNone}}}}, false);
  gShapes = "tthp";
  Handle blocks = Parse(Lines({Name(kQueryByFormula) + "([People];[People]Name=\"A\")",
                               Name(kQueryByFormula) + "([Notes])"}));
  ExecuteMethod(blocks, 2, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, -1, nullptr, 0);
  EXPECT_EQ(LastRuntimeError, 0);
  ASSERT_EQ(gCalls.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const Record& r = gCalls[i];
    ASSERT_EQ(r.count, 4);
    EXPECT_EQ(TokenField(r.entries[0].token), 0);
    EXPECT_EQ(TokenTable(r.entries[0].token), i + 1);
    EXPECT_EQ(TokenTable(r.entries[1].token), i + 1);  // the formula's table
    TokenStream block = reinterpret_cast<TokenStream*>(*blocks)[i];
    EXPECT_EQ(r.entries[2].handle, block);
    Token at;
    int32_t position = r.entries[3].position;
    ReadToken(block, &at, &position);
    EXPECT_EQ(at.kind, i == 0 ? kTokenField : kTokenCloseParen);  // no formula: the list's end
  }
  DisposeStatementBlocks(blocks);
}

TEST_F(CommandCallTest, MethodParametersArriveAsTokens) {
  // v: a variable or a method parameter; a method parameter only (16) next.
  UseGraphs({{kOrderByFields, {{19, -1, 0, 2, kNone}, {16, -1, 0, -1, kNone}}}});
  gShapes = "tt";
  const std::string command = Name(kOrderByFields);
  Methods({{"Callee", Lines({command + "($1;${1+1})", command + "(vX;${\"a\"})"})}});
  Run(Lines({"Callee (1;2)"}));
  EXPECT_EQ(LastRuntimeError, kErrIndirectParameterIndex);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].entries[0].token.kind, kTokenParameter);
  EXPECT_EQ(TokenNumber(gCalls[0].entries[0].token), 1);
  EXPECT_EQ(TokenNumber(gCalls[0].entries[1].token), -2);  // the indirect form
}

TEST_F(CommandCallTest, CommandNumbersOutsideTheGraphsAreNotAvailable) {
  gShapes = "v";
  const int16_t numbers[] = {-kIntegerPart, 0, INT16_MIN, 900};
  for (int16_t number : numbers) {
    LastRuntimeError = 0;
    TokenStream s = StreamOf({Cmd(number), Plain(kTokenOpenParen), Real(2.5), Plain(kTokenCloseParen)});
    TaggedValue result;
    int16_t err = CallBuiltInCommand(s, 0, -1, &result);
    ClearValue(&result);
    DisposeTokenStream(s);
    EXPECT_EQ(err, number == -kIntegerPart ? 0 : kErrCommandNotAvailable) << number;
  }
  // A negative number runs the command without its yield: it arrives as it is.
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].number, -kIntegerPart);
  EXPECT_EQ(ValueReal(&gCalls[0].entries[0].value), 2.5);

  // A graph whose links leave it is not used.
  UseGraphs({{kIntegerPart, {{1, -1, 0, 7, kNone}}}});
  LastRuntimeError = 0;
  TokenStream s = StreamOf({Cmd(kIntegerPart), Plain(kTokenOpenParen), Real(1), Plain(kTokenCloseParen)});
  EXPECT_EQ(CallBuiltInCommand(s, 0, -1, nullptr), kErrCommandNotAvailable);
  DisposeTokenStream(s);
  EXPECT_EQ(gCalls.size(), 1u);
}

TEST_F(CommandCallTest, CompiledCodeTakesNoMethodParameterForAVariable) {
  UseGraphs({{kOrderByFields, {{19, -1, 0, -1, kNone}}}});
  CompiledCodeHooks compiled{};
  compiled.codeLoaded = [] { return true; };
  compiled.compiledMode = [] { return true; };
  SetCompiledCodeHooks(&compiled);
  TokenStream s = StreamOf({Cmd(kOrderByFields), Plain(kTokenOpenParen), Param(1), Plain(kTokenCloseParen)});
  EXPECT_EQ(CallBuiltInCommand(s, 0, -1, nullptr), kErrCompiledParameter);
  SetCompiledCodeHooks(nullptr);
  DisposeTokenStream(s);
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(CommandCallTest, PluginCommandsAreNotFoundUntilTheHostInstallsItself) {
  Token t;
  InitToken(&t, kTokenPluginCommand);
  SetTokenCompactRef(&t, 1, 1);
  TokenStream s = StreamOf({t});
  EXPECT_EQ(CallCommandTokens(s, 0, -1, nullptr), Stored(kErrPluginCommandNotFound));
  LastRuntimeError = 0;
  InstallPluginCommandCall([](TokenStream, int32_t, int32_t, TaggedValue*) -> int16_t { return 0; });
  EXPECT_EQ(CallCommandTokens(s, 0, -1, nullptr), 0);
  InstallPluginCommandCall(nullptr);
  DisposeTokenStream(s);
}

TEST_F(CommandCallTest, AGroupOfKeywordAlternativesMayBeLeftOutOrTaken) {
  const int16_t kSortArray = 229;  // V;{>|<};{V}
  struct Case {
    const char* arguments;
    int16_t code;
    int16_t count;
  };
  const Case cases[] = {{"(aA)", 0, 1},
                        {"(aA;>)", 0, 2},
                        {"(aA;<;aB)", 0, 3},
                        {"(aA;>;<)", 0, 3},  // the keywords' group again
                        {"(aA;aB;aC)", 0, 3},
                        {"(aA;1)", kErrParameterKind, 0},
                        {"(aA;>;aB;<)", kErrParameterKind, 0}};
  for (const Case& c : cases) {
    LastRuntimeError = 0;
    gCalls.clear();
    Run(Lines({Name(kSortArray) + c.arguments}));
    EXPECT_EQ(LastRuntimeError, c.code) << c.arguments;
    if (c.code == 0) {
      ASSERT_EQ(gCalls.size(), 1u) << c.arguments;
      EXPECT_EQ(gCalls[0].count, c.count) << c.arguments;
    }
  }
}

TEST_F(CommandCallTest, RepeatedGroupsRepeatAfterAPartLeftOut) {
  const int16_t kMultiSortArray = 718;  // V;{>|<};{V;{>|<}}, the program's own graph
  const int16_t kEither = 50;           // {V|>|<}
  const int16_t kInner = 51;            // {V;{>|<};L}
  const int16_t kNested = 52;           // V;{>|<};{V;{>|<}} again
  const int16_t kHeaderFooter = 774;    // L;L;e;e;e;L;{y;{L}}, a group of one inside another
  struct Case {
    int16_t command;
    const char* arguments;
    int16_t code;
    int16_t count;
  };
  const auto check = [this](const Case& c) {
    LastRuntimeError = 0;
    gCalls.clear();
    Run(Lines({Name(c.command) + c.arguments}));
    EXPECT_EQ(LastRuntimeError, c.code) << c.command << c.arguments;
    ASSERT_EQ(gCalls.size(), c.code == 0 ? 1u : 0u) << c.command << c.arguments;
    if (c.code == 0) {
      EXPECT_EQ(gCalls[0].count, c.count) << c.command << c.arguments;
    }
  };
  const Case program[] = {
      {kMultiSortArray, "(aA;>;aB;aC;<)", 0, 5},  // the second array goes without a keyword
      {kMultiSortArray, "(aA;aB;aC;aD;aE;aF;aG;aH;aI;<)", 0, 10},
      {kMultiSortArray, "(aA;<;aB;>;aC;>;aD;<;aE;>;aF;<;aG;>;aH;<;aI;>)", 0, 18},
      {kMultiSortArray, "(aP;aD)", 0, 2},
      {kMultiSortArray, "(aA;>;1)", kErrParameterKind, 0},
      {kMultiSortArray, "(>)", kErrParameterKind, 0},
      {kMultiSortArray, "", kErrParametersMissing, 0},
      {kHeaderFooter, "(1;1;\"l\";\"c\";\"r\";20)", 0, 6},
      {kHeaderFooter, "(1;1;\"l\";\"c\";\"r\";20;vP)", 0, 7},
      {kHeaderFooter, "(1;1;\"l\";\"c\";\"r\";20;vP;2)", 0, 8},
      {kHeaderFooter, "(1;1;\"l\";\"c\";\"r\";20;2)", kErrParameterKind, 0},  // no picture, no alignment
      {kHeaderFooter, "(1;1;\"l\";\"c\";\"r\")", kErrParametersMissing, 0},
  };
  for (const Case& c : program) check(c);

  // Laid out as the compiler lays them out: the first node of a group
  // followed by another keeps no link, groups closing together keep the
  // outer start only.
  UseGraphs({{kNested,
              {{11, -1, 0, 2, kNone}, {21, 3, 1, 4, kNone}, {22, -1, 2, 4, 2},
               {11, -1, 1, 5, 0xFFFF}, {21, 6, 1, -1, 0xFFFF}, {22, -1, 2, -1, 4}}},
             {kEither, {{11, 2, 1, -1, 0xFFFF}, {21, 3, 0, -1, kNone}, {22, -1, 2, -1, 1}}},
             {kInner, {{11, -1, 1, 2, 0xFFFF}, {21, 3, 1, 4, 4}, {22, -1, 2, 4, 2}, {1, -1, 2, -1, 1}}}});
  const Case own[] = {
      {kNested, "(aA;>;aB;aC;<)", 0, 5},
      {kNested, "(aA;aB;>;<;aC;>)", 0, 6},  // the inner group twice, then the outer again
      {kNested, "(aA;>;<;aB)", 0, 4},
      {kNested, "(aA;aB;1)", kErrParameterKind, 0},
      {kEither, "(>;aA;<;<)", 0, 4},
      {kEither, "(aA;aB)", 0, 2},
      {kEither, "", 0, 0},
      {kEither, "(>;1)", kErrParameterKind, 0},
      {kInner, "(aA;>;<;1;aB;2)", 0, 6},
      {kInner, "(aA;1)", 0, 2},
      {kInner, "(aA;>)", kErrParametersMissing, 0},
      {kInner, "(aA;>;aB)", kErrParameterKind, 0},
      {kInner, "(aA;1;2)", kErrParameterKind, 0},
  };
  for (const Case& c : own) check(c);
}
