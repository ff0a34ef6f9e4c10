#include "network/tcpip/select_favourites_file.h"

#include <algorithm>

#include "platform/config/windows_folder.h"
#include "platform/fs/win_files.h"
#include "platform/fs/win_folders.h"
#include "platform/text/charsets.h"

const char kSelectFavouritesName[] = "QZNCTCP.INI";
const char kSelectTemporaryName[] = "tmpfile";

namespace {

std::string WindowsFolderPath() {
  char windows[260];
  const uint32_t n = win::GetWindowsDirectoryA(windows, sizeof windows);
  if (n == 0 || n >= sizeof windows) return std::string();
  std::string folder(windows, n);
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

bool ReadWhole(const std::string& path, std::string* bytes) {
  win::HANDLE file =
      win::CreateFileA(path.c_str(), win::GENERIC_READ, win::FILE_SHARE_READ, nullptr, win::OPEN_EXISTING, 0, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) return false;
  bytes->clear();
  char buffer[4096];
  uint32_t got = 0;
  bool ok = true;
  while ((ok = win::ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0) bytes->append(buffer, got);
  win::CloseHandle(file);
  return ok;
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  win::HANDLE file = win::CreateFileA(path.c_str(), win::GENERIC_WRITE, 0, nullptr, win::CREATE_ALWAYS, 0, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) return false;
  uint32_t put = 0;
  const bool ok = bytes.empty() || (win::WriteFile(file, bytes.data(), uint32_t(bytes.size()), &put, nullptr) &&
                                    put == uint32_t(bytes.size()));
  const bool flushed = win::FlushFileBuffers(file) != 0;
  win::CloseHandle(file);
  return ok && flushed;
}

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > size_t(kSelectLineMax)) line.resize(kSelectLineMax);
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

std::string Cut(std::string line) {
  if (line.size() > size_t(kSelectLineMax)) line.resize(kSelectLineMax);
  return line;
}

}  // namespace

bool SelectFavouritesFile::Open() {
  const std::string folder = WindowsFolderPath();
  if (folder.empty()) return false;
  path_ = folder + "\\" + kSelectFavouritesName;
  std::string bytes;
  if (!ReadWhole(path_, &bytes)) {
    if (win::GetFileAttributesA(path_.c_str()) != win::INVALID_FILE_ATTRIBUTES) return false;
    bytes = "\r\n\r\n";
    if (!WriteWhole(path_, bytes)) return false;
  }
  lines_ = SplitLines(bytes);
  while (lines_.size() < 2) lines_.emplace_back();
  return true;
}

std::vector<SelectFavourite> SelectFavouritesFile::Favourites() const {
  std::vector<SelectFavourite> out;
  for (size_t i = 2; i < lines_.size(); ++i) {
    const std::string& line = lines_[i];
    if (line.empty()) continue;
    const size_t blank = line.find(' ');
    SelectFavourite f;
    f.address = line.substr(0, blank);
    f.name = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    out.push_back(f);
  }
  return out;
}

int32_t SelectFavouritesFile::FindFavourite(const std::string& name) const {
  const std::vector<SelectFavourite> all = Favourites();
  for (size_t i = 0; i < all.size(); ++i)
    if (EqualAnsiIgnoringCase(all[i].name, name)) return int32_t(i);
  return -1;
}

std::string SelectFavouritesFile::ListText(const std::string& name) {
  std::string text = name;
  std::replace(text.begin(), text.end(), '\t', '@');
  return text;
}

std::string SelectFavouritesFile::NameOfListText(const std::string& text) {
  std::string name = text;
  std::replace(name.begin(), name.end(), '@', '\t');
  return name;
}

bool SelectFavouritesFile::Rewrite(const std::vector<std::string>& lines) {
  if (path_.empty()) return false;
  std::string bytes;
  for (const std::string& line : lines) bytes += Cut(line) + "\r\n";
  const size_t slash = path_.rfind('\\');
  const std::string temporary = path_.substr(0, slash + 1) + kSelectTemporaryName;
  if (!WriteWhole(temporary, bytes) ||
      !win::MoveFileExA(temporary.c_str(), path_.c_str(), win::MOVEFILE_REPLACE_EXISTING)) {
    win::DeleteFileA(temporary.c_str());
    return false;
  }
  lines_ = SplitLines(bytes);
  while (lines_.size() < 2) lines_.emplace_back();
  return true;
}

bool SelectFavouritesFile::WriteChoice(const std::string& found, const std::string& chosen) {
  std::vector<std::string> lines = lines_;
  lines[0] = found;
  lines[1] = chosen;
  return Rewrite(lines);
}

bool SelectFavouritesFile::AddFavourite(const std::string& address, const std::string& name,
                                        const std::function<bool()>& replace) {
  if (address.empty() || name.empty()) return false;
  // A line holds one favourite: a blank ends the address, a line end the line.
  if (address.find_first_of(" \r\n") != std::string::npos || name.find_first_of("\r\n") != std::string::npos)
    return false;
  const std::string line = address.substr(0, kSelectAddressMax) + " " + name;
  std::vector<std::string> lines = lines_;
  const int32_t existing = FindFavourite(name);
  if (existing >= 0) {
    if (!replace || !replace()) return false;
    // The favourites' index counts the non-empty lines from line 3 on.
    int32_t seen = -1;
    for (size_t i = 2; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      if (++seen == existing) {
        lines[i] = line;
        break;
      }
    }
  } else {
    lines.push_back(line);
  }
  return Rewrite(lines);
}

bool SelectFavouritesFile::DeleteFavourite(int32_t index) {
  std::vector<std::string> lines = lines_;
  int32_t seen = -1;
  for (size_t i = 2; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    if (++seen == index) {
      lines.erase(lines.begin() + std::ptrdiff_t(i));
      return Rewrite(lines);
    }
  }
  return false;
}
