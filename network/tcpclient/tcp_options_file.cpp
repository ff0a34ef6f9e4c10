#include "network/tcpclient/tcp_options_file.h"

#include <string>

#include "platform/base/endian.h"
#include "platform/config/windows_folder.h"
#include "platform/fs/win_folders.h"
#include "platform/mod/modules.h"

namespace {

constexpr char kFileName[] = "tcp.opt";
constexpr uint32_t kHeadSize = 8;

win::HANDLE OpenReadWrite(const std::string& path, uint32_t disposition) {
  return win::CreateFileA(path.c_str(), win::GENERIC_READ | win::GENERIC_WRITE, 0, nullptr, disposition, 0,
                          nullptr);
}

// The folder part of a Windows path, with its backslash.
std::string FolderOf(const std::string& path) {
  size_t cut = path.rfind('\\');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool IsFolder(const std::string& path) {
  uint32_t a = win::GetFileAttributesA(path.c_str());
  return a != win::INVALID_FILE_ATTRIBUTES && (a & win::FILE_ATTRIBUTE_DIRECTORY);
}

std::string CommonDataFolder() {
  char windows[260];
  uint32_t n = win::GetWindowsDirectoryA(windows, sizeof windows);
  if (n == 0 || n >= sizeof windows) return std::string();
  const std::string windowsFolder(windows, n);
  const std::string allUsers = windowsFolder + "\\All Users";
  const std::string appData = allUsers + "\\Application Data";
  if (!IsFolder(appData)) {
    win::CreateDirectoryA(allUsers.c_str(), nullptr);
    win::CreateDirectoryA(appData.c_str(), nullptr);
  }
  const std::string own = appData + "\\QZ";
  return (IsFolder(own) ? own : windowsFolder) + "\\";
}

struct Head {
  uint32_t tag;
  uint32_t length;
  uint32_t at;  // offset of the head
};

bool ReadAt(win::HANDLE file, uint32_t offset, uint8_t* out, uint32_t length) {
  if (win::SetFilePointer(file, int32_t(offset), nullptr, win::FILE_BEGIN) == win::INVALID_SET_FILE_POINTER) {
    return false;
  }
  uint32_t got = 0;
  return win::ReadFile(file, out, length, &got, nullptr) && got == length;
}

bool WriteAt(win::HANDLE file, uint32_t offset, const uint8_t* data, uint32_t length) {
  if (win::SetFilePointer(file, int32_t(offset), nullptr, win::FILE_BEGIN) == win::INVALID_SET_FILE_POINTER) {
    return false;
  }
  uint32_t put = 0;
  return win::WriteFile(file, data, length, &put, nullptr) && put == length;
}

// Walks the heads in order; `visit` answers true to stop. Heads whose data
// would run past the end of the file are not visited.
template <typename Visit>
uint32_t WalkHeads(win::HANDLE file, Visit visit) {
  const uint32_t size = win::GetFileSize(file, nullptr);
  if (size == win::INVALID_FILE_SIZE) return 0;
  uint32_t at = 0;
  while (size - at >= kHeadSize) {
    uint8_t raw[kHeadSize];
    if (!ReadAt(file, at, raw, kHeadSize)) break;
    Head h = {LoadBE32(raw), LoadBE32(raw + 4), at};
    if (h.length > size - at - kHeadSize) break;
    if (visit(h)) return at;
    at += kHeadSize + h.length;
  }
  return at;
}

}  // namespace

win::HANDLE OpenTcpOptionsFile() {
  char program[260];
  uint32_t n = win::GetModuleFileNameA(nullptr, program, sizeof program);
  if (n > 0 && n < sizeof program) {
    win::HANDLE f = OpenReadWrite(FolderOf(std::string(program, n)) + kFileName, win::OPEN_EXISTING);
    if (f != win::INVALID_HANDLE_VALUE) return f;
  }
  std::string folder = CommonDataFolder();
  if (folder.empty()) return win::INVALID_HANDLE_VALUE;
  return OpenReadWrite(folder + kFileName, win::OPEN_ALWAYS);
}

bool ReadOptionRecord(win::HANDLE file, FourCharCode tag, std::vector<uint8_t>* data) {
  bool found = false;
  Head head = {};
  WalkHeads(file, [&](const Head& h) {
    if (h.tag != tag) return false;
    head = h;
    return found = true;
  });
  if (!found) return false;
  data->resize(head.length);
  return head.length == 0 || ReadAt(file, head.at + kHeadSize, data->data(), head.length);
}

bool WriteOptionRecord(win::HANDLE file, FourCharCode tag, const uint8_t* data, uint32_t length) {
  Head own = {}, freeSlot = {};
  bool haveOwn = false, haveFree = false;
  const uint32_t end = WalkHeads(file, [&](const Head& h) {
    if (h.tag == tag && !haveOwn) {
      own = h;
      haveOwn = true;
    } else if (h.tag == 0 && h.length == length && !haveFree) {
      freeSlot = h;
      haveFree = true;
    }
    return false;
  });
  if (haveOwn && own.length == length) return WriteAt(file, own.at + kHeadSize, data, length);
  if (haveOwn) {
    const uint8_t cleared[4] = {0, 0, 0, 0};
    if (!WriteAt(file, own.at, cleared, 4)) return false;
  }
  const uint32_t at = haveFree ? freeSlot.at : end;
  uint8_t head[kHeadSize];
  StoreBE32(head, tag);
  StoreBE32(head + 4, length);
  return WriteAt(file, at, head, kHeadSize) && (length == 0 || WriteAt(file, at + kHeadSize, data, length));
}
