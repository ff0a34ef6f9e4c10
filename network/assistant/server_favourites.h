// The favourite servers of the connection assistant: one file per server in
// the favourites folder (folder kind 14), named by the server's name, of
// type 'paTH' and creator 'QZ>6' (kept in the file's Mac information).
//
// The first 148 bytes of a favourite:
//   0   82  the server's address: a length byte and up to 80 characters
//   82  32  a text (length byte and up to 30 characters), written empty
//   114 32  a text, written as 14 "*"
//   146 2   the protocol code (1, 2 or 4), 16-bit in machine order
// The two texts are written for the readers of older files and never read.
//
// Names are the Windows-set file names as the folder lists them; a name
// that would leave the folder (a path separator, "." or "..") is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kServerFavouriteSize = 148;
constexpr int32_t kFavouriteAddressMax = 80;
constexpr uint32_t kServerFavouriteType = 0x70615448;     // 'paTH'
constexpr uint32_t kServerFavouriteCreator = 0x515A3E36;  // 'QZ>6'

struct ServerFavourite {
  std::string name;     // the file's name
  std::string address;  // cut to 80 characters when written
  int16_t protocol = 0;
  uint64_t writeTime = 0;  // last write, 100-ns units since 1601
};

// The 148-byte record of an address and a protocol code.
void EncodeServerFavourite(const std::string& address, int16_t protocol, uint8_t out[kServerFavouriteSize]);
// False when fewer than 148 bytes are given or the address's length byte
// does not fit its field.
bool DecodeServerFavourite(const uint8_t* bytes, int32_t size, std::string* address, int16_t* protocol);

// True for a name that stays a file of the folder.
bool IsFavouriteFileName(const std::string& name);

// The favourites folder's Windows path (without a final backslash), made
// when `create` is set and it is missing; empty when there is none.
std::string FavouritesFolder(bool create);

// The 'paTH' files of the folder whose first 148 bytes read, in the
// folder's order. Files that cannot be opened or read are left out.
std::vector<ServerFavourite> ListServerFavourites(const std::string& folder);
// Creates (or replaces) the favourite of that name; false when the name is
// refused or the file cannot be written whole.
bool SaveServerFavourite(const std::string& folder, const std::string& name, const std::string& address,
                         int16_t protocol);
// Reads the favourite's first 148 bytes and writes them back, which makes
// it the newest; false when it cannot be read or written.
bool TouchServerFavourite(const std::string& folder, const std::string& name);
bool DeleteServerFavourite(const std::string& folder, const std::string& name);
