// Entry codes on process redraws and windows, window kinds, the edit menu,
// web addresses, host settings and strings, folders and the network.
//
// Every number a package hands in is checked before it is used: process
// numbers against the process table, indexes against the record they
// index, window kinds against the next-window table; what lies outside
// changes nothing. A text the package passes by handle is read only up to
// the handle's size.
#include <strings.h>

#include <cstring>

#include "engine/engine.h"
#include "forms/forms.h"
#include "foundation/foundation.h"
#include "framework/framework.h"
#include "language/language.h"
#include "network/network.h"
#include "platform/fs/shell_execute.h"
#include "platform/mem/handles.h"
#include "platform/mod/modules.h"
#include "platform/qd/port.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"
#include "plugins/host/callback/entry_families.h"
#include "shell/shell.h"

namespace {

constexpr int16_t kEveryProcess = -1;
constexpr int16_t kRedrawSetBits = 32;
constexpr int16_t kDecimalSeparatorString = kSyntaxStringCount + 1;
constexpr int32_t kFolderPathMax = 247;
constexpr int16_t kTimeoutTable = 1;
constexpr int16_t kTimeoutSelector = 13;
// 55595, the engine's "format not served", in the 16-bit error word.
constexpr int16_t kFormatNotServed = int16_t(55595 - 65536);

int16_t Low16(intptr_t value) { return int16_t(value & 0xFFFF); }

// Code 121: left, top, right, bottom in the low 16 bits of +272..+284.
void ProgressRectSet(EntryParamBlock* block) {
  SetProgressWindowRect(Rect{Low16(block->long2), Low16(block->long1), Low16(block->long4), Low16(block->long3)});
}

// Code 135: -1 marks every process the redraw set can hold; a live process
// of the table gets its pending call, run as form event 10 at its idle.
void ProcessRedrawRequest(EntryParamBlock* block) {
  const intptr_t which = block->long1;
  if (which == kEveryProcess) {
    for (int16_t process = 0; process < kRedrawSetBits; ++process) MarkProcessForRedraw(process);
    return;
  }
  if (which >= 1 && which <= ProcessSlotCount()) RaisePendingCall(int16_t(which));
}

// Code 264: the handle's bytes, zero-terminated in a copy of one more byte,
// go to the desktop's opener as one argument (logged when there is no
// display); mail addresses by the shell's "open" verb, others by the web
// browser.
void OpenUrl(EntryParamBlock* block) {
  auto text = static_cast<Handle>(block->handle);
  if (!text) return;
  const int32_t size = HandleByteSize(text);
  Handle copy = AllocHandle(size + 1);
  if (!copy) {
    block->error = LastMemoryError() ? LastMemoryError() : OSErr(-108);
    return;
  }
  if (size > 0) std::memcpy(*copy, *text, size_t(size));
  (*copy)[size] = 0;
  const char* address = *copy;
  if (strncasecmp(address, "mailto:", 7) == 0) win::ShellOpenAddress("open", address, win::SW_HIDE);
  else win::ShellOpenAddress(nullptr, address, win::SW_SHOWNORMAL);
  FreeHandle(copy);
}

// Code 307: bit 0 item 1 (renamed by +10 when given), bits 2..6 items 3..7;
// a set bit enables. The shell's own user-interface process keeps its menu.
void EditMenuState(EntryParamBlock* block) {
  if (CurrentProcessContext && CurrentProcessContext->processType == kProcessTypeServerWindow) return;
  MenuHandle menu = ServerMenu(kEditMenuId);
  if (!menu) return;
  const intptr_t bits = block->long1;
  auto apply = [menu](int16_t item, bool enable) {
    if (enable) UndimMenuItem(menu, item);
    else DimMenuItem(menu, item);
  };
  apply(1, (bits & 1) != 0);
  if (block->text[0] != 0) WriteMenuItemText(menu, 1, block->text);
  for (int16_t bit = 2; bit <= 6; ++bit) apply(int16_t(bit + 1), (bits & (intptr_t(1) << bit)) != 0);
}

// Code 357: +272 0..11 chooses the next window's kind and its two flags.
void NextWindowKindSet(EntryParamBlock* block) {
  struct NextWindow {
    int32_t kind;
    uint8_t first, second;
  };
  static constexpr NextWindow kByValue[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {4, 0, 0}, {4, 0, 0}, {4, 0, 0},
                                            {5, 0, 0}, {3, 0, 0}, {7, 1, 1}, {8, 0, 0}, {6, 0, 0}, {9, 0, 0}};
  const intptr_t value = block->long1;
  // Outside the table nothing is defined: the settings stay as they are.
  if (value < 0 || value >= intptr_t(sizeof kByValue / sizeof kByValue[0])) return;
  const NextWindow& next = kByValue[value];
  SetNextWindowKind(next.kind);
  SetNextWindowFlags(next.first, next.second);
}

// Code 379: a visible window in front of all others, then the current port.
void WindowNew(EntryParamBlock* block) {
  block->handle = nullptr;
  const auto* bounds = reinterpret_cast<const Rect*>(block->long1);
  if (!bounds) return;
  WindowPtr window = NewWindowRecord(nullptr, bounds, block->text, true, Low16(block->long2),
                                     reinterpret_cast<WindowPtr>(intptr_t(-1)), (block->long3 & 0xFF) != 0,
                                     block->long4);
  if (!window) return;
  SetCurrentPort(&window->port);
  block->handle = window;
}

// Code 408: +8 clear puts kind +272 aside and gives +276; +8 set gives +272
// back to every entry that put it aside. A saved kind of 0 is none: kind 0
// is never put aside, or every window that never swapped would take it.
void WindowKindSwap(EntryParamBlock* block) {
  const auto kind = int32_t(block->long1);
  const auto replacement = int32_t(block->long2);
  if (kind == 0) return;
  for (int16_t i = 1; i <= WindowEntryCount(); ++i) {
    WindowEntry* entry = WindowEntryAt(i);
    if (!entry) continue;
    if (block->flag == 0 && entry->kind == kind) {
      entry->savedKind = kind;
      entry->kind = replacement;
    } else if (block->flag != 0 && entry->savedKind == kind) {
      entry->kind = kind;
      entry->savedKind = 0;
    }
  }
}

// Code 153: reals travel as 8-byte doubles.
void RealFormat(EntryParamBlock* block) {
  const auto tag = int32_t(block->objectValue);
  if (tag == int32_t(FourCC("real")) || tag == int32_t(FourCC("reel"))) {
    block->shortValue = 8;
    return;
  }
  if (tag == int32_t(FourCC("pass"))) block->shortValue = 0;
  block->error = kFormatNotServed;
}

// Codes 445 and 446: word +0 of the database's customisation record; an
// index outside the record, or no record, does nothing.
uint8_t* PreferenceWord(int16_t index) {
  if (!CustomSettings || index < 0) return nullptr;
  if ((int32_t(index) + 1) * 2 > HandleByteSize(CustomSettings)) return nullptr;
  return reinterpret_cast<uint8_t*>(*CustomSettings) + int32_t(index) * 2;
}

void PreferenceGet(EntryParamBlock* block) {
  if (const uint8_t* word = PreferenceWord(block->first)) std::memcpy(&block->second, word, 2);
}

void PreferenceSet(EntryParamBlock* block) {
  if (uint8_t* word = PreferenceWord(block->first)) std::memcpy(word, &block->second, 2);
}

// Code 505: syntax strings 1..46, 47 the decimal separator.
void HostString(EntryParamBlock* block) {
  const intptr_t n = block->long1;
  if (n >= 1 && n <= kSyntaxStringCount) {
    std::memcpy(block->text, SyntaxStrings[n], size_t(SyntaxStrings[n][0]) + 1);
  } else if (n == kDecimalSeparatorString) {
    block->text[0] = 1;
    block->text[1] = SystemDecimalSeparator[0] ? SystemDecimalSeparator[1] : uint8_t('.');
  } else {
    block->error = kHostCodeNotServed;
  }
}

// Code 551: a new folder object the package owns, and its path at +10.
void FolderByKind(EntryParamBlock* block) {
  block->text[0] = 0;
  // A kind beyond 16 bits is no kind: it must not wrap onto one that is.
  const intptr_t kind = block->long1;
  const auto known = kind >= 0 && kind <= INT16_MAX ? int16_t(kind) : int16_t(kFolderNone);
  VFolder* folder = GetFolderByKind(known, (block->long2 & 0xFF) != 0);
  block->handle = folder;
  if (!folder) return;
  char path[kFolderPathMax + 1] = {};
  folder->GetPathCString(path, int32_t(sizeof path), kCharSetMac);
  const size_t length = std::strlen(path);
  block->text[0] = uint8_t(length);
  std::memcpy(block->text + 1, path, length);
}

// Code 554: the server-wide time-out in seconds (a negative value sets the
// calling process's own, as the parameter does).
void DatabaseTimeout(EntryParamBlock* block) {
  uint8_t refused = 0;
  DatabaseParameter(kTimeoutTable, kTimeoutSelector, true, int32_t(block->long1), &refused);
  if (refused) block->error = kHostCodeNotServed;
}

// Code 437: request 25 of the component of code 2 with the two values (the
// package's buffer for 32-bit addresses and its capacity in addresses).
void NetworkOption(EntryParamBlock* block) {
  block->long3 = NcInterfaceAddresses(reinterpret_cast<int32_t*>(block->long1), int32_t(block->long2));
}

}  // namespace

bool HostWindowEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_PROGRESS_RECT_SET: ProgressRectSet(block); return true;
    case EX_HOST_FLAG_RAISE: SetNextWindowFlags(1, NextWindowFlag(2)); return true;
    case EX_PROCESS_REDRAW_REQUEST: ProcessRedrawRequest(block); return true;
    case EX_REAL_FORMAT: RealFormat(block); return true;
    case EX_OPEN_URL: OpenUrl(block); return true;
    case EX_EDIT_MENU_STATE: EditMenuState(block); return true;
    case EX_NEXT_WINDOW_KIND_SET: NextWindowKindSet(block); return true;
    case EX_WINDOW_NEW: WindowNew(block); return true;
    case EX_WINDOW_KIND_SWAP: WindowKindSwap(block); return true;
    case EX_HOST_INSTANCE: block->long1 = reinterpret_cast<intptr_t>(win::GetModuleHandleA(nullptr)); return true;
    case EX_NETWORK_OPTION: NetworkOption(block); return true;
    case EX_PREFERENCE_GET: PreferenceGet(block); return true;
    case EX_PREFERENCE_SET: PreferenceSet(block); return true;
    case EX_HOST_STRING: HostString(block); return true;
    case EX_FOLDER_BY_KIND: FolderByKind(block); return true;
    case EX_DATABASE_PARAMETER: DatabaseTimeout(block); return true;
    default: return false;
  }
}
