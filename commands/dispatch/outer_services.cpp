/*
 * Keeps the two tables of routines through which the commands reach the shell and the network, and
 * gives each routine a harmless default. An install copies the caller's table, fills its null
 * entries from the lone server's table and overwrites the static one. The accessors hand out
 * references to those same statics, so a reference taken earlier shows a table installed later.
 * Commands can therefore call an entry without testing it for null, before an install as well as
 * after one.
 */
#include <cstring>
#include "commands/commands.h"
#include "platform/base/install_slots.h"

#include "commands/dispatch/network_services.h"
#include "commands/dispatch/shell_services.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"
#include "platform/qd/port.h"
#include "platform/tbx/window_records.h"

namespace {

// The answers of a server of one process with nothing else running.
CommandShellServices LoneShell() {
  // Starts with null in each entry. A routine added to the table needs its default here as well,
  // or Filled has nothing to put in its place and a call through it jumps to null.
  CommandShellServices s{};
  s.commandBlock = []() -> CommandProcessBlock* { return nullptr; };
  s.processNumber = []() -> int16_t { return 0; };
  s.runningProcess = []() -> int16_t { return 0; };
  s.inTransaction = [] { return false; };
  s.webProcess = [] { return false; };
  s.processUser = []() -> int16_t { return 0; };
  s.processStarted = [] {};
  s.yield = [] {};
  s.yieldIfDue = [] {};
  // The largest number there is, so a caller comparing the space left with what it needs always
  // finds room.
  s.stackSpaceLeft = []() -> int32_t { return INT32_MAX; };
  s.delayProcess = [](int16_t, int32_t) {};
  s.pauseProcess = [](int16_t) {};
  s.resumeProcess = [](int16_t) {};
  // Answers at once without looking at the flag, since no other process could ever set it.
  s.waitOnFlag = [](int16_t*) -> int16_t { return 0; };
  s.processState = [](int16_t) -> int16_t { return -100; };  // no such process
  s.processTime = [](int16_t, int32_t*) -> int32_t { return 0; };
  s.processVisible = [](int16_t) { return false; };
  s.cacheFlushProcess = []() -> int16_t { return 0; };
  s.newProcess = [](void (*)(), int32_t, ConstStringPtr) -> int16_t { return 0; };
  s.setLanguageProcess = [](int16_t) {};
  s.endProcess = [](int16_t) {};
  s.findProcessByName = [](ConstStringPtr) -> int16_t { return 0; };
  s.processSlotCount = []() -> int16_t { return 0; };
  s.liveProcessCount = []() -> int16_t { return 0; };
  s.processNameAndSerial = [](int16_t, Str31, int32_t*) { return false; };
  s.liveLanguageState = [](int16_t) -> LanguageState* { return nullptr; };
  s.installDocumentsCloser = [](CommandDocumentsCloser) {};
  s.applicationResourceFile = []() -> int16_t { return 0; };
  s.usersChanged = [] {};
  s.passwordModuleInUse = [] { return false; };
  s.groupContainsUser = [](int32_t, int16_t) { return false; };
  s.logSystemEvent = [](uint32_t, ConstStringPtr) -> int32_t { return 0xFFFF; };
  s.folderPath = [](int16_t, bool) { return std::string(); };
  s.currentWindow = []() -> WindowRecord* { return nullptr; };
  s.serverWindow = []() -> WindowRecord* { return nullptr; };
  s.pushProcessWindow = [](WindowRecord*) { return false; };
  s.windowProcess = [](WindowRecord*) -> int16_t { return 0; };
  s.windowEntryKind = [](WindowRecord*) -> int32_t { return 0; };
  s.registerWindow = [](WindowRecord*, int32_t) {};
  // Showing and selecting go straight to the window records, as there are no processes whose state
  // could matter.
  s.showProcessWindow = ShowWindowRecord;
  s.selectProcessWindow = SelectWindowRecord;
  // InvalRect works on the current port, so the window's port is made current for the call and the
  // former one put back afterwards.
  s.invalWindowRect = [](WindowRecord* window, const Rect* rect) {
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&window->port);
    InvalRect(rect);
    SetCurrentPort(saved);
  };
  s.isTipWindow = [](WindowRecord*) { return false; };
  s.hideProcessWindows = [](int16_t) -> int16_t { return 0; };
  s.showProcessWindows = [](int16_t) {};
  s.bringProcessToFront = [](int16_t) {};
  s.frontmostProcess = [](bool) -> int16_t { return 0; };
  // There is no other stack to switch to, so the routine runs directly on the caller's and has
  // finished on return.
  s.callOnSchedulerStack = [](void (*routine)(intptr_t), intptr_t argument) { routine(argument); };
  s.frameWindow = []() -> void* { return nullptr; };
  s.processHasMenuBar = [] { return false; };
  // Leaves both output pointers unset; a caller must look at the answer before using them.
  s.messageWindow = [](WindowRecord***, int16_t**) { return false; };
  s.processWindowLevel = []() -> int32_t { return 0; };
  s.closeProcessWindows = [](int32_t) {};
  s.closePackageWindow = [](WindowRecord*) { return false; };
  s.postEventToProcess = [](const EventRecord*, int16_t) {};
  s.suspendingProcess = []() -> int16_t { return 0; };
  s.keyTargetProcess = []() -> int16_t { return 0; };
  s.swapProgressStop = [](uint8_t) -> uint8_t { return 0; };
  return s;
}

// The same rule holds as for the shell's table: each entry needs a default here.
CommandNetworkServices LoneNetwork() {
  CommandNetworkServices s{};
  s.registeredClients = [] { return std::vector<CommandClientEntry>(); };
  s.queueClientCall = [](Handle) -> int16_t { return 0; };
  s.connectionGroupCount = []() -> int16_t { return 0; };
  s.serverWindowProcess = []() -> int16_t { return 0; };
  s.quitUnderWay = [] { return false; };
  s.requestServerShutdown = [](int16_t) {};
  return s;
}

// Each null entry of a table takes the lone server's routine. The tables hold
// routine addresses only, one pointer each.
template <typename Table>
Table Filled(const Table* given, const Table& lone) {
  // A null table means the lone server's routines throughout, which is how an install with null
  // undoes an earlier one.
  Table t = given ? *given : lone;
  // The check sees the size alone, so the tables must keep to routine pointers: a pointer-sized
  // number with the value 0 would be taken for a missing routine.
  static_assert(sizeof(Table) % sizeof(void (*)()) == 0, "a table of routines only");
  auto* slots = reinterpret_cast<unsigned char*>(&t);
  const auto* defaults = reinterpret_cast<const unsigned char*>(&lone);
  // Walks the table one pointer at a time. With 8-byte pointers the network table's six entries
  // lie at 0, 8, 16, 24, 32 and 40. The entries have different types, so their bytes are copied
  // out and in instead of being read through a common type.
  for (size_t at = 0; at < sizeof(Table); at += sizeof(void (*)())) {
    void (*entry)() = nullptr;
    std::memcpy(&entry, slots + at, sizeof entry);
    if (!entry) std::memcpy(slots + at, defaults + at, sizeof entry);
  }
  return t;
}

// Made on first use: a table installed while the program's statics start
// is not overwritten afterwards.
CommandShellServices& ShellTable() {
  static CommandShellServices table = LoneShell();
  return table;
}
CommandNetworkServices& NetworkTable() {
  static CommandNetworkServices table = LoneNetwork();
  return table;
}

}  // namespace

static InstallSlot commandShellServicesSlot("InstallCommandShellServices", SlotNeed::kRequired);
void InstallCommandShellServices(const CommandShellServices* services) {
  // The slot is told whether a real table arrived; null marks it as not filled, although the
  // defaults are then in place.
  commandShellServicesSlot.Fill(services != nullptr);
  // Replaces the whole table. An entry left null in a second install falls back to the lone
  // server's routine, not to the one installed before.
  ShellTable() = Filled(services, LoneShell());
}
const CommandShellServices& CommandShell() { return ShellTable(); }

// Passes a window on to whichever shell is installed at the time of the call; with the default
// table nothing is recorded.
void RegisterShellWindow(WindowRecord* window, int32_t kind) {
  if (ShellTable().registerWindow) ShellTable().registerWindow(window, kind);
}

static InstallSlot commandNetworkServicesSlot("InstallCommandNetworkServices", SlotNeed::kRequired);
void InstallCommandNetworkServices(const CommandNetworkServices* services) {
  commandNetworkServicesSlot.Fill(services != nullptr);
  // Works as for the shell: nothing of an earlier network table survives a new one.
  NetworkTable() = Filled(services, LoneNetwork());
}
const CommandNetworkServices& CommandNetwork() { return NetworkTable(); }
