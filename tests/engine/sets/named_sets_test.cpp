/*
 * Checks named sets, which are bitmaps of a table's records, and named selections, which keep an
 * ordered list with its position. Both are stored under a name, found again by it, and turned back
 * into the current selection by the use calls. A plain name belongs to the running process, while
 * one with the interprocess prefix is seen by all processes, so some tests switch processes with
 * RunAs. The tests also cover blocks sent by a client and lists of record numbers. Refused calls
 * are followed by a look at the earlier contents, which must be unchanged.
 */
#include "engine/sets/named_sets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/records/current_record.h"
#include "foundation/memory/private_heap.h"
#include "foundation/strings/pstring_names.h"
#include "platform/base/endian.h"
#include "sets_fixture.h"

namespace {

class NamedSetsTest : public SetsTest {
 protected:
  void MakeSet(const char* name, int16_t table, const std::vector<int32_t>& records) {
    ASSERT_EQ(CreateSetFromRecords(Name(name), table, records.data(), int32_t(records.size())), 0);
  }
  // Asks for each number below upTo, also those past the set's slots, which must read as absent. A
  // member at or above upTo goes unseen, so tests with higher numbers pass a larger limit. The
  // name is looked up on every call, so wildcards work here.
  std::vector<int32_t> Members(const char* name, int32_t upTo = 20) {
    std::vector<int32_t> records;
    for (int32_t r = 0; r < upTo; ++r)
      if (SetHasRecord(Name(name), r)) records.push_back(r);
    return records;
  }
};

TEST_F(NamedSetsTest, SetsCombineIntoAThirdOrInPlace) {
  AddNotes(12);
  struct Case {
    int16_t operation;
    std::vector<int32_t> expected;
  } cases[] = {
      {kSetIntersection, {3, 5}},
      {kSetUnion, {1, 3, 5, 8, 11}},
      {kSetDifference, {1, 8}},
  };
  for (const Case& c : cases) {
    // Both sets are made again for each operation, because the last step of a pass writes its
    // result over A.
    MakeSet("A", kNotes, {1, 3, 5, 8});
    MakeSet("B", kNotes, {3, 5, 11});
    ASSERT_EQ(CombineSets(c.operation, Name("A"), Name("B"), Name("C")), 0) << c.operation;
    EXPECT_EQ(Members("C"), c.expected) << c.operation;
    EXPECT_EQ(SetRecordCount(Name("C")), int32_t(c.expected.size()));
    EXPECT_EQ(Members("A"), (std::vector<int32_t>{1, 3, 5, 8})) << "the operands stay";
    ASSERT_EQ(CombineSets(c.operation, Name("A"), Name("B"), Name("A")), 0);
    EXPECT_EQ(Members("A"), c.expected) << "the result replaces an operand";
  }
}

TEST_F(NamedSetsTest, CombiningRefusesSetsOfTwoTablesAndMissingSets) {
  AddNotes(4);
  MakeSet("Notes", kNotes, {1, 2});
  MakeSet("People", kPeople, {});
  MakeSet("C", kNotes, {3});
  EXPECT_EQ(CombineSets(kSetUnion, Name("Notes"), Name("People"), Name("C")), kSetsOfDifferentTables);
  EXPECT_EQ(CombineSets(kSetUnion, Name("Notes"), Name("Nothing"), Name("C")), kNoSuchSet);
  // 7 is not one of the operations; both operands are valid here, so only the operation can cause
  // the refusal.
  EXPECT_EQ(CombineSets(7, Name("Notes"), Name("Notes"), Name("C")), -50);
  EXPECT_EQ(Members("C"), (std::vector<int32_t>{3})) << "a refused combination changes nothing";
  EXPECT_EQ(SetTable(Name("People")), kPeople);
  EXPECT_EQ(SetTable(Name("Nothing")), 0);
  EXPECT_EQ(SetRecordCount(Name("Nothing")), 0);
}

TEST_F(NamedSetsTest, ASetFromTheSelectionIsUsedAsItsExistingRecordsInRecordOrder) {
  AddNotes(10);
  Select(kNotes, {7, 2, 9, 4});
  // Position 1 of the selection {7, 2, 9, 4} is record 2, which the set remembers as its current
  // record. The bitmap itself loses the order, so members come back ascending.
  ASSERT_EQ(CreateSetFromSelection(Name("Picked"), kNotes, 1), 0);
  EXPECT_EQ(Members("Picked"), (std::vector<int32_t>{2, 4, 7, 9}));
  // The set still has the bit of record 4; the deletion takes effect only when the set is used.
  DeleteNotes({4});
  Select(kNotes, {});

  int16_t table = 0;
  int32_t current = 0;
  ASSERT_EQ(UseSet(Name("Picked"), &table, &current), 0);
  EXPECT_EQ(table, kNotes);
  EXPECT_EQ(current, 2) << "the record at the position given at creation";
  EXPECT_EQ(Selected(kNotes), (std::vector<int32_t>{2, 7, 9})) << "a deleted record is not selected";

  EXPECT_EQ(UseSet(Name("Missing"), &table, &current), kNoSuchSet);
  EXPECT_EQ(ClearSet(Name("Picked")), 0);
  EXPECT_EQ(FindNamedSet(Name("Picked")), nullptr);
  EXPECT_EQ(ClearSet(Name("Picked")), kNoSuchSet);
}

TEST_F(NamedSetsTest, TheCurrentRecordIsAddedAndRemovedAndTheSetGrowsPastItsSlots) {
  AddNotes(3);
  ASSERT_EQ(CreateEmptySet(Name("S"), kNotes), 0);
  AddNotes(30);  // records 3..32 come after the set was sized
  ASSERT_EQ(GotoRecord(31, kNotes), 0);
  // The set was made with 3 slots, so adding record 31 must enlarge its bitmap first.
  ASSERT_EQ(AddRemoveSetRecord(Name("S"), kNotes, true), 0);
  ASSERT_EQ(GotoRecord(1, kNotes), 0);
  ASSERT_EQ(AddRecordToSet(Name("S"), kNotes, true), 0);
  EXPECT_EQ(Members("S", 40), (std::vector<int32_t>{1, 31}));
  ASSERT_EQ(AddRemoveSetRecord(Name("S"), kNotes, false), 0);
  EXPECT_EQ(Members("S", 40), (std::vector<int32_t>{31}));
  // Without a current record there is no number to add, so the call fails even though the set
  // exists.
  UnloadRecord(kNotes);
  EXPECT_NE(AddRemoveSetRecord(Name("S"), kNotes, true), 0) << "no current record";
  EXPECT_EQ(AddRemoveSetRecord(Name("T"), kNotes, true), kNoSuchSet);
  ASSERT_EQ(CreateEmptySet(Name("P"), kPeople), 0);
  ASSERT_EQ(GotoRecord(2, kNotes), 0);
  EXPECT_EQ(AddRemoveSetRecord(Name("P"), kNotes, true), kSetsOfDifferentTables);
  EXPECT_EQ(SetRecordCount(Name("P")), 0);
}

TEST_F(NamedSetsTest, ANameWithTheWildcardFindsOthersButReplacesOnlyItsEqual) {
  AddNotes(5);
  MakeSet("Alpha", kNotes, {1});
  // The wildcard matches any ending and case is ignored, so "al@" finds "Alpha".
  EXPECT_EQ(Members("al@"), (std::vector<int32_t>{1})) << "looked up as the language compares names";
  // Storing compares names without the wildcard's meaning. Otherwise making "Al@" would replace
  // "Alpha", which it matches.
  MakeSet("Al@", kNotes, {2});
  EXPECT_EQ(Members("Alpha"), (std::vector<int32_t>{1})) << "a set of another name stays";
  EXPECT_EQ(Members("AL@"), (std::vector<int32_t>{2})) << "the equal name comes first";
  MakeSet("ALPHA", kNotes, {3});
  EXPECT_EQ(Members("Alpha"), (std::vector<int32_t>{3})) << "an equal name is replaced";
  ASSERT_EQ(CopyNamedSelection(kNotes, Name("Sel")), 0);
  // Named selections follow the same rule: "S@" is kept beside "Sel" and does not replace it.
  ASSERT_EQ(CopyNamedSelection(kNotes, Name("S@")), 0);
  EXPECT_NE(FindNamedSelection(Name("Sel")), FindNamedSelection(Name("S@")));
}

TEST_F(NamedSetsTest, ProcessSetsArePrivateAndInterprocessSetsAreShared) {
  AddNotes(5);
  // The prefix is a Pascal string, its length in byte 0 and its characters after it, so it is
  // copied by length.
  std::string shared = std::string(reinterpret_cast<const char*>(InterprocessPrefix()) + 1, InterprocessPrefix()[0]) + "All";
  MakeSet("Mine", kNotes, {1});
  MakeSet(shared.c_str(), kNotes, {2});
  RunAs(kSecond);
  EXPECT_EQ(FindNamedSet(Name("Mine")), nullptr);
  EXPECT_EQ(Members(shared.c_str()), (std::vector<int32_t>{2}));
  MakeSet("Mine", kNotes, {3});
  RunAs(kFirst);
  EXPECT_EQ(Members("Mine"), (std::vector<int32_t>{1})) << "each process keeps its own";
  // Releasing the first process's names must leave the second process's "Mine" alone, which the
  // last check confirms.
  ReleaseProcessNamedRecords(kFirst);
  EXPECT_EQ(FindNamedSet(Name("Mine")), nullptr);
  EXPECT_NE(FindNamedSet(Name(shared)), nullptr) << "an ending process leaves the shared sets";
  ASSERT_EQ(CopyNamedSelection(kNotes, Name(shared + "Sel")), 0);
  ReleaseSharedNamedRecords();
  EXPECT_EQ(FindNamedSet(Name(shared)), nullptr);
  EXPECT_EQ(FindNamedSelection(Name(shared + "Sel")), nullptr);
  RunAs(kSecond);
  EXPECT_EQ(Members("Mine"), (std::vector<int32_t>{3})) << "the database closing leaves process sets to their processes";
}

// A block as a client sends it.
std::vector<uint8_t> Block(int16_t table, int32_t slots, const char* name, std::vector<int32_t> bits) {
  // The bitmap is rounded up to whole bytes: 20 slots take (20 + 7) / 8 = 3 bytes after the head.
  std::vector<uint8_t> block(size_t(kNamedSetHeadSize + (slots + 7) / 8), 0);
  StoreLE16(&block[kSetTableOffset], uint16_t(table));
  StoreLE32(&block[kSetSlotsOffset], uint32_t(slots));
  // -1 means the set has no current record.
  StoreLE32(&block[kSetCurrentOffset], uint32_t(-1));
  block[kSetNameOffset] = uint8_t(std::strlen(name));
  std::memcpy(&block[kSetNameOffset + 1], name, std::strlen(name));
  // Record b is bit b % 8 of byte b / 8, counted from the lowest bit: record 19 is 0x08 in the
  // third byte.
  for (int32_t b : bits) block[size_t(kNamedSetHeadSize + b / 8)] |= uint8_t(1 << (b % 8));
  return block;
}

TEST_F(NamedSetsTest, InstallingTakesASoundBlockAndRefusesADamagedOne) {
  AddNotes(20);
  MakeSet("Sent", kNotes, {4});
  // Each block breaks one rule. The bitmap size must match the slots exactly: 20 slots need 3
  // bytes, so both 2 and 4 are refused. The slot count 0xFFFFFFF0 reads as -16 when signed. All
  // but the last carry a valid table number or are too short to have one.
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
  } bad[] = {
      {"short head", std::vector<uint8_t>(40, 0)},
      {"bitmap shorter than its slots", [] { auto b = Block(kNotes, 20, "Sent", {}); b.pop_back(); return b; }()},
      {"bitmap longer than its slots", [] { auto b = Block(kNotes, 20, "Sent", {}); b.push_back(0); return b; }()},
      {"negative slots", [] { auto b = Block(kNotes, 0, "Sent", {}); StoreLE32(&b[kSetSlotsOffset], 0xFFFFFFF0u); return b; }()},
      {"name too long", [] { auto b = Block(kNotes, 8, "Sent", {}); b[kSetNameOffset] = 80; return b; }()},
      {"table 0", Block(0, 8, "Sent", {})},
  };
  for (const Case& c : bad) {
    Handle h = HeapNewHandle(int32_t(c.block.size()), 3);
    std::memcpy(*h, c.block.data(), c.block.size());
    EXPECT_EQ(InstallSet(h), kBadSetBlock) << c.what;
    // A refused block still belongs to the caller, which has to dispose of it.
    HeapDisposeHandle(h);
  }
  EXPECT_EQ(Members("Sent"), (std::vector<int32_t>{4})) << "a refused block replaces nothing";

  std::vector<uint8_t> good = Block(kNotes, 20, "Sent", {0, 9, 19});
  Handle h = HeapNewHandle(int32_t(good.size()), 3);
  std::memcpy(*h, good.data(), good.size());
  // Once accepted, the handle belongs to the stored sets and must not be disposed of here.
  ASSERT_EQ(InstallSet(h), 0);
  EXPECT_EQ(FindNamedSet(Name("Sent")), h) << "the block itself becomes the set";
  EXPECT_EQ(Members("Sent"), (std::vector<int32_t>{0, 9, 19}));
}

TEST_F(NamedSetsTest, NamedSelectionsKeepOrderAndPositionAndAreUsedCutAndCleared) {
  AddNotes(10);
  Select(kNotes, {8, 1, 5});
  State(kNotes)->position = 2;
  ASSERT_EQ(CopyNamedSelection(kNotes, Name("Kept")), 0);
  EXPECT_EQ(Selected(kNotes), (std::vector<int32_t>{8, 1, 5})) << "a copy leaves the selection";
  // Cutting moves the selection away, leaving the table with no records and position 0. Using
  // "Kept" afterwards therefore has to restore both the order and position 2.
  ASSERT_EQ(CutNamedSelection(kNotes, Name("Cut")), 0);
  EXPECT_EQ(State(kNotes)->recordCount, 0);
  EXPECT_EQ(State(kNotes)->position, 0);

  int16_t table = 0;
  ASSERT_EQ(UseNamedSelection(Name("Kept"), &table), 0);
  EXPECT_EQ(table, kNotes);
  EXPECT_EQ(Selected(kNotes), (std::vector<int32_t>{8, 1, 5}));
  EXPECT_EQ(State(kNotes)->position, 2);

  bool shared = true;
  NamedSelection* kept = FindNamedSelection(Name("Cut"), &shared);
  ASSERT_NE(kept, nullptr);
  EXPECT_FALSE(shared);
  EXPECT_EQ(kept->count, 3);
  // The list is a handle the caller must dispose of, with four bytes for each of the 3 records, 12
  // in all. The named selection keeps its own records.
  Handle list = NamedSelectionRecordList(Name("Cut"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(HeapGetHandleSize(list), 12);
  EXPECT_EQ(reinterpret_cast<int32_t*>(*list)[0], 8);
  HeapDisposeHandle(list);

  EXPECT_EQ(UseNamedSelection(Name("Unknown"), &table), kNoNamedSelection);
  EXPECT_EQ(NamedSelectionRecordList(Name("Unknown")), nullptr);
  ASSERT_EQ(ClearNamedSelection(Name("Kept")), 0);
  // Zeroed first, so that the code found afterwards can only come from this clear, which both
  // returns it and leaves it here.
  EngineReportedError = 0;
  EXPECT_EQ(uint16_t(ClearNamedSelection(Name("Kept"))), kReportedNoNamedSelection);
  EXPECT_EQ(EngineReportedError, kReportedNoNamedSelection);
}

TEST_F(NamedSetsTest, RecordListsBecomeTheSelectionANamedSelectionOrASet) {
  AddNotes(10);
  const int32_t records[] = {6, 2, 99, 4};
  // Only the first two of the four numbers are taken, in the order given.
  ASSERT_EQ(StoreRecordList(kNotes, Name("L"), kRecordListSelection, 2, records), 0);
  EXPECT_EQ(Selected(kNotes), (std::vector<int32_t>{6, 2}));
  ASSERT_EQ(StoreRecordList(kNotes, Name("L"), kRecordListNamedSelection, 4, records), 0);
  ASSERT_NE(FindNamedSelection(Name("L")), nullptr);
  // A named selection keeps all four numbers, even 99, which is no slot of a table with ten
  // records. The set made next leaves it out and loses the order.
  EXPECT_EQ(FindNamedSelection(Name("L"))->count, 4);
  ASSERT_EQ(StoreRecordList(kNotes, Name("L"), kRecordListNamedSet, 4, records), 0);
  EXPECT_EQ(Members("L", 200), (std::vector<int32_t>{2, 4, 6})) << "a number outside the slots is left out";
  // 3 is none of the known kinds: the call returns 0 but stores nothing under the name.
  EXPECT_EQ(StoreRecordList(kNotes, Name("M"), 3, 4, records), 0);
  EXPECT_EQ(FindNamedSet(Name("M")), nullptr);
  EXPECT_EQ(FindNamedSelection(Name("M")), nullptr);
}

}  // namespace

// A name longer than the room it is kept in is found again by the same long
// name, for sets and named selections alike, so it can be used and cleared.
TEST_F(NamedSetsTest, NamesLongerThanTheirRoomAreFoundByTheSameName) {
  AddNotes(4);
  // InstallSet refuses a name length of 80, so 100 characters are well past the room in a set.
  // Storing and finding must shorten the name alike, or the lookup would never match.
  const std::string longName(100, 'n');
  MakeSet(longName.c_str(), kNotes, {1, 2});
  EXPECT_EQ(Members(longName.c_str()), (std::vector<int32_t>{1, 2}));
  ASSERT_EQ(ClearSet(Name(longName.c_str())), 0);
  Select(kNotes, {3, 0});
  ASSERT_EQ(CopyNamedSelection(kNotes, Name(longName.c_str())), 0);
  int16_t table = 0;
  EXPECT_EQ(UseNamedSelection(Name(longName.c_str()), &table), 0);
  EXPECT_EQ(table, kNotes);
  EXPECT_EQ(ClearNamedSelection(Name(longName.c_str())), 0);
}
