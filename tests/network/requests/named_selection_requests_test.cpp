// Named selections and named sets kept by clients on the server: their
// requests, the qualification of interprocess names per client, sets inside
// a transaction, and queries by an indexed value sent to a destination.
#include "network/requests/named_selection_requests.h"

#include <string>
#include <tuple>
#include <vector>

#include "engine/engine.h"
#include "network/requests/selection_requests.h"
#include "people_fixture.h"

namespace {

// Tests start with twenty records, numbered 0 to 19, all selected for the base fixture's client
// c_; those that need a second client connect d with key 8. The helpers lay out the request bodies
// byte by byte, so a change of layout is followed in one place.
class NamedRecordsRequestsTest : public PeopleRequestsTest {
 protected:
  void SetUp() override {
    PeopleRequestsTest::SetUp();
    AddPeople(20);
    Exchange(c_, RQ_SELECT_ALL, Le16(kPeople));
  }
  void TearDown() override {
    // Connection processes never reach their end here, where their sets
    // and named selections would go.
    for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) ReleaseProcessNamedRecords(slot);
    ReleaseSharedNamedRecords();
    PeopleRequestsTest::TearDown();
  }
  static Bytes Name(const std::string& text) {
    Bytes b{uint8_t(text.size())};
    b.insert(b.end(), text.begin(), text.end());
    return b;
  }
  // A name in a fixed field of `size` bytes.
  static Bytes Field(const std::string& text, size_t size) {
    Bytes b = Name(text);
    b.resize(size, 0);
    return b;
  }
  static Bytes EmptySet(const std::string& name) { return Cat({Field(name, 82), Le16(kPeople)}); }
  // An add of 1 puts the record into the set, 0 takes it out.
  static Bytes AddRecord(const std::string& name, int32_t record, uint8_t add = 1) {
    return Cat({Field(name, 82), Le16(kPeople), Le32(record), {add}});
  }
  // The kind chooses what the records become: 0 the current selection, 1 a named selection, 2 a
  // set, while 3 changes nothing. The count is taken from the vector; a test that needs a wrong
  // one builds its body by hand.
  static Bytes RecordList(const std::string& name, int16_t kind, const std::vector<int32_t>& records) {
    Bytes b = Cat({Field(name, 84), Le16(kPeople), Le16(kind), Le32(int32_t(records.size()))});
    for (int32_t r : records) b = Cat({b, Le32(r)});
    return b;
  }
  // The name starts at byte 8, behind the mode and six zero bytes, and the block is filled up to
  // its fixed size.
  static Bytes Destination(int16_t mode, const std::string& name) {
    Bytes b = Cat({Le16(mode), Bytes(6, 0), Field(name, 81)});
    b.resize(kDestinationBlockSize, 0);
    return b;
  }
  // 184's stream: a field reference token (kind 3), then a longint value.
  static Bytes AgeIs(int32_t age) {
    // The field number stands at byte 2 and the table at byte 4. With the type byte 9 and the four
    // bytes of the value the stream has 21 bytes; the query test changes or cuts it at these
    // places.
    Bytes token(16, 0);
    token[0] = 3;
    StoreLE16(token.data() + 2, uint16_t(kAge));
    StoreLE16(token.data() + 4, uint16_t(kPeople));
    return Cat({token, {9}, Le32(age)});
  }
  // 164 and 165: each entry's name, table and count.
  struct Listed {
    std::string name;
    int16_t table;
    int32_t count;
    bool operator==(const Listed&) const = default;
  };
  static std::vector<Listed> List(int32_t c, int16_t code) {
    const Bytes reply = Exchange(c, code);
    EXPECT_EQ(StatusOf(reply), 0);
    const Bytes data = DataOf(reply);
    std::vector<Listed> out;
    size_t at = 0;
    // An entry takes 1 + n + 6 bytes: length byte, name, table in two, count in four. Mine takes
    // 11, so the next entry starts 11 further on. A length of 0 is the end mark.
    while (at < data.size() && data[at] != 0) {
      const size_t n = data[at];
      // A broken list must not be read past its end; what was read so far is returned with the
      // failure noted.
      if (at + 1 + n + 6 > data.size()) {
        ADD_FAILURE() << "an entry runs past the list";
        return out;
      }
      out.push_back({std::string(data.begin() + std::ptrdiff_t(at + 1), data.begin() + std::ptrdiff_t(at + 1 + n)),
                     int16_t(LoadLE16(&data[at + 1 + n])), int32_t(LoadLE32(&data[at + 3 + n]))});
      at += 1 + n + 6;
    }
    EXPECT_EQ(at + 1, data.size()) << "one end mark closes the list";
    return out;
  }
};

TEST_F(NamedRecordsRequestsTest, TwoClientsOfOneInterprocessNameHaveTwoObjectsEachListedOnlyForItsClient) {
  int16_t other = 0;
  const int32_t d = Connected(8, &other);
  // A selection belongs to its client: the RQ_SELECT_ALL of SetUp was for c_ alone.
  Exchange(d, RQ_SELECT_ALL, Le16(kPeople));
  for (int32_t c : {c_, d}) {
    ASSERT_EQ(Exchange(c, RQ_SET_CREATE_EMPTY, EmptySet("<>Shared")), Reply(0));
    ASSERT_EQ(Exchange(c, RQ_SET_CREATE_EMPTY, EmptySet("Mine")), Reply(0));
  }
  // c_ ends with records 3 and 6, d with 4 and 5. One shared set would list 4 records, and record
  // 4 would be in it for both clients.
  ASSERT_EQ(Exchange(c_, RQ_SET_ADD_REMOVE, AddRecord("<>Shared", 3)), Reply(0));
  ASSERT_EQ(Exchange(d, RQ_SET_ADD_REMOVE, AddRecord("<>Shared", 4)), Reply(0));
  ASSERT_EQ(Exchange(d, RQ_SET_ADD_REMOVE, AddRecord("<>Shared", 5)), Reply(0));
  // 0xD7 is another way to write the prefix.
  ASSERT_EQ(Exchange(c_, RQ_SET_ADD_REMOVE, AddRecord("\xD7Shared", 6)), Reply(0));

  EXPECT_EQ(List(c_, RQ_SET_LIST), (std::vector<Listed>{{"Mine", kPeople, 0}, {"<>Shared", kPeople, 2}}));
  EXPECT_EQ(List(d, RQ_SET_LIST), (std::vector<Listed>{{"Mine", kPeople, 0}, {"<>Shared", kPeople, 2}}));
  EXPECT_EQ(Exchange(c_, RQ_SET_HAS_RECORD, Cat({Le32(4), Name("<>Shared")})), Reply(0, Le16(0)));
  EXPECT_EQ(Exchange(d, RQ_SET_HAS_RECORD, Cat({Le32(4), Name("<>Shared")})), Reply(0, Le16(1)));

  // Named selections the same way.
  ASSERT_EQ(Exchange(c_, RQ_NAMED_SELECTION_COPY, Cat({Le16(kPeople), Field("<>Kept", 82), Le32(0)})), Reply(0));
  // Cut to 3 so that the two named selections of one name differ in size: 20 for c_ and 3 for d.
  Exchange(d, RQ_SELECTION_SIZE_SET, Cat({Le16(kPeople), Le32(3)}));
  ASSERT_EQ(Exchange(d, RQ_NAMED_SELECTION_COPY, Cat({Le16(kPeople), Field("<>Kept", 82), Le32(0)})), Reply(0));
  EXPECT_EQ(List(c_, RQ_NAMED_SELECTION_LIST), (std::vector<Listed>{{"<>Kept", kPeople, 20}}));
  EXPECT_EQ(List(d, RQ_NAMED_SELECTION_LIST), (std::vector<Listed>{{"<>Kept", kPeople, 3}}));
}

TEST_F(NamedRecordsRequestsTest, LongOrBareInterprocessNamesOfTwoClientsStayApartAndAreListed) {
  int16_t other = 0;
  const int32_t d = Connected(8, &other);
  Exchange(d, RQ_SELECTION_SIZE_SET, Cat({Le16(kPeople), Le32(3)}));
  // 80 characters: the client's suffix does not fit after them.
  const std::string longName = "<>" + std::string(78, 'n');
  for (int32_t c : {c_, d}) {
    ASSERT_EQ(Exchange(c, RQ_SET_CREATE_EMPTY, EmptySet(longName)), Reply(0));
    ASSERT_EQ(Exchange(c, RQ_NAMED_SELECTION_COPY, Cat({Le16(kPeople), Field(longName, 82), Le32(0)})), Reply(0));
  }
  ASSERT_EQ(Exchange(c_, RQ_SET_ADD_REMOVE, AddRecord(longName, 3)), Reply(0));
  EXPECT_EQ(Exchange(c_, RQ_SET_COUNT, Name(longName)), Reply(0, Le32(1)));
  EXPECT_EQ(Exchange(d, RQ_SET_COUNT, Name(longName)), Reply(0, Le32(0))) << "the other client's set is its own";

  for (const auto& [c, setCount, selectionCount] : {std::tuple{c_, 1, 20}, std::tuple{d, 0, 3}}) {
    const std::vector<Listed> sets = List(c, RQ_SET_LIST);
    const std::vector<Listed> selections = List(c, RQ_NAMED_SELECTION_LIST);
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(sets[0].count, setCount);
    EXPECT_EQ(selections[0].count, selectionCount);
    for (const Listed& l : {sets[0], selections[0]}) {
      // The list may shorten so long a name, but has to keep more than 60 characters of it. The
      // comparison then holds those against the start of longName, so a client's mark left in the
      // listed name would fail.
      EXPECT_GT(l.name.size(), 60u);
      EXPECT_EQ(longName.compare(0, l.name.size(), l.name), 0) << "listed as the start of the name it gave";
    }
  }

  // The mark alone is a server-wide name too.
  for (int32_t c : {c_, d}) ASSERT_EQ(Exchange(c, RQ_SET_CREATE_EMPTY, EmptySet("\xD7")), Reply(0));
  // Only c_ adds a record. If the bare mark named one object for both, d would count 1 as well.
  ASSERT_EQ(Exchange(c_, RQ_SET_ADD_REMOVE, AddRecord("\xD7", 3)), Reply(0));
  EXPECT_EQ(Exchange(c_, RQ_SET_COUNT, Name("\xD7")), Reply(0, Le32(1)));
  EXPECT_EQ(Exchange(d, RQ_SET_COUNT, Name("\xD7")), Reply(0, Le32(0)));
  EXPECT_EQ(List(d, RQ_SET_LIST).size(), 2u) << "listed for its client";
}

TEST_F(NamedRecordsRequestsTest, ASetOfTransactionRecordsHoldsThemForItsClientUntilTheValidation) {
  ASSERT_EQ(Exchange(c_, RQ_TRANSACTION_START, Le16(0)), Reply(0));
  StoredRecordImage image{{StoredField::Alpha("New"), StoredField::Real(1), StoredField::Bytes(kFieldText, ""),
                           StoredField::Longint(1)}};
  Bytes form;
  ASSERT_EQ(EncodeStoredRecord(image, &form), 0);
  // Record number -1 asks for a new record. Saved inside the transaction, it is answered with a
  // provisional number from 18000000 up instead of the next real one, 20.
  const Bytes saved = Exchange(c_, RQ_RECORD_SAVE, Cat({Le32(-1), Le16(kPeople), form}));
  ASSERT_EQ(DataOf(saved).size(), 4u);
  const int32_t inside = int32_t(LoadLE32(DataOf(saved).data()));
  ASSERT_GE(inside, 18000000);

  ASSERT_EQ(Exchange(c_, RQ_RECORDS_TO_SELECTION, RecordList("<>T", 2, {2, inside})), Reply(0));
  EXPECT_EQ(Exchange(c_, RQ_SET_COUNT, Name("<>T")), Reply(0, Le32(2)));
  EXPECT_EQ(Exchange(c_, RQ_SET_HAS_RECORD, Cat({Le32(inside), Name("<>T")})), Reply(0, Le16(1)));
  int16_t other = 0;
  const int32_t d = Connected(8, &other);
  EXPECT_EQ(Exchange(d, RQ_SET_COUNT, Name("<>T")), Reply(0, Le32(0))) << "another client's name is its own";

  ASSERT_EQ(StatusOf(Exchange(c_, RQ_TRANSACTION_VALIDATE, Cat({Le32(0), Le32(-1), Le32(-1)}))), 0);
  // The count stays 2 while the provisional number is exchanged for 20, the first after records 0
  // to 19. The last check makes sure that the old number went out when the real one came in.
  EXPECT_EQ(Exchange(c_, RQ_SET_COUNT, Name("<>T")), Reply(0, Le32(2)));
  EXPECT_EQ(Exchange(c_, RQ_SET_HAS_RECORD, Cat({Le32(20), Name("<>T")})), Reply(0, Le16(1)))
      << "the record's real number after the validation";
  EXPECT_EQ(Exchange(c_, RQ_SET_HAS_RECORD, Cat({Le32(inside), Name("<>T")})), Reply(0, Le16(0)));
}

TEST_F(NamedRecordsRequestsTest, MissingSetsEmptySelectionsAndUnknownKindsAnswerAsTheyShould) {
  // The first two bytes are 0x8AA9, or 35497, which as a signed word is 35497 - 65536 = -30039,
  // the status the next lines expect. The four zeros are the data length.
  EXPECT_EQ(Exchange(c_, RQ_SET_GET, Name("Nothing")), (Bytes{0xA9, 0x8A, 0, 0, 0, 0}));
  EXPECT_EQ(Exchange(c_, RQ_SET_HAS_RECORD, Cat({Le32(1), Name("Nothing")})), Reply(-30039, Le16(0)));
  for (int16_t code : {RQ_SET_CLEAR, RQ_SET_CURRENT}) EXPECT_EQ(Exchange(c_, code, Name("Nothing")), Reply(-30039));
  EXPECT_EQ(Exchange(c_, RQ_SET_COMBINE, Cat({Le16(1), Name("Nothing"), Name("Nothing"), Name("C")})),
            Reply(-30039));
  EXPECT_EQ(Exchange(c_, RQ_SET_COPY, Cat({Name("Nothing"), Name("C")})), Reply(-30039));
  // A count of 0 with status 0 is also what an empty set gives; the table number 0 in the next
  // check is what tells a missing set from it.
  EXPECT_EQ(Exchange(c_, RQ_SET_COUNT, Name("Nothing")), Reply(0, Le32(0)));
  EXPECT_EQ(Exchange(c_, RQ_SET_TABLE, Name("Nothing")), Reply(0, Le16(0)));

  ASSERT_EQ(Exchange(c_, RQ_RECORDS_TO_SELECTION, RecordList("S", 2, {1, 2})), Reply(0));
  Exchange(c_, RQ_SELECTION_SIZE_SET, Cat({Le16(kPeople), Le32(0)}));
  EXPECT_EQ(Exchange(c_, RQ_SET_HAS_RECORD, Cat({Le32(-1), Name("S")})), Reply(0, Le16(0)));

  // An unknown kind is answered with success, so the checks that follow have to look at the
  // selection, the count and the list to see that nothing came of it.
  EXPECT_EQ(Exchange(c_, RQ_RECORDS_TO_SELECTION, RecordList("K", 3, {1, 2, 3})), Reply(0));
  EXPECT_EQ(Selection(), std::vector<int32_t>{}) << "kind 3 changes nothing";
  EXPECT_EQ(Exchange(c_, RQ_SET_COUNT, Name("K")), Reply(0, Le32(0)));
  EXPECT_EQ(List(c_, RQ_SET_LIST), (std::vector<Listed>{{"S", kPeople, 2}}));

  // Bodies that do not hold their layout, and tables the structure lacks.
  EXPECT_EQ(Exchange(c_, RQ_RECORDS_TO_SELECTION, Cat({Field("S", 84), Le16(kPeople), Le16(2), Le32(5), Le32(1)})),
            Reply(kStatusBadBody))
      << "five records announced, one sent";
  EXPECT_EQ(Exchange(c_, RQ_SET_CREATE_EMPTY, Cat({Field("S", 82), Le16(9)})), Reply(kStatusTableNotValid));
  EXPECT_EQ(Exchange(c_, RQ_SET_STORE, Bytes(100, 0)), Reply(kStatusBadBody));
  EXPECT_EQ(Exchange(c_, RQ_SET_GET, {5, 'A'}), Reply(kStatusBadBody));
}

TEST_F(NamedRecordsRequestsTest, SetsAreMadeReadCombinedCopiedStoredAndUsed) {
  ASSERT_EQ(Exchange(c_, RQ_SET_FROM_SELECTION, Cat({Field("All", 82), Le16(kPeople), Le32(4)})), Reply(0));
  EXPECT_EQ(Exchange(c_, RQ_SET_COUNT, Name("All")), Reply(0, Le32(20)));
  EXPECT_EQ(Exchange(c_, RQ_SET_TABLE, Name("All")), Reply(0, Le16(kPeople)));
  // 30 is dropped, as the records end at 19, and record 2 is taken out by the next request; record
  // 1 remains.
  ASSERT_EQ(Exchange(c_, RQ_RECORDS_TO_SELECTION, RecordList("Few", 2, {1, 2, 30})), Reply(0));
  ASSERT_EQ(Exchange(c_, RQ_SET_ADD_REMOVE, AddRecord("Few", 2, 0)), Reply(0));
  EXPECT_EQ(Exchange(c_, RQ_SET_COUNT, Name("Few")), Reply(0, Le32(1))) << "30 is past the records";

  ASSERT_EQ(Exchange(c_, RQ_SET_COMBINE, Cat({Le16(kSetDifference), Name("All"), Name("Few"), Name("Rest")})),
            Reply(0));
  EXPECT_EQ(Exchange(c_, RQ_SET_COUNT, Name("Rest")), Reply(0, Le32(19)));
  ASSERT_EQ(Exchange(c_, RQ_SET_COPY, Cat({Name("Few"), Name("<>Copy")})), Reply(0));

  // A block read back and stored under another name is the same set.
  Bytes block = DataOf(Exchange(c_, RQ_SET_GET, Name("<>Copy")));
  // Three bytes follow the head: at one bit for each record, 20 records need two and a half.
  ASSERT_EQ(block.size(), size_t(kNamedSetHeadSize + 3));
  EXPECT_EQ(std::string(block.begin() + kSetNameOffset + 1, block.begin() + kSetNameOffset + 1 + 6), "<>Copy")
      << "the qualified name itself";
  // The stored name goes on with the client's part after <>Copy, so the whole field is cleared
  // before the new name goes in, length 4 and then <>Re.
  std::fill(block.begin() + kSetNameOffset, block.begin() + kSetNameOffset + 80, 0);
  block[kSetNameOffset] = 4;
  std::memcpy(&block[kSetNameOffset + 1], "<>Re", 4);
  ASSERT_EQ(Exchange(c_, RQ_SET_STORE, block), Reply(0));
  // 0xFC is -4 as a signed byte: the name has 4 characters, and the sign carries the request.
  EXPECT_EQ(Exchange(c_, RQ_SET_GET, Bytes{0xFC, '<', '>', 'R', 'e'}).size(), block.size() + kReplyHeaderSize)
      << "a negative length byte asks for the transaction's view";
  // Plain names come before the interprocess ones, each group in the order in which its sets were
  // made.
  EXPECT_EQ(List(c_, RQ_SET_LIST), (std::vector<Listed>{{"All", kPeople, 20},
                                                         {"Few", kPeople, 1},
                                                         {"Rest", kPeople, 19},
                                                         {"<>Copy", kPeople, 1},
                                                         {"<>Re", kPeople, 1}}));

  // The current set: the selection of its records, and its current record
  // (the one at position 4 when it was made).
  EXPECT_EQ(Exchange(c_, RQ_SET_CURRENT, Name("Few")), Reply(0, Cat({Le16(kPeople), Le32(-1)})));
  // Few was sent as a list of records and has no current one, hence the -1 above; All was made
  // with position 4 and gives it back.
  EXPECT_EQ(Selection(), std::vector<int32_t>{1});
  EXPECT_EQ(Exchange(c_, RQ_SET_CURRENT, Name("All")), Reply(0, Cat({Le16(kPeople), Le32(4)})));
  ASSERT_EQ(Exchange(c_, RQ_SET_CLEAR, Name("All")), Reply(0));
  EXPECT_EQ(Exchange(c_, RQ_SET_CLEAR, Name("All")), Reply(-30039));
}

TEST_F(NamedRecordsRequestsTest, NamedSelectionsKeepThePositionAndAreCutUsedReadAndCleared) {
  // An empty name with kind 0 replaces the current selection, and the order sent is kept: 5, 3, 9
  // is not sorted.
  ASSERT_EQ(Exchange(c_, RQ_RECORDS_TO_SELECTION, RecordList("", 0, {5, 3, 9})), Reply(0));
  EXPECT_EQ(Selection(), (std::vector<int32_t>{5, 3, 9}));
  ASSERT_EQ(Exchange(c_, RQ_NAMED_SELECTION_COPY, Cat({Le16(kPeople), Field("N", 82), Le32(2)})), Reply(0));
  // Unlike the copy, the cut empties the current selection; M takes its records along.
  ASSERT_EQ(Exchange(c_, RQ_NAMED_SELECTION_CUT, Cat({Le16(kPeople), Field("M", 82), Le32(1)})), Reply(0));
  EXPECT_EQ(Selection(), std::vector<int32_t>{});
  EXPECT_EQ(Exchange(c_, RQ_NAMED_SELECTION_RECORDS, Cat({Le16(0), Name("M")})),
            Reply(0, Cat({Le32(5), Le32(3), Le32(9)})));
  // The position given with the copy, 2, comes back together with the table, and the emptied
  // selection is filled again.
  EXPECT_EQ(Exchange(c_, RQ_NAMED_SELECTION_USE, Cat({Le16(0), Name("N")})), Reply(0, Cat({Le16(kPeople), Le32(2)})));
  EXPECT_EQ(Selection(), (std::vector<int32_t>{5, 3, 9}));
  ASSERT_EQ(Exchange(c_, RQ_RECORDS_TO_SELECTION, RecordList("<>L", 1, {7})), Reply(0));
  EXPECT_EQ(List(c_, RQ_NAMED_SELECTION_LIST),
            (std::vector<Listed>{{"N", kPeople, 3}, {"M", kPeople, 3}, {"<>L", kPeople, 1}}));

  EXPECT_EQ(Exchange(c_, RQ_NAMED_SELECTION_CLEAR, Cat({Le16(0), Name("N")})), Reply(0));
  // As a signed word 55590 is 55590 - 65536 = -9946. The second clear has to fail, which shows
  // that the first one removed N.
  EXPECT_EQ(Exchange(c_, RQ_NAMED_SELECTION_CLEAR, Cat({Le16(0), Name("N")})), Reply(int16_t(55590 - 65536)));
  // The error still carries the six bytes of table and position, both 0, so the reply keeps its
  // layout.
  EXPECT_EQ(Exchange(c_, RQ_NAMED_SELECTION_USE, Cat({Le16(0), Name("N")})),
            Reply(kNoNamedSelection, Cat({Le16(0), Le32(0)})));
  EXPECT_EQ(StatusOf(Exchange(c_, RQ_NAMED_SELECTION_RECORDS, Cat({Le16(0), Name("N")}))), kNoNamedSelection);
}

TEST_F(NamedRecordsRequestsTest, AQueryByValueGoesToTheDestinationTheClientChose) {
  // The query by value runs on an index. kName gets none here, which the last check relies on.
  ASSERT_EQ(BuildFieldIndex(kPeople, kAge), 0);
  // Ages repeat every 10 people: age 3 is persons 9 and 19.
  ASSERT_EQ(Exchange(c_, RQ_QUERY_DESTINATION, Destination(kDestinationCount, "")), Reply(0));
  EXPECT_EQ(Exchange(c_, RQ_QUERY_BY_VALUE, AgeIs(3)), Reply(0, Le32(2)));
  EXPECT_EQ(Selection().size(), 20u) << "a count leaves the selection";

  ASSERT_EQ(Exchange(c_, RQ_QUERY_DESTINATION, Destination(kDestinationSet, "<>Found")), Reply(0));
  // -1 stands where a count would: the two records go to the set instead.
  EXPECT_EQ(Exchange(c_, RQ_QUERY_BY_VALUE, AgeIs(3)), Reply(0, Le32(-1)));
  EXPECT_EQ(Exchange(c_, RQ_SET_COUNT, Name("<>Found")), Reply(0, Le32(2)));
  for (int32_t record : {9, 19})
    EXPECT_EQ(Exchange(c_, RQ_SET_HAS_RECORD, Cat({Le32(record), Name("<>Found")})), Reply(0, Le16(1)));

  ASSERT_EQ(Exchange(c_, RQ_QUERY_DESTINATION, Destination(kDestinationSelection, "")), Reply(0));
  EXPECT_EQ(Exchange(c_, RQ_QUERY_BY_VALUE, AgeIs(7)), Reply(0, Le32(-1)));
  EXPECT_EQ(Selection(), (std::vector<int32_t>{1, 11}));

  Bytes notAField = AgeIs(3);
  notAField[0] = 9;
  EXPECT_EQ(Exchange(c_, RQ_QUERY_BY_VALUE, notAField), Reply(kStatusBadBody, Le32(-1)));
  Bytes cut = AgeIs(3);
  // 19 of 21 bytes are left: the field token is whole, but the value has only two of its four
  // bytes.
  cut.resize(cut.size() - 2);
  EXPECT_EQ(Exchange(c_, RQ_QUERY_BY_VALUE, cut), Reply(-1, Le32(-1))) << "the value's stream error, and 4 bytes";
  // The count is chosen as destination again, because there a failure, -1, has to be told from a
  // query that found 0 records.
  ASSERT_EQ(Exchange(c_, RQ_QUERY_DESTINATION, Destination(kDestinationCount, "")), Reply(0));
  Bytes noIndex = AgeIs(3);
  StoreLE16(noIndex.data() + 2, uint16_t(kName));
  EXPECT_EQ(DataOf(Exchange(c_, RQ_QUERY_BY_VALUE, noIndex)), Le32(-1)) << "a failed query counts nothing";
}

}  // namespace
