// Process slots, the background process, the host hooks and the commands.
#include <cstdio>
#include <cstring>

#include "foundation/foundation.h"
#include "framework/framework.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/display_devices.h"
#include "platform/tbx/events.h"
#include "platform/time/clock.h"
#include "plugins/kelvo/kelvo.h"

namespace kelvo {
namespace {

// Keeps one progress record per calling process in the package's slot table and drives it from two
// sources, host hook events and plugin commands. Both find the record through GetKSHandle, or make
// one with NewKSHandle, then pass it to kelvo_init, kelvo_update and kelvo_idle, and end with
// kelvo_close. A background process, started with the first window, visits the slots to poll for
// cancelling and to move the stripes. It runs while doProcess is set, and closing the last record
// clears that flag. Cancelling is noted in the record and reported to the host afterwards.
constexpr int32_t kBackgroundStack = -16384;
constexpr int16_t kStrings = 15502;        // the bundle's 'STR#' local 2
constexpr int16_t kOperationTitles = 15503;  // local 3
constexpr int16_t kVariableNames = 15501;  // 'VAR#' local 1
constexpr int16_t kHookOpen = 16, kHookClose = 17, kHookValue = 18;
constexpr uint32_t kCloseWaitTicks = 8;

// The key stored in a slot is the process number shifted by kSlotKeyBase. A stored 0 marks a free
// slot.
int16_t KeyOf(int16_t process) { return int16_t(process + kSlotKeyBase); }
bool ServedKey(int16_t key) { return key != 0; }

int32_t SlotOf(Handle record) {
  PkgData* p = Package();
  for (int32_t i = 0; p && i < kSlotCount; ++i)
    if (p->process[i].kelvoHandle == record) return i;
  return -1;
}

// Passes a cancel on to the host's abort variable and then clears it, so the next command starts
// uncancelled. The hooks leave the flag set instead, because their close event still looks at it.
void CancelStep(Handle record) {
  KSData* k = Record(record);
  if (k == nullptr || !k->cancelled) return;
  if (k->canGetVars) WriteQZBool(Package()->varAbort, true);
  k->cancelled = 0;
}

// A null routine removes the hook, and then no resource file is passed along.
int16_t InstallHook(int32_t hook, void* routine) {
  EntryParamBlock block{};
  block.long1 = hook;
  block.long2 = reinterpret_cast<intptr_t>(routine);
  block.long3 = routine ? CurrentResourceFile() : 0;
  return CallHost(EX_HOOK_INSTALL, &block);
}

// Opens the window of a hook's open event for the current process (none
// when it has one already) and stores it in the host's window slot.
void OpenHookWindow(int16_t type, ConstStringPtr text, int16_t action, bool readVariables, void** window) {
  // A second open event for the same process is ignored, so its first window and settings stay.
  if (GetKSHandle() != nullptr) return;
  int16_t error = 0;
  Handle record = NewKSHandle(&error);
  if (record == nullptr) return;
  // Code 1 lets kelvo_init replace a "*" title with the title of the running operation;
  // OpenCommand sets 0.
  Record(record)->kelvoCode = 1;
  InitDefaultValues(record);
  // Must stand between InitDefaultValues, which sets the flag, and kelvo_init, which reads it.
  if (!readVariables) Record(record)->canGetVars = 0;
  Record(record)->kelvoType = type;
  kelvo_init(record, text ? text : reinterpret_cast<ConstStringPtr>(""), reinterpret_cast<ConstStringPtr>(""),
             action);
  kelvo_update(record);
  if (window) *window = Record(record)->theWindow;
}

// The record of a process that has ended. The host closed the process's
// windows as it ended, so the window pointer is stale; the controls in a
// window are their maker's, so the button goes here with the record.
void CloseEndedProcessRecord(Handle record) {
  if (KSData* k = Record(record)) k->theWindow = nullptr;
  kelvo_close(record);
}

// A click or a key given to a hook: true when it cancelled the window.
bool HookClickOrKey(const void* event) {
  Handle record = GetKSHandle();
  if (record == nullptr) return false;
  const EventRecord* e = static_cast<const EventRecord*>(event);
  // Bits 8 to 15 of the message hold the key code: 0x351B gives 0x35, which is 53, the code
  // kelvo_handle_event takes for Escape.
  kelvo_handle_event(record, int16_t((e->message >> 8) & 0xFF), e->modifiers);
  return Record(record) && Record(record)->cancelled;
}

}  // namespace

// The host keeps this routine but never calls it; it answers as a print
// monitor would.
void print_hook(void* event, void** window, ConstStringPtr, void*, int16_t* page, int16_t* line, uint8_t*,
                int16_t*, void*) {
  // The first field of the event doubles as the answer: setting it to 0 marks the event as
  // consumed.
  if (Package() == nullptr || event == nullptr) return;
  int16_t* what = static_cast<int16_t*>(event);
  const uint8_t one[2] = {1, '1'};
  switch (*what) {
    case kHookOpen: {
      Str255 text;
      parse_dialog_string(text, Package()->printString, one, nullptr, nullptr, nullptr);
      OpenHookWindow(2, text, 2, true, window);
      break;
    }
    case kUpdateEvent: {
      Handle record = GetKSHandle();
      if (record == nullptr) break;
      while (Record(record) && IsButtonDown()) kelvo_handle_event(record, 0, 0);
      if (line != nullptr && *line > 0) {
        kelvo_idle(record, *line, 730);
        char digits[8];
        // The count shown is one less than the page, so page 3 prints 2 and a missing page prints
        // 0. The longest result, -32769, still fits the buffers.
        const int n = std::snprintf(digits, sizeof digits, "%d", (page ? *page : 1) - 1);
        uint8_t number[8] = {uint8_t(n)};
        std::memcpy(number + 1, digits, size_t(n));
        parse_dialog_string(Record(record)->theText1, Package()->printString, number, nullptr, nullptr, nullptr);
        kelvo_update(record);
      }
      break;
    }
    case kMouseDown: case kKeyDown:
      if (HookClickOrKey(event)) *what = 0;
      break;
    case kHookClose: {
      if (Handle record = GetKSHandle()) kelvo_close(record);
      if (window) *window = nullptr;
      if (Package() != nullptr && Package()->inDesign) {
        Handle h = PackageHandle();
        // Detached before the free, so a later Package() gives null instead of following a
        // released handle.
        SetPackageHandle(nullptr);
        FreeHandle(h);
        if (const OSErr e = LastMemoryError(); e != 0)
          AlertQZ("Kelvo", "Unable to properly dispose of pkgHandle in DeInitEvt phase.", e);
      }
      break;
    }
    default: break;
  }
}

// Staggers the slots so that windows of several processes do not cover each other. On a screen
// 1024 wide the middle is 512, and slot 2 gets top 178 and centre 532.
void InitProcessArrays() {
  PkgData* p = Package();
  if (p == nullptr) return;
  // Used when there is no display device to ask.
  int16_t center = 320;
  if (GDevice* screen = MainDisplayDevice())
    center = int16_t((screen->pixels.bounds.left + screen->pixels.bounds.right) / 2);
  for (int32_t i = 0; i < kSlotCount; ++i) {
    p->process[i].processID = 0;
    p->process[i].kelvoHandle = nullptr;
    p->process[i].top = int16_t(150 + 14 * i);
    p->process[i].center = int16_t(center + 10 * i);
  }
}

// Finds the record by the current process's key. A null answer means no record exists or its
// process has ended, and in the latter case the slot has just been freed.
Handle GetKSHandle() {
  PkgData* p = Package();
  if (p == nullptr) return nullptr;
  const int16_t key = KeyOf(GetCurrentProcessID());
  for (int32_t i = 0; i < kSlotCount; ++i) {
    if (p->process[i].processID != key) continue;
    Handle record = p->process[i].kelvoHandle;
    KSData* k = Record(record);
    if (k != nullptr && GetProcessState(k->callingProcess) < 0) {
      CloseEndedProcessRecord(record);
      return nullptr;
    }
    return record;
  }
  return nullptr;
}

Handle NewKSHandle(int16_t* error) {
  *error = 0;
  // Makes repeated calls harmless: a process that already has a record gets it back and takes no
  // second slot.
  if (Handle existing = GetKSHandle()) return existing;
  PkgData* p = Package();
  if (p == nullptr) return nullptr;
  for (int32_t i = 0; i < kSlotCount; ++i) {
    if (p->process[i].processID != 0) continue;
    Handle record = AllocZeroedHandle(int32_t(sizeof(KSData)));
    if (record == nullptr) {
      *error = -108;
      return nullptr;
    }
    // Read again so that no pointer from before the allocation is used.
    p = Package();
    p->process[i].processID = KeyOf(GetCurrentProcessID());
    p->process[i].kelvoHandle = record;
    KSData* k = Record(record);
    // The slot's position is copied into the record, where kelvo_init uses it unless another
    // window is to be centred on.
    k->center = p->process[i].center;
    k->top = p->process[i].top;
    k->callingProcess = GetCurrentProcessID();
    return record;
  }
  *error = kNoFreeSlot;
  BugAlertQZ("The NewKSHandle procedure was unable to find an empty handle.");
  return nullptr;
}

// Frees the window parts first, since they are reached through the record, then the record, then
// the slot.
void DisposeKSHandle(Handle record) {
  if (record == nullptr) {
    BugAlertQZ("Passed a nil kelvoHandle to DisposeKSHandle.");
    return;
  }
  // Looked up while the handle is still valid, because the search compares handles.
  const int32_t slot = SlotOf(record);
  DisposeWindowParts(Record(record));
  FreeHandle(record);
  if (slot >= 0) {
    Package()->process[slot].processID = 0;
    Package()->process[slot].kelvoHandle = nullptr;
  }
}

// Accepts null and then just clears waiting events and checks the slots. While a mouse event
// waits, the entire queue is dropped, keys included.
void kelvo_close(Handle record) {
  if (record != nullptr) DisposeKSHandle(record);
  EventRecord e{};
  while (EventAvailable(EventMaskOf(kMouseDown) | EventMaskOf(kMouseUp), &e)) DiscardEvents(kEveryEvent);
  PkgData* p = Package();
  if (p == nullptr) return;
  // One used slot is enough to keep the background process alive.
  for (int32_t i = 0; i < kSlotCount; ++i)
    if (p->process[i].processID != 0) return;
  kill_external_process();
}

// Every used slot is served, whatever the number of its process.
Handle get_handle(int32_t slot) {
  PkgData* p = Package();
  if (p == nullptr || !ServedKey(p->process[slot].processID)) return nullptr;
  Handle record = p->process[slot].kelvoHandle;
  KSData* k = Record(record);
  if (k == nullptr) return nullptr;
  // This is how records of ended processes are collected: the background process comes here for
  // each slot on every turn of its loop.
  if (GetProcessState(k->callingProcess) < 0) {
    CloseEndedProcessRecord(record);
    return nullptr;
  }
  return record;
}

void start_external_process_ppc() {
  PkgData* p = Package();
  // A non-zero number means the process exists already, so one process serves all windows.
  if (p == nullptr || p->externalProcessID != 0) return;
  EntryParamBlock block{};
  block.handle = reinterpret_cast<void*>(&kelvo_process);
  block.long3 = kBackgroundStack;
  // Fifteen bytes: the length byte 14 and the fourteen characters of the name.
  std::memcpy(block.text2, "\x0e$Kelvo process", 15);
  // Refused, the process is not running and the next start tries again.
  if (CallHost(EX_PROCESS_NEW_LOCAL, &block) != 0) return;
  p = Package();
  if (p != nullptr) p->externalProcessID = int32_t(block.long1);
}

// Only lowers the flag. The process notices it at its next loop test and ends itself.
void kill_external_process() {
  if (PkgData* p = Package()) p->doProcess = 0;
}

void kelvo_process() {
  for (int i = 0; i < 3; ++i) YieldProcess();
  if (Package() == nullptr) return;
  Package()->doProcess = 1;
  // Package() is tested again around each step, since the package may be freed while this process
  // waits in a yield or a delay.
  while (Package() != nullptr && Package()->doProcess) {
    for (int32_t i = 0; i < kSlotCount && Package() != nullptr; ++i) {
      Handle record = get_handle(i);
      KSData* k = Record(record);
      if (k == nullptr) continue;
      // Keys and clicks are looked at just for the front window; the stripes move in windows
      // behind it as well.
      if (k->theWindow != nullptr && k->theWindow == FrontWindow()) kelvo_check_event(record);
      update_barber_poles(record);
    }
    YieldProcess();
    // Five ticks are about a twelfth of a second, which bounds how quickly Escape is noticed and
    // how often the stripes can move.
    DelayProcess(GetCurrentProcessID(), 5);
  }
  // Cleared before the process ends, so the next window can start a new one.
  if (Package() != nullptr) Package()->externalProcessID = 0;
  EntryParamBlock block{};
  if (CallHost(EX_TERMINATE_PROCESS, &block) != 0)
    BugAlertQZ("EX_TERMINATE_PROCESS was not successful.", block.error);
}

// Reports any host error as kHookRefused, so the caller does not see the host's own code.
int16_t load_process_hook() {
  return InstallHook(1, reinterpret_cast<void*>(&kelvo_hook)) == 0 ? int16_t(0) : kHookRefused;
}
void unload_process_hook() { (void)InstallHook(1, nullptr); }
int16_t load_print_hook() {
  return InstallHook(2, reinterpret_cast<void*>(&print_hook)) == 0 ? int16_t(0) : kHookRefused;
}
void unload_print_hook() { (void)InstallHook(2, nullptr); }

void kelvo_hook(void* event, void** window, ConstStringPtr title, int32_t* current, int32_t* total,
                int32_t* kind, int16_t*) {
  if (Package() == nullptr || event == nullptr) return;
  int16_t* what = static_cast<int16_t*>(event);
  switch (*what) {
    case kHookOpen: {
      const int32_t operation = kind ? *kind : 0;
      // Operations 0 and 1 open without reading variables, so their texts come from the event and
      // the stored defaults.
      OpenHookWindow(1, title, int16_t(operation), operation != 0 && operation != 1, window);
      break;
    }
    case kHookValue: {
      Handle record = GetKSHandle();
      if (record == nullptr) break;
      // Missing numbers become 0, and a total of 0 redraws the window without moving the fill.
      kelvo_idle(record, current ? *current : 0, total ? *total : 0);
      while (Record(record) && IsButtonDown()) kelvo_handle_event(record, 0, 0);
      KSData* k = Record(record);
      if (k && k->cancelled) {
        *what = 0;
        // The host learns of the cancel twice, through the cleared event code and through the
        // abort variable.
        if (k->canGetVars) WriteQZBool(Package()->varAbort, true);
      }
      break;
    }
    case kHookClose: {
      Handle record = GetKSHandle();
      if (record == nullptr) break;
      // An operation that ran to its end shows a full bar for eight ticks before the window goes;
      // a cancelled one closes at once.
      if (!Record(record)->cancelled) {
        kelvo_idle(record, 100, 100);
        DelayTicks(kCloseWaitTicks);
      }
      kelvo_close(record);
      if (window) *window = nullptr;
      break;
    }
    case kMouseDown: case kKeyDown:
      if (HookClickOrKey(event)) {
        *what = 0;
        const KSData* k = Record(GetKSHandle());
        if (k && k->canGetVars) WriteQZBool(Package()->varAbort, true);
      }
      break;
    default: break;
  }
}

// Works on an existing record too: the type stays as first set, a total of 0 keeps the earlier
// one, and the texts are read again.
void OpenCommand(int16_t type, const int32_t* total, ConstStringPtr text) {
  Handle record = GetKSHandle();
  int16_t error = 0;
  if (record == nullptr) {
    record = NewKSHandle(&error);
    if (record == nullptr) {
      BugAlertQZ("An error has occurred in the INIT/INIT_P phase of package.", error);
      return;
    }
    Record(record)->kelvoCode = 0;
    InitDefaultValues(record);
  }
  KSData* k = Record(record);
  if (k->kelvoType == 0) k->kelvoType = type;
  // The cast keeps the bits, so a total of -1 comes back as -1 when UpdateCommand casts it to
  // int32_t.
  if (total != nullptr && *total != 0) k->theTotal = uint32_t(*total);
  kelvo_init(record, text ? text : reinterpret_cast<ConstStringPtr>(""), reinterpret_cast<ConstStringPtr>(""),
             kActionCommand);
  k = Record(record);
  // kelvo_init returns nothing, so a missing window is the sign that it failed.
  if (k->theWindow == nullptr) {
    BugAlertQZ("An error has occurred in the INIT/INIT_P phase of package.");
    return;
  }
  kelvo_update(record);
  // Value and total 0 give the system time and redraw, leaving the fill where it is.
  kelvo_idle(record, 0, 0);
  CancelStep(record);
}

void UpdateCommand(const int32_t* value) {
  Handle record = GetKSHandle();
  KSData* k = Record(record);
  if (k == nullptr || k->theWindow == nullptr) return;
  // A stored total of -1 makes kelvo_idle move the stripes whatever the value is.
  kelvo_idle(record, value ? *value : 0, int32_t(k->theTotal));
  CancelStep(record);
}

void CloseCommand() {
  if (Handle record = GetKSHandle()) kelvo_close(record);
}

OSErr LoadDefaultValues() {
  PkgData* p = Package();
  p->inDesign = 0;
  p->externalProcessID = 0;
  p->lastColorUsed = 0;
  p->processHandle = nullptr;
  p->hasColorQD = 1;
  // Checked up front because the loop below does not look at whether each string was found.
  if (FetchResource(FourCC("STR#"), kStrings) == nullptr) {
    BugAlertQZ("An error occurred in the LoadDefaultValues procedure.");
    return -192;
  }
  // The order is the order of the strings in the resource: the first goes to cancelString, the
  // eighth to timeLessThanString.
  StringPtr targets[8] = {p->cancelString, p->noCancelString, p->buttonString, p->printTitleString,
                          p->printString, p->timeMinutesString, p->timeMinuteString, p->timeLessThanString};
  for (int16_t i = 0; i < 8; ++i) GetIndexedString(targets[i], kStrings, int16_t(i + 1));
  return 0;
}

OSErr InitVariableNames() {
  Handle names = FetchResource(FourCC("VAR#"), kVariableNames);
  if (names == nullptr) {
    BugAlertQZ("An error has occurred in the InitVariableNames procedure.");
    return -192;
  }
  PkgData* p = Package();
  StringPtr targets[9] = {p->varTitle, p->varButton, p->varText1, p->varText2, p->varColor,
                          p->varCancel, p->varCenterProcess, p->varAbort, p->varIcon};
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*names);
  const int32_t size = HandleByteSize(names);
  // The resource starts with a two-byte big-endian count, followed by names that each begin with a
  // length byte.
  int32_t count = size >= 2 ? LoadBE16(bytes) : 0;
  int32_t at = 2;
  for (int32_t i = 0; i < count && i < 9 && at < size; ++i) {
    const int32_t length = bytes[at];
    // A name that would run past the resource ends the loop. The names not reached stay empty, and
    // reading an empty name fails with -1.
    if (at + 1 + length > size) break;
    // The last two bytes of each entry are left out: length 10 keeps 8 characters, while `at`
    // still advances by 11.
    const int32_t kept = length >= 2 ? length - 2 : 0;
    targets[i][0] = uint8_t(kept);
    std::memcpy(targets[i] + 1, bytes + at + 1, size_t(kept));
    at += 1 + length;
  }
  // The names have been copied into the package, so the resource data is no longer needed.
  ReleaseResourceData(names);
  p->varFill[0] = 0;
  return 0;
}

OSErr LoadResources() {
  PkgData* p = Package();
  // Titles go to entries 1 to 15, which is why kelvo_init looks up action + 1. Each is cut to 32
  // characters.
  for (int16_t i = 1; i <= 15; ++i) {
    Str255 title;
    GetIndexedString(title, kOperationTitles, i);
    const uint8_t n = title[0] > 32 ? 32 : title[0];
    p->processTitles[i][0] = n;
    std::memcpy(p->processTitles[i] + 1, title + 1, n);
  }
  return 0;
}

}  // namespace kelvo
