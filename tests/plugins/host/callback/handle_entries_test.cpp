// Entry code 434 given an address that is no handle of the host: every
// operation on it is refused with the layer's error and answers nothing
// that a package could take for a handle's data or state.
#include <gtest/gtest.h>

#include "framework/core/host/entry_param_block.h"
#include "platform/mem/handles.h"
#include "plugins/host/callback/entry_dispatch.h"

namespace {

TEST(HandleEntriesTest, AnAddressThatIsNoHandleIsRefusedByEveryOperation) {
  const int32_t handles = LiveHandleCount();
  // Readable memory that looks like a master pointer to data.
  alignas(8) uint8_t data[64] = {1, 2, 3};
  alignas(8) void* notAHandle[8] = {data, data, data, data, data, data, data, data};
  struct Case {
    intptr_t operation;
    intptr_t at276;
  };
  const Case cases[] = {{2, 0}, {3, 16}, {4, 77}, {5, 0}, {6, 0}, {7, 77}, {8, 0x80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    EntryParamBlock b;
    ClearEntryBlock(&b);
    b.long1 = c.operation;
    b.handle = notAHandle;
    b.long2 = c.at276;
    b.long3 = 1234;
    HostEntryDispatch(-EX_HANDLE_MANAGE, &b);
    EXPECT_EQ(b.error, -109);
    EXPECT_EQ(b.handle, static_cast<void*>(notAHandle));
    EXPECT_EQ(b.long2, c.at276);
    EXPECT_EQ(b.long3, c.operation == 5 ? 0 : 1234);  // no data address to lock
  }
  EXPECT_EQ(notAHandle[0], static_cast<void*>(data));
  EXPECT_EQ(LiveHandleCount(), handles);
}

}  // namespace
