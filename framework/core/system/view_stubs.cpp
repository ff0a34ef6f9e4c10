#include "framework/core/system/view_stubs.h"

VKeyShortcut::VKeyShortcut(int32_t command, uint8_t character, bool flag7, bool flag6, bool flag5,
                           bool flag4)
    : command_(command),
      character_(character),
      flags_(uint8_t(flag7 << 7 | flag6 << 6 | flag5 << 5 | flag4 << 4)) {}

VLook* GetCurrentLook() { return nullptr; }

VFileSystemItem* ChooseFileDialog(VFileDialogDesc*) { return nullptr; }

VFolder* ChooseFolderDialog(const VString*) { return nullptr; }

intptr_t FileDialogHook(void*, uint32_t, uintptr_t, intptr_t) { return 0; }
