/*
 * Keeps the form windows a process has opened over one another in a resizable memory block, and
 * moves the process's current window, depth and open-form count along with it. Pushing appends an
 * entry, and PushProcessWindowOnTop also stores the covered window's state in the entry below.
 * Closing pops entries and hands that state back. The block, the depth and the current window have
 * to change together, since the other methods rely on their agreement.
 */
#include "shell/processes/window_stack.h"

#include <algorithm>
#include <cstring>

#include "foundation/foundation.h"
#include "platform/mem/handles.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_windows.h"

namespace {

// A working copy only. The bytes in the block are read and written by offset, so the padding of
// this struct does not affect the stored layout.
struct StackEntry {
  WindowPtr window;
  int16_t openFormCount;
  uint8_t flag;
};

StackEntry EntryAt(Handle stack, int32_t level) {  // 1-based
  StackEntry e{};
  // Level 1 is at byte 0 and level 3 at byte 32. The level is not checked here; callers first
  // compare it with the size of the block.
  const char* at = *stack + kWindowStackEntryBytes * (level - 1);
  std::memcpy(&e.window, at, sizeof(WindowPtr));
  std::memcpy(&e.openFormCount, at + 8, 2);
  e.flag = uint8_t(at[10]);
  return e;
}

}  // namespace

bool PushProcessWindow(WindowPtr window, int16_t savedOpenFormCount, uint8_t flag) {
  ProcessContext* c = CurrentProcessContext;
  if (!c) return false;
  const int32_t bytes = kWindowStackEntryBytes * (c->forms.windowCount + 1);
  if (!c->forms.windowStack) {
    c->forms.windowStack = AllocZeroedHandle(bytes);
    if (!c->forms.windowStack) return false;
  } else {
    ResizeHandle(c->forms.windowStack, bytes);
    // The size is read back to learn whether the block grew. On failure the depth and current
    // window are still the old ones.
    if (HandleByteSize(c->forms.windowStack) < bytes) return false;
  }
  // With two windows stacked the block grows to 48 bytes and the new entry starts at 32. Clearing
  // it first gives the five bytes after the flag a defined value.
  char* at = *c->forms.windowStack + kWindowStackEntryBytes * c->forms.windowCount;
  std::memset(at, 0, kWindowStackEntryBytes);
  std::memcpy(at, &window, sizeof(WindowPtr));
  std::memcpy(at + 8, &savedOpenFormCount, 2);
  at[10] = char(flag);
  ++c->forms.windowCount;
  c->forms.currentForm = window;
  return true;
}

bool PushProcessWindowOnTop(WindowPtr window) {
  ProcessContext* c = CurrentProcessContext;
  if (!c) return false;
  // Depth, count and current window are read before the push, which replaces the current window
  // and raises the depth.
  const int32_t below = c->forms.windowCount;
  const int16_t openForms = c->forms.openFormCount;
  auto* previous = static_cast<WindowPtr>(c->forms.currentForm);
  const uint8_t previousFlag = previous && IsWindowActivatable(previous) ? 1 : 0;
  // The new entry's own count and flag stay 0 until another window is pushed over it in this way.
  if (!PushProcessWindow(window, 0, 0)) return false;
  if (below > 0) {
    // The address is taken from the handle only now, because growing the block may have moved it.
    // The entry at `below - 1` is the one just covered.
    char* at = *c->forms.windowStack + kWindowStackEntryBytes * (below - 1);
    std::memcpy(at + 8, &openForms, 2);
    at[10] = char(previousFlag);
    if (previous) SetWindowEntryFlag(previous, 0);
  }
  c->forms.openFormCount = 0;
  return true;
}

int32_t ProcessWindowStackIndex(WindowPtr window) { return WindowStackLevelIn(CurrentProcessContext, window); }

int32_t WindowStackLevelIn(const ProcessContext* c, WindowPtr window) {
  if (!c || !window || !c->forms.windowStack) return 0;
  const int32_t held = HandleByteSize(c->forms.windowStack) / kWindowStackEntryBytes;
  // Bounded by the depth and by what the block really holds, so a depth that is too large never
  // leads to a read past its end.
  for (int32_t level = std::min(c->forms.windowCount, held); level >= 1; --level)
    if (EntryAt(c->forms.windowStack, level).window == window) return level;
  return 0;
}

WindowPtr ProcessWindowAtLevel(int32_t level) {
  const ProcessContext* c = CurrentProcessContext;
  if (!c || !c->forms.windowStack || level < 1 || level > c->forms.windowCount) return nullptr;
  if (level > HandleByteSize(c->forms.windowStack) / kWindowStackEntryBytes) return nullptr;
  return EntryAt(c->forms.windowStack, level).window;
}

void CloseProcessWindows(int32_t level) {
  ProcessContext* c = CurrentProcessContext;
  if (!c || !c->forms.currentForm || c->forms.openFormCount > 0) return;
  // The last stop's debugger window goes once the process closes windows.
  if (DialogServices().FlushPendingWindow) DialogServices().FlushPendingWindow();
  if (c->forms.windowCount < level || level < 1) return;
  // With four windows and level 2 this is 3: levels 4, 3 and 2 close, and level 1 becomes current.
  const int32_t times = c->forms.windowCount - level + 1;
  for (int32_t k = 0; k < times; ++k) {
    auto* old = static_cast<WindowPtr>(c->forms.currentForm);
    WindowPtr next = nullptr;
    // The depth is lowered first, so below it is the level of the window to return to. Closing the
    // last window frees the block instead.
    if (--c->forms.windowCount == 0) {
      c->forms.openFormCount = 0;
      MemDisposeHandleVar(&c->forms.windowStack);
    } else {
      const StackEntry top = EntryAt(c->forms.windowStack, c->forms.windowCount);
      c->forms.openFormCount = top.openFormCount;
      next = top.window;
      // The window below gets back its count and the flag it lost when it was covered, before the
      // old window goes.
      SetWindowEntryFlag(next, top.flag);
    }
    // The table entry goes while the window record still exists.
    UnregisterWindow(old);
    DisposeWindowRecord(old);
    c->forms.currentForm = next;
  }
}

void DisposeWindowStackOf(ProcessContext* c, void (*closeShown)(WindowPtr window)) {
  if (!c) return;
  while (c->forms.windowStack && c->forms.windowCount > 0) {
    const int32_t held = HandleByteSize(c->forms.windowStack) / kWindowStackEntryBytes;
    // If the depth exceeds what the block holds, the walk starts at the last entry really there; a
    // block too small for one entry ends it.
    const int32_t level = std::min(c->forms.windowCount, held);
    if (level < 1) break;
    WindowPtr window = EntryAt(c->forms.windowStack, level).window;
    // Its forms close as the top of the stack, as their owners close them.
    c->forms.windowCount = level;
    c->forms.currentForm = window;
    if (closeShown && window) closeShown(window);
    // A close method may have closed windows itself: the stack is read again.
    if (!c->forms.windowStack || c->forms.windowCount != level) continue;
    // The pop comes before the test for a second entry below; otherwise the window would find
    // itself there and never be disposed of.
    c->forms.windowCount = level - 1;
    c->forms.currentForm = level > 1 ? EntryAt(c->forms.windowStack, level - 1).window : nullptr;
    // A window stacked twice goes once, with its lowest entry.
    if (window && WindowStackLevelIn(c, window) == 0) {
      UnregisterWindow(window);
      DisposeWindowRecord(window);
    }
  }
  // Also reached when there was no block or the walk ended early, so the context is empty in every
  // case.
  c->forms.windowCount = 0;
  c->forms.currentForm = nullptr;
  c->forms.openFormCount = 0;
  MemDisposeHandleVar(&c->forms.windowStack);
}
