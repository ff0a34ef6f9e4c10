/*
 * Takes the host's calls to a package and routes them by selector to client data, life cycle, area
 * events or plain commands, then restores the current port and device. In a plug-in build the
 * constructor collects the area commands from a string list, and PackageDispatch checks selectors
 * against it. HostAreaEvent translates the host's event record and slot token for the areas and
 * back again. The init selectors load the preferences before Init runs. Files opened per area
 * number are shared and counted.
 */
#include "framework/views/plugin/vpackage.h"

#include <cstring>
#include <vector>

#include "framework/core/files/vfile.h"
#include "framework/core/files/vfolder.h"
#include "framework/core/host/host_services.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/object/vmemory_mgr.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "framework/core/host/varea_event.h"

namespace {

constexpr ResType kPackageType = FourCC("QBNX");
constexpr ResType kPreferenceListType = FourCC("XPRF");
// 'XPRF' (machine order once loaded): version (32-bit), entry count (16-bit),
// then entries of type (32-bit), first id and last id (16-bit each).
constexpr int32_t kPreferenceHeader = 6;
constexpr int32_t kPreferenceEntry = 8;

struct PreferenceEntry {
  uint32_t type;
  int16_t firstId;
  int16_t lastId;
};

// The version and entries of an 'XPRF' resource's bytes; false when the
// bytes are shorter than the header. Entries past the data are dropped.
bool ReadPreferenceList(const uint8_t* bytes, int32_t size, uint32_t* version,
                        std::vector<PreferenceEntry>* entries) {
  if (!bytes || size < kPreferenceHeader) return false;
  std::memcpy(version, bytes, 4);
  int16_t count = 0;
  std::memcpy(&count, bytes + 4, 2);
  // An entry is read only if it fits whole: 22 bytes hold the 6-byte header and two entries, so a
  // count of 3 still gives two. A count of 0 or below gives none.
  for (int32_t i = 0; i < count && kPreferenceHeader + (i + 1) * kPreferenceEntry <= size; ++i) {
    const uint8_t* at = bytes + kPreferenceHeader + i * kPreferenceEntry;
    PreferenceEntry entry;
    // The entries start 6 bytes in, where a 32-bit value need not be aligned, so each field is
    // copied out instead of read in place.
    std::memcpy(&entry.type, at, 4);
    std::memcpy(&entry.firstId, at + 4, 2);
    std::memcpy(&entry.lastId, at + 6, 2);
    entries->push_back(entry);
  }
  return true;
}

}  // namespace

VPackage::VPackage() : resFile_(gHostResFile) {
  if (!resFile_) return;
  resourceId_ = resFile_->GetIndexedResourceId(kPackageType, 1);
  // No resource of the type is reported as -1; the id is then kept as 0 and the name is not read.
  if (resourceId_ == -1) {
    resourceId_ = 0;
    return;
  }
  resFile_->GetResourceNameById(&packageName_, kPackageType, resourceId_);
}

VPackage::VPackage(uint32_t hostVersion, int32_t* versionAnswer, VResFile* resFile)
    : resFile_(resFile), pluginBuild_(true) {
  // Only the low 16 bits count, read as a signed number: 0x00010600 gets the answer, 0x05FF and
  // 0x8000 do not. Without it the caller's value stays untouched.
  if (int16_t(hostVersion & 0xFFFF) >= 0x600 && versionAnswer) *versionAnswer = kPackageVersionAnswer;
  if (!resFile_) return;
  resourceId_ = resFile_->GetIndexedResourceId(kPackageType, 1);
  if (resourceId_ == -1) {
    resourceId_ = 0;
    return;
  }
  // The name has to be read here, while resourceId_ is still the id of the package resource; the
  // lines below may replace it.
  resFile_->GetResourceNameById(&packageName_, kPackageType, resourceId_);
  if (Handle package = resFile_->GetResource(kPackageType, resourceId_, nullptr)) {
    // The package's resources may be counted from another id than its own.
    if (resFile_->GetResourceSize(package) >= 10) {
      const auto* bytes = static_cast<const uint8_t*>(resFile_->LockResourceData(package));
      // Bytes 8 and 9 hold the id with the high byte first: 0x2A and 0xF8 give 0x2AF8, which is
      // 11000. That is why at least 10 bytes are required.
      resourceId_ = int16_t(uint16_t(bytes[8]) << 8 | bytes[9]);
      resFile_->UnlockResourceData(package);
    }
    resFile_->ReleaseResourceHandle(package);
  }
  // This comes after the id is settled, because the command list is looked up under resourceId_.
  ReadAreaCommands();
}

VPackage::~VPackage() {
  delete preferences_;
  // Files still in use are deleted too, so a pointer from OpenAreaUserFile must not be used after
  // the package is gone.
  for (AreaUserFile& entry : userFiles_) delete entry.file;
  if (areaCommands_ && gMemoryMgr) gMemoryMgr->DisposeBlock(areaCommands_);
}

// Answers the user's file for an area number, opening it on the first call. Later calls with the
// same number get the same file and count one more use; their folder name is not looked at. Every
// call that answers a file needs one ReleaseAreaUserFile. A failed call answers null and records
// nothing.
VResFile* VPackage::OpenAreaUserFile(int16_t areaNumber, const VString* folderName) {
  for (AreaUserFile& entry : userFiles_) {
    if (entry.areaNumber != areaNumber) continue;
    ++entry.uses;
    return entry.file;
  }
  VFolder* structure = StructureFolder();
  if (!structure || !folderName || !gHostBridge) {
    delete structure;
    return nullptr;
  }
  VStr<255> path;
  structure->GetPath(&path);
  // StructureFolder hands its folder over to the caller, so each way out of this function has to
  // delete it.
  delete structure;
  // Characters count from 1, so the one at GetLength is the last. "C:\Data" gets a backslash
  // added, "C:\Data\" stays as it is.
  if (path.GetLength() > 0 && path.GetUniChar(path.GetLength()) != u'\\') path.AppendUniChar(u'\\');
  path.AppendString(folderName);
  VFolder folder(&path);
  // Success from Create is not enough: a new VFolder on the same path must also find the folder
  // there.
  if (!folder.Exists() && (folder.Create(false) != 0 || !VFolder(&path).Exists())) return nullptr;
  path.AppendUniChar(u'\\');
  path.AppendString(gHostBridge->UserName());
  auto* file = new VResFile(&path, true);
  if (!file->IsOpen()) {
    delete file;
    return nullptr;
  }
  // The server's files stay its user's own: no wider access list here.
  userFiles_.push_back({areaNumber, 1, file});
  return file;
}

void VPackage::ReleaseAreaUserFile(VResFile* file) {
  for (size_t i = 0; i < userFiles_.size(); ++i) {
    if (userFiles_[i].file != file) continue;
    // After two opens the first release only lowers the count from 2 to 1; the second deletes the
    // file and drops its entry. A file that is not in the list is ignored.
    if (--userFiles_[i].uses == 0) {
      delete file;
      userFiles_.erase(userFiles_.begin() + ptrdiff_t(i));
    }
    return;
  }
}

void VPackage::ReadAreaCommands() {
  std::vector<int16_t> marked;
  VStr<255> text;
  // The first empty text ends the scan, so items after a gap are not seen. The item's index is its
  // command number: the texts "Open", "_Map" and "%Plan" mark 2 and 3.
  for (int16_t index = 1;; ++index) {
    resFile_->GetIndString(&text, resourceId_, index);
    if (text.GetLength() == 0) break;
    const char16_t first = text.GetUniChar(1);
    if (first == u'_' || first == u'%') marked.push_back(index);
  }
  if (marked.empty() || !gMemoryMgr) return;
  // The block is cleared and one element longer than the list, which leaves a 0 at the end.
  // IsAreaCommand stops at that 0, and no item can be mistaken for it because indexes start at 1.
  areaCommands_ = static_cast<int16_t*>(gMemoryMgr->NewClearedBlock(int32_t((marked.size() + 1) * sizeof(int16_t))));
  if (areaCommands_) std::memcpy(areaCommands_, marked.data(), marked.size() * sizeof(int16_t));
}

bool VPackage::IsAreaSelector(int32_t selector) {
  return pluginBuild_ ? IsAreaCommand(selector) : selector == kPackageAreaSelector;
}

bool VPackage::IsAreaCommand(int32_t selector) const {
  for (const int16_t* at = areaCommands_; at && *at != 0; ++at)
    if (*at == int16_t(selector)) return true;
  return false;
}

void VPackage::PackageDispatch(int32_t selector, void* block, intptr_t* result) {
  GrafPtr keptPort = nullptr;
  DeviceHandle keptDevice = nullptr;
  GetCurrentWorld(&keptPort, &keptDevice);
  // The client data range is tested first, so that its selectors do not fall into the general
  // branch for negative ones. That branch passes the block pointer on as a plain number.
  if (selector <= kPackageProvideClientData && selector >= kPackageReleaseClientData)
    ClientDataEvent(selector, block, result);
  else if (selector < 0)
    DoSelector(selector, reinterpret_cast<intptr_t>(block));
  else if (IsAreaCommand(selector))
    HostAreaEvent(selector, static_cast<AreaEventBlock*>(block));
  else
    DoCommand(selector, block, result);
  SetCurrentWorld(keptPort, keptDevice);
}

// The host hands its own event record (the layer's EventRecord); the areas
// read the framework's. What the areas answer goes back into the host's.
void VPackage::HostAreaEvent(int32_t selector, AreaEventBlock* block) {
  if (!block || !block->record) return;
  auto* host = reinterpret_cast<EventRecord*>(block->record);
  AreaEventRecord own;
  own.kind = host->kind;
  own.message = host->message;
  own.when = int32_t(host->ticks);
  own.where = host->point;
  own.modifiers = int16_t(host->modifiers);
  // The host's slot is a 32-bit long holding a token.
  auto* hostSlot = reinterpret_cast<int32_t*>(block->privateData);
  const uint32_t token = hostSlot ? uint32_t(*hostSlot) : 0;
  // The areas read and write the slot as an intptr_t, which can be wider than the host's 32 bits.
  // They are given this local variable, holding the object the token names.
  intptr_t slot = reinterpret_cast<intptr_t>(slotTokens_.Lookup(token));
  block->record = &own;
  block->privateData = hostSlot ? &slot : nullptr;
  HandleAreaEvent(selector, block);
  // The block belongs to the host, and own and slot end with this call, so both pointers are put
  // back before returning.
  block->record = reinterpret_cast<AreaEventRecord*>(host);
  block->privateData = reinterpret_cast<intptr_t*>(hostSlot);
  if (hostSlot) {
    *hostSlot = int32_t(SlotToken(slot, token));
    SlotTokenSet(slot, uint32_t(*hostSlot));
  }
  host->message = own.message;
  host->ticks = uint32_t(own.when);
  host->point = own.where;
  host->modifiers = uint16_t(own.modifiers);
}

uint32_t VPackage::SlotToken(intptr_t area, uint32_t previous) {
  void* named = reinterpret_cast<void*>(area);
  // An unchanged object keeps its token. If token 7 names A, then A answers 7 again, B releases 7
  // and registers a new token, and an emptied slot releases 7 and answers 0.
  if (previous != 0 && slotTokens_.Lookup(previous) == named && named) return previous;
  if (previous != 0) slotTokens_.Release(previous);
  return named ? slotTokens_.Register(named) : 0;
}

void VPackage::ClientDataEvent(int32_t selector, void* block, intptr_t* result) {
  if (!block) return;
  auto* bytes = static_cast<uint8_t*>(block);
  int32_t key = 0, length = 0;
  int16_t key16 = 0;
  // The block is packed: a 32-bit key at 0, a 16-bit key at 4 and a 32-bit length at 6. The length
  // is not aligned, hence the copying.
  std::memcpy(&key, bytes, 4);
  std::memcpy(&key16, bytes + 4, 2);
  std::memcpy(&length, bytes + 6, 4);
  // The result cell works both ways: it brings the data in for receiving and releasing, and takes
  // the provided pointer out.
  void* data = result ? reinterpret_cast<void*>(*result) : nullptr;
  switch (selector) {
    case kPackageProvideClientData: {
      void* provided = nullptr;
      int32_t size = 0;
      // On refusal both values are reset, so whatever ProvideClientData wrote before it gave up
      // does not reach the host.
      if (!ProvideClientData(key, key16, &provided, &size)) {
        provided = nullptr;
        size = 0;
      }
      std::memcpy(bytes + 6, &size, 4);
      if (result) *result = reinterpret_cast<intptr_t>(provided);
      break;
    }
    case kPackageReceiveClientData:
      ReceiveClientData(key, key16, data, length);
      break;
    default:
      ReleaseClientData(key, key16, data, length);
      break;
  }
}

// A narrower way in than PackageDispatch, with the same care for port and device. A selector that
// is neither negative nor an area selector does nothing.
void VPackage::Call(int32_t selector, AreaEventBlock* block, intptr_t value) {
  GrafPtr keptPort = nullptr;
  DeviceHandle keptDevice = nullptr;
  GetCurrentWorld(&keptPort, &keptDevice);
  if (selector < 0)
    DoSelector(selector, value);
  else if (IsAreaSelector(selector))
    HandleAreaEvent(selector, block);
  SetCurrentWorld(keptPort, keptDevice);
}

void VPackage::DoSelector(int32_t selector, intptr_t value) {
  switch (selector) {
    case kPackageInit:
    case kPackageInitPreferences:
      // Preferences come first, so Init can already use preferences_; it is null there if the file
      // could not be opened.
      LoadPreferences();
      Init();
      break;
    case kPackageTeardown:
    case kPackageTeardownAll:
      Teardown();
      break;
    case kPackageOpen:
      OnOpen();
      // The count rises after OnOpen and falls after OnClose, so OnOpen does not yet count the new
      // opening and OnClose still counts the one that ends.
      ++openCount_;
      break;
    case kPackageClose:
      OnClose();
      --openCount_;
      break;
    case kPackageProcessStart:
      OnProcessStart(value);
      break;
    case kPackageProcessEnd:
      OnProcessEnd(value);
      // The offscreen areas are closed after OnProcessEnd, which therefore still finds them.
      if (pluginBuild_ && value == 1) CloseOffscreenAreas();
      break;
    default:
      break;
  }
}

// Opens the package's preferences file, then compares the 'XPRF' list in the framework's file with
// the stored one and copies the listed resources when the stored list is older or missing. If the
// framework has no such list, the file stays open with its contents unchanged.
void VPackage::LoadPreferences() {
  VFolder* folder = StructureFolder();
  if (!folder || !resFile_) {
    delete folder;
    return;
  }
  VStr<255> path;
  folder->GetPath(&path);
  delete folder;
  if (path.GetLength() > 0 && path.GetUniChar(path.GetLength()) != u'\\') path.AppendUniChar(u'\\');
  path.AppendString(&packageName_);
  path.AppendCStringAs(" Prefs", kCharSetAnsi);

  // Both init selectors lead here, so a file from an earlier run is closed before the same path is
  // opened again.
  delete preferences_;
  preferences_ = new VResFile(&path, true);
  if (!preferences_->IsOpen()) {
    delete preferences_;
    preferences_ = nullptr;
    return;
  }
  // The file is shared by every user of the structure. Inside a plug-in it
  // is the server's file, which stays readable by the server's user alone.
  if (!pluginBuild_) {
    VStr<255> filePath(&path);
    filePath.AppendCStringAs(".RSR", kCharSetAnsi);
    VFile file(&filePath, 0, 0, 1);
    (void)file.AllowEveryone();  // refused, it stays the server's own, as inside a plug-in
  }

  const int16_t frameworkId = resFile_->GetNamedResourceIdV(kPreferenceListType, &packageName_);
  Handle current = frameworkId == -1 ? nullptr : resFile_->GetResource(kPreferenceListType, frameworkId, nullptr);
  if (!current) return;
  const int32_t size = resFile_->GetResourceSize(current);
  // The list is copied because its handle is released before the bytes are parsed and, further
  // down, written to the preferences. An empty resource gives size 0, which ReadPreferenceList
  // turns down.
  std::vector<uint8_t> bytes(size_t(size > 0 ? size : 0));
  if (size > 0) {
    std::memcpy(bytes.data(), resFile_->LockResourceData(current), size_t(size));
    resFile_->UnlockResourceData(current);
  }
  resFile_->ReleaseResourceHandle(current);
  uint32_t version = 0;
  std::vector<PreferenceEntry> entries;
  if (!ReadPreferenceList(bytes.data(), size, &version, &entries)) return;

  const int16_t storedId = preferences_->GetNamedResourceIdV(kPreferenceListType, &packageName_);
  if (Handle stored = storedId == -1 ? nullptr : preferences_->GetResource(kPreferenceListType, storedId, nullptr)) {
    uint32_t storedVersion = 0;
    // A stored list under 4 bytes has no whole version, so it counts as outdated and is replaced.
    const bool readable = preferences_->GetResourceSize(stored) >= 4;
    if (readable) std::memcpy(&storedVersion, preferences_->LockResourceData(stored), 4);
    if (readable) preferences_->UnlockResourceData(stored);
    preferences_->ReleaseResourceHandle(stored);
    // With version 3 stored, a framework list of version 2 or 3 changes nothing, while version 4
    // replaces the stored list and copies its entries.
    if (readable && storedVersion >= version) return;  // up to date
    preferences_->RemoveNamedResource(kPreferenceListType, &packageName_);
  }
  // The list is found by the package name each time, so the id it gets does not matter.
  preferences_->AddResource(kPreferenceListType, -1, &packageName_, bytes.data(), size);
  for (const PreferenceEntry& entry : entries) CopyPreferenceEntry(entry.type, entry.firstId, entry.lastId);
  preferences_->Update();
}

// Every resource of the type (first id -1), or those whose id lies in the
// range, from the framework's file into the preferences with id and name.
void VPackage::CopyPreferenceEntry(uint32_t type, int16_t firstId, int16_t lastId) {
  // Clearing the whole type also drops resources that the framework's file no longer has. An entry
  // with a range leaves ids outside it alone.
  if (firstId == -1) preferences_->RemoveAllOfType(type);
  VStr<255> name;
  const int16_t count = resFile_->CountResources(type);
  for (int16_t index = 1; index <= count; ++index) {
    const int16_t id = resFile_->GetIndexedResourceId(type, index);
    // Both ends belong to the range: 100 to 102 copies 100, 101 and 102.
    if (firstId != -1 && (id < firstId || id > lastId)) continue;
    Handle resource = resFile_->GetResource(type, id, nullptr);
    if (!resource) continue;
    resFile_->GetResourceName(&name, resource);
    const int32_t size = resFile_->GetResourceSize(resource);
    const void* data = resFile_->LockResourceData(resource);
    // The old resource goes before the new one is added, so the id is not there twice. For a whole
    // type that was done above.
    if (firstId != -1) preferences_->RemoveResource(type, id);
    preferences_->AddResource(type, id, name.GetLength() ? &name : nullptr, data, size);
    // The data pointer leads into the locked resource, so the lock must last until AddResource has
    // returned.
    resFile_->UnlockResourceData(resource);
    resFile_->ReleaseResourceHandle(resource);
  }
}
