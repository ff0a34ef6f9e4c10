// Shell links of VFile: read and written through the layer's shell link
// object, so a link file here is a symbolic link.
#include "framework/core/files/file_errors.h"
#include "framework/core/files/vfile.h"
#include "framework/core/files/vfolder.h"
#include "platform/fs/shell_links.h"
#include "platform/text/charsets.h"

namespace {

// Links followed before giving up: a cycle of links must not spin forever.
constexpr int32_t kMaxLinkHops = 32;

std::u16string WideOf(const std::string& ansi) {
  std::u16string out;
  for (char c : ansi) out += AnsiToUnicode(uint8_t(c));
  return out;
}

// One link read: the target's Windows path and whether it is a folder.
bool ReadLink(const std::string& path, std::string* target, bool* isFolder) {
  win::IShellLinkA* link = nullptr;
  if (win::CoCreateInstance(win::CLSID_ShellLink, nullptr, win::CLSCTX_INPROC_SERVER,
                            win::IID_IShellLinkA, reinterpret_cast<void**>(&link)) != win::S_OK)
    return false;
  bool ok = false;
  win::IPersistFile* file = nullptr;
  if (link->QueryInterface(win::IID_IPersistFile, reinterpret_cast<void**>(&file)) == win::S_OK) {
    char buffer[260];
    win::WIN32_FIND_DATAA found;
    const std::u16string wide = WideOf(path);
    ok = file->Load(wide.c_str(), win::STGM_READ) == win::S_OK &&
         link->Resolve(nullptr, win::SLR_NO_UI | win::SLR_ANY_MATCH) == win::S_OK &&
         link->GetPath(buffer, sizeof buffer, &found, win::SLGP_UNCPRIORITY) == win::S_OK &&
         buffer[0] != 0;
    if (ok) {
      *target = buffer;
      *isFolder = (found.fileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    file->Release();
  }
  link->Release();
  return ok;
}

// A link to a folder looks like a folder to the disk calls (state 2), yet
// it is a link file all the same.
bool LinkFilePresent(VFile* file) {
  const int32_t state = file->GetState();
  if (state >= 3) return true;
  std::string target;
  bool isFolder = false;
  return state == 2 && ReadLink(file->GetAnsiPath(), &target, &isFolder);
}

}  // namespace

bool VFile::IsShellLink() {
  if (!LinkFilePresent(this)) return false;
  VStr<16> extension;
  GetExtension(&extension);
  if (extension.GetLength() != 4 || extension.GetUniChar(1) != u'.') return false;
  const char16_t* lnk = u"LNK";
  for (int32_t i = 0; i < 3; ++i) {
    char16_t c = extension.GetUniChar(i + 2);
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    if (c != lnk[i]) return false;
  }
  return true;
}

VFileSystemItem* VFile::ResolveLink() {
  if (!LinkFilePresent(this)) return nullptr;
  std::string path = GetAnsiPath();
  bool isFolder = false;
  bool readAny = false;
  std::string target;
  for (int32_t hop = 0; hop < kMaxLinkHops && ReadLink(path, &target, &isFolder); ++hop) {
    path = target;
    readAny = true;
    if (isFolder) break;
  }
  if (!readAny) return new VFile(path.c_str(), type_, creator_, keepExtension_);
  if (isFolder) return new VFolder(path.c_str());
  auto* file = new VFile(path.c_str(), 0, 0, 0);
  if (!file->Exists()) {
    delete file;
    return nullptr;
  }
  return file;
}

OSErr VFile::MakeLinkTo(VFileSystemItem* target) {
  if (LinkFilePresent(this)) return verr::kAlreadyExists;
  if (!target) return -1;
  const std::string targetPath = target->GetAnsiPath();
  const std::string ownPath = GetAnsiPath();
  if (ownPath.size() > 260) return -1;
  win::IShellLinkA* link = nullptr;
  if (win::CoCreateInstance(win::CLSID_ShellLink, nullptr, win::CLSCTX_INPROC_SERVER,
                            win::IID_IShellLinkA, reinterpret_cast<void**>(&link)) != win::S_OK)
    return -1;
  int16_t result = -1;
  win::IPersistFile* file = nullptr;
  if (link->SetPath(targetPath.c_str()) == win::S_OK && link->SetDescription("") == win::S_OK &&
      link->QueryInterface(win::IID_IPersistFile, reinterpret_cast<void**>(&file)) == win::S_OK) {
    if (file->Save(GetWidePath().c_str(), 1) == win::S_OK) result = 0;
    file->Release();
  }
  link->Release();
  state_ = 0;  // the disk changed here
  return result;
}
