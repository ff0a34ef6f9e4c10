#include "framework/core/system/view_stubs.h"

VLook* GetCurrentLook() { return nullptr; }

VFileSystemItem* ChooseFileDialog(VFileDialogDesc*) { return nullptr; }

VFolder* ChooseFolderDialog(const VString*) { return nullptr; }

intptr_t FileDialogHook(void*, uint32_t, uintptr_t, intptr_t) { return 0; }
