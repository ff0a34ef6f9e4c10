// QZOpen.so as the program loads it: copied into the sandbox's plug-ins'
// folder, initialised by the host (its TCP/IP component with it) and called
// with parameter blocks as the interpreter lays them out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory/tagged_value.h"
#include "platform/tbx/dialog_resources.h"
#include "tests/language/interpreter/executor_fixture.h"
#include "tests/plugins/host/loader/plugin_load.h"

namespace {

constexpr int16_t kQZOpenPackageId = 10860;

class QZOpenPluginTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadPlugins(sandbox_.Path("C/WinQZX"), {BuiltPlugin("QZOpen")}));
    ASSERT_NE(LoadedPackage(kQZOpenPackageId), nullptr);
  }
  void TearDown() override {
    UnloadPlugins();
    ExecutorTest::TearDown();
  }
  static intptr_t Call(int16_t selector, std::vector<void*> params, intptr_t preset = -1) {
    intptr_t result = preset;
    PackageRecord* p = PackageAt(PackageIndexByNumber(kQZOpenPackageId));
    SelectResourceFile(p->resourceFile);
    p->entry(selector, params.data(), &p->data, &result);
    return result;
  }
  static std::string Text(int16_t selector, std::vector<void*> params) {
    uint8_t buffer[256] = {};
    Call(selector, params, reinterpret_cast<intptr_t>(buffer));
    return std::string(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
  }
};

TEST_F(QZOpenPluginTest, VersionComponentsAndErrorTexts) {
  EXPECT_EQ(Call(86, {}), 131268609);

  int32_t count = -1;
  EXPECT_EQ(Call(2, {&count}), 0);
  EXPECT_EQ(count, 1);

  int16_t index = 1;
  int32_t kind = 0;
  uint8_t name[256] = {};
  EXPECT_EQ(Call(3, {&index, &kind, name}), 0);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "TCP/IP v2003");
  // A failed command leaves its outputs cleared.
  index = 2;
  EXPECT_EQ(Call(3, {&index, &kind, name}), 10129);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(name[0], 0);

  struct Case {
    int32_t code;
    std::string text;
  } cases[] = {
      {10136, "No session with that reference"},
      {-9978, "Wrong password"},
      {-10052, "Remote access is not available on this system"},
      {-9800, "Error -9800."},
  };
  for (Case& c : cases) EXPECT_EQ(Text(1, {&c.code}), c.text) << c.code;
}

TEST_F(QZOpenPluginTest, SessionCommandsWithoutASessionAnswer10136) {
  int32_t session = 4;
  int32_t out = 7;
  EXPECT_EQ(Call(11, {&session, &out}), 10136);
  EXPECT_EQ(Call(4, {}), 0);
}

// With the error-alert option a failing command's alert names the error
// and the command, its name cut before its parameters; its outputs are
// reset either way. After teardown only the unguarded commands answer.
TEST_F(QZOpenPluginTest, TheFailureAlertAndTheCommandsBeforeInitialisation) {
  int32_t option = 2, value = 1;
  EXPECT_EQ(Call(73, {&option, &value}), 0);
  int32_t session = 99;
  int16_t table = 1;
  int32_t count = 5;
  EXPECT_EQ(Call(15, {&session, &table, &count}), 10136);
  EXPECT_EQ(count, 0);
  Str255 text;
  GetParamText(0, text);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "No session with that reference");
  GetParamText(2, text);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "QZO_RemoteCountRecords");

  Call(-2, {});
  count = 5;
  EXPECT_EQ(Call(2, {&count}), 10128);
  int32_t code = 10136;
  EXPECT_EQ(Text(1, {&code}), "No session with that reference");
  EXPECT_EQ(Call(86, {}), 131268609);
  uint8_t owner[256] = {1, 'x'};
  Call(59, {}, reinterpret_cast<intptr_t>(owner));
  EXPECT_NE(owner[0], 1);
}

// The login dialog is the database's form: a program without one answers
// 10143 and leaves both outputs empty.
TEST_F(QZOpenPluginTest, TheLoginDialogWithoutItsFormIsRefused) {
  TaggedValue number{};
  number.tag = kTagLongint;
  uint8_t user[256] = {3, 'o', 'l', 'd'}, password[256] = {3, 'o', 'l', 'd'};
  EXPECT_EQ(Call(72, {&number, user, password}), 10143);
  EXPECT_EQ(user[0], 0);
  EXPECT_EQ(password[0], 0);
}

}  // namespace
