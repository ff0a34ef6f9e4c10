// Users, groups and passwords of the open structure, as the processes see
// them: a process's user and its group memberships, the membership and
// design-access tests, the lookups by name and number, the password checks
// over stored keys (password_hashes.h), the rights that guard changes of the
// accounts, and the slowing of links that keep sending wrong passwords.
//
// Numbering: users 1 up and -11 down (-10 to 0 name no account; 1 designer,
// 2 administrator; 0 means no user), groups 1 up and -1 down (0 everybody);
// inside a member list a user is its number, group g is 15000 + g and group
// -g is -15000 - g.
//
// Every routine works on CurrentProcessContext (none: user 0) and the lists
// of engine/structure/users_and_groups.h; none yields except the password
// checks and changes (the key derivation) and the slowing of a link.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kAccountDeletedStatus = -4444;
constexpr int32_t kAccountLoginCount = 100;
constexpr int32_t kAccountLastLogin = 102;
constexpr int32_t kHeaderAskName = 7;
constexpr int32_t kHeaderDesignGroup = 48;
constexpr int32_t kHeaderApiGroup = 66;
constexpr int32_t kHeaderSortedUsers = 70;
constexpr int16_t kMemberGroupBase = 15000;
constexpr int16_t kStatusRightsRefused = int16_t(55545 - 65536);

// Raised by every change of users, groups or passwords (request 78).
extern int32_t usersChangeCounter;
// The administration process writes the accounts when this is set, and the
// structure file's map when the second one is.
extern uint8_t usersSavePending;
extern uint8_t usersUpdatePending;

// Installs the stored-key handling into the accounts' read, save and check.
void InstallUserAccounts();

bool AccountDeleted(Handle account);
// In use when the accounts could not be read, or when there are users and
// the designer has a password.
bool PasswordSystemInUse();
// 0, 1 and 2; with the module, its answer.
bool IsPrivilegedUser(int16_t user);
// True when no live account has that number; always false with the module.
bool UserNumberUnused(int16_t user);
// The group of a member code 15001.. or -15001..; null otherwise.
Handle GetGroupByCode(int16_t code);
// The last account whose name matches (deleted ones included); 0 none.
int16_t UserNumberByName(ConstStringPtr name);
// The same among live accounts only: the account a login names.
int16_t LoginUserNumber(ConstStringPtr name);
// False when another live account has exactly that name.
bool UserNameAvailable(ConstStringPtr name, int16_t own);
// Whether a typed password (cut to 15 characters) is the live account's; an
// account that is missing or deleted takes as long to answer false.
bool CheckAccountPassword(int16_t user, ConstStringPtr typed);
// Whether a scrambled password (a 16-byte slot as clients send it) is the
// account's.
bool UserPasswordIs(int16_t user, const uint8_t* scrambled);

// Makes the user the current process's user and rebuilds its memberships.
void SetProcessUser(int16_t user);
// The same memberships rebuilt for the process's user, without counting a
// login (after the groups changed).
void RebuildProcessGroups();
// Whether the current process's user belongs to group g.
bool UserInGroup(int32_t group);
// Whether `user` is a member of `group` or of a group nested in it, by the
// stored accounts alone; each group is looked at once, so cycles end.
bool GroupContainsUser(int32_t group, int16_t user);
bool UserHasDesignAccess();
// Whether the current process's user may change users, groups and the log:
// users 1 and 2, user 0 without a password system, or the module's
// privileged users.
bool MayAdministerUsers();
// Sets the process's error code to 55545 and answers it.
int16_t AlertAccessRefused();

// A password slot from outside (16 bytes, scrambled): 0 when it may be
// stored (empty, the marker, or at most 15 characters none of which is NUL),
// -50 otherwise.
OSErr CheckPasswordSlot(const uint8_t* slot);
// The form of a password slot that may leave the server: the marker when the
// account has a password, else empty.
void MaskPasswordSlot(uint8_t* slot);
// Turns every scrambled password of the lists into a stored key and the
// marker, drops the keys of accounts without a password, and puts the keys
// into the structure's 'PHQZ' resources (written with the accounts).
OSErr SealAccountPasswords();
// Reads the keys of the open structure; converts scrambled passwords when the
// structure can be written.
void LoadPasswordHashes();

// Group pop-up menus: item 1 is everybody; then the positive groups, then
// the negative ones (or the module's entries).
int16_t GroupOfPopupIndex(int16_t item);
int16_t GroupPopupIndex(int16_t group);
