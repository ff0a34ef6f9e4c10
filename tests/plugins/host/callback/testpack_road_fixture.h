// A plug-in of the tree (TestPack.so by default) loaded by the host over the
// record commands' test database: the package copied into the plug-ins'
// folder, loaded and initialised, its exports found by name, and methods run
// as a method of the database would run. The fixtures of the roads a
// plug-in takes through the call-back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "language/interpreter/executor.h"
#include "language/parser/formula_parse.h"
#include "language/values/value_ops.h"
#include "platform/mem/handles.h"
#include "platform/mod/modules.h"
#include "platform/rsrc/resources.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/loader/package_calls.h"
#include "plugins/host/loader/package_loader.h"
#include "plugins/host/loader/plugin_host_install.h"
#include "shell/start/application_main.h"
#include "tests/commands/records/record_commands_fixture.h"
#include "tests/language/tokens/program_symbols.h"
#include "tests/plugins/host/loader/testpack_load.h"

// Any plug-in of the tree loaded over the database: Plugins() names them
// (as plugin_load.h does), PackageId() the one whose exports PackExport finds.
class PluginOverDatabaseTest : public RecordCommandsTest {
 protected:
  static void SetUpTestSuite() { programSymbols_.Open(); }
  static void TearDownTestSuite() { programSymbols_.Close(); }
  static inline ProgramSymbols programSymbols_;

  virtual std::vector<std::string> Plugins() const = 0;
  virtual int16_t PackageId() const = 0;

  void SetUp() override {
    RecordCommandsTest::SetUp();
    if (HasFatalFailure()) return;
    PrepareDatabase();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(LoadPlugins(sandbox_.Path("C/WinQZX"), Plugins()));
    const PackageRecord* p = LoadedPackage(PackageId());
    ASSERT_NE(p, nullptr);
    pack_ = p->module;
  }
  void TearDown() override {
    UnloadPlugins();
    RecordCommandsTest::TearDown();
  }
  // The records a fixture wants in the database before the package loads.
  virtual void PrepareDatabase() {}

  template <typename T>
  T PackExport(const char* name) const {
    return reinterpret_cast<T>(win::GetProcAddress(pack_, name));
  }

  // Runs a method text, as a method of the database would run.
  static void RunMethod(const std::string& text) {
    Handle blocks = nullptr;
    std::vector<LineProblem> problems;
    ASSERT_EQ(ParseMethodText(nullptr, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()),
                              &blocks, &problems),
              0);
    ASSERT_TRUE(problems.empty()) << text;
    Handle result = AllocZeroedHandle(kTaggedValueSize);
    MakeUndefinedValue(reinterpret_cast<TaggedValue*>(*result));
    ExecuteMethod(blocks, int16_t(StatementCount(blocks)), nullptr, nullptr, nullptr, 0, 0, 0, nullptr, 0,
                  result, 0);
    ClearValue(reinterpret_cast<TaggedValue*>(*result));
    FreeHandle(result);
    DisposeStatementBlocks(blocks);
  }
  static double NumberOf(const char* name) {
    TaggedValue v;
    GetProcessVariable(dispatch_test::PStr(name), &v);
    return ValueAsNumber(&v);
  }
  static std::string TextOf(const char* name) {
    TaggedValue v;
    GetProcessVariable(dispatch_test::PStr(name), &v);
    Str255 text;
    GetValueString(&v, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }


 private:
  win::HMODULE pack_{};
};

class TestPackRoadTest : public PluginOverDatabaseTest {
 protected:
  using PackSendProc = int16_t (*)(int16_t code, EntryParamBlock* block);

  std::vector<std::string> Plugins() const override { return {QZ_TESTPACK_DIR "/TestPack"}; }
  int16_t PackageId() const override { return 15100; }
  void SetUp() override {
    PluginOverDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    send_ = PackExport<PackSendProc>("TestPackSend");
    ASSERT_NE(send_, nullptr);
  }

  PackSendProc send_ = nullptr;
};
