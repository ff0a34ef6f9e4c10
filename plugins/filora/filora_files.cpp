#include "plugins/filora/filora_files.h"

#include <cstring>

#include "foundation/foundation.h"
#include "framework/framework.h"
#include "platform/base/endian.h"
#include "platform/fs/catalog.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/win_current_folder.h"
#include "platform/fs/win_folders.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/time/date_records.h"

namespace filora {
namespace {

constexpr int16_t kNoSuchItem = -43;
constexpr int16_t kNoExtension = -50;
constexpr int16_t kNotAFolder = -51;
constexpr int16_t kNoMemory = -108;
constexpr uint32_t kBadParameter = 87;
constexpr ResType kExtensionTable = FourCC("ExtW");
constexpr int32_t kExtensionRecordSize = 40;
constexpr int32_t kSectorBytes = 512;

int16_t LastError() {
  const uint32_t e = win::GetLastError();
  return e == 0 ? int16_t(-1) : int16_t(e);
}

bool IsFolder(const std::string& path) {
  const uint32_t a = win::GetFileAttributesA(path.c_str());
  return a != win::INVALID_FILE_ATTRIBUTES && (a & win::FILE_ATTRIBUTE_DIRECTORY);
}

bool IsLink(const std::string& path) {
  const uint32_t a = win::GetLinkAttributesA(path.c_str());
  return a != win::INVALID_FILE_ATTRIBUTES && (a & win::FILE_ATTRIBUTE_REPARSE_POINT);
}

bool Exists(const std::string& path) { return win::GetLinkAttributesA(path.c_str()) != win::INVALID_FILE_ATTRIBUTES; }

int32_t SizeOf(const std::string& path) {
  win::WIN32_FILE_ATTRIBUTE_DATA d{};
  if (!win::GetFileAttributesExA(path.c_str(), 0, &d)) return 0;
  if (d.fileSizeHigh != 0 || d.fileSizeLow > 0x7FFFFFFFu) return 0x7FFFFFFF;
  return int32_t(d.fileSizeLow);
}

int32_t Physical(int32_t logical) {
  const int64_t rounded = (int64_t(logical) + kSectorBytes - 1) / kSectorBytes * kSectorBytes;
  return rounded > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(rounded);
}

// The last name of a path and the part before it (with its backslash).
void SplitName(const std::string& path, std::string* folder, std::string* name) {
  const std::string p = SplitPath(path);
  const size_t slash = p.find_last_of('\\');
  if (slash == std::string::npos) {
    *folder = std::string();
    *name = p;
  } else {
    *folder = p.substr(0, slash + 1);
    *name = p.substr(slash + 1);
  }
}

// The resolved full path, without a final backslash but for a drive root.
bool FullPath(const std::string& path, std::string* full) {
  char buffer[kPathRoom];
  const std::string p = SplitPath(path);
  const uint32_t n = win::GetFullPathNameA(p.c_str(), kPathRoom, buffer, nullptr);
  if (n == 0 || n >= uint32_t(kPathRoom)) return false;
  *full = SplitPath(std::string(buffer, n));
  return true;
}

// Case-blind prefix on whole names: `inner` is `outer` or lies inside it.
bool InsideOf(const std::string& inner, const std::string& outer) {
  if (inner.size() < outer.size()) return false;
  for (size_t i = 0; i < outer.size(); ++i) {
    char a = inner[i], b = outer[i];
    if (a >= 'a' && a <= 'z') a = char(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = char(b - 'a' + 'A');
    if (a != b) return false;
  }
  return inner.size() == outer.size() || outer.back() == '\\' || inner[outer.size()] == '\\';
}

int16_t CopyItem(const std::string& source, const std::string& target, bool withCompanion);

// Copies a folder's items into a new folder, depth first; the first error
// stops the copy.
int16_t CopyTree(const std::string& source, const std::string& target) {
  if (!win::CreateDirectoryA(target.c_str(), nullptr)) return LastError();
  std::vector<std::string> names;
  const int16_t listed = ListItems(source, &names);
  if (listed != 0) return listed;
  for (const std::string& name : names) {
    const std::string bare = SplitPath(name);
    const int16_t e = CopyItem(AddSlash(source) + bare, AddSlash(target) + bare, false);
    if (e != 0) return e;
  }
  return 0;
}

int16_t CopyItem(const std::string& source, const std::string& target, bool withCompanion) {
  if (IsLink(source)) return win::CopySymbolicLinkA(source.c_str(), target.c_str()) ? int16_t(0) : LastError();
  if (IsFolder(source)) return CopyTree(SplitPath(source), SplitPath(target));
  return CopyFileItem(source, target, withCompanion);
}

Handle TextHandle(const std::string& mac) {
  Handle h = AllocHandle(int32_t(mac.size()));
  if (h != nullptr && !mac.empty()) std::memcpy(*h, mac.data(), mac.size());
  return h;
}

}  // namespace

OSErr GetFileInfo(const std::string& path, FileInfo* info) {
  *info = FileInfo{};
  const uint32_t linkAttributes = win::GetLinkAttributesA(path.c_str());
  if (linkAttributes == win::INVALID_FILE_ATTRIBUTES) return kNoSuchItem;
  if (linkAttributes & win::FILE_ATTRIBUTE_REPARSE_POINT) {
    // A link is reported as itself: never the sizes of what it names.
    info->link = 1;
    info->folder = (linkAttributes & win::FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
    return 0;
  }
  const uint32_t a = win::GetFileAttributesA(path.c_str());
  info->folder = (a & win::FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
  info->hidden = (a & win::FILE_ATTRIBUTE_HIDDEN) ? 1 : 0;
  info->readOnly = (a & win::FILE_ATTRIBUTE_READONLY) ? 1 : 0;
  if (info->folder) {
    std::vector<std::string> names;
    if (ListItems(path, &names) == 0) info->itemCount = int32_t(names.size());
    return 0;
  }
  FileSpec spec{};
  CatInfoBlock cat{};
  const OSErr e = CatalogOf(path, &spec, &cat);
  if (e != 0) return e;
  info->type = cat.fileType;
  info->dataLogical = SizeOf(path);
  info->dataPhysical = Physical(info->dataLogical);
  std::string companion;
  if (ExistingCompanion(path, &companion) && !IsLink(companion)) {
    info->resourceLogical = SizeOf(companion);
    info->resourcePhysical = Physical(info->resourceLogical);
  }
  return 0;
}

OSErr CatalogOf(const std::string& path, FileSpec* spec, CatInfoBlock* cat) {
  // A drive root keeps its backslash; any other path loses a final one.
  OSErr e = SpecFromNativePath(SplitPath(path).c_str(), spec);
  if (e != 0) return e;
  *cat = CatInfoBlock{};
  cat->name = spec->name;
  cat->volume = spec->volume;
  cat->folderId = spec->folderId;
  return PBGetCatInfo(cat);
}

std::string CompanionPath(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('\\');
  const bool hasExtension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) && path.size() - dot - 1 <= 3;
  if (!hasExtension) return path + ".rsr";
  std::string extension = path.substr(dot + 1);
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  if (extension == "rsr") return std::string();
  return path.substr(0, dot + 1) + (extension == "qzd" ? "qzr" : "rsr");
}

bool ExistingCompanion(const std::string& path, std::string* companion) {
  *companion = CompanionPath(path);
  return !companion->empty() && Exists(*companion);
}

bool ExtensionOfType(OSType type, std::string* extension, std::string* description) {
  bool found = false;
  const int16_t count = CountResourcesOfTypeInCurrent(kExtensionTable);
  for (int16_t i = 1; i <= count; ++i) {
    Handle h = FetchIndexedResourceFromCurrent(kExtensionTable, i);
    if (h == nullptr) continue;
    const int32_t size = HandleByteSize(h);
    for (int32_t at = 0; at + kExtensionRecordSize <= size; at += kExtensionRecordSize) {
      const uint8_t* r = reinterpret_cast<const uint8_t*>(*h) + at;
      const uint32_t recordType = LoadBE32(r);
      if (recordType != type) continue;
      std::string ext(reinterpret_cast<const char*>(r + 4), 3);
      ext.resize(std::strlen(ext.c_str()));
      // An extension becomes part of a file name: one that could leave the
      // folder is no extension.
      if (ext.empty() || ext.find_first_of("\\/:.") != std::string::npos) break;
      *extension = ext;
      const char* d = reinterpret_cast<const char*>(r + 7);
      *description = std::string(d, strnlen(d, 33));
      found = true;
      break;  // the first match within a resource; a later resource replaces it
    }
  }
  return found;
}

OSType TypeOfString(ConstStringPtr text) {
  if (text == nullptr || text[0] < 4) return 0;
  return OSType(uint32_t(text[1]) << 24 | uint32_t(text[2]) << 16 | uint32_t(text[3]) << 8 | text[4]);
}

int16_t ChangeExtensionByType(TextRecord* pathText, OSType type) {
  std::string extension, description;
  if (!ExtensionOfType(type, &extension, &description)) return kNoExtension;
  const std::string path = PathOfText(pathText);
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('\\');
  std::string renamed;
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || path.size() - dot > 4)
    renamed = path + "." + extension;
  else
    renamed = path.substr(0, dot + 1) + extension;
  if (renamed.size() >= size_t(kPathRoom)) return int16_t(kBadParameter);
  if (!win::MoveFileA(path.c_str(), renamed.c_str())) return LastError();
  return PutText(pathText, renamed) == 0 ? int16_t(0) : kNoMemory;
}

bool FileTypeOf(const std::string& path, OSType* type) {
  FileInfo info;
  if (GetFileInfo(path, &info) != 0) return false;
  *type = info.type;
  return true;
}

bool GetFileSeconds(const std::string& path, int32_t kind, uint32_t* seconds) {
  *seconds = 0;
  if (IsFolder(path)) return false;
  win::HANDLE file = win::CreateFileA(path.c_str(), win::GENERIC_READ, 0, nullptr, win::OPEN_EXISTING, 0, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) return false;
  win::FILETIME created{}, accessed{}, written{};
  const bool read = win::GetFileTime(file, &created, &accessed, &written) != 0;
  win::CloseHandle(file);
  if (!read) return false;
  win::FILETIME local{};
  win::SYSTEMTIME st{};
  if (!win::FileTimeToLocalFileTime(kind == kCreationTime ? &created : &written, &local) ||
      !win::FileTimeToSystemTime(&local, &st))
    return false;
  DateRecord d{};
  d.year = int16_t(st.year);
  d.month = int16_t(st.month);
  d.day = int16_t(st.day);
  d.hour = int16_t(st.hour);
  d.minute = int16_t(st.minute);
  d.second = int16_t(st.second);
  DateRecordToSeconds(&d, seconds);
  return true;
}

int16_t SetFileSeconds(const std::string& path, int32_t kind, const DateRec& date, int32_t timeOfDay) {
  DateRecord midnight{};
  midnight.year = date.year;
  midnight.month = date.month;
  midnight.day = date.day;
  uint32_t seconds = 0;
  DateRecordToSeconds(&midnight, &seconds);
  seconds += uint32_t(timeOfDay);
  DateRecord d{};
  SecondsToDateRecord(seconds, &d);
  win::SYSTEMTIME st{};
  st.year = uint16_t(d.year);
  st.month = uint16_t(d.month);
  st.day = uint16_t(d.day);
  st.hour = uint16_t(d.hour);
  st.minute = uint16_t(d.minute);
  st.second = uint16_t(d.second);
  win::FILETIME local{}, universal{};
  if (!win::SystemTimeToFileTime(&st, &local) || !win::LocalFileTimeToFileTime(&local, &universal))
    return LastError();
  if (IsFolder(path)) return int16_t(5);
  win::HANDLE file = win::CreateFileA(path.c_str(), win::GENERIC_READ | win::GENERIC_WRITE, 0, nullptr,
                                      win::OPEN_EXISTING, 0, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) return LastError();
  const bool ok = win::SetFileTime(file, kind == kCreationTime ? &universal : nullptr, nullptr,
                                   kind == kWriteTime ? &universal : nullptr) != 0;
  const int16_t e = ok ? int16_t(0) : LastError();
  win::CloseHandle(file);
  return e;
}

DateRec DateOfSeconds(uint32_t seconds) {
  DateRecord d{};
  SecondsToDateRecord(seconds, &d);
  return DateRec{d.day, d.month, d.year};
}

int32_t TimeOfDayOfSeconds(uint32_t seconds) {
  DateRecord d{};
  SecondsToDateRecord(seconds, &d);
  return int32_t(d.hour) * 3600 + int32_t(d.minute) * 60 + d.second;
}

bool ItemAttributes(const std::string& path, uint32_t* attributes, int16_t* error) {
  *attributes = win::GetFileAttributesA(path.c_str());
  if (*attributes != win::INVALID_FILE_ATTRIBUTES) return true;
  const uint32_t e = win::GetLastError();
  *error = (e == 2 || e == 3 || e == 0) ? kNoSuchItem : int16_t(e);
  return false;
}

OSErr SetAttribute(const std::string& path, uint32_t attribute, bool on) {
  uint32_t a = 0;
  int16_t error = 0;
  if (!ItemAttributes(path, &a, &error)) return error;
  a = on ? (a | attribute) : (a & ~attribute);
  return win::SetFileAttributesA(path.c_str(), a) ? int16_t(0) : LastError();
}

int16_t CopyFileItem(const std::string& source, const std::string& target, bool withCompanion) {
  if (!win::CopyFileA(source.c_str(), target.c_str(), 1)) return LastError();
  std::string companion;
  if (withCompanion && ExistingCompanion(source, &companion)) {
    const std::string targetCompanion = CompanionPath(target);
    if (targetCompanion.empty()) return 0;
    if (!win::CopyFileA(companion.c_str(), targetCompanion.c_str(), 1)) return LastError();
  }
  return 0;
}

int16_t CopyInto(const std::string& source, const std::string& folder, bool withCompanion) {
  std::string from, into;
  if (!FullPath(source, &from) || !FullPath(folder, &into)) return LastError();
  std::string parent, name;
  SplitName(from, &parent, &name);
  if (name.empty()) return int16_t(kBadParameter);
  const std::string target = AddSlash(into) + name;
  // A tree copied into itself would never end: nothing is made.
  if (IsFolder(from) && !IsLink(from) && InsideOf(target, from)) return int16_t(kBadParameter);
  if (IsLink(from)) return win::CopySymbolicLinkA(from.c_str(), target.c_str()) ? int16_t(0) : LastError();
  if (IsFolder(from)) return CopyTree(from, target);
  return CopyFileItem(from, target, withCompanion);
}

int16_t MoveInto(const std::string& source, const std::string& folder, bool withCompanion) {
  std::string parent, name;
  SplitName(source, &parent, &name);
  const std::string into = SplitPath(folder);
  const std::string target = AddSlash(into) + name;
  const bool wasFile = !IsFolder(source);
  std::string companion;
  const bool hasCompanion = withCompanion && wasFile && ExistingCompanion(SplitPath(source), &companion);
  if (!win::MoveFileA(SplitPath(source).c_str(), target.c_str())) return LastError();
  if (hasCompanion) {
    std::string companionFolder, companionName;
    SplitName(companion, &companionFolder, &companionName);
    if (!win::MoveFileA(companion.c_str(), (AddSlash(into) + companionName).c_str())) return LastError();
  }
  return 0;
}

int16_t RenameItem(const std::string& path, const std::string& newName, bool withCompanion) {
  if (newName.empty() || newName.find_first_of("\\/:") != std::string::npos || newName == "." || newName == "..")
    return int16_t(123);
  const std::string from = SplitPath(path);
  std::string folder, name;
  SplitName(from, &folder, &name);
  const std::string to = folder + newName;
  const bool wasFile = !IsFolder(from);
  std::string companion;
  const bool hasCompanion = withCompanion && wasFile && ExistingCompanion(from, &companion);
  if (!win::MoveFileA(from.c_str(), to.c_str())) return LastError();
  if (hasCompanion) {
    const std::string newCompanion = CompanionPath(to);
    if (!newCompanion.empty() && !win::MoveFileA(companion.c_str(), newCompanion.c_str())) return LastError();
  }
  return 0;
}

int16_t DeleteItem(const std::string& path, bool withCompanion) {
  const std::string p = SplitPath(path);
  bool ok = false;
  if (IsLink(p)) ok = win::DeleteSymbolicLinkA(p.c_str()) != 0;
  else if (IsFolder(p)) ok = win::RemoveDirectoryA(p.c_str()) != 0;
  else ok = win::DeleteFileA(p.c_str()) != 0;
  if (!ok) return LastError();
  std::string companion;
  if (withCompanion && !IsFolder(p) && ExistingCompanion(p, &companion))
    return win::DeleteFileA(companion.c_str()) ? int16_t(0) : LastError();
  return 0;
}

int16_t CreateFolderItem(const std::string& path) {
  return win::CreateDirectoryA(AddSlash(path).c_str(), nullptr) ? int16_t(0) : LastError();
}

std::string FolderOf(const std::string& path) {
  std::string full;
  if (!FullPath(path, &full)) return path;
  std::string folder, name;
  SplitName(full, &folder, &name);
  return folder.empty() ? AddSlash(full) : folder;
}

std::string NameOf(const std::string& path) {
  std::string full;
  if (!FullPath(path, &full)) return path;
  std::string folder, name;
  SplitName(full, &folder, &name);
  if (name.empty() || (full.size() == 3 && full[1] == ':')) return AddSlash(full);
  return IsFolder(full) ? name + "\\" : name;
}

std::string FolderPath(const std::string& folder) { return AddSlash(folder); }

OSErr ListItems(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  const std::string f = AddSlash(folder);
  // A link is not looked through: its items lie elsewhere.
  if (!IsFolder(f) || IsLink(SplitPath(f))) return kNotAFolder;
  win::WIN32_FIND_DATAA found{};
  win::HANDLE search = win::FindFirstFileA((f + "*.*").c_str(), &found);
  if (search == win::INVALID_HANDLE_VALUE) {
    const uint32_t e = win::GetLastError();
    return e == 2 || e == 18 ? int16_t(0) : int16_t(e);
  }
  do {
    const std::string name = found.fileName;
    if (name.empty() || name[0] == '.') continue;
    const uint32_t a = win::GetLinkAttributesA((f + name).c_str());
    const bool folderItem = a != win::INVALID_FILE_ATTRIBUTES && (a & win::FILE_ATTRIBUTE_DIRECTORY) &&
                            !(a & win::FILE_ATTRIBUTE_REPARSE_POINT);
    names->push_back(folderItem ? name + "\\" : name);
  } while (win::FindNextFileA(search, &found));
  win::FindClose(search);
  return 0;
}

OSErr FillTextArray(TaggedValue* array, const std::vector<std::string>& texts) {
  if (ResizeArrayStorage(array, 0) != 0) return kNoMemory;
  if (ResizeArrayStorage(array, int32_t(texts.size())) != 0) return kNoMemory;
  for (size_t i = 0; i < texts.size(); ++i) {
    uint8_t* element = ElementAddress(array, int32_t(i + 1));
    if (element == nullptr) return kNoMemory;
    Handle h = TextHandle(FromNative(texts[i]));
    if (h == nullptr) return kNoMemory;
    const uint16_t length = uint16_t(texts[i].size() > 32000 ? 32000 : texts[i].size());
    std::memcpy(element, &length, 2);
    std::memcpy(element + 2, &h, sizeof h);
  }
  return 0;
}

OSErr ResizeArray(TaggedValue* array, int32_t count) {
  if (ResizeArrayStorage(array, 0) != 0) return kNoMemory;
  if (ResizeArrayStorage(array, count) != 0) return kNoMemory;
  return 0;
}

int16_t ListToVariable(const std::string& folder, ConstStringPtr variable) {
  std::vector<std::string> names;
  const int16_t listed = ListItems(folder, &names);
  if (listed != 0) return listed;
  TaggedValue current{};
  current.tag = kTagUndefined;
  EntryParamBlock block{};
  std::memcpy(block.text, variable, size_t(variable[0]) + 1);
  block.handle = &current;
  const OSErr got = CallHost(EX_VALUE_GET, &block);
  if (got != 0) {
    ClearValue(&current);
    return got;
  }
  const bool textArray = current.tag == kTagTextArray;
  ClearValue(&current);
  if (!textArray) return 0;
  TaggedValue fresh{};
  if (NewArrayStorage(&fresh, kTagTextArray, 0, kTextElementSize) != 0) return kNoMemory;
  OSErr e = FillTextArray(&fresh, names);
  if (e == 0) {
    EntryParamBlock set{};
    std::memcpy(set.text, variable, size_t(variable[0]) + 1);
    set.handle = &fresh;
    set.convert = 1;
    e = CallHost(EX_VALUE_SET, &set);
  }
  ClearValue(&fresh);
  return e;
}

int16_t ListToArray(const std::string& folder, TaggedValue* array) {
  std::vector<std::string> names;
  const int16_t listed = ListItems(folder, &names);
  if (listed != 0) return listed;
  if (array == nullptr || !IsArrayTag(array->tag)) return 0;
  if (array->tag == kTagTextArray) return FillTextArray(array, names);
  return ResizeArray(array, int32_t(names.size()));
}

std::string ItemPath(const std::string& folder, int32_t index) {
  const std::string f = AddSlash(folder);
  std::vector<std::string> names;
  if (ListItems(f, &names) != 0) return f;
  const int32_t i = index <= 1 ? 0 : index - 1;
  if (i >= int32_t(names.size())) return f;
  return f + names[size_t(i)];
}

}  // namespace filora
