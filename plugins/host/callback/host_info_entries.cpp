// Entry codes that tell a package about the host and its packages and move
// the host-wide flags and values a package may read or set.
//
// The flags and values themselves belong to their consumers: the host flag
// word, the host mode, the host values, the busy state and the host file to
// the shell (host_flags.h), the package areas, the group set and the
// package flag to the process context, the structure-change lock to the
// request server. This family only moves them.
//
// Every address handed out here (the two package areas, the memory-shortage
// routine, the host data block, the fixed strings) is noted for code 262;
// a process's areas are forgotten before its context is freed.
#include "plugins/host/callback/host_info_entries.h"

#include <cstring>
#include <string>

#include "commands/commands.h"
#include "engine/engine.h"
#include "foundation/foundation.h"
#include "network/network.h"
#include "platform/base/ref_table.h"
#include "platform/fs/file_locations.h"
#include "platform/mod/modules.h"
#include "platform/text/charsets.h"
#include "plugins/host/backup/log_file.h"
#include "plugins/host/callback/entry_families.h"
#include "plugins/host/callback/handed_addresses.h"
#include "plugins/host/loader/package_calls.h"
#include "plugins/host/loader/package_tables.h"
#include "shell/shell.h"

namespace {

constexpr int16_t kHookSlotTaken = -3;
constexpr int16_t kHookBadKind = -2;
constexpr intptr_t kUnsupportedAnswer = 10000;
constexpr int32_t kStructureNameMax = 247;
constexpr int32_t kDataNameMax = 81;
constexpr int32_t kHostDataSize = 16;

// The host's fixed strings, one length-prefixed text after the other and an
// empty one at the end: the program's name and its settings file.
constexpr uint8_t kFixedStrings[] = {8, 'Q', 'Z', 'S', 'e', 'r', 'v', 'e', 'r',
                                     6, 'Q', 'Z', '.', 'I', 'N', 'I', 0};

uint8_t gHostData[kHostDataSize] = {};

struct HookSlot {
  intptr_t routine;
  int16_t value;
};
HookSlot gHookSlots[kHostHookSlots] = {};

// The structure's table information travels in a 32-bit slot of the host
// information block as a token: one token while the same handle stands.
Handle gTokenHandle = nullptr;
uint32_t gTableInfoToken = 0;

uint32_t TableInformationToken() {
  if (gTokenHandle != StructureHeader) {
    if (gTableInfoToken) GlobalRefTable().Release(gTableInfoToken);
    gTokenHandle = StructureHeader;
    gTableInfoToken = StructureHeader ? GlobalRefTable().Register(StructureHeader) : 0;
  }
  return gTableInfoToken;
}

// Flag words of the host information block number their bits from the high
// bit of their first byte.
void SetFlagBit(void* word, int32_t bit) { static_cast<uint8_t*>(word)[bit / 8] |= uint8_t(0x80 >> (bit % 8)); }

void CopyName(uint8_t* to, ConstStringPtr name, int32_t max) {
  uint8_t n = name[0] < max ? name[0] : uint8_t(max);
  to[0] = n;
  std::memcpy(to + 1, name + 1, n);
}

// A Windows path as the block's text: empty when it does not fit in 255
// characters, never cut.
void PathText(const std::string& path, StringPtr text) {
  text[0] = 0;
  if (path.empty() || path.size() > 255) return;
  text[0] = uint8_t(path.size());
  TextFromNative(path.data(), text + 1, int32_t(path.size()));
}

void PutShort(uint8_t* at, int16_t value) { std::memcpy(at, &value, 2); }

int16_t WorkingDirectoryOf(const FileSpec& spec) {
  int16_t wd = 0;
  return OpenWorkingDirectory(spec.volume, spec.folderId, &wd) == 0 ? wd : int16_t(0);
}

// Code 56: the host information block, offset by offset.
void HostInformation(EntryParamBlock* b) {
  // The manager's reference of the structure (its second reference), as code
  // 347 answers it at +0.
  b->first = StructureFileRefNum;
  b->second = LogFileRef;
  b->record = int32_t(TableInformationToken());
  b->flag2 = 0;
  CopyName(b->text, StructureFileSpec.name, kStructureNameMax);
  // Bit 1 of +266 (the data file open read-only) stays clear: the data file
  // is always open for writing; bit 2 is reserved.
  b->handle = nullptr;
  intptr_t flags = 0;
  const ProcessContext* self = CurrentProcessContext;
  SetFlagBit(&flags, 1);
  if (!self || !self->packages.packageFlag) SetFlagBit(&flags, 3);
  if (CompiledDatabaseFlag) SetFlagBit(&flags, 4);
  SetFlagBit(&flags, 6);
  if (self && self->webFlag) SetFlagBit(&flags, 7);
  b->long1 = flags;
  b->long2 = intptr_t(int32_t(kPackHostVersion));
  const bool open = StructureHeader != nullptr && storage::DataStorageOpen();
  b->long3 = open ? WorkingDirectoryOf(StructureFileSpec) : 0;
  b->long4 = open ? WorkingDirectoryOf(DataFileSpec) : 0;
  b->value.real = double(StructureFileSpec.folderId);
  PutShort(b->date, StructureFileSpec.volume);
  b->objectValue = ApplicationResourceFile;
  // The structure's toolbox resource file, as code 347 answers it at +2.
  b->shortValue = StructureToolboxFile();
  std::memset(b->text2, 0, sizeof b->text2);
  CopyName(b->text2, DataFileSpec.name, kDataNameMax);
}

// Codes 24 and 25: one of the current process's package areas.
void PackageArea(EntryParamBlock* b, int32_t which) {
  b->handle = nullptr;
  if (EntryGuardHolds(EntryGuard::kBarOnly)) return;
  if (!CurrentProcessContext) {
    b->error = kHostCodeNotServed;
    return;
  }
  uint8_t* area = CurrentProcessContext->packages.areas[which];
  NoteHandedAddress(area, kPackageAreaSize);
  b->handle = area;
}

void PackageFlagSet(EntryParamBlock* b) {
  if (EntryGuardHolds(EntryGuard::kBarOnly)) return;
  if (!CurrentProcessContext) {
    b->error = kHostCodeNotServed;
    return;
  }
  CurrentProcessContext->packages.packageFlag = b->long1 == 0 ? 1 : 0;
}

void Handed(EntryParamBlock* b, const void* start, int32_t bytes) {
  NoteHandedAddress(start, bytes);
  b->handle = const_cast<void*>(start);
}

void StructureHandles(EntryParamBlock* b) {
  b->handle = DataDirectory;
  b->long1 = reinterpret_cast<intptr_t>(StructureHeader);
  // The header's table entries (14 bytes each) hold the access groups.
  b->long2 = StructureHeader ? reinterpret_cast<intptr_t>(*StructureHeader + kHeaderTablesStart) : 0;
}

void StructureChanged(EntryParamBlock* b) {
  if (StructureHeader) ReportEntryError(b, RFChangedResource(StructureHeader));
  RequestBusyCursorLoad();
}

void LookByte(EntryParamBlock* b) {
  int16_t look = LookPreference();
  if (look < 0) b->error = kHostCodeNotServed;
  else b->long1 = look;
}

void HookInstall(EntryParamBlock* b) {
  if (b->long1 != 1 && b->long1 != 2) {
    b->error = kHookBadKind;
    return;
  }
  HookSlot& slot = gHookSlots[b->long1 - 1];
  // A null routine removes the hook; another routine needs a free slot.
  if (b->long2 != 0 && slot.routine) {
    b->error = kHookSlotTaken;
    return;
  }
  // Hook 1 draws the progress display, which refuses a change while a
  // progress runs.
  if (b->long1 == 1 &&
      !InstallProgressHook(reinterpret_cast<ProgressHookProc>(b->long2), int16_t(b->long3))) {
    b->error = kHookSlotTaken;
    return;
  }
  slot.routine = b->long2;
  slot.value = b->long2 ? int16_t(b->long3) : int16_t(0);
}

// Code 64: the last registered package with the id.
void PackageById(EntryParamBlock* b) {
  b->long2 = 0;
  b->handle = nullptr;
  for (int16_t n = PackageCount(); n >= 1; --n) {
    const PackageRecord* p = PackageAt(n);
    if (p->packageId != b->long1) continue;
    b->long2 = n;
    b->handle = p->data;
    return;
  }
}

// Code 169. Every package here has a library (or is built in), so its entry
// is its bound entry point.
void PackageInformation(EntryParamBlock* b) {
  const PackageRecord* p = b->long1 >= 1 && b->long1 <= PackageCount() ? PackageAt(int16_t(b->long1)) : nullptr;
  b->text[0] = 0;
  b->long2 = b->long3 = b->long4 = 0;
  b->handle = nullptr;
  if (!p) return;
  CopyName(b->text, p->name, 31);
  b->long1 = p->packageId;
  b->long2 = reinterpret_cast<intptr_t>(p->entry);
  b->long3 = p->entryKind;
  b->long4 = p->resourceFile;
  b->handle = p->data;
}

void ApplicationPath(EntryParamBlock* b) {
  char path[512];
  uint32_t length = win::GetModuleFileNameA(nullptr, path, sizeof path);
  PathText(length > 0 && length < sizeof path ? std::string(path, length) : std::string(), b->text);
}

void SharedFolderPath(EntryParamBlock* b) {
  std::string path = FolderPathByKind(kFolderShared, false);
  PathText(path.empty() ? path : path + '\\', b->text);
}

void ServerState(EntryParamBlock* b) {
  if (ServerBusyState()) b->long1 = 1;
  else b->long1 = EntryGuardHolds(EntryGuard::kBarOnly) ? 0 : 2;
}

void GroupBitClear(EntryParamBlock* b) {
  const ProcessContext* self = CurrentProcessContext;
  const int16_t bit = b->first;
  b->flag = 0;
  if (self && bit >= 0 && bit < kGroupSetSize * 8) b->flag = BitTest(self->packages.groupSet, bit) ? 0 : 1;
}

}  // namespace

void ForgetPackageAreas(ProcessContext* context) {
  if (!context) return;
  ForgetHandedAddress(context->packages.areas[0]);
  ForgetHandedAddress(context->packages.areas[1]);
}

void ClearHostHookSlots() {
  if (gHookSlots[0].routine) (void)InstallProgressHook(nullptr, -1);
  std::memset(gHookSlots, 0, sizeof gHookSlots);
}

void ReleaseTableInformationToken() {
  if (gTableInfoToken) GlobalRefTable().Release(gTableInfoToken);
  gTableInfoToken = 0;
  gTokenHandle = nullptr;
}

bool HostHookSlot(int16_t kind, intptr_t* routine, int16_t* value) {
  if (kind < 1 || kind > kHostHookSlots || !gHookSlots[kind - 1].routine) return false;
  *routine = gHookSlots[kind - 1].routine;
  *value = gHookSlots[kind - 1].value;
  return true;
}

bool HostInfoEntry(int16_t code, EntryParamBlock* block) {
  EntryParamBlock* b = block;
  switch (code) {
    case EX_PACKAGE_CURRENT: b->long1 = CurrentPackageNumber; return true;
    case EX_PROCESS_AREA_B: PackageArea(b, 1); return true;
    case EX_PROCESS_AREA_A: PackageArea(b, 0); return true;
    case EX_HOST_FLAG_39: RaiseHostFlagWord(); return true;
    case EX_HOST_INFO: HostInformation(b); return true;
    case EX_PROCESS_FLAG_SET: PackageFlagSet(b); return true;
    case EX_PACKAGE_BY_ID: PackageById(b); return true;
    case EX_MEMORY_ROUTINE: Handed(b, reinterpret_cast<const void*>(&LowMemoryCallback), 4); return true;
    case EX_HOST_VALUE_79: b->handle = reinterpret_cast<void*>(intptr_t(HostValue())); return true;
    case EX_ZERO_RESULT: case EX_ZERO_RESULT_120: b->long1 = 0; return true;
    case EX_HOST_MODE_ON: SetHostModeFlag(true); return true;
    case EX_HOST_MODE_OFF: SetHostModeFlag(false); return true;
    case EX_STRUCTURE_HANDLES: StructureHandles(b); return true;
    case EX_HOST_FLAGS_RAISE: StructureChanged(b); return true;
    case EX_UNSUPPORTED_119:
      b->error = kHostCodeNotServed;
      b->long2 = kUnsupportedAnswer;
      return true;
    case EX_HANDLE_CLEAR: b->handle = nullptr; return true;
    case EX_STRUCTURE_UNLOCK: SetStructureChangeLock(false); return true;
    case EX_STRUCTURE_LOCK: SetStructureChangeLock(true); return true;
    case EX_HOST_DATA_POINTER: Handed(b, gHostData, kHostDataSize); return true;
    case EX_STRING_TABLE: Handed(b, kFixedStrings, int32_t(sizeof kFixedStrings)); return true;
    case EX_HOST_VALUE_164: LookByte(b); return true;
    case EX_HOOK_INSTALL: HookInstall(b); return true;
    case EX_PACKAGE_INFO: PackageInformation(b); return true;
    case EX_APPLICATION_PATH: ApplicationPath(b); return true;
    case EX_HOST_FILE_PATH: PathText(HostFilePath(), b->text); return true;
    case EX_FOLDER_PATH: SharedFolderPath(b); return true;
    case EX_HOST_VALUES_531: {
      int32_t first = 0, second = 0;
      GetHostValuePair(&first, &second);
      b->long1 = first;
      b->long2 = second;
      return true;
    }
    case EX_SERVER_STATE: ServerState(b); return true;
    case EX_GROUP_BIT_CLEAR: GroupBitClear(b); return true;
    default: return false;
  }
}
