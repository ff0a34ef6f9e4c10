#include "network/requests/structure_file_requests.h"

#include <algorithm>
#include <map>

#include "database_fixture.h"
#include "engine/engine.h"
#include "foundation/resources/res_map.h"
#include "foundation/resources/res_names.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "shell/users/password_hashes.h"

namespace {

constexpr ResType kSample = FourCC("TEST");
constexpr ResType kKeyList = FourCC("PHQZ");

using ResourceContents = std::map<std::pair<ResType, int16_t>, std::pair<Bytes, uint32_t>>;

class StructureFileRequestsTest : public DatabaseRequestsTest {
 protected:
  static void Add(ResType type, int16_t id, const Bytes& data) {
    CurrentFile current(StructureFileRefNum);
    Handle h = AllocHandle(int32_t(data.size()));
    if (!data.empty()) std::memcpy(*h, data.data(), data.size());
    ASSERT_EQ(RFAddResource(h, type, id), 0);
  }
  static Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
  static uint16_t AttributesOf(ResType type, int16_t id) {
    CurrentFile current(StructureFileRefNum);
    ResLocation at;
    EXPECT_TRUE(RFFindHandle(RFGetResource(type, id, true), &at));
    return uint16_t(BlockEntries(at.block)[at.entry].attributes & ~kResAttrHolder);
  }
  // Every resource of an open file: its data and stamp.
  static ResourceContents ContentsOf(int16_t refNum) {
    ResourceContents out;
    CurrentFile current(refNum);
    const uint8_t oneFile = RFOneFileSwitch;
    RFOneFileSwitch = 1;
    const ResFileRec* rec = RFFileAt(RFFileIndex(refNum));
    std::vector<std::pair<ResType, ResEntry>> entries;
    for (int16_t t = 1; t <= MapTypeCount(rec->map); ++t)
      for (int16_t e = 0; e < BlockCount(MapBlock(rec->map, t)); ++e)
        entries.push_back({BlockType(MapBlock(rec->map, t)), BlockEntries(MapBlock(rec->map, t))[e]});
    for (const auto& [type, entry] : entries) {
      Handle h = RFGetResource(type, entry.id, true);
      Bytes data = h ? Bytes(*h, *h + HandleByteSize(h)) : Bytes{0xEE};
      out[{type, entry.id}] = {data, entry.timeStamp};
    }
    RFOneFileSwitch = oneFile;
    return out;
  }
  // Accounts with one user whose password is stored scrambled, not sealed.
  static Bytes AccountsWithPassword() {
    Bytes plain(6 + kUserAccountSize, 0);
    StoreLE16(plain.data(), kAccountsFormatMark);
    StoreLE16(plain.data() + 2, 1);
    PutText(&plain, 6 + kAccountName, "ann");
    Str255 password = {7, 'h', 'u', 'n', 't', 'e', 'r', '2'};
    ScramblePassword(plain.data() + 6 + kAccountPassword, password);
    ScrambleAccountResource(reinterpret_cast<Ptr>(plain.data()), int32_t(plain.size()));
    return plain;
  }
  static bool Contains(const Bytes& haystack, const Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
  }
  // Reads a streamed reply to its end: header, 4-byte length, then the file.
  static Bytes StreamedFile(int32_t c, Bytes first) {
    for (int i = 0; i < 20 && first.size() < size_t(kReplyHeaderSize + 4); ++i) {
      Passes();
      const Bytes more = LoopbackReceive(c);
      first.insert(first.end(), more.begin(), more.end());
    }
    if (first.size() < size_t(kReplyHeaderSize + 4)) return {};
    // Status 0, then a reply of the 4 bytes of the length.
    EXPECT_EQ(Bytes(first.begin(), first.begin() + kReplyHeaderSize), (Bytes{0, 0, 4, 0, 0, 0}));
    const uint32_t length = LoadLE32(first.data() + kReplyHeaderSize);
    for (int i = 0; i < 50 && first.size() < kReplyHeaderSize + 4 + size_t(length); ++i) {
      Passes();
      const Bytes more = LoopbackReceive(c);
      first.insert(first.end(), more.begin(), more.end());
    }
    EXPECT_EQ(first.size(), kReplyHeaderSize + 4 + size_t(length));
    return Bytes(first.begin() + kReplyHeaderSize + 4, first.end());
  }
};

TEST_F(StructureFileRequestsTest, ResourceAnswersItsBytesThenAttributesButNeverSecrets) {
  Add(kSample, 5, Text("hello"));
  Add(FourCC("PAQZ"), 0, AccountsWithPassword());
  Add(kKeyList, 0, Bytes(40, 0x5A));
  const int32_t c = Connected(1);
  struct Case {
    ResType type;
    Bytes data;
  };
  for (const Case& k : {Case{kSample, Text("hello")}, Case{FourCC("PAQZ"), {0}}, Case{kKeyList, {0}}}) {
    const Bytes expected = Cat({k.data, Le16(AttributesOf(k.type, k.type == kSample ? 5 : 0))});
    EXPECT_EQ(Exchange(c, RQ_STRUCTURE_RESOURCE, Cat({Le32(int32_t(k.type)), Le16(k.type == kSample ? 5 : 0)})),
              Reply(0, expected));
  }
  EXPECT_EQ(Exchange(c, RQ_STRUCTURE_RESOURCE, Cat({Le32(int32_t(kSample)), Le16(6)})), Reply(-5));
  EXPECT_EQ(Exchange(c, RQ_STRUCTURE_RESOURCE, {1, 2, 3, 4, 5}), Reply(kStatusBadBody));
}

TEST_F(StructureFileRequestsTest, IdOfNameAnswersTheIdOrMinusOne) {
  Add(kSample, 12, Text("x"));
  {
    CurrentFile current(StructureFileRefNum);
    Str255 name = {5, 'L', 'a', 'b', 'e', 'l'};
    RFSetResourceName(kSample, 12, name, false);
  }
  const int32_t c = Connected(1);
  auto body = [](const std::string& name) {
    Bytes b = Cat({Le32(int32_t(kSample)), Bytes(1 + name.size(), 0)});
    PutText(&b, 4, name);
    return b;
  };
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_ID_OF_NAME, body("Label")), Reply(0, Le16(12)));
  const Bytes missing = Exchange(c, RQ_RESOURCE_ID_OF_NAME, body("Other"));
  EXPECT_NE(StatusOf(missing), 0);
  EXPECT_EQ(DataOf(missing), Le16(-1));
  // A name running past the body.
  Bytes cut = body("Label");
  cut.pop_back();
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_ID_OF_NAME, cut), Reply(kStatusBadBody));
}

TEST_F(StructureFileRequestsTest, StampIsCreatedAsZeroThenKept) {
  const int32_t c = Connected(1);
  EXPECT_EQ(Exchange(c, RQ_STRUCTURE_STAMP), Reply(0, Le32(0)));
  EXPECT_EQ(serverStructureChanged, 1);
  {
    CurrentFile current(StructureFileRefNum);
    Handle h = RFGetResource(kStructureStampType, 0, false);
    ASSERT_NE(h, nullptr);
    StoreLE32(reinterpret_cast<uint8_t*>(*h), 0x01020304);
  }
  EXPECT_EQ(Exchange(c, RQ_STRUCTURE_STAMP), Reply(0, Le32(0x01020304)));
}

TEST_F(StructureFileRequestsTest, FileCopyHasNoKeysAndOnlyMarkersForPasswords) {
  Add(kSample, 5, Text("hello"));
  Add(kSample, 6, Bytes(3000, 0x11));
  const Bytes accounts = AccountsWithPassword();
  Add(FourCC("PAQZ"), 0, accounts);
  PasswordHash hash;
  std::fill(std::begin(hash.salt), std::end(hash.salt), 0xA5);
  std::fill(std::begin(hash.key), std::end(hash.key), 0x5A);
  hash.iterations = 1000;
  Add(kKeyList, 0, EncodePasswordHashes({{1, hash}}, 0));
  {
    CurrentFile current(StructureFileRefNum);
    Str255 name = {5, 'L', 'a', 'b', 'e', 'l'};
    RFSetResourceName(kSample, 5, name, false);
  }
  // On disk as well, so that freed space of the file could hold old copies.
  ASSERT_EQ(RFUpdateFile(StructureFileRefNum), 0);
  const ResourceContents before = ContentsOf(StructureFileRefNum);

  const int32_t c = Connected(1);
  const Bytes file = StreamedFile(c, Exchange(c, RQ_STRUCTURE_FILE, Le16(1)));
  EXPECT_FALSE(Contains(file, Bytes(16, 0xA5))) << "salt";
  EXPECT_FALSE(Contains(file, Bytes(32, 0x5A))) << "key";
  EXPECT_FALSE(Contains(file, Bytes(accounts.begin() + 6 + kAccountPassword, accounts.begin() + 6 + kAccountPassword + 8)))
      << "the stored password";

  // The copy opens as a resource file with the structure's resources.
  FileSpec spec = Spec("Copy.QZB");
  ASSERT_EQ(CreateFileFromSpec(&spec, 0, 0, -1), 0);
  int16_t ref = 0;
  ASSERT_EQ(OpenDataForkFromSpec(&spec, 3, &ref), 0);
  int32_t n = int32_t(file.size());
  ASSERT_EQ(FSWrite(ref, &n, file.data()), 0);
  ASSERT_EQ(0, FSClose(ref));
  const int16_t copy = RFOpenFile(&spec, true, false);
  ASSERT_GT(copy, 0);
  const ResourceContents after = ContentsOf(copy);
  for (const auto& [key, value] : before) {
    if (key.first == kKeyList) {
      EXPECT_EQ(after.count(key), 0u) << "keys left out";
      continue;
    }
    ASSERT_EQ(after.count(key), 1u);
    EXPECT_EQ(after.at(key).second, value.second) << "stamp kept";
    if (key.first != FourCC("PAQZ")) {
      EXPECT_EQ(after.at(key).first, value.first);
    }
  }
  EXPECT_EQ(after.size(), before.size() - 1);
  // The account is there with its password as the marker.
  Bytes masked = after.at({FourCC("PAQZ"), 0}).first;
  ScrambleAccountResource(reinterpret_cast<Ptr>(masked.data()), int32_t(masked.size()));
  std::vector<Handle> users, groups;
  ASSERT_EQ(DecodeAccountResource(masked.data(), int32_t(masked.size()), &users, &groups), 0);
  ASSERT_EQ(users.size(), 1u);
  EXPECT_TRUE(IsPasswordMarker(reinterpret_cast<const uint8_t*>(*users[0]) + kAccountPassword));
  for (Handle h : users) FreeHandle(h);
  {
    CurrentFile current(copy);
    Str255 name = {5, 'L', 'a', 'b', 'e', 'l'};
    EXPECT_EQ(RFGetNamedResourceID(kSample, name, false), 5);
  }
  RFCloseFile(copy, false);
}

TEST_F(StructureFileRequestsTest, OtherBodiesAndApiClientsGetNoFile) {
  const int32_t c = Connected(1);
  EXPECT_EQ(Exchange(c, RQ_STRUCTURE_FILE, Le16(0)), Reply(0));
  EXPECT_EQ(Exchange(c, RQ_STRUCTURE_FILE), Reply(0));
  int16_t process = 0;
  const int32_t api = Client(2, &process);
  LogIn(api, LoginBody("anyone", "", true));
  const Bytes reply = Exchange(api, RQ_STRUCTURE_FILE, Le16(1));
  ASSERT_EQ(reply.size(), size_t(kReplyHeaderSize + 4));
  EXPECT_EQ(StatusOf(reply), 0);
  EXPECT_GT(LoadLE32(reply.data() + kReplyHeaderSize), 0u);
  Passes();
  EXPECT_TRUE(LoopbackReceive(api).empty()) << "only the length";
}

}  // namespace
