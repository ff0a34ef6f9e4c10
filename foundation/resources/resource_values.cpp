#include "foundation/resources/resource_values.h"
#include "platform/base/install_slots.h"

#include <cstring>

#include "foundation/memory/handle_lock.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/resources/os_error.h"
#include "foundation/resources/preferences_file.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/res_neighbours.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/fs/volumes.h"
#include "platform/gfx/region.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"

uint8_t QuitRequested = 0;

namespace {

ResourceValueServices services{};

int16_t StructureFile() { return services.structureFile ? services.structureFile() : 0; }
bool DatabaseOpen() { return StructureFile() != 0; }

// Makes the preferences file current for the time of a block; Ok() is false
// when it is not available. The previous current file comes back at the end.
class PrefsScope {
 public:
  PrefsScope() : ok_(OpenPrefsFile()), saved_(CurrentResourceFile()) {
    if (ok_) SelectResourceFile(PrefsFileRef);
  }
  ~PrefsScope() {
    if (!ok_) return;
    if (saved_ != -1) SelectResourceFile(saved_);
    ReleasePrefsFile();
  }
  bool Ok() const { return ok_; }

 private:
  bool ok_;
  int16_t saved_;
};

int16_t ReadFromDatabase(ResType type, int16_t id, void* buffer, int32_t length) {
  if (!DatabaseOpen()) return kResFromDbNoDatabase;
  Handle h = RFGetResource(type, id, false);
  if (h == nullptr || *h == nullptr) return kResFromDbNotFound;
  int16_t result = kResFromDbTooSmall;
  if (length >= 0 && HandleByteSize(h) >= length) {
    std::memcpy(buffer, *h, size_t(length));
    result = 0;
  }
  RFMakePurgeable(h);
  return result;
}

// The resource found from the preferences file down, its data loaded.
Handle FetchLoaded(ResType type, int16_t id) {
  Handle h = FetchResource(type, id);
  if (h != nullptr && *h == nullptr) LoadResourceData(h);
  return h != nullptr && *h != nullptr ? h : nullptr;
}

int16_t ReadFromPrefs(ResType type, int16_t id, void* buffer, int32_t length) {
  PrefsScope prefs;
  if (!prefs.Ok()) return kResPrefsUnavailable;
  Handle h = FetchLoaded(type, id);
  if (h == nullptr) return kResPrefsNotFound;
  int16_t result = kResPrefsTooSmall;
  if (length >= 0 && HandleByteSize(h) >= length) {
    std::memcpy(buffer, *h, size_t(length));
    result = 0;
  }
  AllowResourcePurge(h);
  return result;
}

int16_t WriteToDatabase(ResType type, int16_t id, const void* buffer, int32_t length) {
  if (!DatabaseOpen()) return kResFromDbNoDatabase;
  Handle h = MemNewHandle(length);
  if (h == nullptr) return LastOSError;
  if (length > 0) std::memcpy(*h, buffer, size_t(length));
  OSErr err = RFAddResource(h, type, id);
  if (err != 0) {
    MemDisposeHandle(h);  // not attached: still ours
    return err;
  }
  err = RFUpdateFile(StructureFile());
  RFMakePurgeable(h);
  return err;
}

int16_t WriteToPrefs(ResType type, int16_t id, const void* buffer, int32_t length) {
  PrefsScope prefs;
  if (!prefs.Ok()) return kResPrefsUnavailable;
  Handle h = FetchLoaded(type, id);
  if (h != nullptr && HomeResourceFile(h) == PrefsFileRef) {
    ResizeHandle(h, length);
    if (LastMemoryError() != 0) return LastMemoryError();
    if (length > 0) std::memcpy(*h, buffer, size_t(length));
    ChangedResource(h);
  } else {
    Handle fresh = MemNewHandle(length);
    if (fresh == nullptr) return LastOSError;
    if (length > 0) std::memcpy(*fresh, buffer, size_t(length));
    AddResourceEntry(fresh, type, id, reinterpret_cast<ConstStringPtr>("\0"));
    if (LastResourceError() != 0) {
      const OSErr err = LastResourceError();
      MemDisposeHandle(fresh);
      return err;
    }
  }
  UpdateResFile(PrefsFileRef);
  return LastResourceError();
}

int16_t UserResourceId() {
  int16_t n = services.currentUser ? services.currentUser() : 0;
  if (n == 0) n = 1;
  if (n < 0) n = int16_t(-n);
  return int16_t(-n);
}

}  // namespace

static InstallSlot resourceValueServicesSlot("InstallResourceValueServices", SlotNeed::kRequired);
void InstallResourceValueServices(const ResourceValueServices* table) {
  resourceValueServicesSlot.Fill(table != nullptr);
  services = table ? *table : ResourceValueServices{};
}

OSErr ResReadBytes(ResType type, int16_t id, void* buffer, int32_t length, bool fromDatabase) {
  return fromDatabase ? ReadFromDatabase(type, id, buffer, length)
                      : ReadFromPrefs(type, id, buffer, length);
}

OSErr ResReadCopy(ResType type, int16_t id, Handle* copy, bool fromDatabase) {
  *copy = nullptr;
  Handle h = nullptr;
  if (fromDatabase) {
    if (!DatabaseOpen()) return kResFromDbNoDatabase;
    h = RFGetResource(type, id, false);
    if (h == nullptr || *h == nullptr) return kResFromDbNotFound;
    Handle clone = h;
    if (CloneHandle(&clone) == 0) *copy = clone;
    RFMakePurgeable(h);
    return *copy ? OSErr(0) : LastMemoryError();
  }
  PrefsScope prefs;
  if (!prefs.Ok()) return kResPrefsUnavailable;
  h = FetchLoaded(type, id);
  if (h == nullptr) return kResPrefsNotFound;
  Handle clone = h;
  if (CloneHandle(&clone) == 0) *copy = clone;
  AllowResourcePurge(h);
  return *copy ? OSErr(0) : LastMemoryError();
}

OSErr ResWriteBytes(ResType type, int16_t id, const void* buffer, int32_t length,
                      bool fromDatabase) {
  if (length < 0) return qzerr::kParam;
  return fromDatabase ? WriteToDatabase(type, id, buffer, length)
                      : WriteToPrefs(type, id, buffer, length);
}

OSErr ResWriteHandle(ResType type, int16_t id, Handle handle, bool fromDatabase) {
  if (handle == nullptr || *handle == nullptr) return ResWriteBytes(type, id, "", 0, fromDatabase);
  HandleLock lock(handle);
  return ResWriteBytes(type, id, *handle, HandleByteSize(handle), fromDatabase);
}

int32_t ResReadLong(ResType type, int16_t id, int32_t defaultValue) {
  uint8_t bytes[4];
  if (ResReadBytes(type, id, bytes, 4, id < 0) != 0) return defaultValue;
  return int32_t(LoadLE32(bytes));
}

uint8_t ResReadByte(ResType type, int16_t id, uint8_t defaultValue) {
  uint8_t value;
  return ResReadBytes(type, id, &value, 1, id < 0) == 0 ? value : defaultValue;
}

OSErr ResWriteLong(ResType type, int16_t id, int32_t value) {
  uint8_t bytes[4];
  StoreLE32(bytes, uint32_t(value));
  return ResWriteBytes(type, id, bytes, 4, id < 0);
}

OSErr ResWriteByte(ResType type, int16_t id, uint8_t value) {
  return ResWriteBytes(type, id, &value, 1, id < 0);
}

void ResReadPStr(ResType type, int16_t id, StringPtr destination) {
  uint8_t length = 0;
  if (ResReadBytes(type, id, &length, 1, id < 0) != 0 ||
      ResReadBytes(type, id, destination, length + 1, id < 0) != 0) {
    destination[0] = 0;
  }
}

OSErr ResWritePStr(ResType type, int16_t id, ConstStringPtr text) {
  return ResWriteBytes(type, id, text, text[0] + 1, id < 0);
}

void GetUserWindowRect(ResType type, Rect* destination) {
  uint8_t bytes[8];
  if (ResReadBytes(type, UserResourceId(), bytes, 8, true) == 0) {
    destination->top = int16_t(LoadLE16(bytes));
    destination->left = int16_t(LoadLE16(bytes + 2));
    destination->bottom = int16_t(LoadLE16(bytes + 4));
    destination->right = int16_t(LoadLE16(bytes + 6));
  } else if (services.defaultWindowRect) {
    services.defaultWindowRect(destination);
  } else {
    *destination = Rect{0, 0, 0, 0};
  }
}

void SaveUserWindowRect(ResType type, WindowPtr window) {
  if (!DatabaseOpen() || window == nullptr || window->contRgn == nullptr) return;
  // The content region is kept in global coordinates: the port's global rectangle.
  const Rect r = window->contRgn->Bounds();
  uint8_t bytes[8];
  StoreLE16(bytes, uint16_t(r.top));
  StoreLE16(bytes + 2, uint16_t(r.left));
  StoreLE16(bytes + 4, uint16_t(r.bottom));
  StoreLE16(bytes + 6, uint16_t(r.right));
  // A place not kept opens the window where it was kept last.
  (void)ResWriteBytes(type, UserResourceId(), bytes, 8, true);
}

Handle EmuGetResource(ResType type, int16_t id) {
  Handle h = FetchResource(type, id);
  LastOSError = LastResourceError();
  return h;
}

void AddResourceWithName(Handle handle, ResType type, int16_t id, ConstStringPtr name) {
  AddResourceEntry(handle, type, id, name);
  LastOSError = LastResourceError();
}

void ChangedWriteResource(Handle handle, bool update) {
  ChangedResource(handle);
  OSErr err = LastResourceError();
  if (err == 0) {
    WriteResource(handle);
    err = LastResourceError();
  }
  if (err == 0 && update) {
    UpdateResFile(CurrentResourceFile());
    err = LastResourceError();
  }
  LastOSError = err;
}

void RFChangedAndSave(Handle handle, bool save) {
  OSErr err = RFChangedResource(handle);
  if (err == 0 && save) err = RFUpdateFile(StructureFile());
  LastOSError = err;
}

int16_t RFNewResourceID(ResType type) { return RFUniqueID(type); }

bool HoldStructureHeader() {
  if (RFResourceHolder(kStructureHeaderType, 0) == RunningProcessNumber()) return false;
  bool heldByOther = false;
  Handle h = RFGetResourceHeld(kStructureHeaderType, 0, &heldByOther, false);
  if (heldByOther || h == nullptr || services.structureHeader == nullptr) return heldByOther;
  Handle* global = services.structureHeader();
  Handle former = *global;
  *global = h;
  // A former copy of our own is freed; one that the map owns is left to it.
  ResLocation at;
  if (former != nullptr && former != h && !RFFindHandle(former, &at)) MemDisposeHandle(former);
  return false;
}

void ReleaseStructureHeader() { RFReleaseHold(kStructureHeaderType, 0); }

void CallWithBackupResourceFile(void* argument, ResourceRoutine routine) {
  const int16_t saved = CurrentResourceFile();
  const int16_t backup = services.backupResourceFile ? services.backupResourceFile() : -1;
  if (backup != -1) SelectResourceFile(backup);
  routine(argument);
  if (saved != -1) SelectResourceFile(saved);
}

void CallRoutine1(void* object, void (*routine)(void*)) { routine(object); }

void CallRoutine3(void* a, void* b, void* c, void (*routine)(void*, void*, void*)) {
  routine(a, b, c);
}

void ClearLaunchMarkAndQuit() {
  {
    PrefsScope prefs;
    if (prefs.Ok()) {
      Handle mark = FetchLoaded(kLaunchMarkType, kLaunchMarkId);
      if (mark != nullptr && HomeResourceFile(mark) == PrefsFileRef &&
          HandleByteSize(mark) > 0) {
        **mark = 0;
        ChangedWriteResource(mark, true);
      }
      // The program is quitting with no one left to tell; the mark is
      // written, the flush only hurries it to the disk.
      (void)FlushVolume(PrefsFileSpec.volume);
    }
  }
  if (services.flushDatabaseVolume) services.flushDatabaseVolume();
  QuitRequested = 1;
  if (services.quit) services.quit();
}
