#include "plugins/host/loader/package_loader.h"

#include <cstring>
#include <string>

#include "commands/commands.h"
#include "engine/engine.h"
#include "foundation/foundation.h"
#include "platform/base/byte_io.h"
#include "platform/base/install_slots.h"
#include "platform/base/endian.h"
#include "platform/fs/catalog.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_swap.h"
#include "platform/rsrc/resources.h"
#include "plugins/host/loader/chart_package.h"
#include "shell/shell.h"

uint8_t ReportPackageLoadErrors = 1;
BackupEntryProc PackageBackupEntry = nullptr;
int16_t PackageBackupResourceFile = -1;

namespace {

constexpr OSType kPluginType = FourCC("QZPX");
constexpr OSType kPluginTypeAlt = FourCC("QZPY");
constexpr OSType kFolderType = FourCC("QZCB");
constexpr ResType kPackageType = FourCC("QBNX");
constexpr ResType kThemeNames = FourCC("THM#");
constexpr ResType kStringList = FourCC("STR#");
constexpr ResType kSignature = FourCC("QZSG");
constexpr ResType kIdentity = FourCC("QZID");
constexpr ResType kAccessGroup = FourCC("carg");
constexpr ResType kPackageList = FourCC("CPEL");
constexpr int32_t kPackageListEntry = 64;
constexpr int16_t kLoadErrorList = 91;
constexpr int16_t kDuplicateItem = 1;
constexpr int16_t kBindFailedItem = 100;
constexpr int16_t kChartAlertList = 90;
constexpr int16_t kChartAlertItem = 79;

void EmptyPackageEntry(int16_t, void*, Handle*, intptr_t*) {}

QuzenPackProc gChartEntry = EmptyPackageEntry;
QuzenPackProc gOleToolsEntry = EmptyPackageEntry;
QuzenPackProc gQuickReportEntry = EmptyPackageEntry;
Handle gPackageList = nullptr;

// Loading runs outside any method: a report must not stop the next one.
void ShowLoadError(int16_t item, int16_t code, ConstStringPtr name) {
  if (!ReportPackageLoadErrors) return;
  const int16_t kept = LastRuntimeError;
  RaiseErrorWithName(item, code, name);
  LastRuntimeError = kept;
}

void ApplicationSpec(FileSpec* spec) {
  std::memset(spec, 0, sizeof *spec);
  char path[1024];
  // An unmapped path leaves the FileSpec zeroed, as without a name.
  if (win::GetModuleFileNameA(nullptr, path, sizeof path) > 0) (void)SpecFromNativePath(path, spec);
}

bool SameFolder(int16_t a, int16_t b) {
  int16_t va = 0, vb = 0;
  int32_t fa = 0, fb = 0;
  return FolderPathByKind(a, kWindowsPluginFolder, &va, &fa) == 0 &&
         FolderPathByKind(b, kWindowsPluginFolder, &vb, &fb) == 0 && va == vb && fa == fb;
}

bool EndsWithSo(ConstStringPtr name) {
  const int32_t n = name[0];
  return n > 3 && name[n - 2] == '.' && (name[n - 1] | 0x20) == 's' && (name[n] | 0x20) == 'o';
}

// The first 16-bit word (after a leading PString when `skipName`) of a
// resource of one file only; the current file is put back. 0 or the error.
OSErr ReadWordOf(int16_t file, ResType type, int16_t id, bool skipName, uint16_t* value) {
  const int16_t saved = CurrentResourceFile();
  SelectResourceFile(file);
  Handle h = FetchResourceFromCurrent(type, id);
  OSErr err = LastResourceError();
  if (h != nullptr) {
    ByteReader r(*h, size_t(HandleByteSize(h)));
    if (skipName) r.Skip(size_t(r.U8()));
    *value = r.BE16();
    if (r.Failed()) err = -192;
  } else if (err == 0) {
    err = -192;
  }
  SelectResourceFile(saved);
  return err;
}

// 'QZID' `id` of one file: a PString then a 16-bit version.
OSErr ReadIdentityVersion(int16_t file, int16_t id, uint16_t* version) {
  return ReadWordOf(file, kIdentity, id, true, version);
}

bool ReadIdentity(int16_t file, int16_t* signature, uint16_t* version) {
  uint16_t word = 0;
  if (ReadWordOf(file, kSignature, 0, false, &word) != 0) return false;
  *signature = int16_t(word);
  return ReadIdentityVersion(file, *signature, version) == 0;
}

void PackageNameFromThemes(int16_t packageId, Str255 name) {
  Handle thm = FetchResourceFromCurrent(kThemeNames, packageId);
  if (thm == nullptr) return;
  int16_t id;
  ResType type;
  GetResourceInfo(thm, &id, &type, name);
  if (name[0] != 0) return;
  ByteReader r(*thm, size_t(HandleByteSize(thm)));
  if (r.BES16() < 1) return;
  const uint8_t n = r.U8();
  const uint8_t* text = r.Take(n);
  if (r.Failed() || text == nullptr) return;
  name[0] = n;
  std::memcpy(name + 1, text, n);
}

bool PackageRegistered(int16_t packageId, ConstStringPtr name, int16_t belowFolder,
                       bool byFolder) {
  for (int16_t n = 1; n <= PackageCount(); ++n) {
    const PackageRecord* p = PackageAt(n);
    if (byFolder) {
      if (packageId < kFirstNamedPackageId && p->packageId == packageId &&
          p->folderIndex < belowFolder && p->libraryKind == kLibraryPlugin)
        return true;
    } else if (packageId < kFirstNamedPackageId) {
      if (p->packageId == packageId) return true;
    } else if (p->name[0] == name[0] && std::memcmp(p->name + 1, name + 1, name[0]) == 0) {
      return true;
    }
  }
  return false;
}

void AddCommandsFromList(Handle list, int16_t commandListId, int16_t package) {
  const uint8_t state = GetHandleFlags(list);
  LockHandle(list);
  ByteReader r(*list, size_t(HandleByteSize(list)));
  // The layer turns a list's count to machine order as it reads it.
  const int16_t count = int16_t(r.LE16());
  for (int16_t k = 1; k <= count; ++k) {
    Str255 declaration;
    declaration[0] = r.U8();
    if (!r.Bytes(declaration + 1, declaration[0])) break;
    AddPackageCommand(commandListId, package, k, declaration);
  }
  SetHandleFlags(list, state);
}

// A resource of the structure file alone. The structure's resources are the
// resource-file manager's: its reference is no number of a toolbox file.
// Null without a structure or such a resource; the handle stays the map's.
Handle StructureResource(ResType type, int16_t id) {
  if (StructureFileRefNum <= 0 || RFFileIndex(StructureFileRefNum) < 1) return nullptr;
  CurrentFile use(StructureFileRefNum);
  const uint8_t oneFile = RFOneFileSwitch;
  RFOneFileSwitch = 1;
  Handle h = RFGetResource(type, id, false);
  RFOneFileSwitch = oneFile;
  return h;
}

// The first 32-bit word of the structure's 'carg' of the package id, 0 when
// there is none. The manager leaves this type as stored: the word is in the
// file's own byte order.
int32_t AccessGroup(int16_t packageId) {
  Handle h = StructureResource(kAccessGroup, packageId);
  if (h == nullptr) return 0;
  int32_t group = 0;
  if (HandleByteSize(h) >= 4) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(*h);
    group = int32_t(RFFileIsNative(StructureFileRefNum) ? LoadLE32(bytes) : LoadBE32(bytes));
  }
  RFMakePurgeable(h);
  return group;
}

enum class MissingList { kAlertAndFail, kFail, kSucceed };

bool RegisterBuiltIn(const char* name, int16_t id, QuzenPackProc entry, Handle global,
                     bool themes, MissingList missing) {
  Str255 pname;
  pname[0] = uint8_t(std::strlen(name));
  std::memcpy(pname + 1, name, pname[0]);
  FileSpec spec;
  ApplicationSpec(&spec);
  const int16_t n = RegisterPackage(pname, spec, -1, id, id, 0, 0, BuiltInModule(), entry,
                                    kLibraryBuiltIn, kEntryKindStdcall);
  if (n == 0) return false;
  PackageAt(n)->data = global;
  const int16_t offset = PackageAt(n)->firstCommandOffset;
  Handle list = FetchResource(kStringList, id);
  if (list == nullptr) {
    if (missing == MissingList::kAlertAndFail) {
      Str255 text;
      GetIndexedString(text, kChartAlertList, kChartAlertItem);
      AlertDialog(text);
    }
    return missing == MissingList::kSucceed;
  }
  AddCommandsFromList(list, id, n);
  if (themes) BuildPackageThemes(n, offset);
  return true;
}

}  // namespace

static InstallSlot chartEntrySlot("SetBuiltInPackageEntry(14500)", SlotNeed::kRequired);
void SetBuiltInPackageEntry(int16_t packageId, QuzenPackProc entry) {
  if (packageId == kChartPackageId) chartEntrySlot.Fill(entry != nullptr);
  if (entry == nullptr) entry = EmptyPackageEntry;
  if (packageId == kChartPackageId) gChartEntry = entry;
  if (packageId == kOleToolsPackageId) gOleToolsEntry = entry;
  if (packageId == kQuickReportPackageId) gQuickReportEntry = entry;
}

bool LoadAllPackages() {
  const int16_t saved = CurrentResourceFile();
  bool ok = RegisterBuiltIn("Charts", kChartPackageId, gChartEntry, ChartPackageData, true,
                            MissingList::kAlertAndFail) &&
            RegisterBuiltIn("Ole Tools", kOleToolsPackageId, gOleToolsEntry, nullptr, true,
                            MissingList::kFail) &&
            RegisterBuiltIn("Quick Reports", kQuickReportPackageId, gQuickReportEntry, nullptr,
                            false, MissingList::kSucceed);
  if (ok && !SystemVersionFlags[0]) {
    for (int16_t index = 0; index <= 2 && ok; ++index) ok = ScanPackageFolder(index, 0);
  }
  SelectResourceFile(saved);
  TrimCommandTable();
  return ok;
}

bool ScanPackageFolder(int16_t folderIndex, uint8_t mode) {
  if (folderIndex == 0 && SameFolder(0, 1)) return true;
  int16_t volume = 0;
  int32_t folder = 0;
  if (FolderPathByKind(folderIndex, kWindowsPluginFolder, &volume, &folder) != 0) return true;
  for (int16_t index = 1; index > 0; ++index) {
    Str255 name{};
    CatInfoBlock info{};
    info.name = name;
    info.volume = volume;
    info.folderId = folder;
    info.index = index;
    if (PBGetCatInfo(&info) != 0) break;
    OSType type = info.fileType;
    if (info.attributes & kCatFolder) type = kFolderType;
    else if (type == 0 && EndsWithSo(name)) type = kPluginType;
    const bool wanted = mode == 0 ? (type == kPluginType || type == kPluginTypeAlt)
                                  : type == kFolderType;
    if (!wanted) continue;
    FileSpec spec;
    if (MakeFileSpec(volume, folder, name, &spec) != 0) continue;
    // An alias (a link) loads what it names, companion file included.
    bool alias = false;
    if (ResolveAliasFile(&spec, &alias) != 0) continue;
    bool duplicate = false;
    if (!LoadPackageFile(spec, folderIndex, mode, &duplicate) && duplicate) return false;
  }
  return true;
}

bool LoadPackageFile(const FileSpec& spec, int16_t folderIndex, uint8_t mode, bool* duplicate) {
  *duplicate = false;
  FileSpec rsrc;
  CompanionName(&spec, &rsrc);
  const int16_t file = OpenResourceFileFromSpec(&rsrc, 1);
  if (file <= 0) return false;
  const int16_t saved = CurrentResourceFile();
  SelectResourceFile(file);
  // Opening a file that is already open answers the same number: a file a
  // registered package holds stays open.
  bool held = false;
  for (int16_t n = 1; n <= PackageCount(); ++n) held = held || PackageAt(n)->resourceFile == file;
  auto refuse = [&]() {
    SelectResourceFile(saved);
    if (!held) CloseResourceFile(file);
    return false;
  };
  Handle qbnx = FetchIndexedResourceFromCurrent(kPackageType, 1);
  if (qbnx == nullptr) return refuse();
  int16_t packageId = 0;
  ResType type;
  Str255 name{};
  GetResourceInfo(qbnx, &packageId, &type, name);
  ByteReader head(*qbnx, size_t(HandleByteSize(qbnx)));
  head.Skip(8);
  const int16_t listId = head.BES16();
  if (head.Failed()) return refuse();
  if (name[0] == 0) PackageNameFromThemes(packageId, name);
  if (name[0] > 31) name[0] = 31;
  Handle list = FetchResourceFromCurrent(kStringList, listId);
  if (list == nullptr) return refuse();
  const int16_t identity = CheckPackageIdentity(ApplicationResourceFile, file);
  if (identity != 0 && identity != -5) return refuse();
  if (PackageRegistered(packageId, name, folderIndex, true)) return refuse();
  if (PackageRegistered(packageId, name, folderIndex, false)) {
    *duplicate = true;
    ShowLoadError(kDuplicateItem, kDuplicatePackage, name);
    return refuse();
  }
  win::HMODULE module = nullptr;
  QuzenPackProc entry = nullptr;
  int16_t libraryKind = kLibraryPlugin;
  int32_t entryKind = kEntryKindStdcall;
  if (!PackBind(spec, packageId, &module, &entry, &libraryKind, &entryKind)) return refuse();
  const int16_t n = RegisterPackage(name, spec, file, packageId, listId, mode, folderIndex, module,
                                    entry, libraryKind, entryKind);
  if (n == 0) {
    win::FreeLibrary(module);
    return refuse();
  }
  PackageRecord* p = PackageAt(n);
  if (packageId < kFirstNamedPackageId) p->accessGroup = AccessGroup(packageId);
  p->enabled = 1;
  const int16_t offset = p->firstCommandOffset;
  // The list may have been purged while the identity was read.
  list = FetchResourceFromCurrent(kStringList, listId);
  if (list != nullptr) AddCommandsFromList(list, listId, n);
  BuildPackageThemes(n, offset);
  BindPackageListEntries(name, file);
  AddFileTypesOfCurrentFile();
  SelectResourceFile(saved);
  return true;
}

bool PackBind(const FileSpec& spec, int16_t packageId, win::HMODULE* module, QuzenPackProc* entry,
              int16_t* libraryKind, int32_t* entryKind) {
  *module = nullptr;
  *entry = nullptr;
  *libraryKind = kLibraryPlugin;
  *entryKind = kEntryKindStdcall;
  std::string path;
  win::HMODULE m = nullptr;
  if (FullPathFromSpec(spec.volume, spec.folderId, spec.name, &path) == 0)
    m = win::LoadLibraryA(path.c_str());
  win::FARPROC pack = m ? win::GetProcAddress(m, "QuzenPack") : nullptr;
  if (pack == nullptr) {
    if (m != nullptr) win::FreeLibrary(m);
    ShowLoadError(kBindFailedItem, -1, reinterpret_cast<ConstStringPtr>(""));
    return false;
  }
  if (win::FARPROC swap = win::GetProcAddress(m, "SwapRsrcProc"))
    SetResourceSwapProc(CurrentResourceFile(), reinterpret_cast<ResourceSwapProc>(swap));
  if (packageId == kBackupPackageId) {
    if (win::FARPROC backup = win::GetProcAddress(m, "BackupEntry")) {
      PackageBackupEntry = reinterpret_cast<BackupEntryProc>(backup);
      PackageBackupResourceFile = CurrentResourceFile();
    }
  }
  *module = m;
  *entry = reinterpret_cast<QuzenPackProc>(pack);
  return true;
}

int16_t CheckPackageIdentity(int16_t hostFile, int16_t packageFile) {
  int16_t hostSignature = 0, packageSignature = 0;
  uint16_t hostVersion = 0, packageVersion = 0;
  if (!ReadIdentity(hostFile, &hostSignature, &hostVersion)) return -4;
  if (!ReadIdentity(packageFile, &packageSignature, &packageVersion)) return -5;
  if (hostSignature == packageSignature) return -1;
  uint16_t lowest = 0;
  if (ReadIdentityVersion(hostFile, packageSignature, &lowest) != 0) return -1;
  if (lowest > packageVersion) return -2;
  uint16_t needed = 0;
  const OSErr err = ReadIdentityVersion(packageFile, hostSignature, &needed);
  if (err == -192) return 0;
  if (err != 0) return err;
  return needed > hostVersion ? -3 : 0;
}

void LoadPackageList() {
  FreePackageList();
  Handle h = StructureResource(kPackageList, 0);
  if (h == nullptr) return;
  const int32_t size = HandleByteSize(h);
  // The manager hands the list over in machine order.
  const int16_t count = size >= 2 ? int16_t(LoadLE16(reinterpret_cast<const uint8_t*>(*h))) : int16_t(-1);
  if (count >= 0 && 4 + int32_t(count) * kPackageListEntry <= size) {
    gPackageList = AllocHandle(4 + int32_t(count) * kPackageListEntry);
    if (gPackageList != nullptr) std::memcpy(*gPackageList, *h, size_t(4 + count * kPackageListEntry));
  }
  RFMakePurgeable(h);
  if (gPackageList == nullptr) return;
  for (int16_t i = 0; i < count; ++i) {
    uint8_t* entry = reinterpret_cast<uint8_t*>(*gPackageList) + 4 + i * kPackageListEntry;
    if (entry[0] > 61) entry[0] = 61;
    const int16_t none = -1;
    std::memcpy(entry + 62, &none, 2);
  }
}

void BindPackageListEntries(ConstStringPtr packageName, int16_t resourceFile) {
  if (gPackageList == nullptr) return;
  const int32_t count = (HandleByteSize(gPackageList) - 4) / kPackageListEntry;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* entry = reinterpret_cast<uint8_t*>(*gPackageList) + 4 + i * kPackageListEntry;
    if (NameCompare(entry, packageName) == 0) std::memcpy(entry + 62, &resourceFile, 2);
  }
}

int16_t PackageListResourceFile(int16_t index) {
  if (gPackageList == nullptr || index < 1) return -1;
  const int32_t count = (HandleByteSize(gPackageList) - 4) / kPackageListEntry;
  if (index > count) return -1;
  int16_t file;
  std::memcpy(&file, *gPackageList + 4 + (index - 1) * kPackageListEntry + 62, 2);
  return file;
}

void FreePackageList() {
  if (gPackageList != nullptr) FreeHandle(gPackageList);
  gPackageList = nullptr;
}
