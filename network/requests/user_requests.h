// The requests on users, groups and passwords (72 to 77, 80 to 82) and on
// the password module (179 to 182), and the guarded log selection (111).
//
// Contract: each handler works on CurrentProcessContext, reads its body and
// answers once with ReplyToClient (little-endian). A body shorter than its
// layout, with counts that do not fit, or with a password slot that cannot
// be stored answers -50 and changes nothing.
//
// Passwords: a user record from or to a client carries in its 16-byte
// password slot either nothing or the marker (password_hashes.h); stored
// passwords never leave the server. Received, the marker keeps the account's
// key, an empty slot removes the password, any other slot is the client's
// scrambled password, which is stored as a new key (fresh salt) and the
// marker. A password with a NUL or over 15 characters is refused.
//
// Rights: 75, 77, 80, 81, 82 and 111 are served only for users 1 and 2, user
// 0 of a database without passwords, or the module's privileged users;
// others get 55545 and nothing changes. 75, 77, 80 and 82 answer 55560
// during a backup, and 75, 77 and 82 also while the structure-change lock
// is set (structure_requests.h). Every change raises usersChangeCounter, is written to
// the structure at once, and rebuilds the memberships of the live processes.
//
// Wrong passwords of request 73 count towards the slowing of the link, as
// the login's do.
#pragma once

#include <cstdint>

void ServePasswordsInUse(int32_t argument);
void ServePasswordCheck(int32_t argument);
void ServeUserGroupList(int32_t argument);
void ServeUserGroupStore(int32_t argument);
void ServeUserGet(int32_t argument);
// argument 0: the positive groups (77), 1: the negative ones (80).
void ServeGroupsReplace(int32_t argument);
void ServeUsersResourceGet(int32_t argument);
void ServeUsersResourcePut(int32_t argument);
void ServePasswordModuleCall(int32_t argument);
void ServePasswordModuleInGroup(int32_t argument);
void ServePasswordModuleEntries(int32_t argument);
void ServePasswordModulePrivileged(int32_t argument);
// Request 111 for those who may administer the users only.
void ServeLogSelectGuarded(int32_t argument);
