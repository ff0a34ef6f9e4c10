/*
 * Turns a URL path into an open file of the web folder in two stages. NormalizeWebPath works on
 * the text alone and yields a relative name; OpenWebFile then walks that name one folder
 * descriptor at a time. ResolveWebPath joins the two for the current process's folder and can fill
 * a page cache key on the way. The order matters, because the walk relies on ".." having been
 * taken out already.
 */
#include "web/server/web_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "foundation/memory/mem_wrappers.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"
#include "shell/shell.h"
#include "web/server/web_connection.h"
#include "web/server/web_settings.h"

namespace {

constexpr int16_t kWebPathNotFound = -43;
constexpr int16_t kWebPathNoFolder = -120;

bool WebPathElementRefused(const std::string& element) {
  if (element.size() > 255) return true;
  for (const char c : element) {
    if (c == '\\' || c == ':' || c == '\0') return true;
  }
  return false;
}

// The name of the entry of `folder` that equals `name` with ASCII letter case
// ignored; empty when none.
std::string FindEntryIgnoringCase(int folder, const std::string& name) {
  // closedir closes the descriptor it was given, so the listing works on a duplicate and the
  // caller's `folder` stays open. The two share a read position, which does no harm as OpenWebFile
  // closes each folder after one lookup.
  const int copy = dup(folder);
  if (copy < 0) return std::string();
  DIR* listing = fdopendir(copy);
  if (!listing) {
    close(copy);
    return std::string();
  }
  std::string found;
  while (dirent* entry = readdir(listing)) {
    // If several entries differ only in case, the first in directory order wins.
    if (strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  closedir(listing);
  return found;
}

// One element beneath `folder`, never through a symbolic link.
int OpenWebPathElement(int folder, const std::string& name, bool last) {
  // O_DIRECTORY makes anything but a folder fail in the middle of a path. O_NONBLOCK keeps the
  // open of a last element such as a FIFO from hanging until a writer appears; OpenWebFile then
  // rejects it by file type.
  const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (last ? O_NONBLOCK : O_DIRECTORY);
  int fd = openat(folder, name.c_str(), flags);
  // Only a missing name leads to the slower folder scan. A symbolic link fails with another error
  // and so is not tried again.
  if (fd < 0 && errno == ENOENT) {
    const std::string actual = FindEntryIgnoringCase(folder, name);
    if (!actual.empty() && actual != "." && actual != "..") fd = openat(folder, actual.c_str(), flags);
  }
  return fd;
}

}  // namespace

bool NativeFolderPath(int16_t volume, int32_t folder, std::string* path) {
  path->clear();
  if (volume == kInvalidWebVolume) return false;
  FileSpec spec = {};
  spec.volume = volume;
  spec.folderId = folder;
  // The path is emptied again on failure, so the caller never sees a partial one.
  if (NativePathOfSpec(&spec, path) != 0 || path->empty()) {
    path->clear();
    return false;
  }
  while (path->size() > 1 && path->back() == '/') path->pop_back();
  return true;
}

// "/docs/./img/../index.html" becomes "docs/index.html": "." is skipped and ".." removes "img".
// The result is a string with a length byte, left empty on any error.
OSErr NormalizeWebPath(const void* path, int32_t length, StringPtr name) {
  name[0] = 0;
  const char* text = static_cast<const char*>(path);
  std::vector<std::string> elements;
  int32_t start = 0;
  bool endsWithFolder = true;
  // The loop runs one step past the text so that the last element is closed without a slash after
  // it.
  for (int32_t i = 0; i <= length; ++i) {
    if (i < length && text[i] != '/') continue;
    const std::string element(text + start, size_t(i - start));
    start = i + 1;
    if (element.empty() || element == ".") {
      endsWithFolder = true;
      continue;
    }
    endsWithFolder = false;
    if (element == ".." || element == "__") {
      if (!elements.empty()) elements.pop_back();
      endsWithFolder = true;
      continue;
    }
    // An element is judged as soon as it is read, so "a:b/../c" is refused although the ".." would
    // have dropped "a:b".
    if (WebPathElementRefused(element)) return kWebPathNotFound;
    elements.push_back(element);
  }
  // A path ending in a slash, "." or ".." names a folder, and "docs/" is therefore not found.
  if (elements.empty() || endsWithFolder) return kWebPathNotFound;
  std::string joined;
  for (const std::string& element : elements) {
    if (!joined.empty()) joined += '/';
    joined += element;
  }
  // The length byte of `name` can count no further than 255.
  if (joined.size() > 255) return kWebPathNotFound;
  name[0] = uint8_t(joined.size());
  std::memcpy(name + 1, joined.data(), joined.size());
  return 0;
}

// `name` must come from NormalizeWebPath, since the elements are opened here as they stand. On
// failure *openFile is -1, while *modDate and *size are left unwritten.
int16_t OpenWebFile(int16_t volume, int32_t folder, ConstStringPtr name, int* openFile, int64_t* modDate,
                    int64_t* size) {
  if (openFile) *openFile = -1;
  std::string root;
  if (!NativeFolderPath(volume, folder, &root)) return kWebPathNoFolder;
  int current = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (current < 0) return kWebPathNoFolder;
  // Names inside are in the internal character set; the disk's are UTF-8.
  const std::string whole = MacToUtf8(std::string_view(reinterpret_cast<const char*>(name + 1), name[0]));
  size_t start = 0;
  for (;;) {
    const size_t slash = whole.find('/', start);
    const bool last = slash == std::string::npos;
    const std::string element = whole.substr(start, last ? std::string::npos : slash - start);
    const int next = OpenWebPathElement(current, element, last);
    // The parent is closed whether or not the child opened, so one descriptor at most is left to
    // clean up on each way out.
    close(current);
    if (next < 0) return kWebPathNotFound;
    current = next;
    if (last) break;
    start = slash + 1;
  }
  struct stat info;
  if (fstat(current, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(current);
    return kWebPathNotFound;
  }
  if (modDate) *modDate = int64_t(info.st_mtime);
  if (size) *size = int64_t(info.st_size);
  if (openFile) {
    // O_NONBLOCK served only the open; the caller receives an ordinary blocking descriptor.
    fcntl(current, F_SETFL, fcntl(current, F_GETFL) & ~O_NONBLOCK);
    *openFile = current;
  } else {
    close(current);
  }
  return 0;
}

void CurrentWebFolder(int16_t* volume, int32_t* folder) {
  *volume = WebFolderVolume;
  *folder = WebFolderId;
  // The process's own folder overrides the default only in a web process and only when it is set;
  // volume 0 with folder 0 counts as unset.
  if (CurrentProcessContext && CurrentProcessContext->webFlag) {
    if (const WebConnectionFields* fields = CurrentWebFields()) {
      if (fields->WebFolder.volume != 0 || fields->WebFolder.folder != 0) {
        *volume = fields->WebFolder.volume;
        *folder = fields->WebFolder.folder;
      }
    }
  }
}

int16_t ResolveWebPath(Handle path, int* openFile, PageCacheKey* spec, int64_t* modDate) {
  if (openFile) *openFile = -1;
  if (!path) return kWebPathNotFound;
  Str255 name;
  const int16_t error = NormalizeWebPath(*path, HandleByteSize(path), name);
  if (error) return error;
  int16_t volume = 0;
  int32_t folder = 0;
  CurrentWebFolder(&volume, &folder);
  int64_t date = 0;
  const int16_t result = OpenWebFile(volume, folder, name, openFile, &date, nullptr);
  if (modDate) *modDate = date;
  // The key is filled even when the file was not opened, with date 0. If normalizing failed,
  // `spec` and `modDate` are not written at all.
  if (spec) {
    spec->volume = volume;
    spec->folder = folder;
    std::memcpy(spec->name, name, size_t(name[0]) + 1);
    spec->modDate = date;
  }
  return result;
}

bool WebFileExists(Handle path) { return ResolveWebPath(path, nullptr, nullptr, nullptr) == 0; }
