/*
 * Keeps a disk item's path in two parts, the stored text and an extension, and joins them again
 * whenever a full path is asked for. The extension is either owned text in extensionText_ or a
 * code from TypeExtension; the text, once allocated, takes precedence. Derived classes choose
 * between them through the virtual methods and call SplitExtension to take the extension off the
 * stored path. GetState asks the system once and caches the answer in state_; that lookup may also
 * replace the stored path by the full one it found.
 */
#include "framework/core/files/vfile_system_item.h"

#include <cstring>

#include "framework/core/files/path_text.h"
#include "framework/core/files/vfolder.h"
#include "framework/core/strings/vmac_string.h"
#include "platform/fs/win_folders.h"
#include "platform/fs/win_security.h"

namespace {
constexpr int32_t kSearchBufferBytes = 4096;
constexpr int32_t kSecurityPathBytes = 1000;
const char16_t kLongPathPrefix[] = u"\\\\?\\";
}  // namespace

VFileSystemItem::VFileSystemItem(const VString* path) { path_.SetString(path); }

VFileSystemItem::VFileSystemItem(const char* ansiPath) { path_.SetCString(ansiPath, 1); }

VFileSystemItem::VFileSystemItem(ConstStringPtr macPath) { path_.SetPString(macPath, 0); }

VFileSystemItem::VFileSystemItem(const char16_t* path) { path_.SetUniCString(path); }

VFileSystemItem::VFileSystemItem(const VFolder* folder, const VString* name) {
  if (folder != nullptr) folder->GetPath(&path_);
  path_.AppendString(name);
}

VFileSystemItem::~VFileSystemItem() { delete extensionText_; }

bool VFileSystemItem::KeepsExtensionText() const { return false; }

FourCharCode VFileSystemItem::TypeExtension() const { return 0; }

// Takes the code's bytes from the highest down: 0x54585400 gives "TXT" and stops at the zero byte.
void VFileSystemItem::AppendExtensionCode(FourCharCode code, VString* out) {
  for (int32_t shift = 24; shift >= 0; shift -= 8) {
    uint8_t c = uint8_t(code >> shift);
    if (c == 0) break;
    out->AppendUniChar(char16_t(c));
  }
}

// Looks back from the end for a dot, stopping at a backslash so that a dot in a folder name does
// not count: "C:\a.b\file" stays whole, while "C:\a\x.tar.gz" becomes "C:\a\x.tar" with the text
// "gz". It asks the virtual KeepsExtensionText, which inside this class's constructors would
// answer false even for a derived item; they store the path whole instead.
void VFileSystemItem::SplitExtension() {
  if (KeepsExtensionText() && extensionText_ == nullptr) extensionText_ = new VUniString();
  std::u16string path = UnitsOf(&path_);
  size_t i = path.size();
  while (i > 0 && path[i - 1] != u'.' && path[i - 1] != u'\\') --i;
  if (i > 0 && path[i - 1] == u'.') {
    if (extensionText_ != nullptr) SetUnits(extensionText_, path.substr(i));
    path.resize(i - 1);
    SetUnits(&path_, path);
  } else if (extensionText_ != nullptr) {
    // Emptied rather than deleted: an existing empty text tells GetPath that the item has no
    // extension, whereas null would make it ask the type.
    extensionText_->SetUniAt(nullptr, 0, 0);
  }
}

void VFileSystemItem::SetPath(const VString* path) {
  path_.SetString(path);
  // Cleared so that the old extension cannot be joined to the new path.
  if (extensionText_ != nullptr) extensionText_->SetUniAt(nullptr, 0, 0);
  SplitExtension();
  state_ = 0;
}

void VFileSystemItem::GetPath(VString* out) const {
  out->SetString(&path_);
  if (IsFolder()) return;
  if (extensionText_ != nullptr) {
    if (extensionText_->GetLength() > 0) {
      out->AppendUniChar(u'.');
      out->AppendString(extensionText_);
    }
    // Returns even when the text is empty, so the type's extension is not added to an item that
    // keeps its own.
    return;
  }
  FourCharCode code = TypeExtension();
  if (code != 0) {
    out->AppendUniChar(u'.');
    AppendExtensionCode(code, out);
  }
}

void VFileSystemItem::GetPathCString(char* buffer, int32_t capacity, int32_t charSet) const {
  if (buffer == nullptr || capacity < 1) return;
  if (IsFolder() || extensionText_ != nullptr) {
    VUniString full;
    GetPath(&full);
    full.GetCString(buffer, capacity, charSet);
    return;
  }
  path_.GetCString(buffer, capacity, charSet);
  VMacStr<8> extension;
  FourCharCode code = TypeExtension();
  if (code == 0) return;
  extension.AppendUniChar(u'.');
  AppendExtensionCode(code, &extension);
  int32_t used = int32_t(std::strlen(buffer));
  // The extension is added whole or not at all. A 10-byte path with ".TEXT" needs a capacity of
  // 16, counting the zero; with 15 the path stands alone.
  if (used + extension.GetLength() + 1 <= capacity) {
    extension.GetCString(buffer + used, capacity - used, charSet);
  }
}

void VFileSystemItem::GetPathUnicode(char16_t* buffer, int32_t capacity) const {
  if (buffer == nullptr || capacity < 1) return;
  bool typed = !IsFolder() && extensionText_ == nullptr && TypeExtension() != 0;
  std::u16string text;
  if (typed) {
    text = UnitsOf(&path_);
  } else {
    VUniString full;
    GetPath(&full);
    text = UnitsOf(&full);
  }
  // A typed path reserves 6 units: the dot, up to four characters and the zero. A folder or an
  // item with extension text is already complete in text.
  int32_t room = int32_t(text.size()) + (IsFolder() ? 1 : 6);
  if (room > capacity) room = capacity;
  int32_t count = int32_t(text.size()) < room - 1 ? int32_t(text.size()) : room - 1;
  std::memcpy(buffer, text.data(), size_t(count) * sizeof(char16_t));
  buffer[count] = 0;
  if (!typed || room < 6) return;
  // The extension goes at the end of the room, over the path if need be.
  VStr<8> extension;
  extension.AppendUniChar(u'.');
  AppendExtensionCode(TypeExtension(), &extension);
  // With a 10-unit path and capacity 12, room is 12, so ".TEXT" starts at unit 6 and the last four
  // units of the path are overwritten. When everything fits, room - 6 is exactly the end of the
  // path.
  char16_t* at = buffer + room - 6;
  for (int32_t i = 1; i <= extension.GetLength(); ++i) *at++ = extension.GetUniChar(i);
  *at = 0;
}

void VFileSystemItem::GetExtension(VString* out) const {
  out->SetUniAt(nullptr, 0, 0);
  if (IsFolder()) return;
  if (extensionText_ != nullptr) {
    out->AppendUniChar(u'.');
    out->AppendString(extensionText_);
    return;
  }
  FourCharCode code = TypeExtension();
  if (code == 0) return;
  out->AppendUniChar(u'.');
  AppendExtensionCode(code, out);
}

void VFileSystemItem::GetName(VString* out) const {
  std::u16string path = UnitsOf(&path_);
  size_t end = path.size();
  // A folder's closing backslash is not part of its name: "C:\a\b\" gives "b", and "C:\", having
  // no other backslash, gives "C:".
  if (IsFolder() && end > 0 && path[end - 1] == u'\\') --end;
  size_t start = path.rfind(u'\\', end == 0 ? 0 : end - 1);
  start = start == std::u16string::npos || end == 0 ? 0 : start + 1;
  SetUnits(out, path.substr(start, end - start));
}

VFolder* VFileSystemItem::GetParentFolder() const {
  std::u16string path = UnitsOf(&path_);
  // Without this the last backslash would be the folder's own and the answer the folder itself.
  // "C:\a\b\" gives "C:\a\", while "C:\" has no parent and gives null.
  if (IsFolder() && !path.empty() && path.back() == u'\\') path.pop_back();
  size_t cut = path.rfind(u'\\');
  if (cut == std::u16string::npos) return nullptr;
  path.resize(cut + 1);
  return new VFolder(path.c_str());
}

std::string VFileSystemItem::GetAnsiPath() const {
  VUniString full;
  GetPath(&full);
  return AnsiOf(UnitsOf(&full));
}

// Character positions are 1-based. Only a drive letter path such as "C:\x" qualifies;
// "\\server\share" does not, and "\x" is relative too.
bool VFileSystemItem::IsAbsolutePath() const {
  return path_.GetLength() >= 3 && path_.GetUniChar(2) == u':' && path_.GetUniChar(3) == u'\\';
}

std::u16string VFileSystemItem::GetWidePath() const {
  VUniString full;
  GetPath(&full);
  std::u16string units = UnitsOf(&full);
  // The prefix makes Windows take the path literally, without resolving it against the current
  // folder, so a relative path must go without it.
  return IsAbsolutePath() ? kLongPathPrefix + units : units;
}

bool VFileSystemItem::Exists() { return GetState() >= 3; }

int32_t VFileSystemItem::GetState() {
  if (state_ == 0) ResolveState();
  return state_;
}

// Asks for the attributes of an absolute path directly; if that fails, or the path is relative,
// SearchPathA looks for it. What it finds becomes the item's path. Ends with state 1, 2 or 3; the
// states for open files are not set here.
void VFileSystemItem::ResolveState() {
  uint32_t oldMode = win::SetErrorMode(1);
  // A relative name is looked up below so that the item learns its full path.
  uint32_t attributes = IsAbsolutePath() ? win::GetFileAttributesW(GetWidePath().c_str())
                                         : win::INVALID_FILE_ATTRIBUTES;
  win::SetErrorMode(oldMode);
  if (attributes == win::INVALID_FILE_ATTRIBUTES) {
    std::string found(kSearchBufferBytes, '\0');
    uint32_t length = win::SearchPathA(nullptr, GetAnsiPath().c_str(), nullptr, kSearchBufferBytes,
                                       found.data(), nullptr);
    // SearchPathA answers 0 when nothing is found and the size it needs when the buffer is too
    // small; both count as absent.
    if (length == 0 || length >= uint32_t(kSearchBufferBytes)) {
      state_ = 1;
      return;
    }
    found.resize(length);
    SetUnits(&path_, UnitsOfAnsi(found));
    if (extensionText_ != nullptr) extensionText_->SetUniAt(nullptr, 0, 0);
    // The path found includes the extension, which GetPath would otherwise add to a typed file a
    // second time.
    SplitExtension();
    attributes = win::GetFileAttributesA(found.c_str());
    if (attributes == win::INVALID_FILE_ATTRIBUTES) {
      state_ = 1;
      return;
    }
  }
  bool folder = (attributes & win::FILE_ATTRIBUTE_DIRECTORY) != 0;
  state_ = folder == IsFolder() ? 3 : 2;
}

OSErr VFileSystemItem::AllowEveryone() {
  // The full path: a typed file's stored path lacks its extension and would
  // name no file.
  std::string path = GetAnsiPath();
  if (path.size() >= size_t(kSecurityPathBytes)) path.resize(kSecurityPathBytes - 1);
  win::SECURITY_DESCRIPTOR descriptor;
  if (!win::InitializeSecurityDescriptor(&descriptor, win::SECURITY_DESCRIPTOR_REVISION)) return 0;
  // The list is marked present but null, which Windows reads as no restriction; an empty list
  // would deny all access.
  if (!win::SetSecurityDescriptorDacl(&descriptor, 1, nullptr, 0)) return 0;
  // The last error is tested below even after success, so one left by an earlier call has to be
  // cleared.
  win::SetLastError(0);
  if (win::SetFileSecurityA(path.c_str(), win::DACL_SECURITY_INFORMATION, &descriptor) &&
      win::GetLastError() != 0) {
    return -1;
  }
  return 0;
}
