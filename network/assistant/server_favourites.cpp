/*
 * Turns an address and a protocol code into a fixed-size record and back, and keeps one record per
 * file in a folder the caller names. Saving, touching and deleting first check the name and then
 * build the path from it; listing takes its names from the folder itself and filters by file type
 * instead. Nothing is cached between calls, so the file system's last-write time is the only
 * record of which favourite is newest.
 */
#include "network/assistant/server_favourites.h"

#include <algorithm>
#include <cstring>

#include "platform/base/endian.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/win_files.h"
#include "platform/fs/win_folders.h"
#include "shell/shell.h"

namespace {

// The length byte and the text share these 82 bytes, so 81 is the largest length that fits, one
// more than the encoder writes.
constexpr int32_t kAddressField = 82;
constexpr int32_t kFirstTextAt = 82;
constexpr int32_t kSecondTextAt = 114;
constexpr int32_t kProtocolAt = 146;
constexpr int32_t kStars = 14;

std::string JoinFavourite(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

bool ReadRecord(win::HANDLE file, uint8_t* record) {
  uint32_t got = 0;
  return win::ReadFile(file, record, kServerFavouriteSize, &got, nullptr) && got == uint32_t(kServerFavouriteSize);
}

bool WriteRecord(win::HANDLE file, const uint8_t* record) {
  uint32_t put = 0;
  return win::WriteFile(file, record, kServerFavouriteSize, &put, nullptr) && put == uint32_t(kServerFavouriteSize);
}

// The type starts as 0, so a lookup that leaves it unset counts as no favourite. The creator is
// fetched but not compared.
bool IsFavouriteFile(const std::string& path) {
  std::string native;
  if (!win::NativeFromWin(path.c_str(), &native)) return false;
  OSType type = 0, creator = 0;
  GetTypeAndCreator(native, &type, &creator);
  return type == kServerFavouriteType;
}

}  // namespace

void EncodeServerFavourite(const std::string& address, int16_t protocol, uint8_t out[kServerFavouriteSize]) {
  // Zeroing first gives the unused end of each field a fixed value, so equal inputs give equal
  // records.
  std::memset(out, 0, kServerFavouriteSize);
  const size_t n = std::min(address.size(), size_t(kFavouriteAddressMax));
  out[0] = uint8_t(n);
  std::memcpy(out + 1, address.data(), n);
  out[kFirstTextAt] = 0;
  // The length byte 14 goes to offset 114 and the stars to 115 through 128; the rest of the field
  // stays zero.
  out[kSecondTextAt] = kStars;
  std::memset(out + kSecondTextAt + 1, '*', kStars);
  StoreLE16(out + kProtocolAt, uint16_t(protocol));
}

bool DecodeServerFavourite(const uint8_t* bytes, int32_t size, std::string* address, int16_t* protocol) {
  // Both refusals come before the outputs are assigned, so a caller's address and protocol keep
  // their old values on failure.
  if (!bytes || size < kServerFavouriteSize) return false;
  // A length beyond the field would read the next texts as the address.
  if (bytes[0] >= kAddressField) return false;
  address->assign(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
  *protocol = int16_t(LoadLE16(bytes + kProtocolAt));
  return true;
}

bool IsFavouriteFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("\\/:") == std::string::npos;
}

std::string FavouritesFolder(bool create) { return FolderPathByKind(kFolderSharedItem14, create); }

std::vector<ServerFavourite> ListServerFavourites(const std::string& folder) {
  std::vector<ServerFavourite> out;
  if (folder.empty()) return out;
  win::WIN32_FIND_DATAA found = {};
  win::HANDLE search = win::FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == win::INVALID_HANDLE_VALUE) return out;
  // The search call has already delivered the first entry, so the body runs once before the next
  // one is fetched.
  do {
    if (found.fileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::string name = found.fileName;
    const std::string path = JoinFavourite(folder, name);
    // The type is checked before opening, so files of other types in the folder are not read.
    if (!IsFavouriteFile(path)) continue;
    win::HANDLE file = win::CreateFileA(path.c_str(), win::GENERIC_READ, win::FILE_SHARE_READ, nullptr,
                                        win::OPEN_EXISTING, 0, nullptr);
    if (file == win::INVALID_HANDLE_VALUE) continue;
    uint8_t record[kServerFavouriteSize];
    ServerFavourite favourite;
    favourite.name = name;
    win::FILETIME written = {};
    const bool read = ReadRecord(file, record) &&
                      DecodeServerFavourite(record, kServerFavouriteSize, &favourite.address, &favourite.protocol);
    // If the time cannot be had, the favourite is still listed, with writeTime 0, which compares
    // as the oldest. A high word of 1 and a low word of 5 give 4294967301.
    if (read && win::GetFileTime(file, nullptr, nullptr, &written))
      favourite.writeTime = (uint64_t(written.highDateTime) << 32) | written.lowDateTime;
    win::CloseHandle(file);
    if (read) out.push_back(favourite);
  } while (win::FindNextFileA(search, &found));
  win::FindClose(search);
  return out;
}

bool SaveServerFavourite(const std::string& folder, const std::string& name, const std::string& address,
                         int16_t protocol) {
  if (folder.empty() || !IsFavouriteFileName(name)) return false;
  const std::string path = JoinFavourite(folder, name);
  win::HANDLE file = win::CreateFileA(path.c_str(), win::GENERIC_READ | win::GENERIC_WRITE, 0, nullptr,
                                      win::CREATE_ALWAYS, 0, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) return false;
  uint8_t record[kServerFavouriteSize];
  EncodeServerFavourite(address, protocol, record);
  const bool written = WriteRecord(file, record);
  // The handle was opened without sharing, so it is closed before the file is reached again by
  // path, to set its type or to delete it.
  win::CloseHandle(file);
  std::string native;
  if (!written || !win::NativeFromWin(path.c_str(), &native) ||
      SetTypeAndCreator(native, kServerFavouriteType, kServerFavouriteCreator) != 0) {
    // A file that is not a whole favourite would be listed wrongly or never.
    win::DeleteFileA(path.c_str());
    return false;
  }
  return true;
}

bool TouchServerFavourite(const std::string& folder, const std::string& name) {
  if (folder.empty() || !IsFavouriteFileName(name)) return false;
  const std::string path = JoinFavourite(folder, name);
  win::HANDLE file = win::CreateFileA(path.c_str(), win::GENERIC_READ | win::GENERIC_WRITE, 0, nullptr,
                                      win::OPEN_EXISTING, 0, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) return false;
  uint8_t record[kServerFavouriteSize];
  // Reading leaves the file position at 148. Without the move back to 0 the record would be
  // written a second time behind itself and the file would grow. A file shorter than 148 bytes
  // fails the read and is not written.
  bool done = ReadRecord(file, record) && win::SetFilePointer(file, 0, nullptr, win::FILE_BEGIN) == 0 &&
              WriteRecord(file, record);
  win::CloseHandle(file);
  return done;
}

bool DeleteServerFavourite(const std::string& folder, const std::string& name) {
  if (folder.empty() || !IsFavouriteFileName(name)) return false;
  return win::DeleteFileA(JoinFavourite(folder, name).c_str()) != 0;
}
