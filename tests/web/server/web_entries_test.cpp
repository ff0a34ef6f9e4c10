#include "web/server/web_entries.h"

#include <gtest/gtest.h>

#include "framework/core/host/entry_param_block.h"
#include "web/server/reply_sending.h"
#include "web/server/web_server.h"

namespace {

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
  EXPECT_FALSE(WebEntry(169, &block));
  EXPECT_FALSE(WebEntry(176, &block));
}

}  // namespace
