/*
 * Creates, deletes, enters and names folders on top of the path and cached state of
 * VFileSystemItem. The constructors and path setters close a nonempty path with a backslash, so
 * names and search patterns can be appended directly. Create and Delete record their outcome in
 * state_. PushCurrent and PopCurrent work as a pair around the process-wide current folder.
 */
#include "framework/core/files/vfolder.h"

#include <cstring>
#include <string>

#include "framework/core/files/file_errors.h"
#include "framework/core/files/path_text.h"
#include "platform/fs/win_current_folder.h"
#include "platform/fs/win_folders.h"

namespace {
constexpr uint32_t kCurrentFolderBytes = 260;
constexpr uint32_t kNoMoreFiles = 18;

// A length that does not fit the buffer is the size Windows would need, not a result; it gives an
// empty string, as a failure does.
std::string CurrentDirectory() {
  char buffer[kCurrentFolderBytes];
  uint32_t length = win::GetCurrentDirectoryA(kCurrentFolderBytes, buffer);
  return length == 0 || length >= kCurrentFolderBytes ? std::string() : std::string(buffer, length);
}
}  // namespace

VFolder::VFolder() = default;

VFolder::VFolder(const VString* path) : VFileSystemItem(path) { EndWithBackslash(); }

VFolder::VFolder(const char* ansiPath) : VFileSystemItem(ansiPath) { EndWithBackslash(); }

VFolder::VFolder(ConstStringPtr macPath) : VFileSystemItem(macPath) { EndWithBackslash(); }

VFolder::VFolder(const char16_t* path) : VFileSystemItem(path) { EndWithBackslash(); }

VFolder::~VFolder() { delete savedCurrent_; }

void VFolder::EndWithBackslash() {
  int32_t length = path_.GetLength();
  // An empty path stays empty; a lone backslash would name the root of the current drive.
  if (length > 0 && path_.GetUniChar(length) != u'\\') path_.AppendUniChar(u'\\');
}

void VFolder::SetPath(const VString* path) {
  path_.SetString(path);
  EndWithBackslash();
}

void VFolder::GetName(VString* out) const { VFileSystemItem::GetName(out); }

VFolder* VFolder::GetParentFolder() const { return VFileSystemItem::GetParentFolder(); }

bool VFolder::IsFolder() const { return true; }

// Lets Windows resolve the path by entering the folder and reading the current folder back. Until
// the last line the whole process has another current folder, which affects relative paths used by
// other threads.
void VFolder::GetFullPath(VString* out) const {
  std::string saved = CurrentDirectory();
  win::SetCurrentDirectoryA(GetAnsiPath().c_str());
  SetUnits(out, UnitsOfAnsi(CurrentDirectory()));
  if (!saved.empty()) win::SetCurrentDirectoryA(saved.c_str());
}

VFolder* VFolder::GetSubFolder(const VString* name) const {
  VUniString path;
  GetPath(&path);
  path.AppendString(name);
  return new VFolder(&path);
}

int16_t VFolder::Create(bool replace) {
  if (Exists()) {
    if (!replace) return verr::kAlreadyExists;
    // Delete refuses a folder with contents, so replacing works only on an empty one.
    int16_t err = Delete();
    if (err != 0) return err;
  }
  if (!win::CreateDirectoryA(GetAnsiPath().c_str(), nullptr)) return verr::kFolderNotCreated;
  state_ = 3;
  return 0;
}

int16_t VFolder::Delete() {
  if (!Exists()) return verr::kFileNotFound;
  if (!IsEmpty()) return verr::kFolderNotEmpty;
  if (!win::RemoveDirectoryA(GetAnsiPath().c_str())) return verr::kDeleteFailed;
  state_ = 1;
  return 0;
}

bool VFolder::IsEmpty() {
  if (!Exists()) return false;
  std::string pattern = GetAnsiPath() + "*.*";
  win::WIN32_FIND_DATAA found;
  win::HANDLE search = win::FindFirstFileA(pattern.c_str(), &found);
  if (search == win::INVALID_HANDLE_VALUE) return false;
  // An empty folder lists exactly "." and ".." and then ends with error 18. A further entry or
  // another error gives false, so Delete leaves the folder alone. The error is read before
  // FindClose can change it.
  bool empty = std::strcmp(found.fileName, ".") == 0 && win::FindNextFileA(search, &found) &&
               std::strcmp(found.fileName, "..") == 0 && !win::FindNextFileA(search, &found) &&
               win::GetLastError() == kNoMoreFiles;
  win::FindClose(search);
  return empty;
}

OSErr VFolder::CreatePath() {
  std::u16string path = UnitsOf(&path_);
  int16_t err = 0;
  // Each prefix ending in a backslash names a folder; the drive root is there.
  for (size_t cut = path.find(u'\\'); cut != std::u16string::npos; cut = path.find(u'\\', cut + 1)) {
    std::u16string prefix = path.substr(0, cut + 1);
    // For "C:\a\b\" the prefixes are "C:\", skipped here, then "C:\a\" and "C:\a\b\", parents
    // before children as CreateDirectoryA needs.
    if (prefix.size() <= 3 && prefix.size() >= 2 && prefix[1] == u':') continue;
    VFolder step(prefix.c_str());
    if (step.Exists()) continue;
    err = step.Create(false);
  }
  // An earlier "absent" answer may no longer hold, so the state is looked up afresh.
  state_ = 0;
  return err;
}

OSErr VFolder::MakeCurrent() {
  if (!Exists()) return -1;
  return win::SetCurrentDirectoryA(GetAnsiPath().c_str()) ? 0 : -1;
}

OSErr VFolder::PushCurrent() {
  // Only one folder is remembered: a second push before a pop replaces the first.
  delete savedCurrent_;
  savedCurrent_ = new VFolder();
  if (savedCurrent_ == nullptr) return -1;
  // A current folder that cannot be read leaves an empty one: PopCurrent answers -1.
  (void)savedCurrent_->SetToCurrent();
  return MakeCurrent();
}

OSErr VFolder::PopCurrent() {
  if (savedCurrent_ == nullptr) return -1;
  int16_t err = savedCurrent_->MakeCurrent();
  delete savedCurrent_;
  // Null makes another pop without a push answer -1.
  savedCurrent_ = nullptr;
  return err;
}

OSErr VFolder::SetToCurrent() {
  std::string current = CurrentDirectory();
  // On failure the path and state are left as they were.
  if (current.empty()) return -1;
  SetUnits(&path_, UnitsOfAnsi(current));
  EndWithBackslash();
  state_ = 0;
  return 0;
}
