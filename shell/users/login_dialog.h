// The login of a process that has a screen: the forms "PassBootNoList" (a
// name and a password) and "PassBootList" (the list "listpass" of the live
// accounts and a password), through the shell's form dialogs
// (foundation/text/dialog_services.h), and the login that the opening of a
// database runs.
//
// CurrentPassword never holds a password: it is empty (nobody logged in, or
// user 0), kLoginDoneMark after a login with an account, kLoginCancelledMark
// after a cancelled login, kNoPasswordSystemMark when the database has no
// password system. The list's selection is read as its current row's
// reference (the account number).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

extern uint8_t CurrentPassword[16];
// The account logged in without a list when a database opens ("dusr" -1).
extern int32_t DefaultUser;

constexpr uint8_t kLoginCancelledMark[] = "\x08<cancel>";
constexpr uint8_t kNoPasswordSystemMark[] = "\x08<nopass>";
constexpr uint8_t kLoginDoneMark[] = "\x08<login!>";
constexpr ResType kDefaultUserType = FourCC("dusr");
// Wrong passwords a login dialog takes before it counts as cancelled.
constexpr int32_t kLoginDialogTries = 10;

struct LoginListEntry {
  std::string name;
  int16_t user;
};
// The live accounts, positive users first, sorted by name when the
// structure header asks for it.
std::vector<LoginListEntry> BuildLoginList();

void LoginDialog(uint8_t useDefaultUser);
// The login of the process that opens the database.
void LoginAtDatabaseOpen();
