/*
 * Packs user accounts and groups into 'PAQZ' resources and checks what reading them back gives.
 * Resource 0 fills the positive lists and resource 1 the negative ones, each list entry being a
 * handle to one record with length-prefixed texts and little-endian numbers. A resource is
 * scrambled as a whole, so the tests build plain bytes, scramble them and add them before the
 * read. Passwords carry a scramble of their own, which is still there after the read. On damage
 * the four lists stay empty and LoginBarred becomes 1.
 */
#include "engine/structure/users_and_groups.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/structure/structure_file.h"
#include "engine_fixture.h"
#include "foundation/resources/res_access.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

// Builds one account in the current 112-byte layout. The block starts zeroed, so every field not
// set here reads as 0. The password is copied as given, so a caller passes the bytes in their
// stored form.
Handle Account(const char* name, const char* scrambledPassword, int16_t window) {
  Handle h = AllocZeroedHandle(kUserAccountSize);
  (*h)[kAccountName] = char(std::strlen(name));
  std::memcpy(*h + kAccountName + 1, name, std::strlen(name));
  (*h)[kAccountPassword] = char(std::strlen(scrambledPassword));
  std::memcpy(*h + kAccountPassword + 1, scrambledPassword, std::strlen(scrambledPassword));
  StoreLE16(*h + kAccountWindow, uint16_t(window));
  return h;
}

// Builds a group as a fixed head followed by one 16-bit number per member. The head holds the
// member count, which the packed form also repeats in front of the block.
Handle Group(const char* name, std::vector<int16_t> members) {
  Handle h = AllocZeroedHandle(kGroupHeadSize + 2 * int32_t(members.size()));
  (*h)[kGroupName] = char(std::strlen(name));
  std::memcpy(*h + kGroupName + 1, name, std::strlen(name));
  StoreLE16(*h + kGroupMemberCount, uint16_t(members.size()));
  for (size_t i = 0; i < members.size(); ++i) StoreLE16(*h + kGroupMembers + 2 * i, uint16_t(members[i]));
  return h;
}

std::string Text(Handle h, int32_t at) { return std::string(*h + at + 1, uint8_t((*h)[at])); }

class UsersAndGroups : public EngineTest {
 protected:
  void TearDown() override {
    // The four lists outlive a test, so their handles are released here and the next test starts
    // with none.
    ReleaseUsersAndGroups();
    EngineTest::TearDown();
  }
  // A new structure whose 'PAQZ' `id` holds `bytes` (scrambled as stored).
  void MakeWith(int16_t id, const std::vector<uint8_t>& plain) {
    FileSpec spec = Spec("Base.QZB");
    ASSERT_EQ(CreateStructureFile(&spec), 0);
    // Scrambling works in place, so it is done on a copy and the caller's plain bytes stay
    // readable.
    std::vector<uint8_t> bytes = plain;
    ScrambleAccountResource(reinterpret_cast<Ptr>(bytes.data()), int32_t(bytes.size()));
    Put(id, bytes);
  }
  // Adds the bytes exactly as given; callers scramble them first. The handle is not freed here,
  // since after a successful add it belongs to the resource file.
  static void Put(int16_t id, const std::vector<uint8_t>& bytes) {
    Handle h = AllocHandle(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
    ASSERT_EQ(RFAddResource(h, kAccountsType, id), 0);
  }
  void Reopen() {
    ASSERT_EQ(CloseStructureFile(), 0);
    FileSpec spec = Spec("Base.QZB");
    ASSERT_EQ(OpenStructureFile(&spec), 0);
  }
};

TEST_F(UsersAndGroups, StoredListsReadBackInTheirOrder) {
  FileSpec spec = Spec("Base.QZB");
  ASSERT_EQ(CreateStructureFile(&spec), 0);
  std::vector<Handle> users = {Account("Designer", "", 10), Account("Admin", "\x11\x22\x33", 20)};
  std::vector<Handle> groups = {Group("Sales", {2, 15002, -15001}), Group("Empty", {})};
  std::vector<Handle> negUsers = {Account("Guest", "\x44", 30)};
  std::vector<Handle> negGroups = {Group("Web", {-11})};
  Handle positive = nullptr, negative = nullptr;
  ASSERT_EQ(PackAccountResource(users, groups, &positive), 0);
  ASSERT_EQ(PackAccountResource(negUsers, negGroups, &negative), 0);
  // The stored form, once unscrambled: mark, counts, accounts, then groups.
  std::vector<uint8_t> plain(*positive, *positive + HandleByteSize(positive));
  ScrambleAccountResource(reinterpret_cast<Ptr>(plain.data()), int32_t(plain.size()));
  // Each group takes 2 bytes of count, a 36-byte head and 2 bytes per member, so the total is 6 +
  // 224 + 44 + 38 = 312.
  ASSERT_EQ(plain.size(), size_t(6 + 2 * 112 + (2 + 36 + 6) + (2 + 36)));
  EXPECT_EQ(std::vector<uint8_t>(plain.begin(), plain.begin() + 6),
            (std::vector<uint8_t>{0xA0, 0xA0, 2, 0, 2, 0}));
  EXPECT_EQ(LoadLE16(&plain[6 + 224]), 3);       // first group's count before its block
  // The first group starts at 230 and its members at 230 + 2 + 36 = 268, so the second member is
  // at 270.
  EXPECT_EQ(LoadLE16(&plain[6 + 224 + 2 + 36 + 2]), 15002);
  // Looked at without unscrambling, the first six bytes must not show the mark.
  EXPECT_EQ(std::string(positive[0], 6).find("\xA0\xA0"), std::string::npos);

  ASSERT_EQ(RFAddResource(positive, kAccountsType, 0), 0);
  ASSERT_EQ(RFAddResource(negative, kAccountsType, 1), 0);
  // Packing copied the records, so the source handles can go before the lists are read back.
  for (auto* list : {&users, &groups, &negUsers, &negGroups})
    for (Handle h : *list) FreeHandle(h);
  Reopen();

  ASSERT_EQ(ReadUsersAndGroups(1), 0);
  EXPECT_EQ(LoginBarred, 0);
  ASSERT_EQ(PositiveUsers.size(), 2u);
  ASSERT_EQ(PositiveGroups.size(), 2u);
  ASSERT_EQ(NegativeUsers.size(), 1u);
  ASSERT_EQ(NegativeGroups.size(), 1u);
  EXPECT_EQ(Text(PositiveUsers[1], kAccountName), "Admin");
  EXPECT_EQ(Text(PositiveUsers[1], kAccountPassword), "\x11\x22\x33");  // still scrambled
  EXPECT_EQ(int16_t(LoadLE16(*PositiveUsers[1] + kAccountWindow)), 20);
  EXPECT_EQ(Text(PositiveGroups[0], kGroupName), "Sales");
  // Member numbers can be negative, so the unsigned 16-bit load is cast back to signed before it
  // is compared.
  EXPECT_EQ(int16_t(LoadLE16(*PositiveGroups[0] + kGroupMembers + 4)), -15001);
  EXPECT_EQ(HandleByteSize(PositiveGroups[1]), kGroupHeadSize);
  EXPECT_EQ(Text(NegativeUsers[0], kAccountName), "Guest");
  EXPECT_EQ(int16_t(LoadLE16(*NegativeGroups[0] + kGroupMembers)), -11);
}

TEST_F(UsersAndGroups, OlderAccountsAreWidened) {
  // No mark: user count, group count, then 96-byte accounts.
  std::vector<uint8_t> old = {1, 0, 0, 0};
  std::vector<uint8_t> account(96, 0);
  account[kAccountName] = 3;
  std::memcpy(&account[kAccountName + 1], "Ann", 3);
  account[52] = 2;  // second text, 16 bytes in the older form
  std::memcpy(&account[53], "hi", 2);
  StoreLE16(&account[68], 7);    // window top
  StoreLE16(&account[84], 12);   // login count
  StoreLE32(&account[92], 99);   // spare word
  old.insert(old.end(), account.begin(), account.end());
  MakeWith(0, old);
  ASSERT_EQ(ReadUsersAndGroups(1), 0);
  ASSERT_EQ(PositiveUsers.size(), 1u);
  Handle a = PositiveUsers[0];
  EXPECT_EQ(HandleByteSize(a), kUserAccountSize);
  EXPECT_EQ(Text(a, kAccountName), "Ann");
  EXPECT_EQ(Text(a, kAccountSecondText), "hi");
  // The second text grows from 16 to 32 bytes, and everything behind it moves up by 16: 68 to 84,
  // 84 to 100 and 92 to 108. The account as a whole grows from 96 to 112 bytes.
  EXPECT_EQ(LoadLE16(*a + 84), 7);
  EXPECT_EQ(LoadLE16(*a + 100), 12);
  EXPECT_EQ(LoadLE32(*a + 108), 99u);
}

TEST_F(UsersAndGroups, StructureWithoutAccountsHasNone) {
  FileSpec spec = Spec("Base.QZB");
  ASSERT_EQ(CreateStructureFile(&spec), 0);
  // Resources that are absent are not damage: the read succeeds and logins stay open.
  EXPECT_EQ(ReadUsersAndGroups(1), 0);
  EXPECT_EQ(LoginBarred, 0);
  EXPECT_TRUE(PositiveUsers.empty() && NegativeUsers.empty());
}

TEST_F(UsersAndGroups, DamagedResourcesBarLoginsAndChangeNothing) {
  // Negative counts keep their bit pattern here, so -1 is stored as FF FF and must be recognised
  // as negative by the reader.
  auto Marked = [](int16_t users, int16_t groups) {
    std::vector<uint8_t> b = {0xA0, 0xA0, 0, 0, 0, 0};
    StoreLE16(&b[2], uint16_t(users));
    StoreLE16(&b[4], uint16_t(groups));
    return b;
  };
  auto WithAccount = [&](uint8_t nameLength, uint8_t passwordLength) {
    std::vector<uint8_t> b = Marked(1, 0);
    std::vector<uint8_t> a(112, 0);
    a[kAccountName] = nameLength;
    a[kAccountPassword] = passwordLength;
    b.insert(b.end(), a.begin(), a.end());
    return b;
  };
  // The count in front of the block, the one inside it and the bytes that follow are set
  // separately so that they can disagree. With 3, 3 and 4, both counts ask for 6 bytes of members
  // but only 4 are there.
  auto WithGroup = [&](int16_t count, int16_t repeated, int32_t memberBytes) {
    std::vector<uint8_t> b = Marked(0, 1);
    b.push_back(uint8_t(count));
    b.push_back(uint8_t(uint16_t(count) >> 8));
    std::vector<uint8_t> g(36 + memberBytes, 0);
    StoreLE16(&g[kGroupMemberCount], uint16_t(repeated));
    b.insert(b.end(), g.begin(), g.end());
    return b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"one byte", {0x01}},
      {"mark without counts", {0xA0, 0xA0, 1, 0}},
      {"negative user count", Marked(-1, 0)},
      {"users beyond the data", Marked(2, 0)},
      {"name too long", WithAccount(32, 0)},
      {"password too long", WithAccount(3, 16)},
      {"group count not repeated", WithGroup(2, 3, 4)},
      {"group members beyond the data", WithGroup(3, 3, 4)},
      {"negative member count", WithGroup(-1, -1, 0)},
      {"groups beyond the data", Marked(0, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeWith(1, c.bytes);
    // Resource 0 is well formed and holds no entries, so the refusal can only come from resource
    // 1.
    std::vector<uint8_t> good = {0xA0, 0xA0, 0, 0, 0, 0};
    ScrambleAccountResource(reinterpret_cast<Ptr>(good.data()), 6);
    Put(0, good);
    Handle stored = RFGetResource(kAccountsType, 1, true);
    // The stored bytes are kept for comparison, because a refused read must leave the resource as
    // it was, still scrambled.
    std::string before(*stored, HandleByteSize(stored));
    EXPECT_EQ(ReadUsersAndGroups(1), kStructureDamaged);
    EXPECT_EQ(LoginBarred, 1);
    EXPECT_TRUE(PositiveUsers.empty() && NegativeUsers.empty() && PositiveGroups.empty() &&
                NegativeGroups.empty());
    EXPECT_EQ(std::string(*stored, HandleByteSize(stored)), before);
    ASSERT_EQ(CloseStructureFile(), 0);
    // The next case creates a structure of the same name, so the file is removed first.
    std::remove(sandbox_.Path("C/Base.QZB").c_str());
  }
}

TEST_F(UsersAndGroups, TypedPasswordsAreCheckedInTheirScrambledForm) {
  uint8_t secret[16], empty[16];
  ScramblePassword(secret, reinterpret_cast<ConstStringPtr>("\x06secret"));
  ScramblePassword(empty, reinterpret_cast<ConstStringPtr>("\x00"));
  EXPECT_EQ(secret[0], 6);
  EXPECT_NE(std::string(reinterpret_cast<char*>(secret + 1), 6), "secret");
  EXPECT_EQ(empty[0], 0);
  uint8_t longer[16];
  // The scrambled form has 16 bytes, one for the length and 15 for text, so the 20 letters are cut
  // to 15.
  ScramblePassword(longer, reinterpret_cast<ConstStringPtr>("\x14" "abcdefghijklmnopqrst"));
  EXPECT_EQ(longer[0], 15);

  auto Stored = [](const uint8_t* password) {
    Handle h = Account("x", "", 0);
    std::memcpy(*h + kAccountPassword, password, password[0] + 1);
    return h;
  };
  PositiveUsers = {Stored(empty), Stored(secret), Stored(longer)};
  NegativeUsers = {Stored(secret)};
  // Positive numbers count from 1 and negative ones from -11 downwards, so -11 is the first
  // negative user and -12 would be a second that does not exist. Letter case and length both
  // matter. A number without a user matches nothing.
  struct Case {
    int16_t user;
    const char* typed;
    bool matches;
  } cases[] = {{1, "\x00", true},        {1, "\x01" "a", false},  {2, "\x06secret", true},
               {2, "\x06Secret", false}, {2, "\x05secre", false}, {2, "\x07secrets", false},
               {3, "\x10" "abcdefghijklmnop", true},  // cut to 15 like the stored one
               {-11, "\x06secret", true}, {-12, "\x06secret", false}, {0, "\x00", false},
               {4, "\x00", false},        {-5, "\x00", false}};
  for (const Case& c : cases)
    EXPECT_EQ(CheckUserPassword(c.user, reinterpret_cast<ConstStringPtr>(c.typed)), c.matches)
        << c.user << " " << c.typed + 1;
}

TEST_F(UsersAndGroups, ScramblingIsItsOwnInverse) {
  const unsigned char key[] = "\x03" "abc";
  const unsigned char none[] = "\x00";
  uint8_t bytes[7] = {1, 2, 3, 4, 5, 6, 7};
  ScrambleBytes(bytes, 7, key);
  // Each byte is combined by exclusive or with the key's letters in turn, starting over after the
  // third: byte 4 uses letter 4 % 3 = 1, the 'b'. Applying the same key again restores the bytes.
  EXPECT_EQ(bytes[0], 1 ^ 'a');
  EXPECT_EQ(bytes[4], 5 ^ 'b');
  ScrambleBytes(bytes, 7, key);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 7), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
  ScrambleBytes(bytes, 7, none);
  EXPECT_EQ(bytes[6], 7);
}

}  // namespace
