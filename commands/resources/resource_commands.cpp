#include "commands/resources/resource_commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/dispatch/array_parameters.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/shell_services.h"
#include "commands/files/database_folder.h"
#include "engine/engine.h"
#include "foundation/memory/engine_error.h"
#include "foundation/resources/data_file.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/fs/catalog.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"

Handle CommandResourceFileList = nullptr;

namespace {

constexpr int32_t kListEntryBytes = 4;
constexpr int16_t kMsgDeleteResource = 44;
constexpr int16_t kMsgOpenResourceFile = 75;
constexpr int16_t kMsgCreateResourceFile = 76;
constexpr int16_t kMsgResourcePicture = 111;
constexpr int16_t kMsgResourceWrite = 112;
constexpr int16_t kMsgResourceData = 113;
constexpr int32_t kStringListLimit = 32000;
constexpr int32_t kValueTrailerBytes = 6;
constexpr ResType kStringListType = FourCC("STR#");
constexpr ResType kStringResourceType = FourCC("STR ");
constexpr ResType kTextResourceType = FourCC("TEXT");
constexpr ResType kPictResourceType = FourCC("PICT");

bool ResourceRaised() { return LastRuntimeError != 0; }

int32_t ListedCount() {
  return CommandResourceFileList ? HandleByteSize(CommandResourceFileList) / kListEntryBytes : 0;
}

uint8_t* ListEntry(int32_t i) {
  return reinterpret_cast<uint8_t*>(*CommandResourceFileList) + i * kListEntryBytes;
}

int32_t ListedIndex(int16_t file) {
  for (int32_t i = 0; i < ListedCount(); ++i)
    if (int16_t(LoadLE16(ListEntry(i))) == file) return i;
  return -1;
}

bool Protected(int16_t file) { return file == 0 || file == 2 || file == CommandShell().applicationResourceFile(); }

void ListFile(int16_t file, bool wasOpen) {
  if (ListedIndex(file) >= 0) return;
  if (!CommandResourceFileList) CommandResourceFileList = AllocHandle(0);
  if (!CommandResourceFileList) return;
  const int32_t n = ListedCount();
  ResizeHandle(CommandResourceFileList, (n + 1) * kListEntryBytes);
  if (LastMemoryError()) return;
  uint8_t* e = ListEntry(n);
  StoreLE16(e, uint16_t(file));
  e[2] = wasOpen ? 1 : 0;
  e[3] = 0;
}

void UnlistFile(int32_t index) {
  const int32_t n = ListedCount();
  std::memmove(ListEntry(index), ListEntry(index + 1), size_t((n - index - 1) * kListEntryBytes));
  ResizeHandle(CommandResourceFileList, (n - 1) * kListEntryBytes);
}

// Selects the file a command works on and restores the current file after it.
class ResourceSelection {
 public:
  ResourceSelection(CommandFrame* f, int16_t fileParam) : previous_(CurrentResourceFile()) {
    int32_t file = 0;
    const TaggedValue* v = CommandParamValue(f, fileParam);
    if (v) file = v->tag == kTagTime ? ValueTime(v) : int32_t(ValueAsNumber(v));
    if (v && file == int16_t(file) && ListedIndex(int16_t(file)) >= 0) {
      SelectResourceFile(int16_t(file));
      only_ = true;
    } else if (ListedCount() > 0) {
      SelectResourceFile(int16_t(LoadLE16(ListEntry(ListedCount() - 1))));
    }
  }
  ~ResourceSelection() {
    if (previous_ >= 0) SelectResourceFile(previous_);
  }
  bool only() const { return only_; }
  Handle Fetch(ResType type, int16_t id) const {
    return only_ ? FetchResourceFromCurrent(type, id) : FetchResource(type, id);
  }
  int16_t Count(ResType type) const {
    return only_ ? CountResourcesOfTypeInCurrent(type) : CountResourcesOfType(type);
  }
  Handle Indexed(ResType type, int16_t index) const {
    return only_ ? FetchIndexedResourceFromCurrent(type, index) : FetchIndexedResource(type, index);
  }

 private:
  int16_t previous_;
  bool only_ = false;
};

bool TypeParam(CommandFrame* f, int16_t n, ResType* type) {
  Str255 text;
  CommandParamText(f, n, text);
  if (ResourceRaised() || text[0] < 4) return false;
  *type = LoadBE32(text + 1);
  return true;
}

// A copy of a resource's data (the resource is kept resident meanwhile).
Handle CopyOfResource(Handle resource, int32_t extra = 0) {
  if (!resource) return nullptr;
  LoadResourceData(resource);
  const uint8_t flags = GetHandleFlags(resource);
  KeepHandleResident(resource);
  const int32_t size = HandleByteSize(resource);
  Handle copy = AllocZeroedHandle(size + extra);
  if (copy && size > 0) std::memcpy(*copy, *resource, size_t(size));
  SetHandleFlags(resource, flags);
  return copy;
}

// Writes the bytes as the resource (type, id) of the selected file.
bool WriteResourceBytes(ResType type, int16_t id, const void* bytes, int32_t size) {
  Handle resource = FetchResourceFromCurrent(type, id);
  if (resource) {
    const uint8_t flags = GetHandleFlags(resource);
    UnlockHandle(resource);
    ResizeHandle(resource, size);
    if (LastMemoryError() == 0 && size > 0) std::memcpy(*resource, bytes, size_t(size));
    SetHandleFlags(resource, flags);
    if (LastMemoryError()) return RaiseError(kMsgResourceWrite, LastMemoryError()), false;
  } else {
    Handle data = AllocHandle(size);
    if (!data) return RaiseError(kMsgResourceWrite, LastMemoryError()), false;
    if (size > 0) std::memcpy(*data, bytes, size_t(size));
    const Str255 noName = {0};
    AddResourceEntry(data, type, id, noName);
    if (LastResourceError()) {
      FreeHandle(data);
      return RaiseError(kMsgResourceWrite, LastResourceError()), false;
    }
    resource = data;
  }
  ChangedResource(resource);
  if (!LastResourceError()) WriteResource(resource);
  if (OSErr err = LastResourceError()) return RaiseError(kMsgResourceWrite, err), false;
  return true;
}

// --- Files ------------------------------------------------------------------------

bool ResourceFileSpec(CommandFrame* f, bool forSave, StringPtr name, FileSpec* spec) {
  CommandParamText(f, 1, name);
  if (ResourceRaised()) return false;
  static const char filter[] = "*.*\0*.*\0";
  return NamedOrChosenFileSpec(forSave, filter, name, spec);
}

void RaiseFileError(int16_t message, OSErr err, ConstStringPtr name) {
  Str255 shown;
  std::memcpy(shown, name, size_t(name[0]) + 1);
  if (shown[0] > 80) shown[0] = 80;
  EngineError = err;
  RaiseErrorWithName(message, err, shown);
}

void OpenOrCreate(CommandFrame* f, bool create) {
  SetOKValue(0);
  EngineError = 0;
  SetResultLong(f, 0);
  Str255 name;
  FileSpec spec;
  if (!ResourceFileSpec(f, create, name, &spec)) return;
  Str255 path;
  if (GetFullPathPStr(path, &spec) != 0) return RaiseFileError(kMsgOpenResourceFile, -43, name);
  SetDocumentVariable(path);
  if (create) {
    // A file of that name is replaced.
    if (OpenResourceFileNumber(&spec) >= 0) return RaiseFileError(kMsgCreateResourceFile, -47, name);
    // A file left in the way makes the create below fail, which is raised.
    (void)DeleteFileFromSpec(&spec);
    CreateResourceFile(path);
    if (OSErr err = LastResourceError()) return RaiseFileError(kMsgCreateResourceFile, err, name);
  }
  const bool wasOpen = OpenResourceFileNumber(&spec) >= 0;
  const int16_t previous = CurrentResourceFile();
  int16_t file = OpenResourceFileFromSpec(&spec, 3);
  OSErr err = LastResourceError();
  if (err == -54 || err == -61 || err == -5000) {
    file = OpenResourceFileFromSpec(&spec, 1);
    err = LastResourceError();
  }
  if (err || file == -1) {
    if (previous >= 0) SelectResourceFile(previous);
    return RaiseFileError(kMsgOpenResourceFile, err ? err : OSErr(-1), name);
  }
  ListFile(file, wasOpen);
  SetOKValue(1);
  SetResultLong(f, file);
}

void CMD_CREATE_RESOURCE_FILE(CommandFrame* f) { OpenOrCreate(f, true); }
void CMD_OPEN_RESOURCE_FILE(CommandFrame* f) { OpenOrCreate(f, false); }

void CMD_CLOSE_RESOURCE_FILE(CommandFrame* f) {
  const TaggedValue* v = CommandParamValue(f, 1);
  if (!v) return;
  const int32_t file = v->tag == kTagTime ? ValueTime(v) : int32_t(ValueAsNumber(v));
  const int32_t index = file == int16_t(file) ? ListedIndex(int16_t(file)) : -1;
  if (index < 0) return;
  const bool wasOpen = ListEntry(index)[2] != 0;
  UpdateResFile(int16_t(file));
  if (!wasOpen && !Protected(int16_t(file))) CloseResourceFile(int16_t(file));
  UnlistFile(index);
}

// --- Lists -------------------------------------------------------------------------

void CMD_RESOURCE_TYPE_LIST(CommandFrame* f) {
  ResourceSelection use(f, 2);
  const int16_t count = use.only() ? CountResourceTypesInCurrent() : CountResourceTypes();
  SizeTextArrayParam(f, 1, 0);
  for (int16_t i = 1; i <= count && !ResourceRaised(); ++i) {
    ResType type = 0;
    if (use.only()) FetchIndexedTypeFromCurrent(&type, i); else FetchIndexedType(&type, i);
    Str255 text = {4};
    StoreBE32(text + 1, type);
    AppendTextArrayElement(text);
  }
  if (!ResourceRaised()) StoreTextArrayParam(f, 1);
}

void CMD_RESOURCE_LIST(CommandFrame* f) {
  ResType type = 0;
  if (!TypeParam(f, 1, &type)) return;
  ResourceSelection use(f, 4);
  const int16_t count = use.Count(type);
  TaggedValue numbers;
  if (SizeNumericArrayParam(f, 2, count, &numbers) != 0) return;
  SizeTextArrayParam(f, 3, 0);
  SetResourceAutoLoad(0);
  for (int16_t i = 1; i <= count; ++i) {
    Handle r = use.Indexed(type, i);
    int16_t id = 0;
    ResType t = 0;
    Str255 name = {0};
    if (r) GetResourceInfo(r, &id, &t, name);
    SetNumericArrayElement(&numbers, i, id);
    AppendTextArrayElement(name);
  }
  SetResourceAutoLoad(1);
  StoreNumericArrayParam(f, 2, &numbers);
  StoreTextArrayParam(f, 3);
}

void CMD_DELETE_RESOURCE(CommandFrame* f) {
  SetOKValue(0);
  ResType type = 0;
  const bool typed = TypeParam(f, 1, &type);
  const int32_t id = CommandParamLong(f, 2);
  if (!typed || id != int16_t(id)) return;
  ResourceSelection use(f, 3);
  SetResourceAutoLoad(0);
  Handle r = use.Fetch(type, int16_t(id));
  SetResourceAutoLoad(1);
  if (!r) return;
  RemoveResourceEntry(r);
  if (OSErr err = LastResourceError()) return RaiseError(kMsgDeleteResource, err);
  FreeHandle(r);
  SetOKValue(1);
}

// --- Pictures, texts and strings ------------------------------------------------------

int16_t IdParam(CommandFrame* f, int16_t n) { return int16_t(CommandParamLong(f, n)); }

void CMD_GET_PICTURE_RESOURCE(CommandFrame* f) {
  SetOKValue(0);
  const int16_t id = IdParam(f, 1);
  ResourceSelection use(f, 3);
  Handle r = use.Fetch(kPictResourceType, id);
  if (!r) return;
  Handle picture = CopyOfResource(r, kValueTrailerBytes);
  if (!picture) return RaiseError(kMsgResourcePicture, -108);
  StorePictureInParam(f, 2, picture);
  if (ResourceRaised()) return;
  SetOKValue(1);
}

Handle ValueHandle(CommandFrame* f, int16_t n, uint8_t tag, TaggedValue* held) {
  const TaggedValue* v = CommandParamValue(f, n);
  if (v && v->tag == tag) return ValueDataHandle(v);
  return GetParamHandle(f, n, tag, held);
}

void CMD_SET_PICTURE_RESOURCE(CommandFrame* f) {
  SetOKValue(0);
  const int16_t id = IdParam(f, 1);
  TaggedValue held;
  Handle picture = ValueHandle(f, 2, kTagPicture, &held);
  if (ResourceRaised() || !picture || HandleByteSize(picture) <= kValueTrailerBytes) return;
  ResourceSelection use(f, 3);
  if (WriteResourceBytes(kPictResourceType, id, *picture, HandleByteSize(picture) - kValueTrailerBytes)) SetOKValue(1);
}

void CMD_GET_TEXT_RESOURCE(CommandFrame* f) {
  SetOKValue(0);
  const int16_t id = IdParam(f, 1);
  ResourceSelection use(f, 2);
  Handle copy = CopyOfResource(use.Fetch(kTextResourceType, id));
  SetResultTextHandle(f, copy);
  if (copy) {
    FreeHandle(copy);
    SetOKValue(1);
  }
}

void CMD_SET_TEXT_RESOURCE(CommandFrame* f) {
  SetOKValue(0);
  const int16_t id = IdParam(f, 1);
  Handle text = CommandParamTextHandle(f, 2);
  if (!ResourceRaised()) {
    ResourceSelection use(f, 3);
    if (WriteResourceBytes(kTextResourceType, id, text ? *text : nullptr, text ? HandleByteSize(text) : 0)) SetOKValue(1);
  }
  if (text) FreeHandle(text);
}

// A length-prefixed string at p within the size; empty when it runs past.
void StringAt(const uint8_t* p, int32_t left, StringPtr out) {
  out[0] = 0;
  if (left < 1 || p[0] >= left) return;
  std::memcpy(out, p, size_t(p[0]) + 1);
}

void CMD_GET_STRING_RESOURCE(CommandFrame* f) {
  SetOKValue(0);
  const int16_t id = IdParam(f, 1);
  ResourceSelection use(f, 2);
  Str255 text = {0};
  if (Handle copy = CopyOfResource(use.Fetch(kStringResourceType, id))) {
    StringAt(reinterpret_cast<uint8_t*>(*copy), HandleByteSize(copy), text);
    FreeHandle(copy);
    SetOKValue(1);
  }
  SetResultPString(f, text);
}

void CMD_SET_STRING_RESOURCE(CommandFrame* f) {
  SetOKValue(0);
  const int16_t id = IdParam(f, 1);
  Str255 text;
  CommandParamText(f, 2, text);
  if (ResourceRaised()) return;
  ResourceSelection use(f, 3);
  if (WriteResourceBytes(kStringResourceType, id, text, text[0] + 1)) SetOKValue(1);
}

// The items of a string list, each checked against the resource's size.
std::vector<std::string> StringListItems(Handle list) {
  std::vector<std::string> items;
  if (!list) return items;
  const auto* p = reinterpret_cast<const uint8_t*>(*list);
  const int32_t size = HandleByteSize(list);
  const int32_t count = size >= 2 ? int16_t(LoadBE16(p)) : 0;
  int32_t at = 2;
  for (int32_t i = 0; i < count && at < size && p[at] < size - at; ++i) {
    items.emplace_back(reinterpret_cast<const char*>(p + at + 1), p[at]);
    at += p[at] + 1;
  }
  return items;
}

void IndexedString(CommandFrame* f, int16_t list, int32_t item, int16_t fileParam) {
  SetOKValue(0);
  Str255 text = {0};
  ResourceSelection use(f, fileParam);
  if (Handle copy = CopyOfResource(use.Fetch(kStringListType, list))) {
    const std::vector<std::string> items = StringListItems(copy);
    FreeHandle(copy);
    if (item >= 1 && item <= int32_t(items.size())) {
      const std::string& s = items[size_t(item - 1)];
      text[0] = uint8_t(s.size());
      std::memcpy(text + 1, s.data(), s.size());
      SetOKValue(1);
    }
  }
  SetResultPString(f, text);
}

void CMD_GET_INDEXED_STRING(CommandFrame* f) {
  const int16_t list = IdParam(f, 1);
  const int32_t item = CommandParamLong(f, 2);
  if (!ResourceRaised()) IndexedString(f, list, item, 3);
}

void CMD_GET_STRING_LIST_8_ITEM(CommandFrame* f) {
  const int32_t item = CommandParamLong(f, 1);
  if (!ResourceRaised()) IndexedString(f, 8, item, 2);
}

void CMD_GET_STRING_LIST(CommandFrame* f) {
  SetOKValue(0);
  const int16_t list = IdParam(f, 1);
  ResourceSelection use(f, 3);
  Handle copy = CopyOfResource(use.Fetch(kStringListType, list));
  if (!copy) return;
  const std::vector<std::string> items = StringListItems(copy);
  FreeHandle(copy);
  SizeTextArrayParam(f, 2, 0);
  for (const std::string& s : items) {
    Str255 text;
    text[0] = uint8_t(s.size());
    std::memcpy(text + 1, s.data(), s.size());
    AppendTextArrayElement(text);
  }
  StoreTextArrayParam(f, 2);
  if (!ResourceRaised()) SetOKValue(1);
}

void CMD_SET_STRING_LIST(CommandFrame* f) {
  SetOKValue(0);
  const int32_t count = std::min(GetTextArrayParam(f, 1), kStringListLimit);
  const int16_t list = IdParam(f, 2);
  if (ResourceRaised() || count < 0) return;
  std::string bytes(2, '\0');
  for (int32_t i = 1; i <= count; ++i) {
    Str255 text;
    GetTextArrayElement(i, text);
    bytes.append(reinterpret_cast<const char*>(text), size_t(text[0]) + 1);
  }
  StoreBE16(bytes.data(), uint16_t(count));
  ResourceSelection use(f, 3);
  if (WriteResourceBytes(kStringListType, list, bytes.data(), int32_t(bytes.size()))) SetOKValue(1);
}

// --- Raw data, names and attributes ----------------------------------------------------

void CMD_GET_RESOURCE_DATA(CommandFrame* f) {
  SetOKValue(0);
  ResType type = 0;
  if (!TypeParam(f, 1, &type)) return;
  const int16_t id = IdParam(f, 2);
  ResourceSelection use(f, 4);
  Handle r = use.Fetch(type, id);
  if (!r) return;
  Handle copy = CopyOfResource(r);
  if (!copy) return RaiseError(kMsgResourceData, -108);
  StoreBlobInParam(f, 3, copy);
  if (!ResourceRaised()) SetOKValue(1);
}

void CMD_SET_RESOURCE_DATA(CommandFrame* f) {
  SetOKValue(0);
  ResType type = 0;
  if (!TypeParam(f, 1, &type)) return;
  const int16_t id = IdParam(f, 2);
  TaggedValue held;
  Handle data = ValueHandle(f, 3, kTagBlob, &held);
  if (ResourceRaised()) return;
  ResourceSelection use(f, 4);
  if (WriteResourceBytes(type, id, data ? *data : nullptr, data ? HandleByteSize(data) : 0)) SetOKValue(1);
}

// The resource (type, id) without its data; null when absent.
Handle EntryOf(const ResourceSelection& use, ResType type, int16_t id) {
  SetResourceAutoLoad(0);
  Handle r = use.Fetch(type, id);
  SetResourceAutoLoad(1);
  return r;
}

void CMD_GET_RESOURCE_NAME(CommandFrame* f) {
  SetOKValue(0);
  ResType type = 0;
  Str255 name = {0};
  if (TypeParam(f, 1, &type)) {
    const int16_t id = IdParam(f, 2);
    ResourceSelection use(f, 3);
    if (Handle r = EntryOf(use, type, id)) {
      int16_t rid = 0;
      ResType rtype = 0;
      GetResourceInfo(r, &rid, &rtype, name);
      SetOKValue(1);
    }
  }
  SetResultPString(f, name);
}

void CMD_SET_RESOURCE_NAME(CommandFrame* f) {
  SetOKValue(0);
  ResType type = 0;
  if (!TypeParam(f, 1, &type)) return;
  const int16_t id = IdParam(f, 2);
  Str255 name;
  CommandParamText(f, 3, name);
  if (ResourceRaised()) return;
  ResourceSelection use(f, 4);
  Handle r = EntryOf(use, type, id);
  if (!r) return;
  SetResourceInfo(r, id, name);
  ChangedResource(r);
  if (OSErr err = LastResourceError()) return RaiseError(kMsgResourceWrite, err);
  UpdateResFile(HomeResourceFile(r));
  SetOKValue(1);
}

void CMD_GET_RESOURCE_ATTRIBUTES(CommandFrame* f) {
  SetOKValue(0);
  ResType type = 0;
  int32_t attributes = 0;
  if (TypeParam(f, 1, &type)) {
    const int16_t id = IdParam(f, 2);
    ResourceSelection use(f, 3);
    if (Handle r = EntryOf(use, type, id)) {
      attributes = GetResourceAttributes(r);
      SetOKValue(1);
    }
  }
  SetResultLong(f, attributes);
}

void CMD_SET_RESOURCE_ATTRIBUTES(CommandFrame* f) {
  SetOKValue(0);
  ResType type = 0;
  if (!TypeParam(f, 1, &type)) return;
  const int16_t id = IdParam(f, 2);
  const int32_t attributes = CommandParamLong(f, 3);
  if (ResourceRaised()) return;
  ResourceSelection use(f, 4);
  Handle r = EntryOf(use, type, id);
  if (!r) return;
  SetResourceAttributes(r, int16_t(attributes));
  if (OSErr err = LastResourceError()) return RaiseError(kMsgResourceWrite, err);
  UpdateResFile(HomeResourceFile(r));
  SetOKValue(1);
}

}  // namespace

void ResetCommandResourceFiles() {
  if (CommandResourceFileList) FreeHandle(CommandResourceFileList);
  CommandResourceFileList = AllocHandle(0);
}

void CloseCommandResourceFiles() {
  for (int32_t i = 0; i < ListedCount(); ++i) {
    const auto file = int16_t(LoadLE16(ListEntry(i)));
    UpdateResFile(file);
    if (!ListEntry(i)[2] && !Protected(file)) CloseResourceFile(file);
  }
  if (CommandResourceFileList) FreeHandle(CommandResourceFileList);
  CommandResourceFileList = nullptr;
}

void RegisterResourceCommands() {
  SetCommandImplementation(496, InDatabaseFolder<CMD_CREATE_RESOURCE_FILE>);
  SetCommandImplementation(497, InDatabaseFolder<CMD_OPEN_RESOURCE_FILE>);
  SetCommandImplementation(498, CMD_CLOSE_RESOURCE_FILE);
  SetCommandImplementation(499, CMD_RESOURCE_TYPE_LIST);
  SetCommandImplementation(500, CMD_RESOURCE_LIST);
  SetCommandImplementation(501, CMD_DELETE_RESOURCE);
  SetCommandImplementation(502, CMD_GET_PICTURE_RESOURCE);
  SetCommandImplementation(503, CMD_SET_PICTURE_RESOURCE);
  SetCommandImplementation(504, CMD_GET_TEXT_RESOURCE);
  SetCommandImplementation(505, CMD_SET_TEXT_RESOURCE);
  SetCommandImplementation(506, CMD_GET_STRING_RESOURCE);
  SetCommandImplementation(507, CMD_SET_STRING_RESOURCE);
  SetCommandImplementation(508, CMD_GET_RESOURCE_DATA);
  SetCommandImplementation(509, CMD_SET_RESOURCE_DATA);
  SetCommandImplementation(510, CMD_GET_INDEXED_STRING);
  SetCommandImplementation(511, CMD_GET_STRING_LIST);
  SetCommandImplementation(512, CMD_SET_STRING_LIST);
  SetCommandImplementation(513, CMD_GET_RESOURCE_NAME);
  SetCommandImplementation(514, CMD_SET_RESOURCE_NAME);
  SetCommandImplementation(515, CMD_GET_RESOURCE_ATTRIBUTES);
  SetCommandImplementation(516, CMD_SET_RESOURCE_ATTRIBUTES);
  SetCommandImplementation(538, CMD_GET_STRING_LIST_8_ITEM);
}
