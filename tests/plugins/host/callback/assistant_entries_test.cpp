// Entry code 552: the connection assistant for a plug-in, shown again until
// the typed address resolves; the name at +10 zero-terminated, and at +266
// the address of the host's variable holding the address of the chosen
// address (-1 after a cancel).
#include <gtest/gtest.h>

#include <cstring>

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

// Each test gets its own memory pool, program resources and component registry, with
// `assistantNet` pointing the fake component at `net_`.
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
  // The globals point into the fixture's members, so they are cleared before those die. Components
  // are unloaded first, while `assistantNet` and the pool are still set.
  void TearDown() override {
    NcUnloadAll();
    assistantNet = nullptr;
    if (resources_ >= 0) CloseResourceFile(resources_);
    SharedDataPath[0] = 0;
    gMemPool = nullptr;
  }
  // Queues the input for one showing of the form: one step switches to tab 3, the next fills in
  // both fields and presses OK. The steps run later, inside the dispatch, so `address` is captured
  // by value.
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

TEST_F(AssistantEntryTest, TheChoiceThatResolvesComesBackAsANameAndTheAddressOfItsAddress) {
  net_.resolving = {"db.example"};
  TypeServer("nowhere.example");
  TypeServer("db.example");
  EntryParamBlock b;
  ClearEntryBlock(&b);
  // Filled with 'x' so that the comparison with "Office" passes only if the call writes the ending
  // zero itself.
  std::memset(b.text, 'x', sizeof b.text);
  HostEntryDispatch(EX_CONNECTION_ASSISTANT, &b);
  EXPECT_EQ(b.error, 0);
  EXPECT_EQ(host_.opened, 2) << "shown again after the address that does not resolve";
  EXPECT_STREQ(reinterpret_cast<const char*>(b.text), "Office");
  ASSERT_NE(b.handle, nullptr);
  // Read as an integer first, so that -1 is ruled out before the value is used as a pointer.
  const intptr_t chosen = *static_cast<const intptr_t*>(b.handle);
  ASSERT_NE(chosen, -1);
  const auto* address = reinterpret_cast<const char*>(chosen);
  EXPECT_STREQ(address, "db.example");
  EXPECT_EQ(BlockByteSize(reinterpret_cast<Ptr>(chosen)), 256);

  // No input: cancelled. The earlier choice is the host's and goes now.
  const int64_t withChoice = MemoryInUse();
  ClearEntryBlock(&b);
  // Non-zero again, so the empty name below must come from the cancelled call.
  std::memset(b.text, 'x', sizeof b.text);
  HostEntryDispatch(EX_CONNECTION_ASSISTANT, &b);
  EXPECT_EQ(b.text[0], 0);
  ASSERT_NE(b.handle, nullptr);
  EXPECT_EQ(*static_cast<const intptr_t*>(b.handle), -1);
  // At least the 256-byte address block of the first call must have been released; other memory
  // may go with it, hence no exact figure.
  EXPECT_GE(withChoice - MemoryInUse(), 256);
}

}  // namespace
