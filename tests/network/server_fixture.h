// The server that the network tests run, set up and taken down the same way
// for each: the scheduler with the network's neighbours, the component
// registry with one component (the loopback one unless the test names
// another) and the request loop with the test's hooks. A test class derives
// from NetworkServerTest, starts the server in its SetUp and stops it in its
// TearDown, around what it sets up of its own.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "network/component/loopback_component.h"
#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/lifetime/connection_groups.h"
#include "network/lifetime/system_processes.h"
#include "network/requests/request_dispatcher.h"
#include "network/requests/request_loop.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"

struct NetworkServerOptions {
  NetComponentEntry component = LoopbackComponentEntry;
  // The loopback tests run on the virtual clock; a real socket needs the real one.
  bool virtualClock = true;
  bool readSchedulerSettings = true;
  void (*takeServiceRequest)() = nullptr;
};

class NetworkServerTest : public SandboxTest {
 protected:
  void StartServer(const RequestLoopHooks& hooks, const NetworkServerOptions& options = {}) {
    options_ = options;
    if (options.virtualClock) UseVirtualClock(true);
    ResetSchedulerState();
    SchedulerNeighbours neighbours = {};
    FillNetworkNeighbours(&neighbours);
    if (options.takeServiceRequest) neighbours.takeServiceRequest = options.takeServiceRequest;
    InstallSchedulerNeighbours(&neighbours);
    if (options.readSchedulerSettings) ReadSchedulerSettings();
    if (options.component == LoopbackComponentEntry) LoopbackReset();
    NcCreateRegistry();
    ASSERT_EQ(NcRegister(options.component, 2, nullptr, nullptr), 0);
    InstallRequestLoopHooks(&hooks);
  }
  void StopServer() {
    DisposeProcessTable();
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    InstallRequestLoopHooks(nullptr);
    DisposeConnectionGroups();
    NcUnloadAll();
    if (options_.component == LoopbackComponentEntry) LoopbackReset();
    if (options_.virtualClock) UseVirtualClock(false);
  }
  static void Passes(int n = 4) {
    for (int i = 0; i < n; ++i) SchedulerPass(0);
  }

  // For a test that runs the whole server (ServerRun): `script`, the test's
  // client side, runs once per scheduler pass when EachPass is the
  // neighbours' service-request step. A run that never ends fails the test
  // instead of hanging it.
  static inline std::function<void()> script;
  static inline int32_t passes = 0;
  static void EachPass() {
    if (++passes > 200000) {
      ADD_FAILURE() << "the server run did not end";
      RequestProgramExit();
      return;
    }
    if (script) script();
  }
  // Starts the server for a whole run: requests go to RequestDispatch,
  // `takeServiceRequest` is the service-request step (EachPass, or a step that
  // calls it), the server opens its database with `open`, and no script runs.
  void StartServerRun(OSErr (*open)(), void (*takeServiceRequest)() = EachPass) {
    RequestLoopHooks hooks = {};
    hooks.dispatch = RequestDispatch;
    NetworkServerOptions options;
    options.readSchedulerSettings = false;
    options.takeServiceRequest = takeServiceRequest;
    ASSERT_NO_FATAL_FAILURE(StartServer(hooks, options));
    openServerDatabase = open;
    script = nullptr;
    passes = 0;
  }
  void StopServerRun() {
    script = nullptr;
    openServerDatabase = OpenServerDatabase;
    StopServer();
  }

 private:
  NetworkServerOptions options_;
};
