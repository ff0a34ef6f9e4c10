// Malformed bodies for the record transfer, table state, statistics, index,
// named selection and set, client message, structure resource, package and
// backup requests: every cut of a well-formed body, and bodies mutated with a
// fixed seed, sent by a network client and by an API client. The server
// must answer (or, where the request has no answer, go on) and serve the
// next request; the sanitizers catch any read past a body.
#include <random>
#include <string>
#include <vector>

#include "database_fixture.h"
#include "engine/engine.h"
#include "network/requests/client_messages.h"
#include "network/requests/engine_service_requests.h"
#include "platform/time/clock.h"

namespace {

class RequestBodyFuzzTest : public DatabaseRequestsTest {
 protected:
  void TearDown() override {
    ReleaseWhatRequestsLeft();
    DatabaseRequestsTest::TearDown();
  }
  static void Send(int32_t c, int16_t code, const Bytes& body) {
    Bytes wire(kRequestHeaderSize);
    EncodeRequestHeader({code, int32_t(body.size())}, wire.data());
    wire.insert(wire.end(), body.begin(), body.end());
    LoopbackSend(c, wire.data(), int32_t(wire.size()));
  }
  // Sends the body, then a transaction cancel and a ping; true once the
  // ping's answer ends what came back. Waits move the clock in growing
  // steps, so a request that sleeps for its ticks ends; queued index jobs
  // are carried out for a request that waits for them.
  static bool Survives(int32_t c, int16_t code, const Bytes& body) {
    Send(c, code, body);
    Send(c, RQ_TRANSACTION_CANCEL, {});
    Send(c, RQ_PING, {});
    const Bytes ping = {0, 0, 1, 0, 0, 0, 1};
    Bytes received;
    int64_t step = 1000000 / 60;
    for (int pass = 0; pass < 400; ++pass) {
      Passes(1);
      const Bytes more = LoopbackReceive(c);
      received.insert(received.end(), more.begin(), more.end());
      if (received.size() >= ping.size() && std::equal(ping.begin(), ping.end(), received.end() - 7)) return true;
      // The input decides the answers; only a crash, a leak or a hang counts.
      if (IndexJobCount > 0) (void)IndexingProcessEntry();
      AdvanceClock(step);
      if (step < int64_t(1) << 40) step *= 2;
    }
    return false;
  }
};

TEST_F(RequestBodyFuzzTest, CutAndMutatedBodiesAreAnsweredAndTheServerGoesOn) {
  const int32_t net = Connected(1);
  int16_t apiProcess = 0;
  const int32_t api = Client(2, &apiProcess);
  LogIn(api, LoginBody("anyone", "", true));
  for (int i = 0; i < 4; ++i) {
    StoredRecordImage image{{StoredField::Alpha("P" + std::to_string(i)), StoredField::Real(i),
                             StoredField::Bytes(kFieldText, "t"), StoredField::Longint(i)}};
    Bytes form;
    ASSERT_EQ(EncodeStoredRecord(image, &form), 0);
    ASSERT_EQ(StatusOf(Exchange(net, RQ_RECORD_SAVE, Cat({Le32(-1), Le16(kPeople), form}))), 0);
  }
  ASSERT_EQ(BuildFieldIndex(kPeople, 4), 0);
  const int16_t index = int16_t(FieldIndexNumber(kPeople, 4));
  const int16_t id = HeaderDescriptorId(StructureHeader, kPeople);
  for (int32_t c : {net, api}) Exchange(c, RQ_SELECT_ALL, Le16(kPeople));
  transactionGateTicks = 30;

  const Bytes name = [] {
    Bytes b(32, 0);
    b[0] = 4;
    b[1] = 'F', b[2] = 'l', b[3] = 'a', b[4] = 'g';
    return b;
  }();
  const Bytes ext(10, 0x3F);
  auto field = [](const std::string& text, size_t size) {
    Bytes b(size, 0);
    b[0] = uint8_t(text.size());
    std::memcpy(b.data() + 1, text.data(), text.size());
    return b;
  };
  auto pname = [&field](const std::string& text) { return field(text, text.size() + 1); };
  const Bytes setBlock = [] {
    Bytes b(96 + 1, 0);
    StoreLE16(b.data() + 4, kPeople);
    StoreLE32(b.data() + 6, 4);
    StoreLE32(b.data() + 10, uint32_t(-1));
    b[14] = 3;
    b[15] = '<', b[16] = '>', b[17] = 'B';
    b[96] = 0x05;
    return b;
  }();
  Bytes destination = Cat({Le16(1), Bytes(6, 0), field("<>Dest", 81)});
  destination.resize(131, 0);
  Bytes query(16, 0);
  query[0] = 3;
  StoreLE16(query.data() + 2, 4);
  StoreLE16(query.data() + 4, kPeople);
  query = Cat({query, {9}, Le32(2)});
  Bytes message(140, 0x20);
  std::memcpy(message.data() + 32, field("Desk", 32).data(), 32);
  Bytes registration(64, 0);
  std::memcpy(registration.data() + 32, field("Desk", 32).data(), 32);
  const struct {
    int16_t code;
    Bytes body;
  } seeds[] = {
      {RQ_TRANSACTION_START, Le16(1)},
      {RQ_TRANSACTION_VALIDATE, Cat({Le32(0x44556677), Le32(32000001), Le32(-1)})},
      {RQ_TRANSACTION_CANCEL, {}},
      {RQ_NAMED_FLAG_SET, Cat({name, Le32(3), Le16(1)})},
      {RQ_NAMED_FLAG_CLEAR, Cat({name, Le32(0), Le16(0)})},
      {RQ_INDEX_DELETE, Le16(index)},
      {RQ_INDEX_BUILD, Cat({Le16(id), Le16(-14), Le16(0), Le16(1)})},
      {RQ_INDEX_BUILD_CANCEL, Bytes(40, 1)},
      {RQ_FIELD_NUMBERS, Cat({Le16(1), name, name})},
      {RQ_SEQUENCE_NEXT, Le16(kPeople)},
      {RQ_RECORDS_LOAD_PAGE, Cat({Le16(2), Le16(kPeople), Le32(0), Le32(2), Le16(kPeople), Le16(1), Le16(0),
                                  Le16(kPeople), Le16(3), Le16(0)})},
      {RQ_SELECTION_VALUES, Cat({Le16(2), Le16(-kPeople), Le16(kPeople), Le16(1), Le16(kPeople), Le16(0),
                                 Le32(0), Le32(3)})},
      {RQ_VALUES_TO_RECORDS, Cat({Le16(2), Le16(kPeople), Le16(0), Le16(1), {18, 0}, Le16(0), Le16(4), {14, 0},
                                  Le32(2), Le16(2), {'a', 'b'}, ext, Le16(1), {'c'}, ext})},
      {RQ_RELATE_MANY, Cat({Le16(0), Le16(2), Le16(kNotes)})},
      {RQ_DISTINCT_VALUES_TEXT, Cat({Le16(kPeople), Le16(index), {kFieldLongint}})},
      {RQ_TABLE_READ_ONLY, Le16(kPeople)},
      {RQ_TABLE_READ_WRITE, Le16(-1)},
      {RQ_FIELD_SUM, Cat({Le16(4), Le16(kPeople), ext, Le32(1)})},
      {RQ_FIELD_AVERAGE, Cat({Le16(2), Le16(kPeople), ext, Le32(-1)})},
      {RQ_FIELD_MIN, Cat({Le16(4), Le16(kPeople), ext, Le32(-1)})},
      {RQ_FIELD_MAX, Cat({Le16(2), Le16(kPeople), ext, Le32(2)})},
      {RQ_SELECTION_RANGE_BITMAP, Cat({Le16(kPeople), Le32(2), Le32(0)})},
      {RQ_SELECT_BY_INDEX_RANGE, Cat({Le32(2), Le16(-kPeople), Le16(4)})},
      {RQ_AUTO_RELATIONS, {1, 1}},
      {RQ_SELECTION_AS_LIST, Le16(kPeople)},
      {RQ_SEQUENCE_STATE, Le16(-kPeople)},
      {RQ_TRANSACTION_NEW_COUNT, Le16(kPeople)},
      {RQ_DISTINCT_VALUES_ARRAY, Cat({Le16(-kPeople), Le16(4), {0, 16}, Le16(0)})},
      {RQ_DATABASE_PARAMETER, Cat({{0, 0}, Le16(5), Le32(3), Le32(0)})},
      {RQ_RECORDS_LOAD_PAGE_TRACKED, Cat({Le16(1), Le16(kPeople), Le32(1), Le32(3), Le16(kPeople), Le16(4), Le16(0)})},
      {RQ_SEGMENT_FULL, {}},
      {RQ_SET_CREATE_EMPTY, Cat({field("<>Set", 82), Le16(kPeople)})},
      {RQ_NAMED_SELECTION_COPY, Cat({Le16(kPeople), field("<>Sel", 82), Le32(1)})},
      {RQ_NAMED_SELECTION_USE, Cat({Le16(0), pname("<>Sel")})},
      {RQ_NAMED_SELECTION_CUT, Cat({Le16(kPeople), field("Cut", 82), Le32(0)})},
      {RQ_NAMED_SELECTION_RECORDS, Cat({Le16(0), pname("<>Sel")})},
      {RQ_NAMED_SELECTION_CLEAR, Cat({Le16(0), pname("Cut")})},
      {RQ_RECORDS_TO_SELECTION, Cat({field("<>Sel", 84), Le16(kPeople), Le16(1), Le32(2), Le32(1), Le32(3)})},
      {RQ_RECORDS_TO_SELECTION, Cat({field("Set2", 84), Le16(kPeople), Le16(2), Le32(2), Le32(0), Le32(18000000)})},
      {RQ_RECORDS_TO_SELECTION, Cat({field("", 84), Le16(kPeople), Le16(0), Le32(2), Le32(2), Le32(1)})},
      {RQ_SET_HAS_RECORD, Cat({Le32(-1), pname("<>Set")})},
      {RQ_SET_COUNT, pname("Set2")},
      {RQ_SET_TABLE, pname("<>Set")},
      {RQ_SET_FROM_SELECTION, Cat({field("Set3", 82), Le16(kPeople), Le32(1)})},
      {RQ_SET_ADD_REMOVE, Cat({field("<>Set", 82), Le16(kPeople), Le32(2), {1}})},
      {RQ_SET_STORE, setBlock},
      {RQ_SET_GET, pname("<>B")},
      {RQ_SET_GET, Bytes{0xFD, '<', '>', 'B'}},
      {RQ_SET_CURRENT, pname("Set3")},
      {RQ_SET_COMBINE, Cat({Le16(1), pname("Set2"), pname("Set3"), pname("<>C")})},
      {RQ_SET_COPY, Cat({pname("<>C"), pname("Set4")})},
      {RQ_SET_CLEAR, pname("Set4")},
      {RQ_SET_LIST, {}},
      {RQ_NAMED_SELECTION_LIST, {}},
      {RQ_QUERY_DESTINATION, destination},
      {RQ_QUERY_BY_VALUE, query},
      {RQ_MESSAGE_REGISTER, registration},
      {RQ_MESSAGE_POST, message},
      {RQ_MESSAGE_RECEIVERS, {}},
      {RQ_MESSAGE_RECEIVE, {}},
      {RQ_MESSAGE_UNREGISTER, {}},
      {RQ_STRUCTURE_RESOURCE, Cat({Le32(int32_t(FourCC("PRQZ"))), Le16(0)})},
      {RQ_RESOURCE_ID_OF_NAME, Cat({Le32(int32_t(FourCC("TEST"))), pname("Label")})},
      {RQ_STRUCTURE_STAMP, {}},
      {RQ_STRUCTURE_FILE, Le16(1)},
      {RQ_PACKAGE_TABLE, {}},
      {RQ_COMMAND_TABLE, {}},
      {RQ_SEGMENT_READ, Cat({Le16(15100), Le32(1), Le16(2)})},
      {RQ_SEGMENT_WRITE, Cat({Le16(15100), Le32(1), Le16(2), {1, 2, 3}})},
      {RQ_PACKAGE_GROUP_RELOAD, Le16(15100)},
      {RQ_BACKUP_BLOCK, {1, 2, 3}},
  };
  std::mt19937 random(86);
  for (const auto& seed : seeds) {
    for (int32_t c : {net, api}) {
      for (size_t cut = 0; cut <= seed.body.size(); ++cut)
        ASSERT_TRUE(Survives(c, seed.code, Bytes(seed.body.begin(), seed.body.begin() + std::ptrdiff_t(cut))))
            << seed.code << " cut to " << cut;
      for (int m = 0; m < 12 && !seed.body.empty(); ++m) {
        Bytes body = seed.body;
        for (int flips = 1 + int(random() % 3); flips > 0; --flips) body[random() % body.size()] = uint8_t(random());
        if (random() % 4 == 0) body.resize(random() % (body.size() + 8), uint8_t(random()));
        ASSERT_TRUE(Survives(c, seed.code, body)) << seed.code << " mutation " << m;
      }
    }
    // Selections the mutations emptied come back for the next code.
    for (int32_t c : {net, api}) Exchange(c, RQ_SELECT_ALL, Le16(kPeople));
  }
}

}  // namespace
