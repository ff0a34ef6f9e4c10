// QZPack.so as the server loads it: the real host copies the built plug-in
// into a sandboxed plug-ins' folder, loads and initialises it, and methods
// call its commands through the language.
#include <gtest/gtest.h>

#include "language/interpreter/plugin_calls.h"
#include "tests/language/interpreter/executor_fixture.h"
#include "tests/plugins/host/loader/plugin_load.h"
#include "tests/plugins/qzpack/pack_fixture.h"

namespace qzpack_plugin_test {

constexpr int16_t kPackId = 15300;

class QZPackPluginTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadPlugins(sandbox_.Path("C/WinQZX"), {BuiltPlugin("QZPack")}));
  }
  void TearDown() override {
    UnloadPlugins();
    ExecutorTest::TearDown();
  }
};

TEST_F(QZPackPluginTest, TheServerFindsThePackageAndItsCommands) {
  const PackageRecord* p = LoadedPackage(kPackId);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p->name + 1), p->name[0]), "QZPack");
  EXPECT_EQ(p->commandListId, kPackId);
  EXPECT_EQ(p->started, 1);
  P kind("PictureKind");
  P reserved("@QZPack_Reserved38");
  EXPECT_NE(FindPluginCommand(kind, false), 0);
  EXPECT_EQ(FindPluginCommand(reserved, false), 0);
}

TEST_F(QZPackPluginTest, SelectorsThatAreNoCommandLeaveTheResult) {
  auto entry = PluginExport<QuzenPackProc>(kPackId, "QuzenPack");
  ASSERT_NE(entry, nullptr);
  for (int16_t selector : {int16_t(0), int16_t(38), int16_t(44), int16_t(-5), int16_t(300)}) {
    intptr_t result = -1;
    entry(selector, nullptr, nullptr, &result);
    EXPECT_EQ(result, -1) << selector;
  }
  // A command with its parameters: the kind of a null BLOB.
  Handle blob = nullptr;
  void* params[1] = {&blob};
  intptr_t result = 99;
  entry(35, params, nullptr, &result);
  EXPECT_EQ(result, -1);
  // A command that takes parameters, sent without a block, does nothing.
  result = 99;
  entry(35, nullptr, nullptr, &result);
  EXPECT_EQ(result, 99);
}

TEST_F(QZPackPluginTest, MethodsReadPicturesWriteThemBackAndHandleFiles) {
  const packtest::Bytes bmp =
      packtest::MakeBmp(8, 6, 4, false, [](int32_t x, int32_t y) { return uint32_t(x * 4 + y); });
  packtest::WriteBytes(sandbox_.Path("C/in.bmp"), bmp);
  Run(Lines({"vRead:=ReadPictureFile(\"C:/in.bmp\";vPic)", "vWrite:=WritePictureBMP(vPic;\"C:/out.bmp\")",
             "vMissing:=ReadPictureFile(\"C:/none.bmp\";vOther)", "vRef:=FileStreamOpen(\"C:/t.txt\";0)",
             "FileStreamWrite(vRef;\"hello\")", "FileStreamClose(vRef)", "vBad:=FileStreamOpen(\"C:/t.txt\";3)"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vRead"), 0);
  EXPECT_EQ(Variable("vWrite"), 0);
  // Not found, nor in the structure file's folder: the retry's error.
  EXPECT_LT(Variable("vMissing"), 0);
  EXPECT_NE(Variable("vRef"), 0);
  EXPECT_EQ(Variable("vBad"), 0);
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/t.txt")), "hello");
  const packtest::Bytes out = packtest::ReadBytes(sandbox_.Path("C/out.bmp"));
  ASSERT_EQ(out.size(), 1078u + 8 * 4);
}

}  // namespace qzpack_plugin_test
