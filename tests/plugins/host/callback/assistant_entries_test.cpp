// Entry code 552: the connection assistant for a plug-in, shown again until
// the typed address resolves; the name at +10 and a handle of the address
// at +266, nothing after a cancel.
#include <gtest/gtest.h>

#include "framework/root/vmem_pool.h"
#include "network/component/net_registry.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/sandbox.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "shell/system/program_folders.h"
#include "tests/network/assistant/assistant_fake_net.h"
#include "tests/network/assistant/assistant_form_host.h"

namespace {

class AssistantEntryTest : public SandboxTest {
 protected:
  void SetUp() override {
    gMemPool = &pool_;
    SharedDataPath[0] = 0;
    resources_ = OpenProgramResources();
    assistantNet = &net_;
    NcCreateRegistry();
    ASSERT_EQ(NcRegister(&AssistantFakeEntry, 2, nullptr, nullptr), 0);
  }
  void TearDown() override {
    NcUnloadAll();
    assistantNet = nullptr;
    if (resources_ >= 0) CloseResourceFile(resources_);
    SharedDataPath[0] = 0;
    gMemPool = nullptr;
  }
  void TypeServer(const std::string& address) {
    host_.script.push_back({[this] {
                              host_.Event(27);
                              host_.Select("fTab", 3);
                            },
                            "fTab", 0, 0});
    host_.script.push_back({[this, address] {
                              host_.Event(27);
                              host_.Object("vAddress").text = address;
                              host_.Object("vBaseName").text = "Office";
                            },
                            "bOK", 0, 0});
  }

  VMemPool pool_;
  int16_t resources_ = -1;
  AssistantFakeNet net_;
  AssistantFormHost host_;
};

TEST_F(AssistantEntryTest, TheChoiceThatResolvesComesBackAsANameAndAnAddressHandle) {
  net_.resolving = {"db.example"};
  TypeServer("nowhere.example");
  TypeServer("db.example");
  EntryParamBlock b;
  ClearEntryBlock(&b);
  HostEntryDispatch(552, &b);
  EXPECT_EQ(b.error, 0);
  EXPECT_EQ(host_.opened, 2) << "shown again after the address that does not resolve";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b.text + 1), b.text[0]), "Office");
  ASSERT_NE(b.handle, nullptr);
  Handle address = static_cast<Handle>(b.handle);
  EXPECT_EQ(HandleByteSize(address), 256);
  EXPECT_EQ(std::string(*address + 1, size_t(uint8_t((*address)[0]))), "db.example");
  FreeHandle(address);

  ClearEntryBlock(&b);
  b.text[0] = 3;
  HostEntryDispatch(552, &b);  // no input: cancelled
  EXPECT_EQ(b.text[0], 0);
  EXPECT_EQ(b.handle, nullptr);
}

}  // namespace
