// Keyboard shortcut lists read from 'XKEY' resources: a 16-bit count, then
// 6-byte entries (32-bit command, key code, flag byte), in machine order once
// the resource source has converted them. Flag bits: 7 command, 6 option,
// 5 shift, 4 toggle, 3 command significant, 2 option significant, 1 shift
// significant. The list owns its shortcuts.
#pragma once

#include <cstdint>

class VShortcut;
using VKeyShortcut = VShortcut;
class VResFileBase;
template <typename T>
class VArrayListPtrOf;

using VKeyShortcutList = VArrayListPtrOf<VKeyShortcut*>;

// Replaces the list's shortcuts by the resource's; a missing resource, or
// one whose count runs past its data, leaves the list as it was. Answers 0.
int16_t LoadKeyShortcuts(VKeyShortcutList* list, VResFileBase* file, int16_t id);
// Which modifiers the shortcut's matches compare (vkey_event.h).
void SetShortcutModifiers(VKeyShortcut* shortcut, bool command, bool option, bool shift);
// The toggle flag (bit 4 of the entry's flags).
bool GetShortcutFlag4(const VKeyShortcut* shortcut);
