// Entry codes on the windows packages open for their forms, the objects of
// the form in use, plug-in areas' values and the window table.
//
//   67 opens a package window (the area named +310, rectangle at +272,
//      title +10) and answers its key at +266; 66 renames one (key +266 or
//      window +304; +308 its index); 68 closes one (key +266;
//      +304 its index). 66 and 68 also take the key at +272 when +266 is 0;
//      66 takes the window at +304 by address or by reference.
//   306 keeps a title and value in the current form window and sends it
//      form event 33; 523 answers the current form event's code.
//   511 and 512 mark objects of the current form for redrawing; 534 draws a
//      wrapped text.
//   524, 525 and 536 reach a plug-in area's value handle: by a package
//      window's key, by the area's private data, or by its object name.
//   90, 92, 97, 418 to 422: owners, processes and the flag bytes of the
//      window table.
//   77 names a routine held in resource 'ORTh' 0: it is never called.
//
// Windows a package names by address are looked up in the layer's list or
// the window table before anything is done with them; other addresses are
// refused with -1.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "commands/commands.h"
#include "forms/forms.h"
#include "foundation/foundation.h"
#include "language/language.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/window_records.h"
#include "plugins/host/callback/entry_families.h"
#include "plugins/host/windows/package_windows.h"
#include "shell/shell.h"
#include "toolkit/toolkit.h"

namespace {

// The window options of a package's form window: definition 8 and
// placement flag 1.
constexpr int16_t kFormPackageWindowDefinition = 8;
constexpr uint8_t kFormPackageWindowPlacement = 1;
constexpr int16_t kFormTitleChangedEvent = 33;
constexpr uint8_t kFormTitleMax = 31;
constexpr ResType kFormRoutineResource = FourCC("ORTh");

int32_t FormKeyIn(const void* field) { return int32_t(reinterpret_cast<intptr_t>(field)); }

// The key of codes 66 and 68: +266, or +272 when +266 is 0.
int32_t FormWindowKey(const EntryParamBlock* block) {
  const int32_t key = FormKeyIn(block->handle);
  return key != 0 ? key : int32_t(block->long1);
}

// 1-based index of the package window with the key; 0 for key 0 (no window
// keeps 0) and for a key no window has.
int16_t FormEntryIndexOfKey(int32_t key) { return key != 0 ? FindWindowByKey(key) : int16_t(0); }

// A PString field of the block holds at most `room` - 1 characters; a
// longer length byte would be read past the field.
bool FormTextFits(const uint8_t* text, size_t room) { return text[0] < room; }

// The form window the current process works in: the one whose event is
// being handled, else the top of its window stack.
FormWindow* CurrentProcessForm() {
  if (FormWindow* running = RunningFormWindow()) return running;
  const FormShellHooks& shell = FormShell();
  return shell.stackTopFormWindow ? shell.stackTopFormWindow() : nullptr;
}

Handle FormObjectsOf(const FormWindow* form) {
  if (!form) return nullptr;
  return form->formHeader ? form->formHeader : form->objects;
}

// --- Package windows ------------------------------------------------------------

void FormWindowOpen(EntryParamBlock* block) {
  block->handle = nullptr;
  if (!FormTextFits(block->text2, sizeof block->text2) || block->text2[0] == 0) {
    block->error = qzerr::kParam;
    return;
  }
  Rect rect;
  static_assert(sizeof rect <= sizeof block->long1);
  std::memcpy(&rect, &block->long1, sizeof rect);
  WindowPtr window =
      OpenPackageWindow(block->text2, &rect, block->text, kFormPackageWindowDefinition, kFormPackageWindowPlacement);
  const WindowListEntry* entry = PackageWindowAt(FindPackageWindow(window));
  if (!entry) {
    block->error = kHostCodeNotServed;
    return;
  }
  block->handle = reinterpret_cast<void*>(intptr_t(entry->reference));
}

void FormWindowRename(EntryParamBlock* block) {
  int16_t index = FormEntryIndexOfKey(FormWindowKey(block));
  // The window at +304: its address, as 90 and 379 hand windows out, or
  // the language's reference to it. An address is only compared.
  if (index == 0) index = FindPackageWindow(reinterpret_cast<WindowPtr>(block->objectValue));
  if (index == 0) index = FindPackageWindow(WindowOfReference(int32_t(block->objectValue)));
  block->shortValue = index;
  if (index < 1) return;
  RenamePackageWindow(index, block->text);
}

void FormWindowClose(EntryParamBlock* block) {
  const int16_t index = FormEntryIndexOfKey(FormWindowKey(block));
  block->objectValue = index;
  // Another live process's window is closed by that process, when asked.
  if (const WindowListEntry* entry = PackageWindowAt(index)) CloseOrRequestPackageWindow(entry->window, false);
}

// --- The current form -------------------------------------------------------------

void FormWindowTitleSet(EntryParamBlock* block) {
  FormWindow* form = CurrentProcessForm();
  if (!form) {
    block->error = kHostCodeNotServed;
    return;
  }
  const uint8_t length = std::min(block->text[0], kFormTitleMax);
  form->packageTitle[0] = length;
  std::memcpy(form->packageTitle + 1, block->text + 1, length);
  form->packageTitleValue = int32_t(block->long1);
  EventRecord event{};
  event.kind = kFormTitleChangedEvent;
  FormHandleEvent(form, &event);
}

struct FormRedrawWork {
  FormWindow* form;
  uint8_t kind;  // objects of this kind only
};

void FormMarkObjectForRedraw(Handle object, uint8_t pageFlag, intptr_t, intptr_t, void* extra) {
  const auto* work = static_cast<const FormRedrawWork*>(extra);
  if (!(pageFlag & kBoundOnShownPage) || HandleByteSize(object) < int32_t(sizeof(FormObjectHead)) ||
      ObjectHead(object)->kind != work->kind)
    return;
  RedrawBoundObject(work->form, object);
}

// 511 and 512: the matching objects of the pages shown; a form window that
// shows no form has its whole area redrawn.
void FormObjectsRedraw(EntryParamBlock* block, bool fields) {
  FormWindow* form = CurrentProcessForm();
  if (!form) {
    block->error = kHostCodeNotServed;
    return;
  }
  Handle objects = FormObjectsOf(form);
  if (!objects) {
    if (!form->window) return;
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&form->window->port);
    const Rect all = form->window->port.portRect;
    InvalRect(&all);
    SetCurrentPort(saved);
    return;
  }
  FormRedrawWork work{form, fields ? kObjField : kObjVariable};
  if (!fields) {
    ForEachBoundObject(form, objects, nullptr, block->text, FormMarkObjectForRedraw, 0, 0, &work);
    return;
  }
  Token field{};
  field.kind = kTokenField;
  std::memcpy(field.body, &block->second, 2);
  std::memcpy(field.body + 2, &block->first, 2);
  ForEachBoundObject(form, objects, &field, nullptr, FormMarkObjectForRedraw, 0, 0, &work);
}

// --- Plug-in areas ----------------------------------------------------------------

// The first plug-in area among the objects of a name (536).
void FormMatchArea(Handle object, uint8_t, intptr_t, intptr_t, void* extra) {
  auto* found = static_cast<Handle*>(extra);
  if (*found || PluginAreaKind(object) == 0) return;
  *found = object;
}

// The area of 524 and 525: the package window with the key, else the
// plug-in area of the current form (every page) with that private data.
Handle FormAreaOf(int32_t area) {
  if (area == 0) return nullptr;
  if (const WindowListEntry* entry = PackageWindowAt(FindWindowByKey(area))) return entry->areaObject;
  return FindPluginAreaByKey(FormObjectsOf(CurrentProcessForm()), area);
}

void FormAreaValueSet(EntryParamBlock* block) {
  Handle area = FormAreaOf(int32_t(block->long1));
  if (!area) {
    block->error = kHostCodeNotServed;
    return;
  }
  SetPluginAreaValue(area, static_cast<Handle>(block->handle));
}

void FormAreaValueGet(EntryParamBlock* block) {
  block->handle = nullptr;
  Handle area = FormAreaOf(int32_t(block->long1));
  if (!area) {
    block->error = kHostCodeNotServed;
    return;
  }
  block->handle = PluginAreaValue(area);
}

// 536: the key record is a kind byte, a mode byte and a name (PString of
// at most 31 characters). Areas are found by their object name.
void FormAreaFind(EntryParamBlock* block) {
  const auto* key = static_cast<const uint8_t*>(block->handle);
  block->handle = nullptr;
  if (!key || key[2] > kAreaNameMax) {
    block->error = qzerr::kParam;
    return;
  }
  FormWindow* form = CurrentProcessForm();
  Handle objects = FormObjectsOf(form);
  if (key[0] == 0 || !objects) {
    block->error = kHostCodeNotServed;
    return;
  }
  Handle found = nullptr;
  ForEachBoundObject(form, objects, nullptr, key + 2, FormMatchArea, 0, 0, &found);
  if (!found) {
    block->error = kHostCodeNotServed;
    return;
  }
  block->handle = PluginAreaValue(found);
}

// 534: the text is read only within its handle, locked meanwhile.
void FormTextDraw(EntryParamBlock* block) {
  Handle text = block->data;
  if (!text || block->dataSize <= 0) return;
  const int16_t justification = block->shortValue;
  if (block->dataSize > HandleByteSize(text) || justification < kJustifyLeft || justification > kJustifyCentre) {
    block->error = qzerr::kParam;
    return;
  }
  if (!CurrentPort()) return;
  const Rect rect{int16_t(block->long2), int16_t(block->long1), int16_t(block->long4), int16_t(block->long3)};
  const uint8_t state = GetHandleFlags(text);
  LockHandle(text);
  DrawWrappedText(reinterpret_cast<const uint8_t*>(*text), block->dataSize, rect, justification);
  SetHandleFlags(text, state);
}

// --- The window table ---------------------------------------------------------------

WindowEntry* FormTableEntryOf(const EntryParamBlock* block) {
  WindowEntry* entry = nullptr;
  auto* window = static_cast<WindowPtr>(block->handle);
  return window && FindWindowEntry(window, false, &entry) ? entry : nullptr;
}

// 90 with window 0: selector 0 the front visible window, 1 the first
// visible one that is neither of layer kind 14 nor the server's own (else
// the first window).
void FormWindowOwner(EntryParamBlock* block) {
  auto* window = static_cast<WindowPtr>(block->handle);
  if (!window) {
    if (block->long2 == 0) {
      window = FrontVisibleWindow();
    } else if (block->long2 == 1) {
      for (WindowPtr w = FirstWindowRecord(); w && !window; w = w->nextWindow)
        if (w->visible && w->windowKind != kGroupedWindowKind && w != ServerMainWindow()) window = w;
      if (!window) window = FirstWindowRecord();
    }
    block->handle = window;
  }
  block->long1 = window ? GetWindowProcess(window) : 0;
}

// A process number of +272 comes in 32 bits: cut to 16 bits, one beyond
// them would name another process.
bool FormProcessNumberFits(intptr_t value) { return value >= INT16_MIN && value <= INT16_MAX; }

void FormProcessToFront(const EntryParamBlock* block) {
  if (FormProcessNumberFits(block->long1)) BringProcessToFront(int16_t(block->long1));
}

void FormWindowProcessSet(EntryParamBlock* block) {
  auto* window = static_cast<WindowPtr>(block->handle);
  if (!IsLiveWindow(window) || !FormProcessNumberFits(block->long1)) {
    block->error = kHostCodeNotServed;
    return;
  }
  // A window the table lacks is entered with the kind its definition gives;
  // the kind waiting for the next window the shell makes stays waiting.
  if (FindWindowEntry(window, false, nullptr) == 0) {
    const int32_t waiting = GetNextWindowKind();
    SetNextWindowKind(0);
    const bool entered = RegisterWindow(0, window, int16_t(block->long1)) != nullptr;
    SetNextWindowKind(waiting);
    if (!entered) {
      block->error = qzerr::kMemFull;
      return;
    }
  }
  SetWindowProcess(window, int16_t(block->long1));
}

void FormWindowFlag(EntryParamBlock* block, bool second) {
  const WindowEntry* entry = FormTableEntryOf(block);
  if (!entry) {
    block->error = kHostCodeNotServed;
    return;
  }
  block->flag = second ? entry->activatable : entry->active;
}

void FormWindowFlagSet(EntryParamBlock* block) {
  if (!FormTableEntryOf(block)) {
    block->error = kHostCodeNotServed;
    return;
  }
  SetWindowEntryFlag(static_cast<WindowPtr>(block->handle), block->flag);
  const WindowEntry* entry = FormTableEntryOf(block);
  block->flag = entry ? entry->activatable : 0;
}

void FormWindowActivate(EntryParamBlock* block) {
  auto* window = static_cast<WindowPtr>(block->handle);
  if (!IsLiveWindow(window)) {
    block->error = kHostCodeNotServed;
    return;
  }
  ActivateWindow(window, true, false);
}

// 77: the resource holds a routine's address. An address read from a
// resource file is data anyone may have written: jumping to it would run
// whatever it points at, so the host never calls it and refuses the code
// when the resource is there (nothing happens without it).
void FormResourceRoutineCall(EntryParamBlock* block) {
  SetResourceAutoLoad(0);  // only its presence counts
  const bool present = FetchResource(kFormRoutineResource, 0) != nullptr;
  SetResourceAutoLoad(1);
  if (present) block->error = kHostCodeNotServed;
}

}  // namespace

bool FormWindowEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_WINDOW_RENAME: FormWindowRename(block); return true;
    case EX_WINDOW_OPEN: FormWindowOpen(block); return true;
    case EX_WINDOW_CLOSE: FormWindowClose(block); return true;
    case EX_RESOURCE_ROUTINE_CALL: FormResourceRoutineCall(block); return true;
    case EX_WINDOW_OWNER_PROCESS: FormWindowOwner(block); return true;
    case EX_WINDOW_PROCESS_SET: FormWindowProcessSet(block); return true;
    case EX_PROCESS_TO_FRONT: FormProcessToFront(block); return true;
    case EX_WINDOW_TITLE_SET: FormWindowTitleSet(block); return true;
    case EX_WINDOW_PROCESS_FLAG_SET: FormWindowFlagSet(block); return true;
    case EX_WINDOW_FLAG_A_GET: FormWindowFlag(block, true); return true;
    case EX_WINDOW_FIRST_FLAGGED: block->handle = FirstFlaggedVisibleWindow(); return true;
    case EX_WINDOW_OP_421: FormWindowActivate(block); return true;
    case EX_WINDOW_FLAG_B_GET: FormWindowFlag(block, false); return true;
    case EX_FORM_OBJECT_REDRAW: FormObjectsRedraw(block, false); return true;
    case EX_FORM_FIELD_REDRAW: FormObjectsRedraw(block, true); return true;
    case EX_FORM_RECORD_WORD: block->first = CurrentFormRunState()->formRecord.eventCode; return true;
    case EX_AREA_VALUE_SET: FormAreaValueSet(block); return true;
    case EX_AREA_VALUE_GET: FormAreaValueGet(block); return true;
    case EX_TEXT_DRAW: FormTextDraw(block); return true;
    case EX_AREA_FIND: FormAreaFind(block); return true;
    default: return false;
  }
}
