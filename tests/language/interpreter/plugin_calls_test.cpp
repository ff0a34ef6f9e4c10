// Plug-in commands called from methods through a port of the test's own:
// who owns each handle of the parameter block after the call. The handles
// lent to the package stay the interpreter's; a handle the package leaves
// in a record in their place goes to the variable that was given, or is
// freed with the call when a value was given.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "language/interpreter/command_calls.h"
#include "language/interpreter/plugin_calls.h"
#include "language/tokens/symbols.h"
#include "platform/mem/handles.h"
#include "tests/language/interpreter/executor_fixture.h"

namespace {

// What the fake package does with the handles it is lent.
enum class PcoAct { kReplace, kGrow };
PcoAct gPcoAct = PcoAct::kReplace;

Handle PcoHandle(const std::string& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

std::string PcoBytes(Handle h) {
  return h ? std::string(reinterpret_cast<const char*>(*h), size_t(HandleByteSize(h))) : std::string();
}

// Its one command, "PcoSwap(T;P;O)".
constexpr uint8_t kPcoName[] = "\x07PcoSwap";

int16_t PcoCount() { return 1; }

bool PcoShape(int16_t index, PluginCommandShape* shape) {
  if (index != 1) return false;
  *shape = PluginCommandShape{};
  std::memcpy(shape->name, kPcoName, sizeof kPcoName - 1);
  shape->parameterCount = 3;
  shape->resultType = 0;
  shape->parameterTypes[0] = 5;
  shape->parameterTypes[1] = 9;
  shape->parameterTypes[2] = 16;
  return true;
}

int16_t PcoByNumbers(int16_t, int16_t) { return 0; }

// Replaces every handle with one of its own (leaving the lent ones alone),
// or appends "+" to each lent handle in place.
void PcoChange(Handle* h, const std::string& own) {
  if (gPcoAct == PcoAct::kReplace) {
    *h = PcoHandle(own);
  } else if (*h != nullptr) {
    const int32_t size = HandleByteSize(*h);
    ResizeHandle(*h, size + 1);
    ASSERT_EQ(HandleByteSize(*h), size + 1);
    (**h)[size] = '+';
  }
}

int16_t PcoCall(int16_t index, void* block, intptr_t*, bool) {
  if (index != 1) return -9939;
  void** params = static_cast<void**>(block);
  auto* text = static_cast<PluginTextRecord*>(params[0]);
  PcoChange(&text->text, "package text");
  text->length = int16_t(text->text ? HandleByteSize(text->text) : 0);
  PcoChange(static_cast<Handle*>(params[1]), "package picture");
  PcoChange(static_cast<Handle*>(params[2]), "package blob");
  return 0;
}

int16_t PcoFind(ConstStringPtr name) { return FindPluginCommand(name, false); }
bool PcoName(int16_t, int16_t, Str255) { return false; }

const PluginCommandPort kPcoPort = {PcoCount, PcoShape, PcoByNumbers, PcoCall};
const PluginCommandLookup kPcoLookup = {PcoFind, PcoName};

class PluginCallsTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    InstallCommandDispatcher(nullptr);  // commands go through command_calls.h
    InstallPluginCommandCall(InterpretPluginCommand);
    InstallPluginCommandPort(&kPcoPort);
    InstallPluginCommandLookup(&kPcoLookup);
    gPcoAct = PcoAct::kReplace;
    Store("vT", kTagText, "text");
    Store("vP", kTagPicture, "picture");
    Store("vB", kTagBlob, "blob");
  }
  void TearDown() override {
    InstallPluginCommandCall(nullptr);
    InstallPluginCommandLookup(nullptr);
    InstallPluginCommandPort(nullptr);
    ExecutorTest::TearDown();
  }
  // A variable's value replaced; the replaced one released (assignments by
  // name leave that to the caller).
  static void Store(const char* name, uint8_t tag, const std::string& bytes) {
    TaggedValue v;
    GetProcessVariable(P(name), &v);
    ClearValue(&v);
    MakeUndefinedValue(&v);
    v.tag = tag;
    if (tag == kTagText) {
      SetValueTextLength(&v, uint16_t(bytes.size()));
      SetValueTextHandle(&v, PcoHandle(bytes));
    } else {
      SetValueDataSize(&v, uint32_t(bytes.size()));
      SetValueDataHandle(&v, PcoHandle(bytes));
    }
    SetProcessVariable(P(name), &v);
  }
  // The variable's tag and bytes (a read shares the variable's handles).
  static std::string Held(const char* name) {
    TaggedValue v;
    GetProcessVariable(P(name), &v);
    std::string out = std::to_string(v.tag) + ":";
    if (v.tag == kTagText) {
      out += PcoBytes(ValueTextHandle(&v)).substr(0, ValueTextLength(&v));
    } else if (v.tag == kTagPicture || v.tag == kTagBlob) {
      out += PcoBytes(ValueDataHandle(&v)).substr(0, ValueDataSize(&v));
    }
    return out;
  }
  static std::string Tagged(uint8_t tag, const std::string& bytes) { return std::to_string(tag) + ":" + bytes; }
};

TEST_F(PluginCallsTest, HandlesLeftByThePackageGoToTheVariablesOrAreFreed) {
  struct Case {
    const char* name;
    PcoAct act;
    const char* line;
    std::string text, picture, blob;  // the variables after the call
  };
  const Case cases[] = {
      // Values given: the variables are untouched, the package's handles freed.
      {"values, replaced", PcoAct::kReplace, "PcoSwap(\"ab\"+\"c\";(vP);(vB))", "text", "picture", "blob"},
      {"values, grown", PcoAct::kGrow, "PcoSwap(vT+\"\";(vP);(vB))", "text", "picture", "blob"},
      // Variables given: they take what the package left in the records.
      {"variables, replaced", PcoAct::kReplace, "PcoSwap(vT;vP;vB)", "package text", "package picture",
       "package blob"},
      {"variables, grown", PcoAct::kGrow, "PcoSwap(vT;vP;vB)", "text+", "picture+", "blob+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store("vT", kTagText, "text");
    Store("vP", kTagPicture, "picture");
    Store("vB", kTagBlob, "blob");
    gPcoAct = c.act;
    const int32_t handles = LiveHandleCount();
    Run(Lines({c.line}));
    EXPECT_EQ(LastRuntimeError, 0);
    EXPECT_EQ(Held("vT"), Tagged(kTagText, c.text));
    EXPECT_EQ(Held("vP"), Tagged(kTagPicture, c.picture));
    EXPECT_EQ(Held("vB"), Tagged(kTagBlob, c.blob));
    EXPECT_EQ(LiveHandleCount(), handles);
  }
}

TEST_F(PluginCallsTest, AValueOfAnotherKindLendsNoHandleAndKeepsNone) {
  // A number where a picture and a BLOB are declared: the records hold null;
  // what the package puts there is freed for a value and taken by a variable.
  TaggedValue n;
  MakeUndefinedValue(&n);
  MakeRealValue(&n, 3);
  SetProcessVariable(P("vN"), &n);
  const int32_t handles = LiveHandleCount();
  Run(Lines({"PcoSwap(\"x\";1;2)"}));
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(LiveHandleCount(), handles);
  Run(Lines({"PcoSwap(\"x\";vN;2)"}));
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Held("vN"), Tagged(kTagPicture, "package picture"));
  EXPECT_EQ(LiveHandleCount(), handles + 1);
}

}  // namespace
