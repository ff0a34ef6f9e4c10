// The area's layout document: a packed resource file (its bars, menus,
// commands, shortcuts and dock arrangement) kept as a 'DOCK' resource of
// the host's resource file.
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vhandle_res_file.h"
#include "framework/core/io/vres_file.h"
#include "framework/views/plugin/vplug_in_doc_mgr.h"
#include "framework/views/plugin/vplugin.h"
#include "framework/core/object/vmemory_mgr.h"
#include "platform/base/endian.h"

#include <vector>

namespace {

constexpr ResType kDockDocumentType = FourCC("DOCK");
constexpr ResType kDocumentVersionType = FourCC("XDVE");
constexpr ResType kProfileType = FourCC("XPRF");
constexpr ResType kDockListType = FourCC("XDOK");

// Copied into a fresh document when the area has no 'XPRF'.
constexpr ResType kDocumentTypes[] = {
    FourCC("XBAR"), FourCC("XBUT"), FourCC("XCAT"), FourCC("XCCH"), FourCC("XCHK"), FourCC("XCOM"),
    FourCC("XDOK"), FourCC("XDRP"), FourCC("XEDT"), FourCC("XIC#"), FourCC("XICO"), FourCC("XKEY"),
    FourCC("XKLI"), FourCC("XLCH"), FourCC("XMBA"), FourCC("XMBU"), FourCC("XMNU"), FourCC("XPRO"),
    FourCC("XRAD"), FourCC("XTH#"), FourCC("XTHM"), FourCC("XTXT"), FourCC("STR#")};

// 'XPRF' in machine order: version, count, then (type, first, last).
constexpr int32_t kProfileHeader = 6;
constexpr int32_t kProfileEntry = 8;
// 'XDOK': menu-bar id, status-bar id, count, then the bar ids.
constexpr int32_t kDockListHeader = 6;

// The version of the area's 'XPRF' in the framework's file; false without one.
bool ProfileVersion(VResFileBase* file, int16_t id, int32_t* version) {
  *version = 0;
  Handle data = file ? file->GetResource(kProfileType, id, nullptr) : nullptr;
  if (!data) return false;
  const bool whole = file->GetResourceSize(data) >= 4;
  if (whole) *version = int32_t(LoadLE32(*data));
  file->ReleaseResourceHandle(data);
  return whole;
}

// Copies one resource, keeping its id and name; false when it could not be
// added.
bool CopyResource(VResFileBase* from, VResFileBase* to, ResType type, int16_t id) {
  Handle data = from->GetResource(type, id, nullptr);
  if (!data) return true;
  VStr<255> name;
  from->GetResourceName(&name, data);
  const bool added = to->AddResource(type, id, &name, *data, from->GetResourceSize(data)) != -1;
  from->ReleaseResourceHandle(data);
  return added;
}

bool CopyResources(VResFileBase* from, VResFileBase* to, ResType type, int16_t first, int16_t last,
                   bool every) {
  const int16_t count = from->CountResources(type);
  for (int16_t i = 1; i <= count; ++i) {
    const int16_t id = from->GetIndexedResourceId(type, i);
    if ((every || (id >= first && id <= last)) && !CopyResource(from, to, type, id)) return false;
  }
  return true;
}

// A fresh document built from the framework's file for the area's id; the
// handle is the caller's, null when memory runs out (a partial document is
// never kept).
Handle BuildAreaDocument(int16_t id, VResFileBase* source) {
  Handle image = gMemoryMgr->NewHandle(0, 0);
  if (!image) return nullptr;
  int32_t version = 0;
  bool copied = true;
  {
    VHandleResFile document(image, true);
    Handle profile = source ? source->GetResource(kProfileType, id, nullptr) : nullptr;
    if (profile) {
      const int32_t size = source->GetResourceSize(profile);
      const auto* bytes = reinterpret_cast<const uint8_t*>(*profile);
      if (size >= kProfileHeader) {
        version = int32_t(LoadLE32(bytes));
        int32_t count = int16_t(LoadLE16(bytes + 4));
        // A count that runs past the data counts what is there.
        if (count > (size - kProfileHeader) / kProfileEntry) count = (size - kProfileHeader) / kProfileEntry;
        for (int32_t i = count - 1; i >= 0; --i) {
          const uint8_t* entry = bytes + kProfileHeader + kProfileEntry * i;
          const auto first = int16_t(LoadLE16(entry + 4)), last = int16_t(LoadLE16(entry + 6));
          copied = copied && CopyResources(source, &document, ResType(LoadLE32(entry)), first, last, first == -1);
        }
      }
      source->ReleaseResourceHandle(profile);
    } else if (source) {
      for (ResType type : kDocumentTypes) copied = copied && CopyResources(source, &document, type, 0, 0, true);
    }
    copied = copied && document.AddResource(kDocumentVersionType, 0, nullptr, &version, 4) != -1;
    if (!copied || document.Update() != 0) {
      gMemoryMgr->DisposeHandle(image);
      return nullptr;
    }
  }
  return image;
}

// Whether a layout document's 'XDVE' equals the version of the 'XPRF' of
// that id in the package's file (false without either).
bool StampMatches(Handle document, VResFileBase* packageFile, int16_t id) {
  int32_t current = 0;
  if (!document || !ProfileVersion(packageFile, id, &current)) return false;
  VHandleResFile file(document, false);
  Handle stamp = file.GetResource(kDocumentVersionType, 0, nullptr);
  const bool matches = stamp && file.GetResourceSize(stamp) >= 4 && int32_t(LoadLE32(*stamp)) == current;
  if (stamp) file.ReleaseResourceHandle(stamp);
  return matches;
}

// A copy of the file's resource of that type and name, the caller's; null
// when there is none (or no file, or no memory).
Handle CopyNamedResource(VResFileBase* file, ResType type, const VString* name) {
  if (!file || !name || name->GetLength() == 0) return nullptr;
  Handle stored = file->GetResourceByNameOrNumber(type, name, nullptr);
  if (!stored) return nullptr;
  Handle copy = gMemoryMgr->NewHandleFromBytes(*stored, file->GetResourceSize(stored));
  file->ReleaseResourceHandle(stored);
  return copy;
}

// Replaces the file's 'DOCK' of that name by the document, under a new id.
void StoreLayout(VResFileBase* file, const VString* name, Handle document) {
  if (!file || !document) return;
  file->RemoveNamedResource(kDockDocumentType, name);
  file->AddResource(kDockDocumentType, -1, name, *document, gMemoryMgr->GetHandleSize(document));
  file->Update();
}

}  // namespace

void VPlugIn::SetAreaFiles(int16_t resourceNumber, const VString* kindName, VResFileBase* packageFile,
                           VResFileBase* userFile, VResFileBase* prefsFile) {
  resourceNumber_ = resourceNumber;
  id_ = resourceNumber;
  if (kindName) name_.SetString(kindName);
  packageFile_ = packageFile;
  userFile_ = userFile;
  prefsFile_ = prefsFile;
}

VResFileBase* VPlugIn::LayoutStore() {
  if (!packageFile_) return nullptr;
  return ownerDialog_ || noOwner_ ? prefsFile_ : userFile_;
}

int16_t VPlugIn::LoadDockLayout(const VString* name) {
  if (!packageFile_ || !name) return 0;
  const bool dialog = ownerDialog_ || noOwner_;
  Handle found = nullptr;
  if (dialog) {
    found = CopyNamedResource(prefsFile_, kDockDocumentType, name);
  } else {
    found = CopyNamedResource(userFile_, kDockDocumentType, name);
    if (!found && gHostBridge) {
      if (VResFile* host = gHostBridge->CreateHostResFile()) {
        VPlugInDocMgr* manager = GetDocMgr();
        const uint32_t own = manager ? manager->GetDocumentSignature() : 0;
        const ResType type = own != 0 ? ResType(own) : kDockDocumentType;
        found = CopyNamedResource(host, type, &objectName_);
        if (!found) found = CopyNamedResource(host, type, &name_);
        gHostBridge->DeleteHostResFile();
      }
    }
    if (!found) found = CopyNamedResource(prefsFile_, kDockDocumentType, name);
  }
  if (found && !StampMatches(found, packageFile_, resourceNumber_)) {
    gMemoryMgr->DisposeHandle(found);
    found = nullptr;
  }
  if (!found) {
    // The package's own layout, or one built from its 'XPRF'; the copy is
    // kept where the area saves its layout.
    found = CopyNamedResource(packageFile_, kDockDocumentType, name);
    if (!found) found = BuildAreaDocument(resourceNumber_, packageFile_);
    StoreLayout(LayoutStore(), name, found);
  }
  if (!found) return 0;
  ApplyAreaDocument(found);
  return 1;
}

void VPlugIn::ApplyAreaDocument(Handle kept) {
  {
    VHandleResFile document(kept, false);
    LoadCommands(&document, int16_t(id_));
    LoadShortcuts(&document, int16_t(id_));
    LoadDock(&document);
  }
  if (document_) gMemoryMgr->DisposeHandle(document_);
  document_ = kept;
  Invalidate(kInvalNative);
}

int16_t VPlugIn::LoadAreaDocument(const VString* name) {
  if (!ownerDialog_ && !noOwner_) return 0;
  if (!gHostBridge) return 0;
  VResFile* host = gHostBridge->CreateHostResFile();
  if (!host) return 0;
  Handle kept = nullptr;
  if (Handle stored = host->GetResourceByNameOrNumber(kDockDocumentType, name, nullptr)) {
    kept = host->DetachResource(stored);
    int32_t current = 0;
    const bool hasProfile = ProfileVersion(gHostResFile, int16_t(id_), &current);
    bool matches = false;
    if (kept) {
      VHandleResFile document(kept, false);
      Handle stamp = document.GetResource(kDocumentVersionType, 0, nullptr);
      if (stamp && document.GetResourceSize(stamp) >= 4) {
        matches = hasProfile && int32_t(LoadLE32(*stamp)) == current;
      }
      if (stamp) document.ReleaseResourceHandle(stamp);
    }
    if (!matches && kept) {
      gMemoryMgr->DisposeHandle(kept);
      kept = nullptr;
    }
  }
  if (!kept) {
    kept = BuildAreaDocument(int16_t(id_), gHostResFile);
    if (kept) {
      host->RemoveNamedResource(kDockDocumentType, name);
      host->AddResource(kDockDocumentType, host->GetUniqueId(kDockDocumentType), name, *kept,
                        int32_t(gMemoryMgr->GetHandleSize(kept)));
      host->Update();
    }
  }
  gHostBridge->DeleteHostResFile();
  if (!kept) return 0;
  ApplyAreaDocument(kept);
  return 1;
}

void VPlugIn::SaveAreaDocument(const VString* name) {
  if (!document_ || madeWithoutBlock_) return;
  {
    VHandleResFile document(document_, false);
    Handle list = document.GetResource(kDockListType, int16_t(id_), nullptr);
    if (!list) return;
    // Every bar is listed: the resource grows when the dock holds more bars
    // than it had, and its count follows.
    const int16_t menuBarId =
        document.GetResourceSize(list) >= 2 ? int16_t(LoadLE16(*list)) : 0;
    std::vector<int16_t> barIds;
    CollectBarIds(menuBarId, &barIds);
    const int32_t count = int32_t(barIds.size());
    const int32_t needed = kDockListHeader + 2 * count;
    if (document.GetResourceSize(list) < needed && !document.SetResourceSize(list, needed)) {
      document.ReleaseResourceHandle(list);
      return;
    }
    auto* bytes = reinterpret_cast<uint8_t*>(*list);
    StoreLE16(bytes + 4, uint16_t(count));
    for (int32_t i = 0; i < count; ++i) StoreLE16(bytes + kDockListHeader + 2 * i, uint16_t(barIds[size_t(i)]));
    document.WriteResourceNow(list);
    document.ReleaseResourceHandle(list);
    SaveBarStates(&document);
    document.Update();
  }
  if (VResFileBase* store = LayoutStore()) {
    StoreLayout(store, name, document_);
    return;
  }
  if (!gHostBridge) return;
  VResFile* host = gHostBridge->CreateHostResFile();
  if (!host) return;
  const int32_t size = int32_t(gMemoryMgr->GetHandleSize(document_));
  Handle stored = host->GetResourceByNameOrNumber(kDockDocumentType, name, nullptr);
  if (stored && host->SetResourceSize(stored, size)) {
    __builtin_memcpy(*stored, *document_, size_t(size));
    host->WriteResourceNow(stored);
    host->ReleaseResourceHandle(stored);
  } else {
    if (stored) host->ReleaseResourceHandle(stored);
    const int16_t id = host->GetUniqueId(kDockDocumentType);
    host->RemoveNamedResource(kDockDocumentType, name);
    host->AddResource(kDockDocumentType, id, name, *document_, size);
  }
  host->Update();
  gHostBridge->DeleteHostResFile();
}
