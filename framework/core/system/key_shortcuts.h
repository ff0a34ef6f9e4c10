// Keyboard shortcut lists read from 'XKEY' resources: a 16-bit count, then
// 6-byte entries (32-bit command, key character, flag byte), in machine order
// once the resource source has converted them. The list owns its shortcuts.
#pragma once

#include <cstdint>

class VKeyShortcut;
class VResFileBase;
template <typename T>
class VArrayListPtrOf;

using VKeyShortcutList = VArrayListPtrOf<VKeyShortcut*>;

// Replaces the list's shortcuts by the resource's; a missing resource, or
// one whose count runs past its data, leaves the list as it was. Answers 0.
int16_t LoadKeyShortcuts(VKeyShortcutList* list, VResFileBase* file, int16_t id);
// Modifier bits 0-2 of the shortcut's flag byte; the other bits stay.
void SetShortcutModifiers(VKeyShortcut* shortcut, bool a, bool b, bool c);
bool GetShortcutFlag4(const VKeyShortcut* shortcut);
