#include "shell/users/user_accounts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/memory/mem_wrappers.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "shell/processes/process_context.h"
#include "shell/users/password_hashes.h"

namespace {

Handle Account(const std::string& name, int32_t status = 0) {
  Handle h = AllocZeroedHandle(kUserAccountSize);
  uint8_t* a = reinterpret_cast<uint8_t*>(*h);
  StoreLE32(a + kAccountStatus, uint32_t(status));
  a[kAccountName] = uint8_t(name.size());
  std::memcpy(a + kAccountName + 1, name.data(), name.size());
  return h;
}

Handle Group(const std::vector<int16_t>& members) {
  Handle h = AllocZeroedHandle(kGroupHeadSize + 2 * int32_t(members.size()));
  uint8_t* g = reinterpret_cast<uint8_t*>(*h);
  StoreLE16(g + kGroupMemberCount, uint16_t(members.size()));
  for (size_t i = 0; i < members.size(); ++i) StoreLE16(g + kGroupMembers + 2 * i, uint16_t(members[i]));
  return h;
}

int16_t Pos(int16_t g) { return int16_t(kMemberGroupBase + g); }
int16_t Neg(int16_t g) { return int16_t(-kMemberGroupBase - g); }

class UserAccountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = AllocProcessContext();
    ASSERT_NE(context_, nullptr);
    saved_ = SwitchProcessContext(context_);
    header_ = NewStructureHeaderData();
    StructureHeader = header_;
    // Users: 1 designer, 2 administrator, 3 ann, 4 deleted bob, -11 carl.
    PositiveUsers = {Account("Designer"), Account("Administrator"), Account("ann"), Account("bob", kAccountDeletedStatus)};
    NegativeUsers = {Account("carl")};
    // Groups: 1 {ann}, 2 {group 1} (nested), 3 {group 4}, 4 {group 3} (a cycle
    // without users), 5 {group -3}; -1 {}, -2 {}, -3 {carl}.
    PositiveGroups = {Group({3}), Group({Pos(1)}), Group({Pos(4)}), Group({Pos(3)}), Group({Neg(3)})};
    NegativeGroups = {Group({}), Group({}), Group({-11})};
  }
  void TearDown() override {
    ReleaseUsersAndGroups();
    StructureHeader = nullptr;
    FreeHandle(header_);
    SwitchProcessContext(saved_);
    MemDisposeHandleVar(&context_->request.userGroups);
    MemDisposeHandleVar(&context_->request.userGroupsAll);
    FreeProcessContext(context_);
  }
  ProcessContext* context_ = nullptr;
  ProcessContext* saved_ = nullptr;
  Handle header_ = nullptr;
};

TEST_F(UserAccountsTest, MembershipFollowsNestingSignsAndEndsCycles) {
  struct Case {
    const char* what;
    int16_t user;
    int32_t group;
    bool member;
  } cases[] = {
      {"direct member", 3, 1, true},
      {"member through a nested group", 3, 2, true},
      {"A-B-A cycle without the user ends with false", 3, 3, false},
      {"the other half of the cycle", 3, 4, false},
      {"not a member", 3, 5, false},
      {"negative group -3 through its bit 3", -11, -3, true},
      {"member code -15003 inside group 5", -11, 5, true},
      {"another negative group", -11, -1, false},
      {"group 0 is everybody", 3, 0, true},
      {"a group beyond the lists", 3, 40, false},
      {"a negative group beyond the lists", -11, -40, false},
      {"the designer passes every test", 1, 3, true},
      {"the administrator does not", 2, 1, false},
  };
  for (const Case& c : cases) {
    SetProcessUser(c.user);
    EXPECT_EQ(UserInGroup(c.group), c.member) << c.what;
  }
  SetProcessUser(-11);
  EXPECT_EQ((*context_->request.userGroupsAll)[0], 1 << 3) << "bit 3 of byte 0 of the negative bitmap";
}

TEST_F(UserAccountsTest, UserZeroBecomesTheDesignerWhenThereAreAccounts) {
  SetProcessUser(0);
  EXPECT_TRUE(UserInGroup(3));
  EXPECT_EQ(context_->request.userNumber, 1);
  // One account alone: user 0 stays, with full access.
  ReleaseUsersAndGroups();
  PositiveUsers = {Account("Designer")};
  SetProcessUser(0);
  EXPECT_TRUE(UserInGroup(7));
  EXPECT_EQ(context_->request.userNumber, 0);
}

TEST_F(UserAccountsTest, DesignAccessReadsTheHeadersGroup) {
  StoreLE32(reinterpret_cast<uint8_t*>(*header_) + kHeaderDesignGroup, 2);
  SetProcessUser(3);
  EXPECT_TRUE(UserHasDesignAccess());
  SetProcessUser(-11);
  EXPECT_FALSE(UserHasDesignAccess());
  SetProcessUser(1);
  EXPECT_TRUE(UserHasDesignAccess());
  StructureHeader = nullptr;
  EXPECT_FALSE(UserHasDesignAccess()) << "no structure open";
}

TEST_F(UserAccountsTest, NumbersNamesAndRights) {
  EXPECT_TRUE(UserNumberUnused(-5));
  EXPECT_TRUE(UserNumberUnused(9));
  EXPECT_TRUE(UserNumberUnused(4)) << "deleted";
  EXPECT_FALSE(UserNumberUnused(3));
  EXPECT_FALSE(UserNumberUnused(-11));
  EXPECT_EQ(GetGroupByCode(Pos(2)), PositiveGroups[1]);
  EXPECT_EQ(GetGroupByCode(Neg(3)), NegativeGroups[2]);
  EXPECT_EQ(GetGroupByCode(Pos(6)), nullptr);
  EXPECT_EQ(GetGroupByCode(3), nullptr);
  EXPECT_EQ(UserNumberByName(reinterpret_cast<ConstStringPtr>("\x03" "ANN")), 3);
  EXPECT_EQ(UserNumberByName(reinterpret_cast<ConstStringPtr>("\x03" "bob")), 4) << "deleted ones are found";
  EXPECT_EQ(LoginUserNumber(reinterpret_cast<ConstStringPtr>("\x03" "bob")), 0) << "but never log in";
  EXPECT_EQ(LoginUserNumber(reinterpret_cast<ConstStringPtr>("\x04" "carl")), -11);
  EXPECT_FALSE(UserNameAvailable(reinterpret_cast<ConstStringPtr>("\x03" "ann"), 1));
  EXPECT_TRUE(UserNameAvailable(reinterpret_cast<ConstStringPtr>("\x03" "ann"), 3));
  EXPECT_TRUE(UserNameAvailable(reinterpret_cast<ConstStringPtr>("\x03" "bob"), 1)) << "a deleted name is free";

  struct Right {
    int16_t user;
    bool designerHasPassword;
    bool may;
  } rights[] = {{1, true, true}, {2, true, true}, {3, true, false}, {-11, true, false},
                {0, true, false}, {0, false, true}, {3, false, false}};
  for (const Right& r : rights) {
    SetPasswordMarker(reinterpret_cast<uint8_t*>(*PositiveUsers[0]) + kAccountPassword);
    if (!r.designerHasPassword) (*PositiveUsers[0])[kAccountPassword] = 0;
    context_->request.userNumber = r.user;
    EXPECT_EQ(MayAdministerUsers(), r.may) << r.user << " " << r.designerHasPassword;
  }
  EXPECT_TRUE(IsPrivilegedUser(0));
  EXPECT_TRUE(IsPrivilegedUser(2));
  EXPECT_FALSE(IsPrivilegedUser(3));
}

TEST_F(UserAccountsTest, GroupPopupNumbering) {
  // Five positive groups: items 1..6 are 0..5, item 7 is -1.
  EXPECT_EQ(GroupOfPopupIndex(1), 0);
  EXPECT_EQ(GroupOfPopupIndex(6), 5);
  EXPECT_EQ(GroupOfPopupIndex(7), -1);
  EXPECT_EQ(GroupOfPopupIndex(9), -3);
  for (int16_t g : {0, 1, 5, -1, -3}) EXPECT_EQ(GroupOfPopupIndex(GroupPopupIndex(g)), g) << g;
}

TEST_F(UserAccountsTest, PasswordSlotsFromOutside) {
  uint8_t slot[kPasswordSlotSize] = {};
  EXPECT_EQ(CheckPasswordSlot(slot), 0) << "empty";
  SetPasswordMarker(slot);
  EXPECT_EQ(CheckPasswordSlot(slot), 0) << "the marker";
  ScramblePassword(slot, reinterpret_cast<ConstStringPtr>("\x05" "fine!"));
  EXPECT_EQ(CheckPasswordSlot(slot), 0);
  ScramblePassword(slot, reinterpret_cast<ConstStringPtr>("\x03" "a\0b"));
  EXPECT_EQ(CheckPasswordSlot(slot), -50) << "a NUL inside";
  slot[0] = 16;
  EXPECT_EQ(CheckPasswordSlot(slot), -50) << "over 15 characters";
  MaskPasswordSlot(slot);
  EXPECT_TRUE(IsPasswordMarker(slot));
  slot[0] = 0;
  slot[3] = 9;
  MaskPasswordSlot(slot);
  EXPECT_EQ(std::vector<uint8_t>(slot, slot + 16), std::vector<uint8_t>(16, 0));
}

}  // namespace
