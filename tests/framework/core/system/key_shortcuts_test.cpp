#include "framework/core/system/key_shortcuts.h"

#include <gtest/gtest.h>

#include "framework/core/io/vhandle_res_file.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/values/varray_list.h"
#include "platform/base/endian.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

TEST(KeyShortcuts, LoadedFromTheResourceReplacingTheList) {
  FrameworkMemory memory;
  Handle image = gMemoryMgr->NewHandle(0, 0);
  {
    VHandleResFile file(image, true);
    uint8_t data[2 + 12];
    StoreLE16(data, 2);
    StoreLE32(data + 2, 1001);
    data[6] = 'S';
    data[7] = 0x92;  // command, toggle, shift significant
    StoreLE32(data + 8, 1002);
    data[12] = 'Q';
    data[13] = 0x44;  // option, option significant
    ASSERT_EQ(file.AddResource(FourCC("XKEY"), 5, nullptr, data, sizeof data), 5);
    StoreLE16(data, 3);  // one entry more than the data holds
    ASSERT_EQ(file.AddResource(FourCC("XKEY"), 6, nullptr, data, sizeof data), 6);

    VKeyShortcutList list;
    list.Append(new VKeyShortcut(1, 'x', false, false, false, false));
    EXPECT_EQ(LoadKeyShortcuts(&list, &file, 5), 0);
    ASSERT_EQ(list.GetCount(), 2);
    const VKeyShortcut* save = list.GetAt(1);
    EXPECT_EQ(save->GetCommand(), 1001);
    EXPECT_EQ(save->GetKeyCode(), 'S');
    EXPECT_EQ(save->GetModifiers(), kKeyCommandDown | kKeyShiftSignificant);
    EXPECT_TRUE(GetShortcutFlag4(save));
    const VKeyShortcut* quit = list.GetAt(2);
    EXPECT_EQ(quit->GetModifiers(), kKeyOptionDown | kKeyOptionSignificant);
    EXPECT_FALSE(GetShortcutFlag4(quit));

    EXPECT_EQ(LoadKeyShortcuts(&list, &file, 6), 0);  // refused: the list stays
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(LoadKeyShortcuts(&list, &file, 7), 0);  // missing
    EXPECT_EQ(list.GetCount(), 2);

    list.RemoveAll(false);  // a list releases nothing when destroyed

    VKeyShortcut shortcut(3, 'Z', true, true, true, true);
    SetShortcutModifiers(&shortcut, true, false, true);
    EXPECT_EQ(shortcut.GetModifiers(), kKeyCommandDown | kKeyOptionDown | kKeyShiftDown |
                                           kKeyCommandSignificant | kKeyShiftSignificant);
    EXPECT_TRUE(shortcut.IsToggle());
  }
  gMemoryMgr->DisposeHandle(image);
}

}  // namespace
