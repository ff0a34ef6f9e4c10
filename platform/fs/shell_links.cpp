/*
 * Implements the link object over symbolic links, with the target held in memory as a Windows
 * path. Load or SetPath fills target_, and Save, Resolve and GetPath work from it, so one of the
 * first two must succeed before Save or Resolve can. Paths are converted to POSIX form only at the
 * moment the file system is touched.
 */
#include "platform/fs/shell_links.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/fs/volumes.h"
#include "platform/fs/win_files.h"

namespace win {

const GUID CLSID_ShellLink = {0x00021401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID IID_IShellLinkA = {0x000214EE, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID IID_IPersistFile = {0x0000010B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

bool operator==(const GUID& a, const GUID& b) {
  return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
         std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

namespace {

bool PosixOfWide(const char16_t* name, std::string* posix) {
  std::string ansi;
  return name && AnsiFromWide(name, &ansi) && NativeFromWin(ansi.c_str(), posix);
}

// The target is kept as a Windows path: what GetPath answers and SetPath takes.
class ShellLink final : public IShellLinkA, public IPersistFile {
 public:
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // The two interfaces are separate base subobjects, so each cast yields the pointer that fits
    // the interface asked for. Both share the one reference count, and each successful query adds
    // a reference the caller must release.
    if (iid == IID_IShellLinkA)
      *out = static_cast<IShellLinkA*>(this);
    else if (iid == IID_IPersistFile)
      *out = static_cast<IPersistFile*>(this);
    else
      return E_NOINTERFACE;
    ++references_;
    return S_OK;
  }
  uint32_t AddRef() override { return ++references_; }
  uint32_t Release() override {
    uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT Load(const char16_t* fileName, uint32_t) override {
    std::string posix;
    if (!PosixOfWide(fileName, &posix)) return E_FAIL;
    char buffer[4096];
    ssize_t n = readlink(posix.c_str(), buffer, sizeof buffer);
    // readlink cuts a long target without an error and adds no terminating zero. A completely
    // filled buffer is therefore treated as cut off, which makes 4095 bytes the longest target
    // accepted.
    if (n <= 0 || size_t(n) >= sizeof buffer) return E_FAIL;
    std::string target(buffer, size_t(n));
    if (target[0] != '/') {  // relative to the link's own folder
      // For the link "/home/a/x" holding "docs/b", the part up to the last slash gives
      // "/home/a/docs/b".
      size_t slash = posix.find_last_of('/');
      target = posix.substr(0, slash + 1) + target;
    }
    // target_ changes only after the conversion succeeds, so a failed Load keeps the earlier
    // target. The target need not exist here; Resolve tests that.
    std::string windows;
    if (WindowsFromNativePath(target, &windows) != 0) return E_FAIL;
    target_ = windows;
    return S_OK;
  }

  HRESULT Save(const char16_t* fileName, BOOL) override {
    std::string posix, targetPosix;
    if (!PosixOfWide(fileName, &posix) || target_.empty() ||
        !NativeFromWin(target_.c_str(), &targetPosix))
      return E_FAIL;
    // Written beside the final name and moved over it, so a failure leaves
    // any old link whole.
    const std::string temporary = posix + ".lnk~";
    // A temporary link left by an interrupted save would make symlink fail, since symlink does not
    // replace an existing name.
    unlink(temporary.c_str());
    if (symlink(targetPosix.c_str(), temporary.c_str()) != 0) return E_FAIL;
    if (rename(temporary.c_str(), posix.c_str()) != 0) {
      unlink(temporary.c_str());
      return E_FAIL;
    }
    return S_OK;
  }

  HRESULT Resolve(void*, uint32_t) override {
    std::string posix;
    struct stat st;
    // stat follows links, so a target that is itself a dangling link counts as not found.
    if (target_.empty() || !NativeFromWin(target_.c_str(), &posix) || stat(posix.c_str(), &st) != 0)
      return E_FAIL;
    return S_OK;
  }

  HRESULT GetPath(char* file, int32_t size, WIN32_FIND_DATAA* found, uint32_t) override {
    if (!file || size <= 0) return E_INVALIDARG;
    // Leaves room for the terminating zero: with size 5, "C:\docs" is cut to the four characters
    // "C:\d", and the answer is still S_OK.
    size_t n = std::min(target_.size(), size_t(size - 1));
    std::memcpy(file, target_.data(), n);
    file[n] = 0;
    if (found) {
      // The target's own entry in its folder.
      std::memset(found, 0, sizeof *found);
      std::string entry = target_;
      // The search needs the folder's own name, so "C:\docs\" loses its last backslash, while a
      // drive root such as "C:\" is three characters long and keeps it. A failed search does not
      // change the result.
      if (entry.size() > 3 && entry.back() == '\\') entry.pop_back();
      HANDLE search = FindFirstFileA(entry.c_str(), found);
      if (search != INVALID_HANDLE_VALUE) FindClose(search);
    }
    return S_OK;
  }

  HRESULT SetPath(const char* file) override {
    if (!file) return E_INVALIDARG;
    std::string full;
    // Made absolute now, so a later change of the current folder does not move the target.
    if (FullWindowsPath(file, &full) != 0) return E_FAIL;
    target_ = full;
    return S_OK;
  }

  // The text is accepted but not kept, as a symbolic link has no place for it.
  HRESULT SetDescription(const char* text) override { return text ? S_OK : E_INVALIDARG; }

 private:
  // Starts at zero; the QueryInterface call in CoCreateInstance takes the first reference.
  uint32_t references_ = 0;
  std::string target_;
};

}  // namespace

HRESULT CoCreateInstance(const GUID& clsid, void* outer, uint32_t context, const GUID& iid,
                         void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!(clsid == CLSID_ShellLink) || outer || !(context & CLSCTX_INPROC_SERVER))
    return REGDB_E_CLASSNOTREG;
  auto* link = new ShellLink;
  HRESULT result = link->QueryInterface(iid, out);
  // A failed query took no reference, so the object is deleted directly; Release would decrement
  // the unsigned count below zero.
  if (result != S_OK) delete link;
  return result;
}

}  // namespace win
