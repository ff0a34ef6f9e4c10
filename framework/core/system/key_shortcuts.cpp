#include "framework/core/system/key_shortcuts.h"

#include "framework/core/io/vres_file_base.h"
#include "framework/core/views/view_layer.h"
#include "framework/core/values/varray_list.h"
#include "platform/base/endian.h"

namespace {

constexpr ResType kShortcutList = FourCC("XKEY");
constexpr int32_t kEntryBytes = 6;

}  // namespace

int16_t LoadKeyShortcuts(VKeyShortcutList* list, VResFileBase* file, int16_t id) {
  if (!list || !file) return 0;
  Handle resource = file->GetResource(kShortcutList, id, nullptr);
  if (!resource) return 0;
  const int32_t size = file->GetResourceSize(resource);
  const auto* data = reinterpret_cast<const uint8_t*>(*resource);
  const int32_t count = size >= 2 ? int16_t(LoadLE16(data)) : -1;
  if (count >= 0 && count <= (size - 2) / kEntryBytes) {
    list->RemoveAll(false);
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* entry = data + 2 + i * kEntryBytes;
      const uint8_t flags = entry[5];
      auto* shortcut = new VKeyShortcut(int32_t(LoadLE32(entry)), entry[4], flags & 0x80,
                                        flags & 0x40, flags & 0x20, flags & 0x10);
      SetShortcutModifiers(shortcut, flags & 0x08, flags & 0x04, flags & 0x02);
      if (list->Append(shortcut) == 0) delete shortcut;
    }
  }
  file->ReleaseResourceHandle(resource);
  return 0;
}

void SetShortcutModifiers(VKeyShortcut* shortcut, bool command, bool option, bool shift) {
  if (shortcut) shortcut->SetSignificant(command, option, shift);
}

bool GetShortcutFlag4(const VKeyShortcut* shortcut) { return shortcut && shortcut->IsToggle(); }
