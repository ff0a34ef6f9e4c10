#include "commands/variables/variable_commands.h"

#include "commands/dispatch/command_parameters.h"
#include "foundation/strings/pstring_names.h"
#include "language/variables/pointer_value.h"
#include "shell/processes/process_context.h"
#include "tests/commands/dispatch/dispatch_fixture.h"

namespace dispatch_test {
namespace {

class VariableCommandsTest : public DispatchTest {
 protected:
  void TearDown() override {
    *CurrentCommandBlock() = CommandProcessBlock{};
    DispatchTest::TearDown();
  }
  static bool Exists(const std::string& name) { return FindVariable(PStr(name)) > 0; }
  static std::vector<uint8_t> Target(const TaggedValue& pointer) {
    uint8_t t[kPointerTargetSize] = {};
    if (!GetPointerTarget(&pointer, t)) return {};
    return std::vector<uint8_t>(t, t + kPointerTargetSize);
  }
};

TEST_F(VariableCommandsTest, ClearingByTextRemovesTheProcessVariablesItBegins) {
  for (const char* name : {"vTemp", "vTemp1", "vTempName", "vTem", "wTemp"}) SetText(name, name);
  Call call;
  call.Alpha("vTemp").Run(89);
  EXPECT_FALSE(Exists("vTemp"));
  EXPECT_FALSE(Exists("vTemp1"));
  EXPECT_FALSE(Exists("vTempName"));
  EXPECT_TRUE(Exists("vTem"));
  EXPECT_TRUE(Exists("wTemp"));
  EXPECT_EQ(TextOf(Get("wTemp")), "wTemp");

  Call nothing;
  nothing.Alpha("zz").Run(89);
  EXPECT_TRUE(Exists("vTem"));
}

TEST_F(VariableCommandsTest, ClearingAVariableOrAnElement) {
  SetText("vT", "text");
  SetArray("aL", kTagLongintArray, {4, 5, 6});
  Call whole;
  whole.Var("vT").Run(-89);
  EXPECT_TRUE(Exists("vT"));
  EXPECT_EQ(Get("vT").tag, kTagUndefined);

  Call element;
  element.Var("aL", 2).Run(89);
  TaggedValue a = Get("aL");
  EXPECT_EQ(a.tag, kTagLongintArray);
  EXPECT_EQ(ValueArraySize(&a), 3);
  EXPECT_EQ(ValueArrayGetNumber(&a, 1), 4);
  EXPECT_EQ(ValueArrayGetNumber(&a, 2), 0);
  EXPECT_EQ(ValueArrayGetNumber(&a, 3), 6);
}

TEST_F(VariableCommandsTest, TypesOfVariablesElementsAndParameters) {
  SetArray("aS", kTagFixedStringArray, {1}, 10);
  SetArray("aL", kTagLongintArray, {1});
  SetText("vT", "t");
  ASSERT_TRUE(AllocateParameters(&context_, 2));
  TaggedValue picture;
  MakeUndefinedValue(&picture);
  picture.tag = kTagPicture;
  Set("vP", picture);
  const struct {
    const char* name;
    int32_t element;
    int16_t parameter;
    int32_t expected;
  } cases[] = {
      {"aS", 1, 0, 24}, {"aS", -1, 0, 21}, {"aL", 1, 0, 9}, {"vT", -1, 0, 2},
      {"vP", -1, 0, 3}, {"vNone", -1, 0, 5}, {nullptr, 0, 3, 5}, {nullptr, 0, 2, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "parameter");
    Call call;
    if (c.name) call.Var(c.name, c.element);
    else call.Param(c.parameter);
    call.Run(295, kTagLongint);
    EXPECT_EQ(ValueLongint(&call.result()), c.expected);
  }
  SetContextParameter(&context_, 1, &picture);
  Call param;
  param.Param(-1).Run(295, kTagLongint);
  EXPECT_EQ(ValueLongint(&param.result()), kTagPicture);
}

TEST_F(VariableCommandsTest, SizeOfArrayAndParameterCount) {
  SetArray("aL", kTagLongintArray, {1, 2, 3, 4});
  SetText("vT", "keep");
  Call size;
  size.Var("aL").Run(274, kTagLongint);
  EXPECT_EQ(ValueLongint(&size.result()), 4);
  for (int32_t element : {-1, 2}) {
    Call bad;
    bad.Var("vT", element).Run(274);
    EXPECT_EQ(TakeError(), kErrNotArray);
  }
  EXPECT_EQ(TextOf(Get("vT")), "keep");

  ASSERT_TRUE(AllocateParameters(&context_, 3));
  Call count;
  count.Run(259, kTagLongint);
  EXPECT_EQ(ValueLongint(&count.result()), 3);
  context_.parameterCount = -2;
  count.Run(259);
  EXPECT_EQ(ValueReal(&count.result()), 0);
  context_.parameterCount = 3;
}

TEST_F(VariableCommandsTest, GetPointerReadsElementsAndScopes) {
  const struct {
    const char* name;
    int16_t error;
    uint8_t scope;
    const char* variable;
    int32_t element;
  } cases[] = {
      {"vArr{12}", 0, 1, "vArr", 12},
      {"vArr", 0, 1, "vArr", -1},
      {"<>gX{3}", 0, 2, "gX", 3},
      {"\xD7gY", 0, 2, "gY", -1},
      {"vArr{1a}", kErrBadPointerName, 1, "vArr{1a}", -1},
      {"vArr}3{", kErrBadPointerName, 1, "vArr}3{", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Call call;
    call.Alpha(c.name).Run(304, kTagUndefined);
    EXPECT_EQ(TakeError(), c.error);
    std::vector<uint8_t> t = Target(call.result());
    ASSERT_EQ(t.size(), size_t(kPointerTargetSize));
    EXPECT_EQ(t[0], 1);
    EXPECT_EQ(t[1], c.scope);
    EXPECT_EQ(Str(&t[2]), c.variable);
    int32_t element;
    std::memcpy(&element, &t[34], sizeof element);
    EXPECT_EQ(element, c.element);
    ClearValue(&call.result());
  }
}

TEST_F(VariableCommandsTest, NilPointersAndResolving) {
  TaggedValue tableZero, emptyName, field, interprocess, none;
  ASSERT_TRUE(MakeFieldPointer(&tableZero, 0, 0));
  ASSERT_TRUE(MakeVariablePointer(&emptyName, kScopeProcess, PStr(""), -1));
  ASSERT_TRUE(MakeFieldPointer(&field, 4, 7));
  ASSERT_TRUE(MakeVariablePointer(&interprocess, kScopeInterprocess, PStr("gX"), 5));
  MakeUndefinedValue(&none);
  none.tag = kTagPointer;
  SetValuePointerHandle(&none, nullptr);
  const struct {
    TaggedValue* pointer;
    bool nil;
    std::string name;
    int32_t number, fieldNumber;
  } cases[] = {
      {&tableZero, true, "", 0, 0},
      {&emptyName, true, "", -1, 0},
      {&field, false, "", 4, 7},
      {&interprocess, false, std::string(Str(InterprocessPrefix())) + "gX", 5, 0},
      {&none, true, "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Call nil;
    nil.Copy(*c.pointer).Run(315);
    EXPECT_EQ(ValueBoolean(&nil.result()), c.nil ? 1 : 0);
    SetLong("vN", 99);
    Call resolve;
    resolve.Copy(*c.pointer).Var("vName").Var("vN").Var("vF");
    resolve.Run(394);
    EXPECT_EQ(TextOf(Get("vName")), c.name);
    EXPECT_EQ(Number("vN"), c.number);
    EXPECT_EQ(Number("vF"), c.fieldNumber);
  }
  ClearValue(&tableZero);
  ClearValue(&emptyName);
  ClearValue(&field);
  ClearValue(&interprocess);
}

TEST_F(VariableCommandsTest, SelfCopiesTheRunningObjectsTarget) {
  Call nil;
  nil.Run(308, kTagUndefined);
  EXPECT_EQ(Target(nil.result()), std::vector<uint8_t>(kPointerTargetSize, 0));
  ClearValue(&nil.result());

  TaggedValue object;
  ASSERT_TRUE(MakeVariablePointer(&object, kScopeProcess, PStr("vObject"), -1));
  std::vector<uint8_t> t = Target(object);
  std::memcpy(CurrentCommandBlock()->selfTarget, t.data(), t.size());
  Call self;
  self.Run(308, kTagUndefined);
  EXPECT_EQ(Target(self.result()), t);
  ClearValue(&self.result());
  ClearValue(&object);
}

}  // namespace
}  // namespace dispatch_test
