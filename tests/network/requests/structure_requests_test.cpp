#include "network/requests/structure_requests.h"

#include "database_fixture.h"
#include "engine/engine.h"
#include "language/tokens/method_store.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

constexpr ResType kTest = FourCC("TEST");
constexpr ResType kAccounts = FourCC("PAQZ");

class StructureRequestsTest : public DatabaseRequestsTest {
 protected:
  static Bytes Address(ResType type, int16_t id, int16_t file = kStructureFileValue) {
    return Cat({Le16(file), Le32(int32_t(type)), Le16(id)});
  }
  static void AddToStructure(ResType type, int16_t id, const std::string& data) {
    CurrentFile current(StructureFileRefNum);
    Handle h = AllocHandle(int32_t(data.size()));
    std::memcpy(*h, data.data(), data.size());
    ASSERT_EQ(RFAddResource(h, type, id), 0);
  }
  static uint32_t StampOf(ResType type, int16_t id) {
    CurrentFile current(StructureFileRefNum);
    return RFGetStampByID(type, id, true);
  }
  static Bytes Block(ResType type, int16_t id, const std::string& name) {
    Bytes b = Cat({Le32(int32_t(type)), Le16(id), Bytes(32, 0)});
    PutText(&b, 6, name);
    return b;
  }
  // The notifications pushed ahead of a reply (empty when none).
  static std::vector<ClientNotification> Pushed(const Bytes& reply) {
    std::vector<ClientNotification> out;
    if (reply.size() < size_t(2 * kReplyHeaderSize) || LoadLE16(reply.data()) != 3) return out;
    const int32_t length = int32_t(LoadLE32(reply.data() + 2));
    for (int32_t at = 0; at + kClientNotificationSize <= length; at += kClientNotificationSize)
      out.push_back(DecodeClientNotification(reply.data() + kReplyHeaderSize + at));
    return out;
  }
};

TEST_F(StructureRequestsTest, GetAnswersDataAndStampButNeverTheAccounts) {
  AddToStructure(kTest, 5, "hello");
  AddToStructure(kTest, 6, "");
  AddToStructure(kAccounts, 0, "scrambled users");
  const int32_t c = Connected(1);
  const uint32_t stamp = StampOf(kTest, 5);
  const Bytes hello{'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_GET, Address(kTest, 5)), Reply(0, Cat({hello, Le32(int32_t(stamp))})));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_GET, Address(kTest, 6)), Reply(0, Cat({{0}, Le32(int32_t(StampOf(kTest, 6)))})));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_GET, Address(kAccounts, 0)),
            Reply(0, Cat({{0}, Le32(int32_t(StampOf(kAccounts, 0)))})));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_GET, Address(kTest, 7)), Reply(-5));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_GET, {1, 2, 3}), Reply(kStatusBadBody));
  // The data file is never a client's resource file, nor is a file not open.
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_GET, Address(FourCC("QZDR"), 0, storage::SegmentRefNum(1))), Reply(-4));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_GET, Address(kTest, 5, 31000)), Reply(-4));
  // The n-th resource of a type: no stamp; the accounts still withheld.
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_GET_INDEXED, Address(kTest, 1)), Reply(0, hello));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_GET_INDEXED, Address(kAccounts, 1)), Reply(0, {0}));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_GET_INDEXED, Address(kTest, 3)), Reply(-5));

  // Before a login nothing of the structure goes out.
  int16_t process = 0;
  const int32_t stranger = Client(2, &process);
  EXPECT_EQ(StatusOf(Exchange(stranger, RQ_RESOURCE_GET, Address(kTest, 5))), kStatusNotLoggedIn);
}

TEST_F(StructureRequestsTest, ChangesNotifyTheOtherClientsOnceBeforeTheirNextReply) {
  AddToStructure(kTest, 5, "old");
  const int32_t sender = Connected(1);
  const int32_t other = Connected(2);
  const int32_t silent = Connected(3);
  EnableNotifications(sender);
  EnableNotifications(other);
  const Bytes replace = Cat({Address(kTest, 5), {'n', 'e', 'w'}});
  EXPECT_EQ(Exchange(sender, RQ_RESOURCE_REPLACE, replace), Reply(0));
  EXPECT_EQ(Exchange(sender, RQ_RESOURCE_REPLACE, replace), Reply(0)) << "nothing pushed to the sender";
  EXPECT_EQ(serverStructureChanged, 1);

  const Bytes reply = Exchange(other, RQ_TABLE_COUNT);
  const std::vector<ClientNotification> pushed = Pushed(reply);
  ASSERT_EQ(pushed.size(), 2u) << "one record and the trailer";
  EXPECT_EQ(pushed[0].value, kTest);
  EXPECT_EQ(pushed[0].firstKey, 5);
  EXPECT_EQ(pushed[0].secondKey, StructureFileRefNum);
  EXPECT_EQ(pushed[0].kind, kNotifyResourceChanged);
  EXPECT_EQ(pushed[1].kind, kNotifyTrailer);
  EXPECT_EQ(Bytes(reply.end() - 8, reply.end()), Reply(0, Le16(2)));
  EXPECT_EQ(Exchange(other, RQ_TABLE_COUNT), Reply(0, Le16(2))) << "pushed once";
  EXPECT_EQ(Exchange(silent, RQ_TABLE_COUNT), Reply(0, Le16(2))) << "notifications not switched on";

  EXPECT_EQ(Exchange(other, RQ_RESOURCE_GET, Address(kTest, 5)),
            Reply(0, Cat({{'n', 'e', 'w'}, Le32(int32_t(StampOf(kTest, 5)))})));
  // Add and remove notify kinds 2 and 3.
  EXPECT_EQ(Exchange(sender, RQ_RESOURCE_ADD, Cat({Address(kTest, 9), {1, 2}})), Reply(0));
  EXPECT_EQ(Exchange(sender, RQ_RESOURCE_REMOVE, Address(kTest, 9)), Reply(0));
  EXPECT_EQ(Exchange(sender, RQ_RESOURCE_REMOVE, Address(kTest, 9)), Reply(-5));
  const std::vector<ClientNotification> both = Pushed(Exchange(other, RQ_TABLE_COUNT));
  ASSERT_EQ(both.size(), 3u);
  EXPECT_EQ(both[0].kind, kNotifyResourceAdded);
  EXPECT_EQ(both[1].kind, kNotifyResourceRemoved);
  EXPECT_EQ(both[1].firstKey, 9);
}

TEST_F(StructureRequestsTest, ChangesThatWouldHarmTheServerAreRefused) {
  AddToStructure(kTest, 5, "old");
  const int32_t c = Connected(1);
  const Handle people = TableDescriptorOf(kPeople);
  const int32_t size = HandleByteSize(people);
  int16_t id = 0;
  ResType type = 0;
  RFGetResInfo(people, &id, &type);

  // A definition, header or name list the engine reads in place stays.
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_REMOVE, Address(kDescriptorType, id)), Reply(qzerr::kParam));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_REMOVE, Address(kStructureType, 0)), Reply(qzerr::kParam));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_REPLACE, Cat({Address(kDescriptorType, id), Bytes(40, 0xEE)})),
            Reply(kStructureDamaged));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_REPLACE, Cat({Address(kStructureType, 0), Bytes(20, 0)})),
            Reply(kStructureDamaged));
  EXPECT_EQ(HandleByteSize(TableDescriptorOf(kPeople)), size);
  EXPECT_EQ(DescriptorFieldCount(TableDescriptorOf(kPeople)), 4);
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_ADD, Cat({Address(kDescriptorType, 900), {1, 0}})), Reply(kStructureDamaged));
  // A sound definition of the same table is taken.
  Bytes renamed(reinterpret_cast<const uint8_t*>(*people), reinterpret_cast<const uint8_t*>(*people) + size);
  PutText(&renamed, size_t(FieldOffset(1)), "Label");
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_REPLACE, Cat({Address(kDescriptorType, id), renamed})), Reply(0));
  EXPECT_EQ(TableDescriptorOf(kPeople), people);
  EXPECT_EQ(std::memcmp(*people, renamed.data(), size_t(size)), 0);

  // A replaced process list becomes the server's, a damaged one changes nothing.
  AddToStructure(kMethodListType, 0, "");
  Bytes methods(2 * kMethodEntrySize, 0);
  PutText(&methods, 0, "First");
  PutText(&methods, kMethodEntrySize, "Second");
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_REPLACE, Cat({Address(kMethodListType, 0), methods})), Reply(0));
  EXPECT_EQ(ProjectMethodCount, 2);
  methods.push_back(0);
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_REPLACE, Cat({Address(kMethodListType, 0), methods})), Reply(kStructureDamaged));
  EXPECT_EQ(ProjectMethodCount, 2);
  ForgetProjectMethods();

  // During a backup nothing changes.
  host_.backup = true;
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_REPLACE, Cat({Address(kTest, 5), {'x'}})), Reply(kStatusDuringBackup));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_ADD, Cat({Address(kTest, 8), {'x'}})), Reply(kStatusDuringBackup));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_REMOVE, Address(kTest, 5)), Reply(kStatusDuringBackup));
  EXPECT_EQ(Exchange(c, RQ_TABLE_CREATE, Bytes(8, 0)), Reply(kStatusDuringBackup));
  host_.backup = false;
  // Nor while a package holds the structure-change lock; a read still answers.
  SetStructureChangeLock(true);
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_REPLACE, Cat({Address(kTest, 5), {'x'}})), Reply(kStatusStructureLocked));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_ADD, Cat({Address(kTest, 8), {'x'}})), Reply(kStatusStructureLocked));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_REMOVE, Address(kTest, 5)), Reply(kStatusStructureLocked));
  EXPECT_EQ(uint16_t(kStatusStructureLocked), 55560);
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_GET_INDEXED, Address(kTest, 1)), Reply(0, {'o', 'l', 'd'}));
  SetStructureChangeLock(false);
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_ADD, Cat({Address(kTest, 8), {'x'}})), Reply(0));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_GET_INDEXED, Address(kTest, 1)), Reply(0, {'o', 'l', 'd'}));
}

TEST_F(StructureRequestsTest, OnlyTheDesignerOrAdministratorChangesTheAccounts) {
  AddToStructure(kAccounts, 0, "users");
  UseServices(true);
  int16_t process = 0;
  const int32_t ann = Client(1, &process);
  LogIn(ann, LoginBody("ann", "pw"));
  for (int16_t code : {RQ_RESOURCE_REPLACE, RQ_RESOURCE_ADD}) {
    EXPECT_EQ(Exchange(ann, code, Cat({Address(kAccounts, 0), {'x'}})), Reply(kStatusAccessRefused)) << code;
  }
  EXPECT_EQ(Exchange(ann, RQ_RESOURCE_REMOVE, Address(kAccounts, 0)), Reply(kStatusAccessRefused));
  EXPECT_EQ(Exchange(ann, RQ_RESOURCE_GET, Address(kAccounts, 0)),
            Reply(0, Cat({{0}, Le32(int32_t(StampOf(kAccounts, 0)))})));
  // A database without passwords gives every client the designer's rights.
  UseServices(false);
  const int32_t anyone = Connected(2);
  EXPECT_EQ(Exchange(anyone, RQ_RESOURCE_REPLACE, Cat({Address(kAccounts, 0), {'x'}})), Reply(0));
}

TEST_F(StructureRequestsTest, CatalogueOfTenKilobytesOrMoreIsSplit) {
  // A catalogue of one type of n resources holds 8 + 6n bytes (head aside):
  // just under the bound, just over it, and over twice it.
  for (int16_t n : {int16_t(1705), int16_t(1706), int16_t(3413)}) {
    SCOPED_TRACE(n);
    const std::string name = "Cat" + std::to_string(n) + ".rsrc";
    FileSpec spec = Spec(name);
    const int16_t previous = RFCurrentFile();
    const int16_t file = RFCreateFile(&spec, FourCC("QZSV"), FourCC("rsrc"));
    ASSERT_GT(file, 0);
    RFUseFile(file);
    for (int16_t id = 1; id <= n; ++id) {
      Handle h = AllocHandle(1);
      ASSERT_EQ(RFAddResource(h, kTest, id), 0);
    }
    RFUseFile(previous);
    const int32_t size = 8 + 6 * n;
    const int32_t c = Connected(100 + n);
    const Bytes reply = Exchange(c, RQ_RESOURCE_CATALOGUE, Le16(file));
    Handle summary = RFMapSummary(file);
    const Bytes expected(reinterpret_cast<uint8_t*>(*summary), reinterpret_cast<uint8_t*>(*summary) + size);
    FreeHandle(summary);
    ASSERT_EQ(StatusOf(reply), 0);
    if (size < kCatalogueChunkSize) {
      EXPECT_EQ(reply, Reply(0, Cat({Le32(0), expected})));
      continue;
    }
    const int32_t total = size + 4;
    ASSERT_EQ(reply.size(), size_t(kReplyHeaderSize + total));
    EXPECT_EQ(LoadLE32(reply.data() + 2), uint32_t(kCatalogueChunkSize));
    EXPECT_EQ(LoadLE32(reply.data() + kReplyHeaderSize), uint32_t(total - kCatalogueChunkSize));
    EXPECT_EQ(Bytes(reply.begin() + kReplyHeaderSize + 4, reply.end()), expected);
  }
  const int32_t c = Connected(9);
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_CATALOGUE, Le16(storage::SegmentRefNum(1))), Reply(kStatusNoCatalogue));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_CATALOGUE, {}), Reply(kStatusBadBody));
}

TEST_F(StructureRequestsTest, HeldResourcesAndTheirHolder) {
  AddToStructure(kTest, 5, "doc");
  int16_t first = 0, second = 0;
  const int32_t a = Connected(1, &first);
  const int32_t b = Connected(2, &second);
  const Bytes data = Cat({{'d', 'o', 'c'}, Le32(int32_t(StampOf(kTest, 5)))});
  EXPECT_EQ(Exchange(a, RQ_RESOURCE_GET_HELD, Address(kTest, 5)), Reply(0, data));
  EXPECT_EQ(Exchange(b, RQ_RESOURCE_GET_HELD, Address(kTest, 5)), Reply(kStatusHeldElsewhere, data));
  EXPECT_EQ(Exchange(b, RQ_RESOURCE_HOLDER, Address(kTest, 5)), Reply(0, Le16(first)));
  EXPECT_EQ(Exchange(b, RQ_RESOURCE_RELEASE, Address(kTest, 5)), Reply(0));
  EXPECT_EQ(Exchange(b, RQ_RESOURCE_HOLDER, Address(kTest, 5)), Reply(0, Le16(first))) << "only the holder releases";
  EXPECT_EQ(Exchange(a, RQ_RESOURCE_RELEASE, Address(kTest, 5)), Reply(0));
  EXPECT_EQ(Exchange(b, RQ_RESOURCE_HOLDER, Address(kTest, 5)), Reply(0, Le16(0)));
  EXPECT_EQ(Exchange(b, RQ_RESOURCE_GET_HELD, Address(kTest, 5)), Reply(0, data));
  // A unique id is free for the type.
  const Bytes unique = Exchange(a, RQ_RESOURCE_UNIQUE_ID, Cat({Le16(kStructureFileValue), Le32(int32_t(kTest))}));
  ASSERT_EQ(unique.size(), size_t(kReplyHeaderSize + 2));
  const int16_t id = int16_t(LoadLE16(unique.data() + kReplyHeaderSize));
  EXPECT_GT(id, 0);
  EXPECT_NE(id, 5);
}

TEST_F(StructureRequestsTest, NamesOfResources) {
  AddToStructure(kTest, 5, "doc");
  const int32_t other = Connected(1);
  const int32_t c = Connected(2);
  EnableNotifications(other);
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_SET_NAME, Block(kTest, 5, "Invoice")), Reply(0));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_NAME, Block(kTest, 5, "")), Reply(0, Block(kTest, 5, "Invoice")));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_ID_BY_NAME, Block(kTest, 0, "Invoice")), Reply(0, Block(kTest, 5, "Invoice")));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_ID_BY_NAME, Block(kTest, 0, "Nothing")), Reply(-5));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_SET_NAME, Block(kTest, 6, "Lost")), Reply(-5));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_NAME, Bytes(37, 0)), Reply(kStatusBadBody));
  const std::vector<ClientNotification> pushed = Pushed(Exchange(other, RQ_TABLE_COUNT));
  ASSERT_EQ(pushed.size(), 2u);
  EXPECT_EQ(pushed[0].value, FourCC("NAM#"));
  EXPECT_EQ(pushed[0].firstKey, 128);
}

TEST_F(StructureRequestsTest, AFailedRenameStillTellsTheOtherClientsOnce) {
  AddToStructure(kTest, 5, "doc");
  const int32_t other = Connected(1);
  const int32_t c = Connected(2);
  EnableNotifications(other);
  EnableNotifications(c);
  for (int32_t time = 0; time < 2; ++time)
    EXPECT_EQ(Exchange(c, RQ_RESOURCE_SET_NAME, Block(kTest, 6, "Lost")), Reply(-5));
  // The other's connection was announced to it too; only the name lists
  // count here.
  std::vector<ClientNotification> names;
  for (const ClientNotification& n : Pushed(Exchange(other, RQ_TABLE_COUNT)))
    if (n.value == FourCC("NAM#")) names.push_back(n);
  ASSERT_EQ(names.size(), 1u) << "one notification however often sent";
  EXPECT_EQ(names[0].firstKey, 128);
  EXPECT_EQ(names[0].secondKey, StructureFileRefNum);
  EXPECT_EQ(names[0].kind, 1);
  for (const ClientNotification& n : Pushed(Exchange(c, RQ_TABLE_COUNT)))
    EXPECT_NE(n.value, FourCC("NAM#")) << "the sender is not told";
}

TEST_F(StructureRequestsTest, TableDefinitionsNamesAndNewTables) {
  const int32_t c = Connected(1);
  const int32_t other = Connected(2);
  EnableNotifications(c);
  EnableNotifications(other);
  uint8_t* header = reinterpret_cast<uint8_t*>(*StructureHeader);
  header[HeaderEntryOffset(kNotes) + kEntryInvisible] = 1;
  for (int16_t table : {kPeople, kNotes}) {
    Handle d = TableDescriptorOf(table);
    Bytes expected(reinterpret_cast<uint8_t*>(*d), reinterpret_cast<uint8_t*>(*d) + HandleByteSize(d));
    expected[2] = table == kNotes ? 1 : 0;
    EXPECT_EQ(Exchange(c, RQ_TABLE_DEFINITION, Le16(table)), Reply(0, expected)) << table;
  }
  for (int16_t bad : {0, 3, -1}) EXPECT_EQ(Exchange(c, RQ_TABLE_DEFINITION, Le16(bad)), Reply(kBadTableNumber));
  Bytes names(64, 0);
  Str255 name;
  TableName(kPeople, name);
  std::memcpy(names.data(), name, name[0] + 1u);
  TableName(kNotes, name);
  std::memcpy(names.data() + 32, name, name[0] + 1u);
  EXPECT_EQ(Exchange(c, RQ_TABLE_NAMES), Reply(0, names));

  // A new table: everyone is told, the sender included (with this reply).
  const Bytes created = Exchange(c, RQ_TABLE_CREATE, Cat({Le16(10), Le16(10), Le16(60), Le16(200)}));
  EXPECT_EQ(Bytes(created.end() - kReplyHeaderSize, created.end()), Reply(0));
  EXPECT_EQ(TableCount(), 3);
  for (const Bytes& reply : {created, Exchange(other, RQ_TABLE_COUNT)}) {
    const std::vector<ClientNotification> pushed = Pushed(reply);
    ASSERT_EQ(pushed.size(), 5u);
    EXPECT_EQ(pushed[0].value, kDescriptorType);
    EXPECT_EQ(pushed[0].kind, kNotifyResourceAdded);
    EXPECT_EQ(pushed[3].value, kTableNamesType);
    EXPECT_EQ(pushed[3].kind, kNotifyResourceChanged);
  }
  // A table from a client's definition; a damaged one changes nothing.
  Handle d = TableDescriptorOf(kNotes);
  const Bytes definition(reinterpret_cast<uint8_t*>(*d), reinterpret_cast<uint8_t*>(*d) + HandleByteSize(d));
  const Bytes defined = Exchange(c, RQ_TABLE_CREATE_DEFINED, definition);
  EXPECT_EQ(Pushed(defined).size(), 5u);
  EXPECT_EQ(Bytes(defined.end() - kReplyHeaderSize, defined.end()), Reply(0));
  EXPECT_EQ(TableCount(), 4);
  EXPECT_EQ(DescriptorFieldCount(TableDescriptorOf(4)), 2);
  EXPECT_EQ(Exchange(c, RQ_TABLE_CREATE_DEFINED, Bytes(definition.begin(), definition.end() - 3)),
            Reply(kStructureDamaged));
  EXPECT_EQ(Exchange(c, RQ_TABLE_CREATE_DEFINED, {1, 2}), Reply(kStatusBadBody));
  EXPECT_EQ(TableCount(), 4);
}

TEST_F(StructureRequestsTest, RedefinedTablesQueueTheirIndexWork) {
  const int32_t c = Connected(1);
  const int32_t other = Connected(2);
  EnableNotifications(other);
  ClearIndexJobs();
  Handle people = TableDescriptorOf(kPeople);
  Bytes definition(reinterpret_cast<uint8_t*>(*people), reinterpret_cast<uint8_t*>(*people) + HandleByteSize(people));
  // Age indexed, and a client's index number that names nothing of the server.
  const size_t age = size_t(FieldOffset(4));
  StoreLE16(definition.data() + age + kFieldFlags, kFieldIndexed);
  StoreLE16(definition.data() + age + kFieldIndexNumber, 77);
  EXPECT_EQ(Exchange(c, RQ_TABLE_DEFINITION_REBUILD, definition), Reply(0));
  EXPECT_EQ(IndexJobCount, 1);
  EXPECT_EQ(FieldGet16(TableDescriptorOf(kPeople), 4, kFieldIndexNumber), -1);
  const std::vector<ClientNotification> pushed = Pushed(Exchange(other, RQ_TABLE_COUNT));
  ASSERT_EQ(pushed.size(), 2u);
  EXPECT_EQ(pushed[0].value, kDescriptorType);
  EXPECT_EQ(pushed[0].kind, kNotifyResourceAdded);
  // The same definition again queues nothing more.
  EXPECT_EQ(Exchange(c, RQ_TABLE_DEFINITION_REBUILD, definition), Reply(0));
  EXPECT_EQ(IndexJobCount, 1);

  // A definition that is not sound, names no table or leads a subtable field
  // to a table definition changes nothing.
  Bytes subtable = definition;
  subtable[age + kFieldTypeByte] = kFieldSubtable;
  int16_t notesId = 0;
  ResType type = 0;
  RFGetResInfo(TableDescriptorOf(kNotes), &notesId, &type);
  StoreLE16(subtable.data() + age + kFieldSubtableId, uint16_t(notesId));
  Bytes noTable = definition;
  StoreLE16(noTable.data() + kDescTableNumber, 9);
  struct Case {
    Bytes body;
    int16_t status;
  };
  const Case cases[] = {{Bytes(definition.begin(), definition.end() - 1), kStructureDamaged},
                        {subtable, kStructureDamaged},
                        {noTable, kBadTableNumber},
                        {Bytes(10, 0), kStatusBadBody}};
  for (const Case& k : cases) EXPECT_EQ(Exchange(c, RQ_TABLE_DEFINITION_REBUILD, k.body), Reply(k.status));
  EXPECT_EQ(FieldTypeOf(TableDescriptorOf(kPeople), 4), kFieldLongint);
  ClearIndexJobs();
}

}  // namespace
