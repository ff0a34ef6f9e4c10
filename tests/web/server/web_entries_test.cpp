/*
 * Checks the numbered web entries, which take their arguments from an EntryParamBlock and put
 * their answers back into it. Codes 170 and 171 install function pointers in global tables, 174
 * answers the server's process, 176 the ids of the current request and 177 the session time-out.
 * The tests change global state and put it back themselves. Code 176 depends on the calling
 * process, so its test runs the scheduler and asks from inside a process.
 */
#include "web/server/web_entries.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/core/host/entry_param_block.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "web/http/http_date.h"
#include "web/server/reply_sending.h"
#include "web/server/web_connection.h"
#include "web/server/web_server.h"
#include "web/server/web_settings.h"

namespace {

// These fakes are never called; their addresses alone show which block field ends up in which
// hook.
void FakeAccept(int32_t*, int32_t*) {}
void FakeClose(int32_t, int32_t*) {}
void FakeRead(int32_t, void*, int32_t*, int32_t*) {}
void FakeWrite(int32_t, const void*, int32_t, int32_t*) {}
void FakeTick() {}
void FakeRefused(int32_t, int16_t) {}
void FakeFilter(const uint8_t*, int32_t, uint8_t**, int32_t*) {}
void FakeRelease(uint8_t*, int32_t) {}

TEST(WebEntries, TransportFiltersAndStateFromTheBlock) {
  EntryParamBlock block = {};
  block.long1 = reinterpret_cast<intptr_t>(&FakeAccept);
  block.long2 = reinterpret_cast<intptr_t>(&FakeClose);
  block.long3 = reinterpret_cast<intptr_t>(&FakeRead);
  block.long4 = reinterpret_cast<intptr_t>(&FakeWrite);
  block.objectValue = reinterpret_cast<intptr_t>(&FakeTick);
  block.handle = reinterpret_cast<void*>(&FakeRefused);
  EXPECT_TRUE(WebEntry(170, &block));
  EXPECT_EQ(externalWebTransport.Accept, &FakeAccept);
  EXPECT_EQ(externalWebTransport.Close, &FakeClose);
  EXPECT_EQ(externalWebTransport.Read, &FakeRead);
  EXPECT_EQ(externalWebTransport.Write, &FakeWrite);
  EXPECT_EQ(externalWebTransport.Tick, &FakeTick);
  EXPECT_EQ(externalWebTransport.SessionRefused, &FakeRefused);
  externalWebTransport = {};

  block = {};
  block.long1 = reinterpret_cast<intptr_t>(&FakeFilter);
  block.long2 = reinterpret_cast<intptr_t>(&FakeFilter);
  block.long3 = reinterpret_cast<intptr_t>(&FakeRelease);
  // Here long4 is a flag, while code 170 takes a function address in the same field.
  block.long4 = 1;
  EXPECT_TRUE(WebEntry(171, &block));
  EXPECT_EQ(webFilterHooks.RequestFilter, &FakeFilter);
  EXPECT_EQ(webFilterHooks.ReplyFilter, &FakeFilter);
  EXPECT_EQ(webFilterHooks.FilterRelease, &FakeRelease);
  EXPECT_EQ(webFilterHooks.FilterSeesInternalText, 1);
  webFilterHooks = {};

  block = {};
  webServer.ServerProcess = 7;
  EXPECT_TRUE(WebEntry(174, &block));
  EXPECT_EQ(block.long2, 7);
  webServer = {};
  // 169 and 178 lie just outside the codes used here and must be turned down.
  EXPECT_FALSE(WebEntry(169, &block));
  EXPECT_FALSE(WebEntry(178, &block));
}

// The cases build on each other: each one answers the time-out that the case before it left. A
// second is 60 ticks, so 120 becomes 7200. 40000000 seconds would be 2400000000 ticks, more than
// an int32_t holds, and therefore means no time-out, as 0 and -5 do; -1 only reads.
TEST(WebEntries, TheContextTimeoutIsHeldInTicksAndGivenInSeconds) {
  ASSERT_EQ(xtimeoutw, 18000);
  struct Case {
    const char* name;
    intptr_t given;
    intptr_t answered;  // the time-out before the call, in seconds
    int32_t ticksAfter;
  } cases[] = {
      {"read only", -1, 300, 18000},
      {"two minutes", 120, 300, 7200},
      {"none", 0, 120, kNoSessionTimeout},
      {"none answers 0", -1, 0, kNoSessionTimeout},
      {"below 0 is none too", -5, 0, kNoSessionTimeout},
      {"more than the ticks hold", 40000000, 0, kNoSessionTimeout},
      {"an hour", 3600, 0, 216000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryParamBlock block = {};
    block.long1 = c.given;
    EXPECT_TRUE(WebEntry(177, &block));
    EXPECT_EQ(block.long2, c.answered);
    EXPECT_EQ(xtimeoutw, c.ticksAfter);
  }
  xtimeoutw = 18000;
}

// What a process read of its web request through code 176.
struct WebIdsSeen {
  intptr_t first, second;
  std::string marker;
  bool ran;
};
// Filled by the process and read by the test: index 0 is the pass with webFlag 0, index 1 the pass
// with webFlag 1.
WebIdsSeen webIdsSeen[2];

void WebIdsAsker() {
  CurrentProcessContext->creatorWaits = 0;
  for (int pass = 0; pass < 2; ++pass) {
    CurrentProcessContext->webFlag = uint8_t(pass);
    if (pass == 1) {
      WebConnectionFields* f = CurrentWebFields();
      // Above 32767, so a session number squeezed through a signed 16-bit value would come back
      // negative.
      f->request.SessionNumber = 40123;
      f->request.PageNumber = 7;
    }
    EntryParamBlock block = {};
    // A stale length of 3 shows that the entry empties the text itself when there is no web
    // request.
    block.text[0] = 3;  // left from before
    WebEntry(176, &block);
    webIdsSeen[pass] = {block.long1, block.long2, std::string(reinterpret_cast<char*>(block.text) + 1, block.text[0]),
                        true};
  }
  CurrentProcessContext->webFlag = 0;
  EndProcess(int16_t(-currentProcess));
}

TEST(WebEntries, TheRequestIdsAreTheSessionAndPageNumbersOfAWebProcess) {
  ResetSchedulerState();
  InstallSchedulerNeighbours(nullptr);
  ReadSchedulerSettings();
  webIdsSeen[0] = webIdsSeen[1] = {};
  ASSERT_NE(NewProcess(WebIdsAsker, 1, 0, reinterpret_cast<ConstStringPtr>("\x03web"), 0, kProcessTypeUnset), 0);
  // NewProcess only creates the process; it runs during these passes. The limit of four makes a
  // process that never gets its turn fail the assertion below instead of looping forever.
  for (int i = 0; i < 4 && !webIdsSeen[1].ran; ++i) SchedulerPass(0);
  ASSERT_TRUE(webIdsSeen[1].ran);
  EXPECT_EQ(webIdsSeen[0].first, 0) << "outside a web process";
  EXPECT_EQ(webIdsSeen[0].second, 0);
  EXPECT_EQ(webIdsSeen[0].marker, "");
  EXPECT_EQ(webIdsSeen[1].first, 40123);
  EXPECT_EQ(webIdsSeen[1].second, 7);
  EXPECT_EQ(webIdsSeen[1].marker, "40123.7");
  ReleaseAllWebFields();
  DisposeProcessTable();
  ResetSchedulerState();
}

}  // namespace
