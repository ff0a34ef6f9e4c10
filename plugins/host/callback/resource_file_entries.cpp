// Resource-file entry codes: the resource-file manager's operations on the
// file a plug-in names at +0, opening a resource file by path with its
// toolbox companion, and lending the structure file as a toolbox resource
// file. Failures go to +270 only (the manager's RFError or the toolbox's
// resource error); nothing is shown.
//
// Every operation but 342, 346 and 334 runs inside one frame: the current file is
// remembered, file +0 made current, the operation run, RFError copied to
// +270 and the remembered file made current again. The lookups of the
// manager are called with hidden entries off. A path a plug-in hands in is
// read up to its terminating zero within kEntryPathLimit bytes, never beyond.
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "platform/base/errors.h"
#include "platform/fs/catalog.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "plugins/host/callback/entry_families.h"

namespace {

constexpr int32_t kEntryPathLimit = 1024;
constexpr ResType kUnknownResType = FourCC("????");
constexpr ResType kPluginOnlyType = FourCC("PRez");
constexpr OSErr kNotAResource = -3;
constexpr OSErr kNoSuchResource = -5;

ResType BlockType(const EntryParamBlock* b) { return ResType(uint32_t(b->long1)); }
int16_t BlockId(const EntryParamBlock* b) { return int16_t(b->long2); }
Handle BlockHandle(const EntryParamBlock* b) { return static_cast<Handle>(b->handle); }

// One file alone for the operations that name "file +0 alone".
struct OneFile {
  uint8_t saved = RFOneFileSwitch;
  OneFile() { RFOneFileSwitch = 1; }
  ~OneFile() { RFOneFileSwitch = saved; }
};

void ResCreate(EntryParamBlock* b) {
  if (!BlockHandle(b)) {  // no data: an entry without any would go into the file's map
    RFError = qzerr::kAddResourceFailed;
    return;
  }
  const ResType type = BlockType(b);
  int16_t id = BlockId(b);
  if (b->flag) {
    id = RFUniqueID(type);
    b->long2 = id;
  }
  if (RFAddResource(BlockHandle(b), type, id) == 0 && b->text[0] != 0) RFSetResourceName(type, id, b->text, false);
}

void ResDelete(EntryParamBlock* b) {
  if (Handle h = BlockHandle(b)) {
    // These entries answer through RFError, which every resource call sets.
    (void)RFRemoveResource(h);
    return;
  }
  const ResType type = BlockType(b);
  int16_t id = BlockId(b);
  if (id == 0) {
    id = RFGetNamedResourceID(type, b->text, false);
    if (RFError) return;  // no resource of that name: nothing removed
    b->long2 = id;
  }
  (void)RFRemoveResourceByID(type, id, false);
  if (RFError == kNotAResource) RFError = kNoSuchResource;  // the manager's "absent" by id
}

void ResGet(EntryParamBlock* b) {
  bool heldByOther = false;
  Handle h = b->flag ? RFGetResourceHeld(BlockType(b), BlockId(b), &heldByOther, false)
                     : RFGetResource(BlockType(b), BlockId(b), false);
  b->handle = h;
  b->flag = heldByOther ? 1 : 0;
}

void ResLoad(EntryParamBlock* b) {
  Handle h = BlockHandle(b);
  if (!h) {
    // Only the entry is touched: no data is read for the call.
    const int16_t load = RFSetResLoad(0);
    h = RFGetResource(BlockType(b), BlockId(b), false);
    const OSErr err = RFError;
    RFSetResLoad(load);
    RFError = err;
    b->handle = h;
  }
  if (h) RFMakePurgeable(h);
}

void ResInfo(EntryParamBlock* b) {
  ResType type = BlockType(b);
  int16_t id = BlockId(b);
  if (Handle h = BlockHandle(b)) {
    RFGetResInfo(h, &id, &type);
    if (RFError) return;
    b->long1 = int32_t(type);
    b->long2 = id;
    b->shortValue = id;
    RFGetResourceName(type, id, b->text, false);
  } else if (id != 0 || b->text[0] == 0) {
    RFGetResourceName(type, id, b->text, false);
  } else {
    id = RFGetNamedResourceID(type, b->text, false);
    b->long2 = id;
  }
  if (RFError) return;
  b->long3 = RFResourceSize(type, id);
}

void ResNameSet(EntryParamBlock* b) {
  ResType type = BlockType(b);
  int16_t id = BlockId(b);
  if (Handle h = BlockHandle(b)) {
    RFGetResInfo(h, &id, &type);
    if (RFError) return;
    b->long1 = int32_t(type);
    b->long2 = id;
    b->shortValue = id;
  }
  RFSetResourceName(type, id, b->text, false);
}

void ResTypeAt(EntryParamBlock* b) {
  OneFile one;
  const intptr_t index = b->long3;
  const int16_t count = RFCountTypes();
  if (index < 1 || index > count) {
    b->long1 = int32_t(kUnknownResType);
    RFError = 0;
    return;
  }
  b->long1 = int32_t(RFGetIndType(int16_t(index)));
}

void ResIdsOfType(EntryParamBlock* b) {
  OneFile one;
  int16_t count = 0;
  Handle ids = RFResourceIDs(BlockType(b), &count);
  if (ids && count == 0) {
    FreeHandle(ids);
    ids = nullptr;
  }
  b->handle = ids;
}

// Runs a manager operation on file +0; false for a code of another family.
bool FileOperation(int16_t code, EntryParamBlock* b) {
  switch (code) {
    case EX_RES_CREATE: ResCreate(b); break;
    case EX_RES_DELETE: ResDelete(b); break;
    case EX_RES_GET: ResGet(b); break;
    case EX_RES_GET_INDEXED: {
      OneFile one;
      b->handle = RFGetIndResource(BlockType(b), BlockId(b), 0);
      break;
    }
    case EX_RES_LOAD: ResLoad(b); break;
    // Answered through RFError, as every resource entry.
    case EX_RES_DETACH_FROM_FILE: (void)RFDetachResource(BlockHandle(b)); break;
    case EX_RES_MARK_CHANGED: (void)RFChangedResource(BlockHandle(b)); break;
    case EX_RES_COUNT: {
      OneFile one;
      b->long3 = RFCountResources(BlockType(b), 0);
      break;
    }
    case EX_RES_INFO_GET: ResInfo(b); break;
    case EX_RES_NAME_SET: ResNameSet(b); break;
    case EX_RES_TYPE_COUNT: {
      OneFile one;
      b->long3 = RFCountTypes();
      break;
    }
    case EX_RES_TYPE_AT: ResTypeAt(b); break;
    case EX_RES_ATTRIBUTES:
      if (b->flag) RFLockResource(BlockHandle(b)); else RFUnlockResource(BlockHandle(b));
      break;
    case EX_RES_LOAD_FLAG: b->flag = uint8_t(RFSetResLoad(b->flag)); break;
    case EX_RES_IDS_OF_TYPE: ResIdsOfType(b); break;
    case EX_RES_NAMES_OF_TYPE: {
      OneFile one;
      b->handle = RFResourceNames(BlockType(b), false);
      break;
    }
    case EX_RES_TYPES_OF_FILE: {
      OneFile one;
      Handle types = RFResourceTypes();
      if (types && HandleByteSize(types) == 0) {
        FreeHandle(types);
        types = nullptr;
      }
      b->handle = types;
      break;
    }
    case EX_RES_ID_BY_TYPE: b->long2 = RFUniqueID(BlockType(b)); break;
    case EX_RES_ENTRY_LONG:
      // The map entry's last four bytes: the manager keeps its time stamp there.
      if (Handle h = BlockHandle(b)) b->long1 = intptr_t(RFGetStamp(h));
      else b->long1 = intptr_t(RFGetStampByID(ResType(uint32_t(b->objectValue)), b->shortValue, false));
      if (RFError && !BlockHandle(b)) RFError = kNoSuchResource;
      if (RFError) b->long1 = 0;
      break;
    case EX_RES_HOLD_RELEASE:
      if (Handle h = BlockHandle(b)) RFReleaseHoldByHandle(h); else RFReleaseHold(BlockType(b), BlockId(b));
      break;
    default: return false;
  }
  return true;
}

// --- Opening by path --------------------------------------------------------------

// The zero-terminated path a plug-in hands in, read within its limit.
bool EntryPath(const void* address, std::string* path) {
  if (!address) return false;
  const auto* text = static_cast<const char*>(address);
  const size_t length = strnlen(text, kEntryPathLimit);
  if (length == 0 || length == size_t(kEntryPathLimit)) return false;
  path->assign(text, length);
  return true;
}

// The companion's path: the extension of up to three characters replaced by RSR.
std::string CompanionPath(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of("\\/");
  std::string base = path;
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) && path.size() - dot <= 4)
    base.resize(dot);
  return base + ".RSR";
}

void OpenByPath(EntryParamBlock* b) {
  b->first = -1;
  b->second = -1;
  std::string path;
  if (!EntryPath(b->handle, &path)) {
    b->error = -43;
    return;
  }
  const int16_t file = RFOpenFileByPath(path.c_str());
  b->error = RFError;
  if (file <= 0 || RFError || BlockType(b) == kPluginOnlyType) {
    b->first = RFError ? -1 : file;
    return;
  }
  const std::string companion = CompanionPath(path);
  FileSpec spec;
  OSErr err = companion.size() > 255 ? OSErr(-37) : SpecFromNativePath(companion.c_str(), &spec);
  int16_t toolbox = -1;
  if (!err) {
    toolbox = OpenResourceFileFromSpec(&spec, 3);
    err = LastResourceError();
  }
  b->error = err;
  if (err || toolbox == -1) {
    RFCloseFile(file, true);
    if (!err) b->error = -1;
    return;
  }
  b->first = file;
  b->second = toolbox;
}

// --- Creating a structure file ---------------------------------------------------------

constexpr OSType kServerCreator = FourCC("QZ06");
constexpr OSType kStructureFileKind = FourCC("BAS5");
constexpr ResType kTemplateType = FourCC("INQZ");
constexpr OSErr kFileNotFound = -43;
constexpr OSErr kFileExists = -48;
constexpr OSErr kTemplateMissing = -192;

// The companion (the toolbox resource file beside the structure, extension
// RSR: two files cannot share one name here) gets the template 'INQZ' 1
// found down the chain of toolbox files, as 'INQZ' 0.
OSErr CopyStructureTemplate(int16_t toolbox) {
  const int16_t previous = CurrentResourceFile();
  SelectResourceFile(toolbox);
  OSErr err = 0;
  Handle inqz = FetchResource(kTemplateType, 1);
  if (!inqz) {
    err = kTemplateMissing;
  } else {
    DetachResource(inqz);
    AddResourceEntry(inqz, kTemplateType, 0, reinterpret_cast<ConstStringPtr>("\0"));
    err = LastResourceError();
    if (err) FreeHandle(inqz);
    else UpdateResFile(toolbox);
    if (!err) err = LastResourceError();
  }
  if (previous >= 0) SelectResourceFile(previous);
  return err;
}

// Code 346: +0 the manager's reference of the new structure file, +2 its
// companion's toolbox reference; -1 and -1 with nothing left behind on any
// failure (an existing file at the path is never touched).
void CreateStructureByPath(EntryParamBlock* b) {
  b->first = -1;
  b->second = -1;
  std::string path;
  if (!EntryPath(b->handle, &path)) {
    b->error = -50;
    return;
  }
  FileSpec spec;
  OSErr err = FileSpecFromPath(path.c_str(), &spec);
  if (err != kFileNotFound) {
    b->error = err ? err : kFileExists;
    return;
  }
  const std::string companion = CompanionPath(path);
  FileSpec companionSpec;
  if (SpecFromNativePath(companion.c_str(), &companionSpec) != kFileNotFound) {
    b->error = kFileExists;
    return;
  }
  const int16_t file = RFCreateFile(&spec, kServerCreator, kStructureFileKind);
  if (file <= 0) {
    b->error = RFError ? RFError : OSErr(-1);
    return;
  }
  int16_t toolbox = -1;
  err = CreateStructureDefaults(file) ? OSErr(0) : (RFError ? RFError : OSErr(-108));
  if (!err && companion.size() > 255) err = -37;
  if (!err) {
    Str255 name;
    name[0] = uint8_t(companion.size());
    std::memcpy(name + 1, companion.data(), companion.size());
    CreateResourceFile(name);
    err = LastResourceError();
    if (!err) {
      toolbox = OpenResourceFileFromSpec(&companionSpec, 3);
      err = LastResourceError();
      if (!err && toolbox == -1) err = -1;
    }
    if (!err) err = CopyStructureTemplate(toolbox);
  }
  if (err) {
    if (toolbox != -1) CloseResourceFile(toolbox);
    RFCloseFile(file, true);
    // Removing what the failed create left: its error is the one answered.
    (void)DeleteFileFromSpec(&spec);
    (void)DeleteFileFromSpec(&companionSpec);
    b->error = err;
    return;
  }
  b->error = 0;
  b->first = file;
  b->second = toolbox;
}

// --- The structure file as a toolbox resource file ------------------------------------

int32_t gStructureUses = 0;
int16_t gStructureToolboxFile = -1;

void AcquireStructure(EntryParamBlock* b) {
  const int16_t current = CurrentResourceFile();
  if (b->flag) {
    if (gStructureUses == 0) {
      // The structure file is the manager's; its toolbox resources lie in its
      // companion (extension RSR), as 342 and 346 open and create them.
      FileSpec companion{};
      CompanionName(&StructureFileSpec, &companion);
      const int16_t file = OpenResourceFileFromSpec(&companion, 0);
      if (file == -1) {
        b->long1 = 0;
        if (current >= 0) SelectResourceFile(current);
        return;
      }
      gStructureToolboxFile = file;
    }
    ++gStructureUses;
    b->long1 = gStructureToolboxFile;
  } else if (gStructureUses > 0 && --gStructureUses == 0) {
    CloseResourceFile(gStructureToolboxFile);
    gStructureToolboxFile = -1;
  }
  if (current >= 0 && current != gStructureToolboxFile) SelectResourceFile(current);
}

}  // namespace

int16_t StructureToolboxFile() { return gStructureToolboxFile; }

void ReleaseStructureToolboxFile() {
  if (gStructureUses > 0 && gStructureToolboxFile >= 0) CloseResourceFile(gStructureToolboxFile);
  gStructureUses = 0;
  gStructureToolboxFile = -1;
}

namespace {

constexpr int16_t kResourceFileUnknown = -4;

bool NamesResourceByHandle(int16_t code) {
  switch (code) {
    case EX_RES_DELETE: case EX_RES_LOAD: case EX_RES_DETACH_FROM_FILE: case EX_RES_MARK_CHANGED:
    case EX_RES_INFO_GET: case EX_RES_NAME_SET: case EX_RES_ATTRIBUTES: case EX_RES_ENTRY_LONG:
    case EX_RES_HOLD_RELEASE: return true;
    default: return false;
  }
}

}  // namespace

bool ResourceFileEntry(int16_t code, EntryParamBlock* block) {
  if (code == EX_RESFILE_OPEN_PATH) {
    OpenByPath(block);
    return true;
  }
  if (code == EX_STRUCTURE_FILE_CREATE) {
    CreateStructureByPath(block);
    return true;
  }
  if (code == EX_STRUCTURE_RESFILE_ACQUIRE) {
    AcquireStructure(block);
    return true;
  }
  if (!((code >= EX_RES_CREATE && code <= EX_RES_TYPES_OF_FILE) || code == EX_RES_ID_BY_TYPE ||
        code == EX_RES_ENTRY_LONG || code == EX_RES_HOLD_RELEASE))
    return false;
  // A file the manager does not have open is refused: working on the default
  // file instead would add, remove or answer resources of a file the package
  // never named (the structure's, say) and report it as done. Operations that
  // name their resource by handle, and the load switch, need no file.
  if (RFFileIndex(block->first) < 1 && code != EX_RES_LOAD_FLAG && !(block->handle && NamesResourceByHandle(code))) {
    block->error = kResourceFileUnknown;
    return true;
  }
  const int16_t previous = RFCurrentFile();
  RFUseFile(block->first);
  RFError = 0;
  FileOperation(code, block);
  block->error = RFError;
  RFUseFile(previous);
  return true;
}
