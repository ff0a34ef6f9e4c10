// What InstallPluginHost joins to the call-back: the record guard reads the
// running process's call-back bar and the scheduler's hold count.
#include <gtest/gtest.h>

#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/loader/plugin_host_install.h"
#include "shell/processes/process_context.h"
#include "shell/processes/scheduler.h"

namespace {

class PluginHostInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = CurrentProcessContext;
    context_ = AllocProcessContext();
    ASSERT_NE(context_, nullptr);
    CurrentProcessContext = context_;
    InstallPluginHost();
  }
  void TearDown() override {
    RemovePluginHost();
    schedulerHoldCount = 0;
    CurrentProcessContext = saved_;
    if (context_) FreeProcessContext(context_);
  }
  EntryParamBlock* Send(int16_t code) {
    HostEntryDispatch(code, &block_);
    return &block_;
  }

  ProcessContext* saved_ = nullptr;
  ProcessContext* context_ = nullptr;
  EntryParamBlock block_ = {};
};

// With the bar up the barred codes do nothing and say so with no error; 535
// tells the bar apart from the ordinary state.
TEST_F(PluginHostInstallTest, TheProcessesCallBackBarStopsTheBarredCodes) {
  context_->callbackBar = 1;
  block_.handle = &block_;
  EXPECT_EQ(Send(EX_PROCESS_AREA_B)->error, 0);
  EXPECT_EQ(block_.handle, nullptr);
  EXPECT_EQ(Send(EX_SERVER_STATE)->long1, 0);

  context_->callbackBar = 0;
  EXPECT_NE(Send(EX_PROCESS_AREA_B)->handle, nullptr);
  EXPECT_EQ(Send(EX_SERVER_STATE)->long1, 2);
}

// While the hold count is up in process 1 a guarded record code does
// nothing (here it would refuse the table, as no database is open), and the
// count comes back as it was.
TEST_F(PluginHostInstallTest, TheSchedulersHoldCountStopsTheGuardedCodes) {
  block_.first = 1;
  EXPECT_EQ(Send(EX_SELECTION_SIZE)->error, kHostBadTable);
  schedulerHoldCount = 2;
  EXPECT_EQ(Send(EX_SELECTION_SIZE)->error, 0);
  EXPECT_EQ(schedulerHoldCount, 2);
  RemovePluginHost();
  EXPECT_EQ(Send(EX_SELECTION_SIZE)->error, kHostBadTable);  // no guard without the host
  InstallPluginHost();
}

}  // namespace
