#include "shell/users/login_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/engine.h"
#include "foundation/memory/mem_wrappers.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/tbx/cursors.h"
#include "shell/processes/process_context.h"
#include "shell/users/user_accounts.h"
#include "tests/foundation/text/dialog_fake_shell.h"

namespace {

Handle LoginAccount(const std::string& name, const std::string& password, int32_t status = 0) {
  Handle h = AllocZeroedHandle(kUserAccountSize);
  uint8_t* a = reinterpret_cast<uint8_t*>(*h);
  StoreLE32(a, uint32_t(status));
  a[kAccountName] = uint8_t(name.size());
  std::memcpy(a + kAccountName + 1, name.data(), name.size());
  Str255 clear = {uint8_t(password.size())};
  std::memcpy(clear + 1, password.data(), password.size());
  ScramblePassword(a + kAccountPassword, clear);
  return h;
}

std::string Current() { return std::string(reinterpret_cast<const char*>(CurrentPassword + 1), CurrentPassword[0]); }

class LoginDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = AllocProcessContext();
    saved_ = SwitchProcessContext(context_);
    context_->request.userNumber = -1;
    header_ = NewStructureHeaderData();
    StructureHeader = header_;
    // 1 Designer, 2 Admin, 3 zed, 4 ann (deleted), -11 bea.
    PositiveUsers = {LoginAccount("Designer", "d pw"), LoginAccount("Admin", "a pw"), LoginAccount("zed", "z pw"),
                     LoginAccount("ann", "x", kAccountDeletedStatus)};
    NegativeUsers = {LoginAccount("bea", "")};
    LoginBarred = 0;
    DefaultUser = 0;
    CurrentPassword[0] = 0;
  }
  void TearDown() override {
    ReleaseUsersAndGroups();
    StructureHeader = nullptr;
    FreeHandle(header_);
    SwitchProcessContext(saved_);
    MemDisposeHandleVar(&context_->request.userGroups);
    MemDisposeHandleVar(&context_->request.userGroupsAll);
    FreeProcessContext(context_);
    LoginBarred = 0;
    DefaultUser = 0;
  }
  void Header(int32_t offset, uint8_t value) { reinterpret_cast<uint8_t*>(*header_)[offset] = value; }
  ProcessContext* context_ = nullptr;
  ProcessContext* saved_ = nullptr;
  Handle header_ = nullptr;
};

TEST_F(LoginDialogTest, FormsLogInOrCancel) {
  struct Case {
    const char* what;
    bool askName;
    std::string name, password;
    int32_t row;  // selected in the list, 0 none
    bool cancel;
    int16_t user;
    const char* form;
    std::string current;
    int16_t barred;
    int32_t beeps;  // one for each refused try
  } cases[] = {
      {"a name and its password", true, "ZED", "z pw", 0, false, 3, "PassBootNoList", "<login!>", 0, 0},
      {"a negative user without password", true, "bea", "", 0, false, -11, "PassBootNoList", "<login!>", 0, 0},
      {"a wrong password until the form gives up", true, "zed", "nope", 0, false, -1, "PassBootNoList", "", 1,
       kLoginDialogTries},
      {"a deleted account never logs in", true, "ann", "x", 0, false, -1, "PassBootNoList", "", 1,
       kLoginDialogTries},
      {"cancelled", true, "zed", "z pw", 0, true, -1, "PassBootNoList", "", 1, 0},
      {"the list: nobody selected is user 0", false, "", "", 0, false, 0, "PassBootList", "", 0, 0},
      {"the list: the second row, sorted by name", false, "", "a pw", 1, false, 2, "PassBootList", "<login!>", 0, 0},
      {"the list: a wrong password", false, "", "d pw", 2, false, -1, "PassBootList", "", 1, kLoginDialogTries},
  };
  for (const Case& c : cases) {
    FakeShell shell;
    Header(kHeaderAskName, c.askName ? 1 : 0);
    Header(kHeaderSortedUsers, 1);
    shell.typed["username"] = c.name;
    shell.typed["password"] = c.password;
    shell.listRow = c.row;
    shell.cancel = c.cancel;
    LoginBarred = 0;
    CurrentPassword[0] = 0;
    context_->request.userNumber = -1;
    const int32_t beeps = BeepCount();
    LoginDialog(0);
    EXPECT_EQ(BeepCount() - beeps, c.beeps) << c.what;
    ASSERT_EQ(shell.forms.size(), 1u) << c.what;
    EXPECT_EQ(shell.forms[0], c.form) << c.what;
    EXPECT_EQ(context_->request.userNumber, c.user) << c.what;
    EXPECT_EQ(Current(), c.current) << c.what;
    EXPECT_EQ(LoginBarred, c.barred) << c.what;
    EXPECT_EQ(shell.listsMade, 0) << c.what;  // the list is released with the dialog
    EXPECT_EQ(shell.recordsFreed, 1) << c.what;
    if (!c.askName) {
      ASSERT_EQ(shell.list.size(), 4u) << c.what;
      EXPECT_EQ(shell.list[0], (std::pair<std::string, int32_t>("Admin", 2)));
      EXPECT_EQ(shell.list[2], (std::pair<std::string, int32_t>("Designer", 1)));
    }
  }
  // A form that does not open: cancelled, and the record and list go back.
  for (bool askName : {true, false}) {
    FakeShell shell;
    shell.openFails = true;
    Header(kHeaderAskName, askName ? 1 : 0);
    LoginBarred = 0;
    LoginDialog(0);
    EXPECT_EQ(LoginBarred, 1);
    EXPECT_EQ(shell.recordsFreed, 1);
    EXPECT_EQ(shell.listsMade, 0);
  }
  // Sorted by name: Admin, bea, Designer, zed (the deleted ann is left out).
  const std::vector<LoginListEntry> list = BuildLoginList();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].user, 2);
  EXPECT_EQ(list[1].user, -11);
  EXPECT_EQ(list[3].user, 3);
}

TEST_F(LoginDialogTest, TheDefaultUserAndTheDatabaseOpening) {
  {
    // A default account without password logs in without a dialog.
    FakeShell shell;
    DefaultUser = -11;
    LoginDialog(1);
    EXPECT_TRUE(shell.forms.empty());
    EXPECT_EQ(context_->request.userNumber, -11);
  }
  {
    // With a password its name is preset in the name form.
    FakeShell shell;
    DefaultUser = 3;
    shell.typed["password"] = "z pw";
    LoginDialog(1);
    ASSERT_EQ(shell.forms.size(), 1u);
    EXPECT_EQ(shell.forms[0], "PassBootNoList");
    EXPECT_EQ(shell.texts["username"], "zed");
    EXPECT_EQ(context_->request.userNumber, 3);
    EXPECT_EQ(PositiveUsers[2][0][kAccountLoginCount], 1) << "the login is counted";
  }
  {
    // No screen: the login counts as cancelled and bars the others.
    DefaultUser = 0;
    LoginDialog(0);
    EXPECT_EQ(LoginBarred, 1);
  }
  // A designer without password: no password system, full access.
  LoginBarred = 0;
  (*PositiveUsers[0])[kAccountPassword] = 0;
  LoginAtDatabaseOpen();
  EXPECT_EQ(context_->request.fullAccess, 1);
  EXPECT_EQ(Current(), "<nopass>");
}

}  // namespace
