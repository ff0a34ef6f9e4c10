// The stored accounts: the structure's 'PAQZ' resources (id 0 the positive
// users and groups, id 1 the negative ones) read into the four lists that the
// login and the access tests work on.
//
// Stored form (machine order, the whole resource scrambled with the resource
// key): 16-bit 0xA0A0, user count, group count, 112-byte accounts, then per
// group its 16-bit member count and its 36 + 2n-byte block. The older form
// has no mark (the user count comes first) and 96-byte accounts; it is
// converted to the 112-byte layout when read.
//
// Passwords are never held in clear here: an account keeps its password
// scrambled with the password key, as stored, and the scratch copy of a
// resource is wiped once decoded.
//
// The lists own their handles (one per account or group, in number order)
// until ReleaseUsersAndGroups or the next read. Errors: -10502 a damaged
// resource (counts or lengths that do not fit), -108 memory.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

constexpr ResType kAccountsType = FourCC("PAQZ");
constexpr uint16_t kAccountsFormatMark = 0xA0A0;
constexpr int32_t kUserAccountSize = 112;
constexpr int32_t kOldUserAccountSize = 96;
constexpr int32_t kGroupHeadSize = 36;

// UserAccount offsets.
constexpr int32_t kAccountStatus = 0;
constexpr int32_t kAccountName = 4;
constexpr int32_t kAccountPassword = 36;
constexpr int32_t kAccountSecondText = 52;
constexpr int32_t kAccountWindow = 84;
// UserGroup offsets.
constexpr int32_t kGroupName = 0;
constexpr int32_t kGroupMemberCount = 32;
constexpr int32_t kGroupOwner = 34;
constexpr int32_t kGroupMembers = 36;

extern std::vector<Handle> PositiveUsers;   // users 1, 2 ...
extern std::vector<Handle> NegativeUsers;   // users -11, -12 ...
extern std::vector<Handle> PositiveGroups;  // groups 1, 2 ...
extern std::vector<Handle> NegativeGroups;  // groups -1, -2 ...
// 1 while the stored accounts could not be read: nobody may log in.
extern int16_t LoginBarred;

// Byte i ^= key character (i mod key length) + 1; the key is length-prefixed
// and at most 15 characters count. Its own inverse; an empty key does nothing.
void ScrambleBytes(uint8_t* buffer, int32_t length, ConstStringPtr key);
// The whole-resource scrambling of 'PAQZ' data (the resource key), in the
// shape the resource layer's byte-order conversion takes it.
void ScrambleAccountResource(Ptr data, int32_t size);

// A password as stored: at most 15 characters copied into `destination` (16
// bytes) and scrambled with the password key; the length byte stays plain.
void ScramblePassword(uint8_t* destination, ConstStringPtr password);
// The account of a user number (1.. or -11..), null outside the lists.
Handle GetUserAccount(int16_t user);
// The number (1.. or -11..) of the account with this name, letters compared
// in upper case (in the database's character set); -1
// when none has it or the accounts could not be read.
int16_t FindUserByName(ConstStringPtr name);
// Whether a typed password (length-prefixed) is the account's: it is
// scrambled into a scratch copy, compared and the copy wiped.
bool CheckUserPassword(int16_t user, ConstStringPtr typed);

// Loads 'PAQZ' 1 then 0 of the open structure into the lists. A structure
// without them has no accounts. On a damaged resource the lists are left
// empty, LoginBarred is set and the error answered. The argument is unused.
OSErr ReadUsersAndGroups(int16_t unused);
// Frees the four lists.
void ReleaseUsersAndGroups();
// Writes the four lists back as 'PAQZ' 0 and 1 of the open structure. Both
// resources are packed before either is touched, so a list that cannot be
// packed changes nothing; the file is then updated once with both.
OSErr SaveUsersAndGroups();

// What a higher part does with passwords when the lists are read, saved or
// a typed password is checked (stored hashes in place of the scrambled form).
// Null routines leave the scrambled form as it stands.
struct AccountHooks {
  // After the lists were read from a sound structure.
  void (*afterRead)();
  // Before the lists are packed: passwords to be stored in another form are
  // replaced; an error stops the save with nothing written.
  OSErr (*beforeSave)();
  // Replaces the scrambled comparison of CheckUserPassword.
  bool (*checkPassword)(int16_t user, ConstStringPtr typed);
};
void InstallAccountHooks(const AccountHooks* hooks);

// Decodes unscrambled resource data into new account and group handles
// (appended to the vectors only when the whole resource is sound).
OSErr DecodeAccountResource(const uint8_t* data, int32_t size, std::vector<Handle>* users,
                            std::vector<Handle>* groups);
// The scrambled stored form of one pair of lists, in a new handle.
OSErr PackAccountResource(const std::vector<Handle>& users, const std::vector<Handle>& groups,
                          Handle* out);
