/*
 * Builds small table structures in global vectors and runs the descriptor walks over them through
 * a table of callbacks. Add fills gDescriptors and gTables, kReader answers the walks from those
 * two, and Set turns a bit set of tables into a list that can be compared. The fixture empties the
 * structure and installs the reader before each test and takes the reader away afterwards. The
 * structures include nested subtables, cycles and table numbers too large for the sets, where a
 * walk must still end.
 */
#include "foundation/text/descriptor_walks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/memory/bits.h"

namespace {

// A fake structure: descriptors by index, each handle the address of its own
// master pointer slot; tables map to descriptor indexes.
struct FakeField {
  // kSubtableFieldType when sub names a descriptor; the other helpers use 1.
  uint8_t type;
  int sub;          // subtable descriptor index, -1 none
  int16_t related;  // related table
  // 0 lets a walk go through the relation; the test with 1 expects it to be passed over.
  int16_t follow;
};
struct FakeDescriptor {
  // 0 for a subtable, which gets no entry in gTables.
  int16_t table;
  std::vector<FakeField> fields;
};

std::vector<FakeDescriptor> gDescriptors;
std::vector<int> gTables;  // table t at t - 1
// The helpers here use only the slot addresses and store nothing in them. A structure can have at
// most 512 descriptors; the largest test makes 299.
char* gMasters[512];

Handle H(int index) { return index < 0 ? nullptr : &gMasters[index]; }
// The distance from the start of gMasters is the index, so h must come from H and must not be
// null.
const FakeDescriptor& D(Handle h) { return gDescriptors[size_t(h - gMasters)]; }
// Field numbers count from 1, so field 1 is fields[0].
const FakeField& F(Handle h, int16_t f) { return D(h).fields[size_t(f - 1)]; }

// The lambdas go to the members of StructureReader by position, so their order matters. The lookup
// by table number answers null outside 1 to the table count; the ones that take a descriptor or
// field check nothing.
const StructureReader kReader = {
    [] { return int16_t(gTables.size()); },
    [](int16_t t) { return t >= 1 && size_t(t) <= gTables.size() ? H(gTables[size_t(t - 1)]) : nullptr; },
    [](Handle d) { return int16_t(D(d).fields.size()); },
    [](Handle d) { return D(d).table; },
    [](Handle d, int16_t f) { return F(d, f).type; },
    [](Handle d, int16_t f) { return H(F(d, f).sub); },
    [](Handle d, int16_t f) { return F(d, f).related; },
    [](Handle d, int16_t f) { return F(d, f).follow; },
};

FakeField Sub(int index) { return {kSubtableFieldType, index, 0, 0}; }
FakeField Rel(int16_t table, int16_t follow = 0) { return {1, -1, table, follow}; }
FakeField Plain() { return {1, -1, 0, 0}; }

// Adds a descriptor and answers its index; a table descriptor also becomes
// the next table.
int Add(int16_t table, std::vector<FakeField> fields) {
  gDescriptors.push_back({table, std::move(fields)});
  int index = int(gDescriptors.size()) - 1;
  // A lookup by number goes by position in gTables, while the descriptor reports its own table
  // value, so tables must be added as 1, 2, 3 for the two to agree.
  if (table != 0) gTables.push_back(index);
  return index;
}

struct Set {
  explicit Set(std::initializer_list<int16_t> tables) {
    // bits has no initializer, so without this the tables not listed would hold leftover bits.
    std::memset(bits, 0, sizeof bits);
    for (int16_t t : tables) BitSetFromEnd(bits, t, kTableSetSize);
  }
  // Goes up from 1, so the list is ascending whatever order the bits were set in.
  std::vector<int16_t> Members() const {
    std::vector<int16_t> out;
    for (int16_t t = 1; t <= kMaxSetTable; ++t)
      if (BitTestFromEnd(bits, t, kTableSetSize)) out.push_back(t);
    return out;
  }
  TableSet bits;
};
using Tables = std::vector<int16_t>;

class DescriptorWalks : public ::testing::Test {
 protected:
  void SetUp() override {
    // The vectors outlive a test, and leftovers would shift the indexes and table numbers of the
    // next one.
    gDescriptors.clear();
    gTables.clear();
    InstallStructureReader(&kReader);
  }
  void TearDown() override { InstallStructureReader(nullptr); }
};

TEST_F(DescriptorWalks, SubtablesAtAnyDepthGiveTheirTable) {
  int inner = Add(0, {Plain()});
  int middle = Add(0, {Plain(), Sub(inner)});
  Add(1, {Plain()});
  Add(2, {Plain()});
  int three = Add(3, {Sub(middle)});
  int orphan = Add(0, {});
  EXPECT_EQ(TableNumberOfDescriptor(H(inner)), 3);
  EXPECT_EQ(TableNumberOfDescriptor(H(middle)), 3);
  EXPECT_EQ(TableNumberOfDescriptor(H(three)), 3);
  EXPECT_EQ(TableNumberOfDescriptor(nullptr), 0);
  EXPECT_EQ(TableNumberOfDescriptor(H(orphan)), 0);
  EXPECT_EQ(ParentDescriptor(H(inner)), H(middle));
  EXPECT_EQ(ParentDescriptor(nullptr), nullptr);
}

TEST_F(DescriptorWalks, ParentIsTheDescriptorItselfBeforeItsSubtables) {
  int target = Add(0, {});
  int deep = Add(0, {Sub(target)});
  // Top holds target itself, but its first field leads to deep, which holds target too. The answer
  // top shows that a descriptor's own fields are all checked before any subtable is entered.
  int top = Add(1, {Sub(deep), Sub(target)});
  EXPECT_EQ(FindParentDescriptor(H(top), H(target)), H(top));
  EXPECT_EQ(FindParentDescriptor(H(deep), H(top)), nullptr);
  EXPECT_EQ(FindParentDescriptor(nullptr, H(target)), nullptr);
}

TEST_F(DescriptorWalks, SubtablesNestedInACycleEndTheWalk) {
  // Two subtables that hold each other: a damaged structure.
  gDescriptors = {{0, {Sub(1)}}, {0, {Sub(0)}}, {1, {Sub(0)}}, {0, {}}};
  gTables = {2};
  EXPECT_EQ(TableNumberOfDescriptor(H(1)), 1);
  // No field holds descriptor 3, so the search has to pass through the cycle and still stop.
  EXPECT_EQ(TableNumberOfDescriptor(H(3)), 0);
  TableSet spare = {}, path = {};
  EXPECT_TRUE(ReachesUsedTable(spare, path, H(2)));
}

TEST_F(DescriptorWalks, RelationCycleEndsAndClearsTheWayToAUsedTable) {
  Add(1, {Plain(), Rel(2)});  // A -> B
  Add(2, {Rel(1)});           // B -> A
  Set spare{1}, path{};
  EXPECT_TRUE(ReachesUsedTable(spare.bits, path.bits, H(gTables[0])));
  EXPECT_EQ(spare.Members(), Tables{});
  EXPECT_EQ(path.Members(), Tables{});
}

TEST_F(DescriptorWalks, OnlySpareTablesReachedLeavesSpareAsItWas) {
  int sub = Add(0, {Rel(3)});
  Add(1, {Sub(sub), Rel(2)});
  Add(2, {Rel(1)});
  Add(3, {});
  // Table 4 is not spare, but nothing relates to it, so it must not change the answer.
  Add(4, {});
  Set spare{1, 2, 3}, path{};
  EXPECT_FALSE(ReachesUsedTable(spare.bits, path.bits, H(gTables[0])));
  EXPECT_EQ(spare.Members(), (Tables{1, 2, 3}));
  EXPECT_EQ(path.Members(), Tables{});
}

TEST_F(DescriptorWalks, ReachesThroughSubtablesAndFollowedRelationsOnly) {
  struct Case {
    const char* name;
    FakeField subField;  // the field of table 1's subtable
    bool reaches;
    Tables spareAfter;
  } cases[] = {
      {"followed relation to a used table", Rel(3), true, {2}},
      {"relation not followed", Rel(3, 1), false, {1, 2}},
      {"no relation", Rel(0), false, {1, 2}},
      {"relation to a spare table", Rel(2), false, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gDescriptors.clear();
    gTables.clear();
    int sub = Add(0, {c.subField});
    Add(1, {Plain(), Sub(sub)});
    Add(2, {});
    Add(3, {});
    Set spare{1, 2}, path{};
    EXPECT_EQ(ReachesUsedTable(spare.bits, path.bits, H(gTables[0])), c.reaches);
    EXPECT_EQ(spare.Members(), c.spareAfter);
  }
}

TEST_F(DescriptorWalks, TableAlreadyOnThePathIsNotEntered) {
  Add(1, {Rel(2)});
  Add(2, {});
  for (bool spareOne : {true, false}) {
    Set spare = spareOne ? Set{1} : Set{}, path{1};
    // Table 2 is not spare, so entering table 1 would give true both times. The false for a spare
    // table 1 shows that the path stopped the walk.
    EXPECT_EQ(ReachesUsedTable(spare.bits, path.bits, H(gTables[0])), !spareOne);
    EXPECT_EQ(path.Members(), Tables{1});
    EXPECT_EQ(spare.Members(), spareOne ? Tables{1} : Tables{});
  }
}

TEST_F(DescriptorWalks, TablesBeyondTheSetsCountAsUsedAndAreNotEntered) {
  // Table 1 relates to 298; 298 and 299 relate to each other. The sets
  // cannot hold them, so the walk must not enter them.
  for (int16_t t = 1; t <= 299; ++t) Add(t, {});
  gDescriptors[size_t(gTables[0])].fields = {Rel(298)};
  // Table t is at gTables[t - 1], so index 297 is table 298.
  gDescriptors[size_t(gTables[297])].fields = {Rel(299)};
  gDescriptors[size_t(gTables[298])].fields = {Rel(298)};
  Set spare{1}, path{};
  EXPECT_TRUE(ReachesUsedTable(spare.bits, path.bits, H(gTables[0])));
  EXPECT_EQ(spare.Members(), Tables{});
}

TEST_F(DescriptorWalks, WithoutAReaderThereIsNoStructure) {
  InstallStructureReader(nullptr);
  // The vectors are empty here, so H only makes an address; asking a reader about it would index
  // past the end.
  Handle some = H(0);
  EXPECT_EQ(TableNumberOfDescriptor(some), 0);
  EXPECT_EQ(ParentDescriptor(some), nullptr);
  TableSet spare = {}, path = {};
  EXPECT_FALSE(ReachesUsedTable(spare, path, some));
}

}  // namespace
