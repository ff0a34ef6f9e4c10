/*
 * Connects the package and command tables to code that reaches them through registered ports.
 * Small adapters translate between a package's own command numbers and indexes over the whole
 * command table, and copy out the parts of an entry the language needs. The port tables are
 * constants that live as long as the program, so their addresses stay valid while installed.
 */
#include "plugins/host/loader/plugin_host_install.h"

#include <cstring>

#include "language/language.h"
#include "network/network.h"
#include "plugins/host/backup/backup_run.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/callback/host_info_entries.h"
#include "plugins/host/loader/client_packages.h"
#include "plugins/host/loader/package_calls.h"
#include "plugins/host/loader/package_loader.h"
#include "plugins/host/loader/package_tables.h"
#include "plugins/host/ole/ole_tools.h"
#include "shell/shell.h"

namespace {

// The sizes come from the shape, so its two arrays must not be longer than those of CommandEntry.
// An index outside the table leaves the shape untouched.
bool Shape(int16_t index, PluginCommandShape* shape) {
  CommandEntry e;
  if (!GetPackageCommand(index, &e)) return false;
  std::memcpy(shape->name, e.name, sizeof shape->name);
  shape->parameterCount = e.parameterCount;
  shape->resultType = e.resultType;
  std::memcpy(shape->parameterTypes, e.parameterTypes, sizeof shape->parameterTypes);
  return true;
}

// Adds the command number to the package's offset: offset 12 and command 3 give index 15. A number
// past the package's last command would land on another package's entry, which the packageNumber
// comparison turns into 0.
int16_t ByNumbers(int16_t package, int16_t command) {
  const PackageRecord* p = PackageAt(package);
  if (p == nullptr || command < 1) return 0;
  // Summed in 32 bits so that a result above INT16_MAX is refused before it is narrowed.
  const int32_t index = int32_t(p->firstCommandOffset) + command;
  CommandEntry e;
  if (index > INT16_MAX || !GetPackageCommand(int16_t(index), &e) || e.packageNumber != package)
    return 0;
  return int16_t(index);
}

int16_t FindByName(ConstStringPtr name) { return FindPluginCommand(name, false); }

bool NameByNumbers(int16_t package, int16_t command, Str255 name) {
  CommandEntry e;
  const int16_t index = ByNumbers(package, command);
  if (index == 0 || !GetPackageCommand(index, &e)) return false;
  std::memcpy(name, e.name, size_t(e.name[0]) + 1);
  return true;
}

// Request 187 asks the call-back, as a package would.
void OwnerThroughCallback(Str255 owner, Str255 organisation) {
  EntryParamBlock block = {};
  // Both strings are emptied first because the call's error is not looked at: a request that
  // writes nothing leaves them empty.
  owner[0] = organisation[0] = 0;
  block.long1 = reinterpret_cast<intptr_t>(owner);
  block.long2 = reinterpret_cast<intptr_t>(organisation);
  HostEntryDispatch(EX_REGISTERED_OWNER, &block);
}

// The record guard reads the running process's call-back bar and the
// scheduler's hold count, which the dispatcher restores after each call.
const EntryGuardSource kGuardSource = {
    [] { return CurrentProcessContext != nullptr && CurrentProcessContext->callbackBar != 0; },
    [] { return int32_t(schedulerHoldCount); },
    [](int32_t count) { schedulerHoldCount = int16_t(count); }};

const PluginCommandPort kPort = {PackageCommandCount, Shape, ByNumbers, CallPackageCommand};
const PluginCommandLookup kLookup = {FindByName, NameByNumbers};
// Filled by position, so the order here must follow the fields of PluginRequestServices.
const PluginRequestServices kRequests = {StartBackupForClient, FeedClientBackup, ClientPackageTable,
                                         ClientCommandTable,   CallPackagePiece, ReloadPackageGroup,
                                         BackupRunExists};

}  // namespace

void InstallPluginHost() {
  InstallPluginCommandPort(&kPort);
  InstallPluginCommandLookup(&kLookup);
  InstallPluginCommandCall(InterpretPluginCommand);
  InstallPluginRequestServices(&kRequests);
  InstallInstallationOwnerSource(OwnerThroughCallback);
  InstallContextFreeNotice(ForgetPackageAreas);
  SetBuiltInPackageEntry(kOleToolsPackageId, OleToolsEntry);
  InstallEntryGuardSource(&kGuardSource);
}

// Undoes InstallPluginHost in exactly the reverse order, passing null to each registration point.
void RemovePluginHost() {
  InstallEntryGuardSource(nullptr);
  SetBuiltInPackageEntry(kOleToolsPackageId, nullptr);
  InstallContextFreeNotice(nullptr);
  InstallInstallationOwnerSource(nullptr);
  InstallPluginRequestServices(nullptr);
  InstallPluginCommandCall(nullptr);
  InstallPluginCommandLookup(nullptr);
  InstallPluginCommandPort(nullptr);
}
