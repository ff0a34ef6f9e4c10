/*
 * Runs the login, account, group and password-module requests against real stored accounts and
 * checks both the replies and what ends up in the structure file. The fixture installs the account
 * hooks and login services, builds a small set of users and groups and saves them, which turns
 * their passwords into stored keys. Tests then log in over loopback links and pass the scheduler
 * until a reply arrives, since keys are derived on a worker thread. Login delays run on the test
 * clock, so a delayed answer appears after the test moves that clock. Many tests look at the
 * global account lists directly, where user n is at index n - 1.
 */
#include "network/requests/user_requests.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

#include "database_fixture.h"
#include "engine/engine.h"
#include "foundation/resources/res_neighbours.h"
#include "network/lifetime/system_processes.h"
#include "platform/mem/handles.h"
#include "platform/mod/modules.h"
#include "shell/processes/process_record.h"
#include "shell/processes/scheduler.h"
#include "shell/users/password_hashes.h"
#include "shell/users/password_module.h"
#include "shell/users/user_accounts.h"

namespace {

// The codes are above 32767 and travel as signed 16-bit words: 55545 - 65536 is -9991, and 55558 -
// 65536 is -9978.
constexpr int16_t kRefused = int16_t(55545 - 65536);
constexpr int16_t kWrongPassword = int16_t(55558 - 65536);

// A 112-byte user record; its password slot scrambled as a client sends it.
Bytes Record(const std::string& name, const std::string& password, int32_t status = 0) {
  Bytes r(kUserAccountSize, 0);
  StoreLE32(r.data(), uint32_t(status));
  PutText(&r, kAccountName, name);
  // The scrambler takes a length byte followed by the characters, so the password is first laid
  // out in that form.
  Str255 clear = {uint8_t(password.size())};
  std::memcpy(clear + 1, password.data(), password.size());
  ScramblePassword(r.data() + kAccountPassword, clear);
  // The 16-byte slot has room for a length and 15 characters. For a longer password the true
  // length is written over the first byte, which lets a test send a length the server has to
  // refuse.
  if (password.size() > 15) r[kAccountPassword] = uint8_t(password.size());
  return r;
}

// The record must be of full account size, as that many bytes are copied. The handle goes into one
// of the global lists and is released with them.
Handle AccountHandle(const Bytes& record) {
  Handle h = AllocHandle(kUserAccountSize);
  std::memcpy(*h, record.data(), kUserAccountSize);
  return h;
}

// The member count sits in the zeroed head and the members follow as two-byte numbers: {3} gives a
// count of 1 and a block two bytes longer than the head.
Handle GroupHandle(const std::vector<int16_t>& members) {
  Handle h = AllocZeroedHandle(kGroupHeadSize + 2 * int32_t(members.size()));
  StoreLE16(reinterpret_cast<uint8_t*>(*h) + kGroupMemberCount, uint16_t(members.size()));
  for (size_t i = 0; i < members.size(); ++i)
    StoreLE16(reinterpret_cast<uint8_t*>(*h) + kGroupMembers + 2 * i, uint16_t(members[i]));
  return h;
}

std::string HexOf(const uint8_t* p, size_t n) {
  std::string s;
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p[i]);
    s += b;
  }
  return s;
}

// Keeps just the hex digits of the output and lowers them, so "AB:CD" and "abcd" compare equal. A
// command that cannot run yields an empty string, which matches no key. The command must print
// nothing but the digits, as letters a to f in other words would be kept too.
std::string CommandHex(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  std::string kept;
  for (char c : out)
    if (std::isxdigit(static_cast<unsigned char>(c))) kept += char(std::tolower(static_cast<unsigned char>(c)));
  return kept;
}

bool Contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

// The login services as the server installs them, over the real accounts.
bool RealCheck(int16_t user, ConstStringPtr password) { return !LoginBarred && CheckAccountPassword(user, password); }
// An unknown name gives user number 0, which the login services expect as -1.
int16_t RealUser(ConstStringPtr name) {
  const int16_t user = LoginUserNumber(name);
  return user != 0 ? user : int16_t(-1);
}
// The user argument is ignored: membership is answered for the user of the current process
// context, which is why tests switch contexts before asking.
bool RealInGroup(int16_t, int16_t group) { return UserInGroup(group); }

// Puts real accounts under the request fixture. SetUp and TearDown change global state (account
// lists, keys, hooks, iteration count, the login bar), so whatever one sets the other has to undo
// before the next test starts.
class UserRequestsTest : public DatabaseRequestsTest {
 protected:
  void SetUp() override {
    DatabaseRequestsTest::SetUp();
    // A low fixed count keeps the derivations quick, and the key comparison in the first test
    // relies on exactly 1000. TearDown sets it to 0 again.
    SetPasswordIterations(1000);
    // The hooks have to be in place before the save at the end of SetUp, because it is through
    // them that a save stores keys and leaves markers in the password slots.
    InstallUserAccounts();
    LoginServices s = {};
    s.passwordSystemInUse = PasswordSystemInUse;
    s.userNumberByName = RealUser;
    s.checkUserPassword = RealCheck;
    s.setProcessUser = SetProcessUser;
    s.accountLive = [](int16_t user) { return !UserNumberUnused(user); };
    s.userInGroup = RealInGroup;
    services_ = s;
    InstallLoginServices(&services_);
    // 1 Designer, 2 Admin, 3 ann (in group 1), 4 bob (deleted), 5 eve (no
    // password), -11 carl (in group -1).
    PositiveUsers = {AccountHandle(Record("Designer", "Designer1")), AccountHandle(Record("Admin", "Admin-2")),
                     AccountHandle(Record("ann", "ann pw")), AccountHandle(Record("bob", "bob", kAccountDeletedStatus)),
                     AccountHandle(Record("eve", ""))};
    // Negative users are numbered from -11 down, so the first in this list is -11, the member
    // named in the negative group below.
    NegativeUsers = {AccountHandle(Record("carl", "carl!"))};
    PositiveGroups = {GroupHandle({3})};
    NegativeGroups = {GroupHandle({-11})};
    // From here on the structure file holds the accounts and their keys; tests that damage or
    // compare the stored form start from this save.
    ASSERT_EQ(SaveUsersAndGroups(), 0);
  }
  void TearDown() override {
    // The module and the lists are let go while the base fixture's files are still open; the base
    // is torn down last.
    ClosePasswordModule();
    ReleaseUsersAndGroups();
    PasswordHashes.clear();
    // The damaged-keys test leaves the bar set, and it would refuse the logins of the tests after
    // it.
    LoginBarred = 0;
    InstallAccountHooks(nullptr);
    SetPasswordIterations(0);
    DatabaseRequestsTest::TearDown();
  }

  // Passes until the whole reply of the connection is there (the key
  // derivations run on a worker thread).
  // A whole reply; with a limit, what came within that many passes (to show
  // that nothing comes), else whatever comes within twenty seconds, as a key
  // derived on a loaded machine may take its time.
  static Bytes Await(int32_t c, int limit = -1) {
    Bytes got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // With a limit the loop counts passes, without one it runs against real time. Real time is
    // needed because the derivation thread does not follow the test clock.
    for (int i = 0; limit < 0 ? std::chrono::steady_clock::now() < end : i < limit; ++i) {
      SchedulerPass(0);
      const Bytes more = LoopbackReceive(c);
      got.insert(got.end(), more.begin(), more.end());
      // The header tells how much data follows. A negative length counts as 0, since converting it
      // to an unsigned size would make the loop wait for an impossible amount.
      if (got.size() >= size_t(kReplyHeaderSize) &&
          got.size() >= size_t(kReplyHeaderSize) + size_t(std::max<int32_t>(0, DecodeReplyHeader(got.data()).length)))
        return got;
      // Sleeps just when nothing arrived, which gives the worker thread the processor without
      // delaying a reply that is coming in.
      if (more.empty()) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return got;
  }
  // Returns without running a pass, so a test can look at the server while the request is still
  // waiting.
  static void Send(int32_t c, int16_t code, const Bytes& body) {
    Bytes wire(kRequestHeaderSize);
    EncodeRequestHeader({code, int32_t(body.size())}, wire.data());
    wire.insert(wire.end(), body.begin(), body.end());
    LoopbackSend(c, wire.data(), int32_t(wire.size()));
  }
  static Bytes Ask(int32_t c, int16_t code, const Bytes& body = {}) {
    Send(c, code, body);
    return Await(c);
  }
  // A connection logged in as the user named.
  int32_t As(int32_t key, const std::string& name, const std::string& password, int16_t* process = nullptr) {
    // The key names the connection and has to be a fresh one. A failed login is recorded as a test
    // failure, but the connection is returned all the same.
    int16_t number = 0;
    const int32_t c = Client(key, &number);
    const Bytes reply = Ask(c, RQ_LOGIN, LoginBody(name, password));
    EXPECT_EQ(StatusOf(reply), 0) << name;
    if (process) *process = number;
    return c;
  }
  // Passes until the process sits in its answer's wait, the key derived (on
  // a loaded machine that takes a while of real time; the wait is counted on
  // the test's clock from then): true when it got there with nothing sent.
  static bool ReachesAnswerWait(int32_t c, int16_t process) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      SchedulerPass(0);
      // Bytes arriving here mean the server answered without making the client wait, which is the
      // opposite of what the caller asks about. They are consumed by this check.
      if (!LoopbackReceive(c).empty()) return false;
      const ProcessRecord* r = LiveProcessRecord(process);
      if (r && r->delay != 0) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return false;
  }
  // A connection with no login, for tests that send the login themselves.
  static int32_t Link(int32_t key) {
    int16_t process = 0;
    return Client(key, &process);
  }
  // Whether the stored 'PAQZ' resource of that id holds only markers and
  // empty password slots.
  static bool StoredSlotsMasked(int16_t id) {
    CurrentFile use(StructureFileRefNum);
    Handle h = RFGetResource(kAccountsType, id, true);
    if (!h) return false;
    // Works on a copy: the scramble is undone in place, and the handle belongs to the open
    // resource file, whose contents must stay as stored.
    Bytes plain(*h, *h + HandleByteSize(h));
    ScrambleAccountResource(reinterpret_cast<Ptr>(plain.data()), int32_t(plain.size()));
    std::vector<Handle> users, groups;
    // A resource that does not decode counts as not masked, so a damaged one cannot pass the
    // check.
    bool masked = DecodeAccountResource(plain.data(), int32_t(plain.size()), &users, &groups) == 0;
    for (Handle u : users) masked = masked && SlotMaskedOrEmpty(reinterpret_cast<uint8_t*>(*u) + kAccountPassword);
    // Decoding allocates a handle for each user and group, and they are freed here once looked at.
    for (Handle x : users) FreeHandle(x);
    for (Handle x : groups) FreeHandle(x);
    return masked;
  }
  static std::string StructureBytes() {
    // Writes pending changes out first; otherwise the file read from disk could lack the latest
    // save, and a search for a password in it would prove nothing.
    EXPECT_EQ(0, RFUpdateFile(StructureFileRefNum));
    std::string posix;
    EXPECT_EQ(0, NativePathOfSpec(&StructureFileSpec, &posix));
    return Sandbox::ReadFile(posix);
  }
  // The handle stays with the resource file and is not freed by callers. It is null when no keys
  // are stored.
  static Handle StoredKeys(int16_t id) {
    CurrentFile use(StructureFileRefNum);
    return RFGetResource(kPasswordHashType, id, true);
  }
  // The target follows the record: a user's number replaces that account, -1 adds a positive user
  // and -2 asks for a new negative one.
  static Bytes Store(const Bytes& record, int16_t target) { return Cat({record, Le16(target)}); }
  static bool SlotMaskedOrEmpty(const uint8_t* slot) {
    return IsPasswordMarker(slot) || std::all_of(slot, slot + kPasswordSlotSize, [](uint8_t b) { return b == 0; });
  }

  // A member, not a local of SetUp, because its address is handed to the server and is used for as
  // long as the test runs.
  LoginServices services_ = {};
};

TEST_F(UserRequestsTest, StoredAccountsHoldKeysAndNoPassword) {
  const int32_t designer = As(60, "Designer", "Designer1");
  EXPECT_EQ(DataOf(Ask(designer, RQ_PASSWORDS_IN_USE)), Le16(1));
  ASSERT_EQ(Ask(designer, RQ_USER_GROUP_STORE, Store(Record("dora", "Dora#Secret9"), -1)), Reply(0));
  // Five positive users came from the fixture, so the new one is number 6 at index 5.
  ASSERT_EQ(PositiveUsers.size(), 6u);

  // The key of user 6 is the standard PBKDF2-HMAC-SHA256 of the password.
  Handle keys = StoredKeys(0);
  ASSERT_NE(keys, nullptr);
  std::map<int16_t, PasswordHash> read;
  ASSERT_EQ(DecodePasswordHashes(reinterpret_cast<uint8_t*>(*keys), HandleByteSize(keys), &read), 0);
  ASSERT_TRUE(read.count(6));
  const PasswordHash& h = read[6];
  EXPECT_EQ(h.iterations, 1000u);
  const std::string salt = HexOf(h.salt, kHashSaltSize);
  // Two independent programs compute the key from the stored salt, so a mistake in the server's
  // derivation cannot hide in its own check. Both python3 and openssl must be on the path for this
  // test.
  EXPECT_EQ(HexOf(h.key, kHashKeySize),
            CommandHex("python3 -c \"import hashlib;print(hashlib.pbkdf2_hmac('sha256', b'Dora#Secret9', bytes.fromhex('" +
                       salt + "'), 1000).hex())\""));
  EXPECT_EQ(HexOf(h.key, kHashKeySize),
            CommandHex("openssl kdf -keylen 32 -kdfopt digest:SHA256 -kdfopt pass:Dora#Secret9 -kdfopt hexsalt:" + salt +
                       " -kdfopt iter:1000 PBKDF2"));
  EXPECT_TRUE(IsPasswordMarker(reinterpret_cast<uint8_t*>(*PositiveUsers[5]) + kAccountPassword));

  // Names match in either case, passwords do not. An unknown name, a deleted account and a wrong
  // password all give the same status, so the answer does not reveal which accounts exist. For
  // "eve", who has no password, just the empty one is right.
  struct Login {
    const char* name;
    const char* password;
    int16_t status;
  } logins[] = {
      {"dora", "Dora#Secret9", 0},      {"DORA", "Dora#Secret9", 0},      {"dora", "dora#secret9", kWrongPassword},
      {"dora", "", kWrongPassword},     {"zed", "x", kWrongPassword},     {"bob", "bob", kWrongPassword},
      {"eve", "", 0},                   {"eve", "x", kWrongPassword},     {"carl", "carl!", 0},
      {"ann", "ann pw", 0},             {"Admin", "Admin-2", 0},
  };
  // The answers alone: these links share an address, whose failures would
  // otherwise make the later ones wait.
  SetLoginDelays({0, 0, 0});
  // A new link for each row keeps one login's outcome from affecting the next.
  int32_t key = 61;
  for (const Login& l : logins) {
    const int32_t c = Link(key++);
    EXPECT_EQ(StatusOf(Ask(c, RQ_LOGIN, LoginBody(l.name, l.password))), l.status) << l.name << "/" << l.password;
  }

  // 73 compares; 74, 76 and 81 never carry a password form.
  Bytes check(kPasswordSlotSize + 2, 0);
  // Unlike an account record, this body carries the password unscrambled as a length byte and
  // characters, followed by the user number.
  PutText(&check, 0, "Dora#Secret9");
  StoreLE16(check.data() + kPasswordSlotSize, 6);
  EXPECT_EQ(Ask(designer, RQ_PASSWORD_CHECK, check), Reply(0, Le16(1)));
  // Byte 0 is the length, so this turns the first letter from 'D' to 'd'. A mismatch answers
  // status 0 with no data, a match the word 1.
  check[1] = 'd';
  EXPECT_EQ(Ask(designer, RQ_PASSWORD_CHECK, check), Reply(0));
  const Bytes list = DataOf(Ask(designer, RQ_USER_GROUP_LIST, Le16(0)));
  // Six bytes of head, six accounts, a two-byte group count, and one group: its head and one
  // two-byte member.
  ASSERT_EQ(list.size(), size_t(6 + 6 * kUserAccountSize + 2 + kGroupHeadSize + 2));
  EXPECT_EQ(LoadLE16(list.data()), kAccountsFormatMark);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(SlotMaskedOrEmpty(list.data() + 6 + i * kUserAccountSize + kAccountPassword)) << i;
  const Bytes one = DataOf(Ask(designer, RQ_USER_GET, Le16(6)));
  ASSERT_EQ(one.size(), size_t(kUserAccountSize));
  EXPECT_TRUE(IsPasswordMarker(one.data() + kAccountPassword));
  // A user number that does not exist is no error: the status is 0 and the data is empty.
  EXPECT_EQ(Ask(designer, RQ_USER_GET, Le16(9)), Reply(0));
  Bytes stored = DataOf(Ask(designer, RQ_USERS_RESOURCE_GET, Le16(0)));
  // The resource travels scrambled, and applying the same scramble again gives back the plain form
  // for decoding.
  ScrambleAccountResource(reinterpret_cast<Ptr>(stored.data()), int32_t(stored.size()));
  std::vector<Handle> users, groups;
  ASSERT_EQ(DecodeAccountResource(stored.data(), int32_t(stored.size()), &users, &groups), 0);
  for (Handle u : users) EXPECT_TRUE(SlotMaskedOrEmpty(reinterpret_cast<uint8_t*>(*u) + kAccountPassword));
  for (Handle x : users) FreeHandle(x);
  for (Handle x : groups) FreeHandle(x);
  // Neither the password nor its scrambled form is stored.
  EXPECT_FALSE(Contains(StructureBytes(), "Dora#Secret9"));
  EXPECT_TRUE(StoredSlotsMasked(0));
  EXPECT_TRUE(StoredSlotsMasked(1));
}

TEST_F(UserRequestsTest, StoredKeysNeverLeaveThroughTheResourceRequests) {
  const int32_t designer = As(65, "Designer", "Designer1");
  // A resource is addressed by file, type and id. The second body has an index in the last place,
  // where 1 is the first resource of the type.
  const Bytes address = Cat({Le16(kStructureFileValue), Le32(int32_t(kPasswordHashType)), Le16(0)});
  const Bytes indexed = Cat({Le16(kStructureFileValue), Le32(int32_t(kPasswordHashType)), Le16(1)});
  for (const auto& [code, body] : {std::pair<int16_t, Bytes>{RQ_RESOURCE_GET, address},
                                   {RQ_RESOURCE_GET_HELD, address}, {RQ_RESOURCE_GET_INDEXED, indexed}}) {
    const Bytes reply = Ask(designer, code, body);
    ASSERT_EQ(StatusOf(reply), 0) << code;
    const Bytes data = DataOf(reply);
    ASSERT_FALSE(data.empty()) << code;
    // The requests succeed, yet the content is replaced by a single 0 byte. Asking by id, with a
    // hold and by index must all behave so, or one of them would let the keys out.
    EXPECT_EQ(data[0], 0) << code;
    EXPECT_LE(data.size(), 5u) << code << ": one byte 0, and the stamp when asked";
    // The held variant leaves a hold on the resource, which is given back before the next request.
    if (code == RQ_RESOURCE_GET_HELD) Ask(designer, RQ_RESOURCE_RELEASE, address);
  }
  // And nobody but the administrators may replace or remove them.
  const int32_t ann = As(66, "ann", "ann pw");
  EXPECT_EQ(StatusOf(Ask(ann, RQ_RESOURCE_REMOVE, address)), kRefused);
  EXPECT_NE(StoredKeys(0), nullptr);
}

TEST_F(UserRequestsTest, StoredSlotsKeepReplaceOrRemoveTheKey) {
  const int32_t designer = As(70, "Designer", "Designer1");
  // The one record is reused for all cases; at first its slot holds the marker, which the first
  // case sends as it is.
  Bytes record = Record("ann", "");
  SetPasswordMarker(record.data() + kAccountPassword);
  struct Case {
    const char* what;
    Bytes slot;  // 16 bytes; empty: the marker
    int16_t status;
    const char* loginWith;  // a password that then logs ann in
  };
  // Takes the 16 scrambled slot bytes out of a full record, so the cases use the same scrambling
  // as a client.
  auto slotOf = [](const std::string& password) {
    const Bytes r = Record("x", password);
    return Bytes(r.begin() + kAccountPassword, r.begin() + kAccountPassword + kPasswordSlotSize);
  };
  Bytes nul = slotOf("ab");
  // Byte 0 is the length and byte 2 the 'b'. The scramble is an exclusive or, so mixing 'b' in
  // once more leaves the bare mask, which unscrambles to 0.
  nul[2] = uint8_t(nul[2] ^ 'b');  // the second character unscrambles to NUL
  // The order matters, as each case starts from what the one before left: the two refused slots
  // are followed by a login with "Fresh pw 2" to show that they did not touch the key.
  const Case cases[] = {
      {"the marker keeps the key", {}, 0, "ann pw"},
      {"a new password", slotOf("Fresh pw 2"), 0, "Fresh pw 2"},
      {"a NUL is refused", nul, -50, "Fresh pw 2"},
      {"over 15 characters is refused", slotOf("0123456789abcdefg"), -50, "Fresh pw 2"},
      {"an empty slot removes the password", Bytes(kPasswordSlotSize, 0), 0, ""},
  };
  int32_t key = 71;
  for (const Case& c : cases) {
    // An empty slot in the table means that the record is left alone. That works because the
    // marker case comes first, before any slot has been copied in.
    if (!c.slot.empty()) std::copy(c.slot.begin(), c.slot.end(), record.begin() + kAccountPassword);
    EXPECT_EQ(StatusOf(Ask(designer, RQ_USER_GROUP_STORE, Store(record, 3))), c.status) << c.what;
    const int32_t link = Link(key++);
    EXPECT_EQ(StatusOf(Ask(link, RQ_LOGIN, LoginBody("ann", c.loginWith))), 0) << c.what;
  }
  EXPECT_EQ(PasswordHashes.count(3), 0u) << "no key stays for an account without a password";
  // A marker cannot make a new account: it has no key to keep.
  SetPasswordMarker(record.data() + kAccountPassword);
  // The refusal must come before the list grows, hence the check that the negative list still has
  // its one user.
  EXPECT_EQ(StatusOf(Ask(designer, RQ_USER_GROUP_STORE, Store(record, -2))), -50);
  EXPECT_EQ(NegativeUsers.size(), 1u);
}

// A save that fails is the answer: the stored lists are not sent as if
// current, and a change is not reported as kept.
TEST_F(UserRequestsTest, AccountRequestsAnswerASaveThatFails) {
  const int32_t designer = As(80, "Designer", "Designer1");
  AccountHooks failing = {};
  // Stands in for a save that goes wrong: the error returned before saving has to arrive unchanged
  // as the status of the request.
  failing.beforeSave = [] { return OSErr(-34); };
  InstallAccountHooks(&failing);
  // Reading the resource fails as well, because the lists are saved before they are sent.
  EXPECT_EQ(StatusOf(Ask(designer, RQ_USERS_RESOURCE_GET, Le16(0))), -34);
  EXPECT_EQ(StatusOf(Ask(designer, RQ_USER_GROUP_STORE, Store(Record("ann", "ann pw"), 3))), -34);
}

TEST_F(UserRequestsTest, OnlyAdministratorsChangeAccounts) {
  int16_t annProcess = 0;
  const int32_t ann = As(80, "ann", "ann pw", &annProcess);
  const int32_t designer = As(81, "Designer", "Designer1");
  // Both lists are kept as bytes, so that any change made by a refused request would show in the
  // later comparison.
  const Bytes before0 = Ask(designer, RQ_USER_GROUP_LIST, Le16(0));
  const Bytes before1 = Ask(designer, RQ_USER_GROUP_LIST, Le16(1));
  const Bytes emptyGroups = Le16(0);
  // Also serves further down to put the accounts back after the administrator's change.
  const Bytes resource = DataOf(Ask(designer, RQ_USERS_RESOURCE_GET, Le16(0)));
  struct Case {
    int16_t code;
    Bytes body;
  } cases[] = {
      {RQ_USER_GROUP_STORE, Store(Record("ann", "mine"), 3)},
      {RQ_USER_GROUP_STORE, Store(Record("new", "x"), -1)},
      {RQ_GROUPS_REPLACE, emptyGroups},
      {RQ_NEGATIVE_GROUPS_REPLACE, emptyGroups},
      {RQ_USERS_RESOURCE_GET, Le16(0)},
      {RQ_USERS_RESOURCE_PUT, Cat({resource, Le16(0)})},
      {RQ_LOG_SELECT, Bytes(kLogPathSlotSize, 0)},
  };
  // The refusal comes with no data, even for the request that would read the accounts.
  for (const Case& c : cases) EXPECT_EQ(Ask(ann, c.code, c.body), Reply(kRefused)) << c.code;
  EXPECT_EQ(Ask(designer, RQ_USER_GROUP_LIST, Le16(0)), before0);
  EXPECT_EQ(Ask(designer, RQ_USER_GROUP_LIST, Le16(1)), before1);

  // The administrator may; ann's membership follows the new groups at once.
  ProcessContext* annContext = LiveProcessContext(annProcess);
  // Membership is asked of the current context, so ann's is switched in for the question and the
  // saved one put back straight after. Requests must not run in between under her context.
  ProcessContext* saved = SwitchProcessContext(annContext);
  EXPECT_TRUE(UserInGroup(1));
  SwitchProcessContext(saved);
  const int32_t admin = As(82, "Admin", "Admin-2");
  // One group is announced with one member, a count its block repeats in its head. The member is
  // user 5, so ann, user 3, drops out without logging in again.
  EXPECT_EQ(Ask(admin, RQ_GROUPS_REPLACE, Cat({Le16(1), Le16(1), Bytes(kGroupHeadSize - 4, 0), Le16(1), Le16(2), Le16(5)})),
            Reply(0));
  saved = SwitchProcessContext(annContext);
  EXPECT_FALSE(UserInGroup(1));
  SwitchProcessContext(saved);
  EXPECT_EQ(PositiveGroups.size(), 1u);
  EXPECT_EQ(LoadLE16(reinterpret_cast<uint8_t*>(*PositiveGroups[0]) + kGroupMembers), 5);
  // The resource taken at the start brings the old groups back, and ann's open connection is a
  // member again.
  EXPECT_EQ(Ask(admin, RQ_USERS_RESOURCE_PUT, Cat({resource, Le16(0)})), Reply(0));
  EXPECT_EQ(Ask(designer, RQ_USER_GROUP_LIST, Le16(0)), before0) << "the lists as they were";
  saved = SwitchProcessContext(annContext);
  EXPECT_TRUE(UserInGroup(1));
  SwitchProcessContext(saved);
  // Backups hold the accounts still.
  host_.backup = true;
  EXPECT_EQ(StatusOf(Ask(admin, RQ_GROUPS_REPLACE, emptyGroups)), kStatusDuringBackup);
  host_.backup = false;
  // The structure-change lock holds the users, the positive groups and the
  // users' resource; the negative groups stay open to change.
  SetStructureChangeLock(true);
  EXPECT_EQ(StatusOf(Ask(admin, RQ_USER_GROUP_STORE, Store(Record("ann", "mine"), 3))), kStatusStructureLocked);
  EXPECT_EQ(StatusOf(Ask(admin, RQ_GROUPS_REPLACE, emptyGroups)), kStatusStructureLocked);
  EXPECT_EQ(StatusOf(Ask(admin, RQ_USERS_RESOURCE_PUT, Cat({resource, Le16(0)}))), kStatusStructureLocked);
  EXPECT_EQ(Ask(designer, RQ_USER_GROUP_LIST, Le16(0)), before0) << "nothing changed";
  EXPECT_EQ(StatusOf(Ask(admin, RQ_NEGATIVE_GROUPS_REPLACE, emptyGroups)), 0);
  SetStructureChangeLock(false);
  // The request refused under the lock is accepted once the lock is off, which shows that the lock
  // alone had stopped it.
  EXPECT_EQ(StatusOf(Ask(admin, RQ_GROUPS_REPLACE, emptyGroups)), 0);
}

TEST_F(UserRequestsTest, OldScrambledPasswordsBecomeKeysUnlessReadOnly) {
  // Accounts as an older server stored them: scrambled passwords.
  for (bool readOnly : {false, true}) {
    // With the hooks removed, the save below writes the scrambled passwords as they are. Lists and
    // keys from SetUp or the round before have to go first.
    InstallAccountHooks(nullptr);
    ReleaseUsersAndGroups();
    PasswordHashes.clear();
    PositiveUsers = {AccountHandle(Record("Designer", "Old designer")), AccountHandle(Record("Admin", "old admin"))};
    ASSERT_EQ(SaveUsersAndGroups(), 0);
    {
      CurrentFile use(StructureFileRefNum);
      // SetUp or the previous round has stored keys; without removing them the read below would
      // find an already converted structure.
      ASSERT_EQ(0, RFRemoveResourceByID(kPasswordHashType, 0, true));
    }
    ASSERT_FALSE(StoredSlotsMasked(0)) << "the fixture holds the old form";
    // The hooks must be back before the read, since the conversion to keys happens there.
    InstallUserAccounts();
    ResFileRec* file = RFFileAt(RFFileIndex(StructureFileRefNum));
    // The flag is set on the open file's record for the length of the read alone, so the save of
    // the next round can write again.
    file->readOnly = readOnly ? 1 : 0;
    ASSERT_EQ(ReadUsersAndGroups(0), 0);
    file->readOnly = 0;
    const uint8_t* slot = reinterpret_cast<uint8_t*>(*PositiveUsers[0]) + kAccountPassword;
    EXPECT_EQ(IsPasswordMarker(slot), !readOnly);
    EXPECT_EQ(StoredKeys(0) != nullptr, !readOnly);
    if (readOnly) {
      EXPECT_FALSE(StoredSlotsMasked(0)) << "a read-only structure is left alone";
    }
    const int32_t c = Link(readOnly ? 91 : 90);
    // The right password works in both rounds: from the key after conversion, and from the
    // scrambled slot when the structure could not be written.
    EXPECT_EQ(StatusOf(Ask(c, RQ_LOGIN, LoginBody("Designer", "Old designer"))), 0) << readOnly;
    const int32_t d = Link(readOnly ? 93 : 92);
    // One letter differs in case, which must fail in the old form just as it does with a key.
    EXPECT_EQ(StatusOf(Ask(d, RQ_LOGIN, LoginBody("Admin", "old Admin"))), kWrongPassword) << readOnly;
    if (!readOnly) {
      // Read again from the file's resources: markers and keys.
      ASSERT_EQ(ReadUsersAndGroups(0), 0);
      EXPECT_TRUE(IsPasswordMarker(reinterpret_cast<uint8_t*>(*PositiveUsers[1]) + kAccountPassword));
      EXPECT_EQ(PasswordHashes.size(), 2u);
      EXPECT_TRUE(StoredSlotsMasked(0));
    }
  }
}

TEST_F(UserRequestsTest, DamagedKeysBarEveryLogin) {
  {
    // Changing the first byte is enough to make the keys unreadable, and marking the resource as
    // changed makes the next read see it.
    CurrentFile use(StructureFileRefNum);
    Handle keys = RFGetResource(kPasswordHashType, 0, true);
    ASSERT_NE(keys, nullptr);
    (*keys)[0] = 'X';
    ASSERT_EQ(0, RFChangedResource(keys));
  }
  testing::internal::CaptureStderr();
  // The read itself still reports success. The damage shows through the message on the error
  // stream and the login bar, so callers cannot rely on the return value for it.
  ASSERT_EQ(ReadUsersAndGroups(0), 0);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Contains(said, "damaged"));
  EXPECT_EQ(LoginBarred, 1);
  // The password sent is the right one, so the refusal can come only from the bar.
  const int32_t c = Link(95);
  EXPECT_NE(StatusOf(Ask(c, RQ_LOGIN, LoginBody("Designer", "Designer1"))), 0);
}

TEST_F(UserRequestsTest, NoPasswordReachesTheOutput) {
  // Both streams are captured from before the first login until after the failed one, so output
  // from the whole exchange is searched.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int32_t designer = As(100, "Designer", "Designer1");
  Ask(designer, RQ_USER_GROUP_STORE, Store(Record("fay", "Zq9-distinct"), -1));
  Bytes check(kPasswordSlotSize + 2, 0);
  PutText(&check, 0, "Zq9-distinct");
  // The account just added is the sixth positive user.
  StoreLE16(check.data() + kPasswordSlotSize, 6);
  EXPECT_EQ(Ask(designer, RQ_PASSWORD_CHECK, check), Reply(0, Le16(1)));
  const int32_t fay = Link(101);
  EXPECT_EQ(StatusOf(Ask(fay, RQ_LOGIN, LoginBody("fay", "Zq9-distinct"))), 0);
  EXPECT_EQ(StatusOf(Ask(fay, RQ_LOGIN, LoginBody("fay", "Zq9-wrong"))), kWrongPassword);
  const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  // The right password and the wrong guess begin with the same three characters, so one search
  // finds a leak of either.
  EXPECT_FALSE(Contains(out, "Zq9"));
  EXPECT_FALSE(Contains(StructureBytes(), "Zq9"));
}

// An account deleted while its connections are open: each is told at its
// next request, which is not carried out, and is left without a user.
TEST_F(UserRequestsTest, ADeletedAccountsOpenConnectionsLoseTheirLogin) {
  int16_t annProcess = 0;
  const int32_t ann = As(120, "ann", "ann pw", &annProcess);
  const int32_t again = As(121, "ann", "ann pw");
  const int32_t admin = As(122, "Admin", "Admin-2");
  // The status is changed directly in the live list, so the server learns of the deletion at the
  // next request of each connection and not through an account request.
  StoreLE32(reinterpret_cast<uint8_t*>(*PositiveUsers[2]) + kAccountStatus, uint32_t(kAccountDeletedStatus));
  for (const int32_t c : {ann, again}) {
    EXPECT_EQ(Ask(c, RQ_USER_GROUP_LIST, Le16(0)), Reply(kLoginUnknownUser));
    EXPECT_EQ(Ask(c, RQ_USER_GROUP_LIST, Le16(0)), Reply(kStatusNotLoggedIn)) << "no user any more";
  }
  EXPECT_EQ(LiveProcessContext(annProcess)->request.userNumber, -1);
  EXPECT_EQ(StatusOf(Ask(ann, RQ_LOGIN, LoginBody("ann", "ann pw"))), kWrongPassword);
  EXPECT_EQ(Ask(admin, RQ_PING), Reply(0, {1})) << "other accounts keep theirs";
}

// Wrong passwords slow the next checks from their address and of their
// account, whatever link they come on; another address, even for the same
// account, is served at once.
TEST_F(UserRequestsTest, WrongPasswordsSlowTheirAddressAndAccountButNoOneElse) {
  // Two failures are free, then the wait starts at 60 ticks, one second, and doubles up to 240
  // ticks, four seconds.
  SetLoginDelays({2, 60, 240});
  // Three links share one address and count as one guesser; the link with key 111 comes from
  // another.
  for (int32_t key : {110, 112, 113}) LoopbackSetPeerAddress(key, 0x0A00000A);
  LoopbackSetPeerAddress(111, 0x0B00000B);
  int16_t slowProcess = 0;
  const int32_t slow = Client(110, &slowProcess);
  const int32_t fresh = Link(112);
  // The free failures, the second on a new link of the same address.
  EXPECT_EQ(StatusOf(Ask(slow, RQ_LOGIN, LoginBody("ann", "guess"))), kWrongPassword);
  EXPECT_EQ(StatusOf(Ask(fresh, RQ_LOGIN, LoginBody("ann", "guess"))), kWrongPassword);
  // The third is still checked at once; from then on the address waits a
  // second, then two, then four (the maximum).
  EXPECT_EQ(StatusOf(Ask(slow, RQ_LOGIN, LoginBody("ann", "guess"))), kWrongPassword);
  // A name that belongs to nobody still waits for the address's three failures, one second.
  Send(slow, RQ_LOGIN, LoginBody("nobody", "guess"));
  EXPECT_TRUE(ReachesAnswerWait(slow, slowProcess));
  // Meanwhile the account's owner logs in from elsewhere at once.
  const int32_t other = Link(111);
  EXPECT_EQ(StatusOf(Ask(other, RQ_LOGIN, LoginBody("ann", "ann pw"))), 0);
  // 0.9 seconds is short of the wait, and fifty passes must bring nothing. The 0.12 added next
  // makes 1.02, and the answer is due.
  AdvanceClock(900000);
  EXPECT_TRUE(Await(slow, 50).empty());
  AdvanceClock(120000);
  EXPECT_EQ(StatusOf(Await(slow)), kWrongPassword) << "a name of nobody answers as a wrong password";
  // Request 73 waits its turn as well: two seconds.
  Bytes check(kPasswordSlotSize + 2, 0);
  // The body names user 3, ann, with a wrong password, and is the fifth check from this address to
  // fail.
  PutText(&check, 0, "guess");
  StoreLE16(check.data() + kPasswordSlotSize, 3);
  Send(slow, RQ_PASSWORD_CHECK, check);
  EXPECT_TRUE(ReachesAnswerWait(slow, slowProcess));
  // Four failures make the wait two seconds: 1.5 is too early, 2.1 is enough.
  AdvanceClock(1500000);
  EXPECT_TRUE(Await(slow, 50).empty());
  AdvanceClock(600000);
  EXPECT_EQ(Await(slow), Reply(0));
  // A new link of the address queues behind; a right password still waits
  // its turn, then clears the address's failures.
  int16_t nextProcess = 0;
  const int32_t next = Client(113, &nextProcess);
  Send(next, RQ_LOGIN, LoginBody("ann", "ann pw"));
  EXPECT_TRUE(ReachesAnswerWait(next, nextProcess));
  // Five failures give the maximum of four seconds, so 4.1 passes it.
  AdvanceClock(4100000);
  EXPECT_EQ(StatusOf(Await(next)), 0);
  // The clock is not moved from here on, so a delayed answer would not arrive. That both failures
  // are answered shows the count of the address starts from nothing again.
  EXPECT_EQ(StatusOf(Ask(slow, RQ_LOGIN, LoginBody("ann", "guess"))), kWrongPassword);
  EXPECT_EQ(StatusOf(Ask(fresh, RQ_LOGIN, LoginBody("ann", "guess"))), kWrongPassword);
}

// One address guessing with a new link each time spends at least the sum of
// the delays its failures earned, on the server's clock, and never blocks
// the server meanwhile.
TEST_F(UserRequestsTest, GuessesFromOneAddressTakeTheSumOfTheirDelays) {
  // One failure is free, then 2, 4 and 8 ticks, with 8 as the maximum.
  SetLoginDelays({1, 2, 8});
  const int32_t guesses = 12;
  int32_t expected = 0;
  // The guess after n failures waits LoginDelayTicks(n): nothing for 0 and 1, then 2, 4 and eight
  // times 8, which adds up to 70 ticks for the twelve guesses.
  for (int32_t n = 0; n < guesses; ++n) expected += LoginDelayTicks(n);
  ASSERT_EQ(expected, 0 + 0 + 2 + 4 + 8 * 8);
  const uint32_t start = CurrentTicks();
  for (int32_t n = 0; n < guesses; ++n) {
    LoopbackSetPeerAddress(300 + n, 0x0C00000C);
    int16_t process = 0;
    const int32_t c = Client(300 + n, &process);
    // The guesses alternate between two accounts and use a new link each time, so neither can
    // shorten the waits the address has earned.
    Send(c, RQ_LOGIN, LoginBody(n % 2 ? "ann" : "Admin", "guess"));
    Bytes got;
    for (int32_t pass = 0; pass < 100000 && got.size() < size_t(kReplyHeaderSize); ++pass) {
      const ProcessRecord* r = LiveProcessRecord(process);
      // The clock moves one tick, and only while the process is in its wait. Time spent deriving
      // the key does not count, so the ticks measured are those of the delays.
      if (r && r->delay != 0) AdvanceClock(1000000 / 60);
      got = Await(c, 1);
    }
    EXPECT_EQ(StatusOf(got), kWrongPassword) << n;
  }
  const int32_t spent = int32_t(CurrentTicks() - start);
  EXPECT_GE(spent, expected);
  // Two extra ticks per guess are allowed for rounding and scheduling: between 70 and 94 in all.
  EXPECT_LE(spent, expected + guesses * 2);
}

// The defaults: a hundred wrong passwords from one address take more than a
// minute; the delay doubles from a second up to half a minute.
TEST(LoginDelays, DefaultDelaysMakeAHundredGuessesTakeOverAMinute) {
  SetLoginDelays(kDefaultLoginDelays);
  const struct {
    int32_t failures;
    int32_t ticks;
  } cases[] = {{0, 0}, {3, 0}, {4, 60}, {5, 120}, {8, 960}, {9, 1800}, {100, 1800}, {INT32_MAX, 1800}};
  // Three failures are free and the fourth gives 60 ticks. After eight it is 60 times 16, or 960;
  // the ninth would double to 1920 and is held at 1800. The largest count shows that the doubling
  // stops before it overflows.
  for (const auto& k : cases) EXPECT_EQ(LoginDelayTicks(k.failures), k.ticks) << k.failures;
  // The first nine add up to 1860 ticks and the other 91 to 1800 each, 165660 in total or about 46
  // minutes. The limit checked is 3600 ticks, one minute.
  int64_t total = 0;
  for (int32_t n = 0; n < 100; ++n) total += LoginDelayTicks(n);
  EXPECT_GE(total, 60 * 60);
}


// Adds a loadable password module to the account fixture by copying the test library into the
// sandbox's C directory, where the server's Windows-style path finds it. The base TearDown closes
// a module a test has left bound.
class PasswordModuleTest : public UserRequestsTest {
 protected:
  void SetUp() override {
    UserRequestsTest::SetUp();
    std::filesystem::create_directories(sandbox_.Path("C"));
    std::filesystem::copy_file(QZ_PASS_CODE_PATH, sandbox_.Path("C/PassCode.so"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  // Writes the identity to which the structure is bound. 0 removes it and adds nothing, which
  // leaves the structure unbound.
  static void SetIdentity(int16_t identity) {
    CurrentFile use(StructureFileRefNum);
    (void)RFRemoveResourceByID(kPasswordModuleType, 0, true);  // absent on an unbound structure
    if (identity == 0) return;
    // After it is added the handle belongs to the resource file, so it is not freed here.
    Handle h = AllocHandle(2);
    StoreLE16(*h, uint16_t(identity));
    ASSERT_EQ(RFAddResource(h, kPasswordModuleType, 0), 0);
  }
  static int16_t StoredIdentity() {
    CurrentFile use(StructureFileRefNum);
    Handle h = RFGetResource(kPasswordModuleType, 0, true);
    return h ? int16_t(LoadLE16(*h)) : int16_t(0);
  }
  // Loads the module just to look the function up and lets go again at once. The pointer stays
  // valid while someone else holds the module, so the caller must have it bound or loaded itself.
  template <typename F>
  static F Export(const char* name) {
    win::HMODULE m = win::LoadLibraryA("C:\\PassCode.so");
    F f = reinterpret_cast<F>(win::GetProcAddress(m, name));
    win::FreeLibrary(m);
    return f;
  }
};

TEST_F(PasswordModuleTest, BindingChecksTheStructuresIdentity) {
  const char* path = "C:\\PassCode.so";
  // The module's own identity is 4242, so a structure with any other stored number refuses it
  // unless it is new. A structure with an identity also refuses to open without a module.
  struct Case {
    const char* what;
    int16_t identity;
    const char* module;
    uint8_t newStructure;
    OSErr result;
  } cases[] = {
      {"an unbound structure takes the module", 0, path, 0, 0},
      {"the same identity", 4242, path, 0, 0},
      {"another identity", 1111, path, 0, kPasswordModuleRefused},
      {"a bound structure without its module", 4242, nullptr, 0, kPasswordModuleRefused},
      {"a module that does not load", 4242, "C:\\Missing.so", 0, kPasswordModuleRefused},
      {"no module and no identity", 0, nullptr, 0, 0},
      {"a new structure ignores what is stored", 1111, path, 1, 0},
  };
  for (const Case& c : cases) {
    SetIdentity(c.identity);
    EXPECT_EQ(BindPasswordModule(c.module, c.newStructure), c.result) << c.what;
    // Comparing the pointers is enough, as the rows that name the module share the same one.
    EXPECT_EQ(passwordModuleInUse, c.result == 0 && c.module == path) << c.what;
    if (c.identity == 0 && c.module) {
      // Binding an unbound structure writes the module's identity into it, which from then on
      // demands that module.
      EXPECT_EQ(StoredIdentity(), 4242) << c.what;
    }
  }
  ClosePasswordModule();
  EXPECT_EQ(passwordModuleInUse, 0);
}

TEST_F(PasswordModuleTest, RequestsReachTheModule) {
  int16_t process = 0;
  const int32_t c = As(120, "Designer", "Designer1", &process);
  // Held for the test, so that the counters stay readable after the close.
  win::HMODULE held = win::LoadLibraryA("C:\\PassCode.so");
  ASSERT_NE(held, nullptr);
  // Without a module each request answers -5.
  for (int16_t code : {RQ_PASSWORD_MODULE_CALL, RQ_PASSWORD_MODULE_IN_GROUP, RQ_PASSWORD_MODULE_ENTRIES,
                       RQ_PASSWORD_MODULE_PRIVILEGED})
    EXPECT_EQ(Ask(c, code, Le16(1)), Reply(-5)) << code;

  SetIdentity(0);
  ASSERT_EQ(BindPasswordModule("C:\\PassCode.so", 0), 0);
  const auto frees = Export<int (*)()>("PassTestFrees");
  const auto closes = Export<int (*)()>("PassTestCloses");
  ASSERT_TRUE(frees && closes);
  // The module answers yes as status 0 and no as -5, without data. In the test module user 1 is
  // privileged and user 2 is not.
  EXPECT_EQ(Ask(c, RQ_PASSWORD_MODULE_PRIVILEGED, Le16(1)), Reply(0));
  EXPECT_EQ(Ask(c, RQ_PASSWORD_MODULE_PRIVILEGED, Le16(2)), Reply(-5));
  EXPECT_EQ(Ask(c, RQ_PASSWORD_MODULE_IN_GROUP, Le16(3)), Reply(-5)) << "user 1 is not in group 3";
  // Changes the user in the live context without a login, as user 7 is known to the module and not
  // to the stored accounts.
  LiveProcessContext(process)->request.userNumber = 7;
  EXPECT_EQ(Ask(c, RQ_PASSWORD_MODULE_IN_GROUP, Le16(3)), Reply(0));
  EXPECT_EQ(Ask(c, RQ_PASSWORD_MODULE_IN_GROUP, Le16(4)), Reply(-5));
  EXPECT_EQ(Ask(c, RQ_PASSWORD_MODULE_ENTRIES),
            Reply(0, Cat({Le16(2), {5, 'S', 'a', 'l', 'e', 's'}, Le16(3), {5, 'S', 't', 'a', 'f', 'f'}, Le16(-4)})));
  // 179 passes the bytes through; 9 frees what the module answered.
  const int before = frees();
  // The test module sends the bytes back reversed, and a first byte of 0xEE makes it report status
  // 17. Its data must arrive with an error status too.
  EXPECT_EQ(Ask(c, RQ_PASSWORD_MODULE_CALL, {1, 2, 3}), Reply(0, {3, 2, 1}));
  EXPECT_EQ(Ask(c, RQ_PASSWORD_MODULE_CALL, {0xEE, 5}), Reply(17, {5, 0xEE}));
  // Each of the two answers was memory of the module's and has to go back to it exactly once.
  EXPECT_EQ(frees(), before + 2);
  EXPECT_EQ(Ask(c, RQ_PASSWORD_MODULE_CALL, {}), Reply(-5));
  // Rights follow the module: user 7 is not privileged, user 1 is.
  EXPECT_EQ(Ask(c, RQ_GROUPS_REPLACE, Le16(0)), Reply(kRefused));
  // Back to the user the module calls privileged, so the same kind of request that was refused is
  // now carried out.
  LiveProcessContext(process)->request.userNumber = 1;
  EXPECT_EQ(Ask(c, RQ_GROUPS_REPLACE, Cat({Le16(1), Le16(0), Bytes(kGroupHeadSize, 0)})), Reply(0));
  // Popup entries and membership questions come from the module too.
  EXPECT_EQ(GroupOfPopupIndex(3), -4);
  // The entries start at popup index 2: "Sales", group 3, has index 2 and "Staff", group -4, has
  // index 3.
  EXPECT_EQ(GroupPopupIndex(3), 2);
  EXPECT_FALSE(UserNumberUnused(-5));
  // Readable after the close because the test has the library loaded itself; it lets go last.
  const int closed = closes();
  ClosePasswordModule();
  EXPECT_EQ(closes(), closed + 1);
  win::FreeLibrary(held);
}

// Every served code against malformed bodies: the expected status, never a
// crash, and the link still answers.
TEST_F(UserRequestsTest, MalformedBodiesAreRefusedAndTheServerGoesOn) {
  Bytes check(kPasswordSlotSize + 2, 0);
  PutText(&check, 0, "x");
  // One group with one member, user 3: the shape the cut and spoiled versions are made from.
  const Bytes group = Cat({Le16(1), Le16(1), Bytes(kGroupHeadSize - 4, 0), Le16(1), Le16(0), Le16(3)});
  Bytes resource;
  {
    Handle packed = nullptr;
    ASSERT_EQ(PackAccountResource(PositiveUsers, PositiveGroups, &packed), 0);
    // The packed bytes are copied out so that the handle can be freed at once.
    resource.assign(*packed, *packed + HandleByteSize(packed));
    FreeHandle(packed);
  }
  // Codes with a body check its length first and answer a bad body. Those of the password module
  // answer -5 whatever the body, since no module is bound here.
  struct Code {
    int16_t code;
    Bytes body;       // a sound body
    int16_t shorter;  // the status of every shorter body
  } codes[] = {
      {RQ_LOGIN, LoginBody("Designer", "Designer1"), kStatusBadBody},
      {RQ_PASSWORDS_IN_USE, {}, 0},
      {RQ_PASSWORD_CHECK, check, kStatusBadBody},
      {RQ_USER_GROUP_LIST, Le16(0), kStatusBadBody},
      {RQ_USER_GROUP_STORE, Store(Record("ann", "ann pw"), 3), kStatusBadBody},
      {RQ_USER_GET, Le16(3), kStatusBadBody},
      {RQ_GROUPS_REPLACE, group, kStatusBadBody},
      {RQ_PASSWORD_VERSION, {}, 0},
      {RQ_NEGATIVE_GROUPS_REPLACE, group, kStatusBadBody},
      {RQ_USERS_RESOURCE_GET, Le16(0), kStatusBadBody},
      {RQ_USERS_RESOURCE_PUT, Cat({resource, Le16(0)}), kStatusBadBody},
      {RQ_LOG_SELECT, Bytes{0}, kStatusBadBody},
      {RQ_PASSWORD_MODULE_CALL, {1}, -5},
      {RQ_PASSWORD_MODULE_IN_GROUP, Le16(1), -5},
      {RQ_PASSWORD_MODULE_ENTRIES, {}, -5},
      {RQ_PASSWORD_MODULE_PRIVILEGED, Le16(1), -5},
  };
  // A fixed seed gives the same random bodies on each run, so a failure can be repeated.
  std::mt19937 random(20261217);
  int32_t key = 200;
  for (const Code& code : codes) {
    int16_t process = 0;
    const int32_t c = As(key++, "Designer", "Designer1", &process);
    std::vector<Bytes> shorter;
    // Cuts the sound body at each length from 0 up to one byte short, so every field is missed
    // once, in part and as a whole.
    for (size_t n = 0; n < code.body.size(); ++n) shorter.emplace_back(code.body.begin(), code.body.begin() + n);
    for (const Bytes& body : shorter) {
      const Bytes reply = Ask(c, code.code, body);
      EXPECT_EQ(StatusOf(reply), code.shorter) << code.code << " cut at " << body.size();
    }
    // Over-long, with bad counts, and random bodies: any answer but no crash.
    std::vector<Bytes> others = {Cat({code.body, Bytes(60, 0xFF)}), Bytes{0xFF, 0x7F, 0xFF, 0xFF}, Bytes{0xFF, 0xFF}};
    for (int i = 0; i < 12; ++i) {
      // Lengths run from 0 to 299 bytes.
      Bytes b(random() % 300);
      for (uint8_t& x : b) x = uint8_t(random());
      others.push_back(b);
    }
    for (const Bytes& body : others) {
      // Random logins must not slow the link down for the rest of the table.
      ForgetLoginFailures();
      const Bytes reply = Ask(c, code.code, body);
      EXPECT_GE(reply.size(), size_t(kReplyHeaderSize)) << code.code;
      if (code.code == RQ_LOGIN) {
        // A malformed login may have cost the link its user or counted as a failure, so both are
        // put right before the next body.
        ForgetLoginFailures();
        Ask(c, RQ_LOGIN, LoginBody("Designer", "Designer1"));
      }
    }
    // The ping on the same link shows that neither the process nor its connection was lost.
    EXPECT_EQ(Ask(c, RQ_PING), Reply(0, {1})) << code.code;
  }
  // Bad counts in the group lists change nothing.
  const int32_t c = As(key++, "Designer", "Designer1");
  const size_t groups = PositiveGroups.size();
  // Three ways for the counts to be wrong: a negative number of groups, two groups announced with
  // one given, and two members announced while the block's head says none. The existing groups
  // must survive all of them.
  EXPECT_EQ(Ask(c, RQ_GROUPS_REPLACE, Cat({Le16(-1)})), Reply(kStatusBadBody));
  EXPECT_EQ(Ask(c, RQ_GROUPS_REPLACE, Cat({Le16(2), Le16(0), Bytes(kGroupHeadSize, 0)})), Reply(kStatusBadBody));
  EXPECT_EQ(Ask(c, RQ_GROUPS_REPLACE, Cat({Le16(1), Le16(2), Bytes(kGroupHeadSize, 0), Le16(1), Le16(1)})),
            Reply(kStatusBadBody)) << "the block's own count differs";
  EXPECT_EQ(PositiveGroups.size(), groups);
}

}  // namespace

namespace {
// At namespace scope because the lambda that reads it is installed as a plain function pointer and
// cannot capture a local.
int16_t heldAs = 0;
}  // namespace

// A change while another process holds the stored accounts is left to the
// server window process, which writes it once the hold is gone.
TEST_F(UserRequestsTest, AHeldAccountsResourceIsWrittenByTheWindowProcessLater) {
  const int32_t admin = As(83, "Admin", "Admin-2");
  // Reads a fresh copy from the file, not the lists in memory, so comparing two results shows
  // whether a write has taken place. The copy is freed here.
  auto stored = [] {
    CurrentFile use(StructureFileRefNum);
    uint32_t stamp = 0;
    Handle copy = RFReadResourceCopy(kAccountsType, 0, &stamp);
    Bytes bytes = copy ? Bytes(*copy, *copy + HandleByteSize(copy)) : Bytes{};
    if (copy) FreeHandle(copy);
    return bytes;
  };
  const Bytes before = stored();
  ASSERT_FALSE(before.empty());
  {
    // Process 99 takes the hold.
    CurrentFile use(StructureFileRefNum);
    InstallRunningProcess([]() -> int16_t { return heldAs; });
    heldAs = 99;
    // Starts as true so that false afterwards proves the call has set it: nobody else had the
    // hold.
    bool other = true;
    ASSERT_NE(RFGetResourceHeld(kAccountsType, 0, &other, true), nullptr);
    ASSERT_FALSE(other);
    InstallRunningProcess([]() -> int16_t { return CurrentProcessContext ? CurrentProcessContext->processNumber : 0; });
  }
  // Cleared first, so that a flag found set later comes from this request and not from the saves
  // in SetUp.
  usersSavePending = usersUpdatePending = 0;
  // The client gets success although nothing is in the file yet: the lists in memory have changed,
  // and the write is left pending.
  EXPECT_EQ(Ask(admin, RQ_GROUPS_REPLACE, Cat({Le16(1), Le16(1), Bytes(kGroupHeadSize - 4, 0), Le16(1), Le16(2), Le16(5)})),
            Reply(0));
  EXPECT_EQ(usersSavePending, 1);
  EXPECT_EQ(stored(), before) << "not written over the hold";
  // Runs the window process's periodic work. While the hold lasts it must leave both the file and
  // the flag alone, so that a later round tries again.
  RunServerHousekeeping();
  EXPECT_EQ(usersSavePending, 1) << "still held";
  EXPECT_EQ(stored(), before);

  // With the hold gone the next round writes the accounts and clears both flags.
  RFReleaseProcessHolds(99);
  RunServerHousekeeping();
  EXPECT_EQ(usersSavePending, 0);
  EXPECT_EQ(usersUpdatePending, 0);
  EXPECT_NE(stored(), before);
  {
    CurrentFile use(StructureFileRefNum);
    EXPECT_EQ(RFResourceHolder(kAccountsType, 0), 0) << "the window process keeps no hold";
  }
}
