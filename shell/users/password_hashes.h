// Stored passwords as salted keys: PBKDF2-HMAC-SHA256 over the clear
// password, a random 16-byte salt per account and an iteration count kept
// beside each key. The accounts' password slot ('PAQZ', 16 bytes) then holds
// only the marker (length 15, characters that unscramble to NUL) or nothing;
// the keys live in the structure's 'PHQZ' resources, id 0 for the users
// 1, 2 ... and id 1 for the users -11, -12 ...; they never leave the server.
//
// 'PHQZ' layout, little-endian: the 4 bytes "PHQ1", 16-bit count, then per
// account 56 bytes: 16-bit user, 16-bit algorithm (1), 32-bit iterations,
// 16-byte salt, 32-byte key. A resource that does not fit this is damaged.
//
// Clear passwords pass through here only in buffers that are wiped after use;
// nothing here logs or keeps them.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/base/types.h"

constexpr ResType kPasswordHashType = FourCC("PHQZ");
constexpr int32_t kHashSaltSize = 16;
constexpr int32_t kHashKeySize = 32;
constexpr int32_t kHashRecordSize = 56;
constexpr int32_t kHashHeadSize = 6;
constexpr uint16_t kHashAlgorithmPbkdf2Sha256 = 1;
constexpr int32_t kDefaultPasswordIterations = 600000;
constexpr int32_t kPasswordSlotSize = 16;
constexpr int32_t kPasswordCharsMax = 15;

struct PasswordHash {
  uint16_t algorithm = kHashAlgorithmPbkdf2Sha256;
  uint32_t iterations = 0;
  uint8_t salt[kHashSaltSize] = {};
  uint8_t key[kHashKeySize] = {};
};

// The keys of the open structure's accounts, by user number.
extern std::map<int16_t, PasswordHash> PasswordHashes;

// The iteration count of new keys: [QZServer] PasswordIterations of "QZ.INI"
// read once, default 600000; tests set their own.
int32_t PasswordIterations();
void SetPasswordIterations(int32_t iterations);

// Whether a 16-byte slot holds the marker, and writes the marker into one.
bool IsPasswordMarker(const uint8_t* slot);
void SetPasswordMarker(uint8_t* slot);

// The key of a clear password (length-prefixed, at most 15 characters). The
// derivation runs on a worker thread while the calling process yields (at
// once from outside a process). Answers 0 or -108.
OSErr DerivePasswordKey(ConstStringPtr clear, const uint8_t* salt, uint32_t iterations, uint8_t* key);
// A fresh salt and key for a clear password; 0, or -108 when no random bytes
// or memory.
OSErr NewPasswordHash(ConstStringPtr clear, PasswordHash* out);
// Whether a clear password gives the stored key (constant-time comparison).
bool PasswordMatches(const PasswordHash& stored, ConstStringPtr clear);

// The 'PHQZ' bytes of the keys of one sign (id 0: users above 0, id 1: below).
std::vector<uint8_t> EncodePasswordHashes(const std::map<int16_t, PasswordHash>& hashes, int16_t id);
// Adds the keys of a 'PHQZ' resource; -10502 when it is damaged (nothing
// added then).
OSErr DecodePasswordHashes(const uint8_t* data, int32_t size, std::map<int16_t, PasswordHash>* hashes);
