#include "framework/core/system/view_stubs.h"

VLook* GetCurrentLook() { return nullptr; }

VFileSystemItem* ChooseFileDialog(VFileDialogDesc*) { return nullptr; }

VFolder* ChooseFolderDialog(const VString*) { return nullptr; }
