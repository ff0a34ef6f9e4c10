/*
 * Exercises the subrecords held in a parent record's subtable field: the whole chain linked by
 * next, the displayed chain linked by shown, the current subrecord, and the list of deleted ones
 * kept for the save. Kid makes a subrecord and Person links several into a parent, which then owns
 * them. The later tests hand such a parent to a table state and let a TableStateSaver set it aside
 * and put it back. Buffers are made while gMemPool points to the fixture's pool, so they must be
 * disposed of before that pointer is cleared.
 */
#include "engine/records/subtables.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "engine/records/record_buffer.h"
#include "engine/records/table_state_saver.h"
#include "engine/structure/field_types.h"
#include "framework/root/vmem_pool.h"
#include "platform/base/errors.h"
#include "process_tables_fixture.h"

namespace {

// People's field 6 is the subtable Kids (1 Child alpha 20, 2 Age longint).
constexpr int16_t kSubtableKids = 6;

// Keeps a pool of its own for the length of a test and disposes of the persons a test has not
// passed on. Tests that give a person to a table state must empty owned_ and dispose of it
// themselves, or it would be freed twice.
class SubtablesTest : public ProcessTablesTest {
 protected:
  void SetUp() override {
    ProcessTablesTest::SetUp();
    gMemPool = &pool_;
  }
  void TearDown() override {
    // Comes first because disposing needs both the table's descriptor and the pool, which the next
    // two lines take away.
    for (RecordBuffer* b : owned_) DisposeRecordBuffer(people(), b);
    gMemPool = nullptr;
    ProcessTablesTest::TearDown();
  }
  static Handle people() { return TableDescriptorOf(kPeople); }
  static Handle kids() { return SubtableDescriptor(people(), kSubtableKids); }

  static void SetValue(Handle d, RecordBuffer* b, int16_t field, uint8_t tag, const void* bytes, size_t size) {
    TaggedValue v{};
    v.tag = tag;
    // Copies raw bytes with no check of size, so the caller must pass bytes laid out as the tag
    // demands and no more than payload holds.
    std::memcpy(v.payload, bytes, size);
    ASSERT_EQ(SetFieldValue(d, b, int16_t(-field), &v), 0);
  }
  // A kid as loaded from the data file, or (fresh) made and never saved.
  static RecordBuffer* Kid(const std::string& name, int32_t age, bool fresh = false) {
    RecordBuffer* k = nullptr;
    EXPECT_EQ(NewRecordBuffer(kids(), &k), 0);
    uint8_t alpha[84] = {};
    // "A" becomes the bytes 1, 0, 1, 'A': a little-endian length word, then a length byte and the
    // text. The single byte set here is enough for names shorter than 256.
    alpha[0] = uint8_t(name.size());  // length word, then the PString
    alpha[2] = uint8_t(name.size());
    std::memcpy(alpha + 3, name.data(), name.size());
    SetValue(kids(), k, 1, kTagAlpha, alpha, sizeof(alpha));
    SetValue(kids(), k, 2, kTagLongint, &age, sizeof(age));
    // Clears the change marks, so that the kid looks unmodified, as one just read would.
    std::memset(k->changed, 0, sizeof(k->changed));
    std::memset(k->eventChanged, 0, sizeof(k->eventChanged));
    // Follows the clearing, so that no mark it may set is wiped again.
    if (fresh) MakeRecordNew(kids(), k);
    return k;
  }
  // A person whose Kids chain holds the given kids in order.
  RecordBuffer* Person(const std::vector<RecordBuffer*>& chain) {
    RecordBuffer* b = nullptr;
    EXPECT_EQ(NewRecordBuffer(people(), &b), 0);
    // Written as i + 1 < size because size - 1 would wrap around for an empty chain. The last
    // kid's next is not touched, so it must still be null from its creation.
    for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->next = chain[i + 1];
    RecordBuffer* first = chain.empty() ? nullptr : chain[0];
    // The field's value is the pointer to the first kid, null for an empty chain; &first passes
    // the bytes of that pointer.
    SetValue(people(), b, kSubtableKids, kTagSubtable, &first, sizeof(first));
    std::memset(b->changed, 0, sizeof(b->changed));
    owned_.push_back(b);
    return b;
  }
  // The member pointer chooses which links to follow, next or shown. The stop at 100 turns a chain
  // that loops by mistake into a failed comparison, not an endless test.
  static std::vector<RecordBuffer*> Chain(RecordBuffer* first, RecordBuffer* RecordBuffer::*link) {
    std::vector<RecordBuffer*> out;
    for (RecordBuffer* s = first; s && out.size() < 100; s = s->*link) out.push_back(s);
    return out;
  }
  // Reads the head of the whole chain out of the field's value. The person still owns what is
  // returned.
  static RecordBuffer* AllKids(const RecordBuffer* b) {
    TaggedValue v{};
    EXPECT_EQ(GetFieldValue(people(), b, kSubtableKids, &v), 0);
    RecordBuffer* first = nullptr;
    std::memcpy(&first, v.payload, sizeof(first));
    return first;
  }
  static std::vector<RecordBuffer*> Shown(RecordBuffer* b) {
    RecordBuffer* head = nullptr;
    // The result code is not looked at; head starts as null, so a call that leaves it alone yields
    // an empty list.
    GetSubtableField(people(), b, kSubtableKids, &head);
    return Chain(head, &RecordBuffer::shown);
  }

  std::vector<RecordBuffer*> owned_;
  VMemPool pool_;
};

TEST_F(SubtablesTest, TheDisplayedChainIsTheWholeChainUntilItIsSet) {
  RecordBuffer* a = Kid("A", 1);
  RecordBuffer* b = Kid("B", 2);
  RecordBuffer* c = Kid("C", 3);
  RecordBuffer* person = Person({a, b, c});
  // The test has set no shown link yet, so the engine's calls must have linked all three kids for
  // display.
  EXPECT_EQ(Shown(person), (std::vector<RecordBuffer*>{a, b, c}));

  // Links the selection by hand as c, a, without b; the call below then needs only its head.
  c->shown = a;
  a->shown = nullptr;
  ASSERT_EQ(SetSubtableDisplayChain(people(), person, -kSubtableKids, &c), 0);
  EXPECT_EQ(Shown(person), (std::vector<RecordBuffer*>{c, a}));
  // Choosing what is displayed must leave the whole chain as it was, or b would be lost to a save.
  EXPECT_EQ(Chain(AllKids(person), &RecordBuffer::next), (std::vector<RecordBuffer*>{a, b, c}));

  RecordBuffer* none = nullptr;
  // A null head that was set differs from one never set: the first shows nothing, the second shows
  // the whole chain.
  ASSERT_EQ(SetSubtableDisplayChain(people(), person, kSubtableKids, &none), 0);
  EXPECT_TRUE(Shown(person).empty()) << "an empty subselection stays empty";
  // Without a buffer the call does nothing and reports no error, unlike the request for a wrong
  // field at the end of this test.
  EXPECT_EQ(SetSubtableDisplayChain(people(), nullptr, kSubtableKids, &c), 0);

  RecordBuffer* empty = Person({});
  struct Case {
    RecordBuffer* buffer;
    int16_t field;
  };
  for (Case bad : {Case{nullptr, kSubtableKids}, Case{person, 7}, Case{person, 1}, Case{person, 0}, Case{empty, kSubtableKids}}) {
    // Starts as a valid pointer, so a null afterwards proves that the call wrote it.
    RecordBuffer* head = a;
    GetSubtableField(people(), bad.buffer, bad.field, &head);
    EXPECT_EQ(head, nullptr) << bad.field;
  }
  EXPECT_EQ(SetSubtableDisplayChain(people(), person, 2, &c), kBadFieldRequest);
}

TEST_F(SubtablesTest, DeletingTheCurrentSubrecordKeepsOnlyStoredOnesForTheSave) {
  RecordBuffer* stored = Kid("Stored", 1);
  RecordBuffer* fresh = Kid("Fresh", 2, true);
  RecordBuffer* last = Kid("Last", 3);
  RecordBuffer* person = Person({stored, fresh, last});
  EXPECT_EQ(DeleteCurrentSubrecord(people(), person, kSubtableKids), 0) << "no current subrecord: nothing";
  EXPECT_FALSE(FieldChanged(person, kSubtableKids));

  ASSERT_EQ(SetCurrentSubrecord(person, kSubtableKids, stored), 0);
  // A stored kid leaves both chains and moves to the deleted list, for the save still has to
  // remove it from the file. The field is marked as changed and has no current subrecord
  // afterwards.
  ASSERT_EQ(DeleteCurrentSubrecord(people(), person, kSubtableKids), 0);
  EXPECT_EQ(CurrentSubrecord(person, kSubtableKids), nullptr);
  EXPECT_TRUE(FieldChanged(person, kSubtableKids));
  // The bit number is the field number counted from 1: field 6 is 1 << 6 = 64.
  EXPECT_TRUE(person->eventChanged[0] & (1 << kSubtableKids));
  EXPECT_EQ(Chain(AllKids(person), &RecordBuffer::next), (std::vector<RecordBuffer*>{fresh, last}));
  EXPECT_EQ(Shown(person), (std::vector<RecordBuffer*>{fresh, last}));
  EXPECT_EQ(DeletedSubrecordList(person, kSubtableKids), stored);

  ASSERT_EQ(SetCurrentSubrecord(person, kSubtableKids, last), 0);
  ASSERT_EQ(DeleteCurrentSubrecord(people(), person, kSubtableKids), 0);
  ASSERT_EQ(SetCurrentSubrecord(person, kSubtableKids, fresh), 0);
  ASSERT_EQ(DeleteCurrentSubrecord(people(), person, kSubtableKids), 0);  // never stored: freed
  EXPECT_EQ(AllKids(person), nullptr);
  EXPECT_TRUE(Shown(person).empty());
  // The latest deletion comes first: last, then stored. The pointer fresh is dead from here on, as
  // its buffer was freed.
  EXPECT_EQ(Chain(DeletedSubrecordList(person, kSubtableKids), &RecordBuffer::next),
            (std::vector<RecordBuffer*>{last, stored}));

  // One that is not in the chain is refused and left alone.
  RecordBuffer* stranger = Kid("Stranger", 4);
  // Setting the current subrecord does not check that it belongs to the chain; the deletion does.
  ASSERT_EQ(SetCurrentSubrecord(person, kSubtableKids, stranger), 0);
  EXPECT_EQ(DeleteCurrentSubrecord(people(), person, kSubtableKids), kBadFieldRequest);
  EXPECT_EQ(CurrentSubrecord(person, kSubtableKids), stranger);
  // No chain holds this kid, so the test must free it itself. The person still names it as current
  // until the next line clears that.
  DisposeRecordBuffer(kids(), stranger);
  ASSERT_EQ(SetCurrentSubrecord(person, kSubtableKids, nullptr), 0);
  EXPECT_EQ(DeleteCurrentSubrecord(people(), person, 1), kBadFieldRequest);

  // The save takes the list over; the rest goes with the buffer.
  RecordBuffer* taken = DeletedSubrecordList(person, kSubtableKids);
  // The list must move on to taken->next before that link is cut. Once cut, taken can be freed
  // alone, while the other deleted kid stays with the person.
  ASSERT_EQ(SetDeletedSubrecordList(person, kSubtableKids, taken->next), 0);
  taken->next = nullptr;
  DisposeRecordBuffer(kids(), taken);
}

// Sorts as ORDER SUBRECORDS does: each subrecord goes before the first
// earlier one it does not sort after.
std::vector<std::string> InsertionOrder(std::vector<RecordBuffer*> kids, std::vector<SubrecordSortLevel> levels) {
  std::vector<RecordBuffer*> sorted;
  for (RecordBuffer* kid : kids) {
    size_t at = 0;
    std::vector<RecordBuffer*> pair(2);
    for (; at < sorted.size(); ++at) {
      // Index 0 is the kid to be placed and index 1 the one already there. True means that the kid
      // goes further back, so the loop stops at the first false.
      pair = {kid, sorted[at]};
      SubrecordSort sort{SubtableDescriptor(TableDescriptorOf(1), kSubtableKids), pair.data(), levels.data(),
                         int16_t(levels.size())};
      if (!CompareSubrecords(0, 1, &sort)) break;
    }
    sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(at), kid);
  }
  std::vector<std::string> names;
  for (RecordBuffer* s : sorted) {
    TaggedValue v{};
    EXPECT_EQ(0, GetFieldValue(nullptr, s, 1, &v));
    // The string begins with its length byte, so the text starts one further on.
    names.emplace_back(reinterpret_cast<const char*>(ValueString(&v)) + 1, ValueString(&v)[0]);
  }
  return names;
}

TEST_F(SubtablesTest, CompareSubrecordsOrdersAsTheSubrecordSortNeeds) {
  std::vector<RecordBuffer*> rows = {Kid("b", 2), Kid("a", 2), Kid("c", 1), Kid("a", 1)};
  Person(rows);  // owns them
  struct Case {
    std::vector<SubrecordSortLevel> levels;
    std::vector<std::string> order;
  };
  // Traced for age ascending, with b/2, a/2, c/1, a/1: a/2 ties with b/2 and goes after it, c/1
  // goes to the front, and a/1 passes c/1 but stops at b/2. The result is c, a, b, a. For a tie
  // the comparison is true with ascending numbers and false with descending ones or alphas, which
  // is why equal rows keep or reverse their order.
  const Case cases[] = {
      {{{2, 0}}, {"c", "a", "b", "a"}},          // numbers: equal ages keep their order
      {{{2, 1}}, {"a", "b", "a", "c"}},          // descending: equal ages reverse
      {{{1, 0}}, {"a", "a", "b", "c"}},          // alpha: equal names reverse
      {{{1, 0}, {2, 0}}, {"a", "a", "b", "c"}},  // ties on name go to age
      {{{1, 1}}, {"c", "b", "a", "a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(InsertionOrder(rows, c.levels), c.order);

  // Which "a" lands first tells the second level was used.
  std::vector<SubrecordSortLevel> byNameThenAge = {{1, 0}, {2, 0}};
  // The names alone cannot tell the two "a" rows apart, so these are compared directly. By name
  // only, a tie would give false both ways; the true for a/2 against a/1 must come from the age.
  std::vector<RecordBuffer*> pair = {rows[1], rows[3]};  // a/2, a/1
  SubrecordSort sort{kids(), pair.data(), byNameThenAge.data(), 2};
  EXPECT_TRUE(CompareSubrecords(0, 1, &sort));
  EXPECT_FALSE(CompareSubrecords(1, 0, &sort));
  SubrecordSortLevel none{9, 0};  // no such field: skipped
  SubrecordSort skipped{kids(), pair.data(), &none, 1};
  // The age level gave false for this same order. With its one level skipped the comparison runs
  // out of levels and answers true.
  EXPECT_TRUE(CompareSubrecords(1, 0, &skipped));
}

TEST_F(SubtablesTest, ASaverTakesTheCurrentRecordAndSubrecordsAndPutsThemBack) {
  RecordBuffer* a = Kid("A", 1);
  RecordBuffer* b = Kid("B", 2);
  RecordBuffer* person = Person({a, b});
  owned_.clear();  // the table state owns it from here
  TableState* state = State(kPeople);
  state->recordBuffer = person;
  // These values differ from what an emptied state holds, so the checks after Restore show that
  // each was brought back.
  state->currentRecord = 7;
  state->position = 3;
  state->loaded = 1;
  state->lockedElsewhere = 1;
  state->recordLocked = 1;
  ASSERT_EQ(SetCurrentSubrecord(person, kSubtableKids, b), 0);

  // The constructor does the saving: it takes the record out of the state and leaves the state as
  // if no record were loaded.
  auto* saver = new TableStateSaver(kPeople);
  ASSERT_NE(saver, nullptr);
  EXPECT_EQ(state->recordBuffer, nullptr);
  EXPECT_EQ(state->currentRecord, -1);
  EXPECT_EQ(state->loaded, 0);
  EXPECT_EQ(state->lockedElsewhere, 0);
  EXPECT_EQ(state->recordLocked, 0);
  EXPECT_EQ(state->position, 3) << "the position stays";
  EXPECT_EQ(CurrentSubrecord(person, kSubtableKids), nullptr);
  ASSERT_EQ(saver->subtableStates.GetCount(), 1);
  // The saver counts fields from 0, so field 6 is noted as 5.
  EXPECT_EQ(saver->subtableStates.GetFirst()->field, kSubtableKids - 1);

  // Changed on purpose: the saver had left the position at 3, so only a value written by Restore
  // can make it 3 again.
  state->position = 0;
  saver->Restore();
  EXPECT_EQ(state->recordBuffer, person);
  EXPECT_EQ(state->currentRecord, 7);
  EXPECT_EQ(state->position, 3);
  EXPECT_EQ(state->loaded, 1);
  EXPECT_EQ(state->lockedElsewhere, 1);
  EXPECT_EQ(state->recordLocked, 1);
  EXPECT_EQ(CurrentSubrecord(person, kSubtableKids), b);
  EXPECT_EQ(saver->subtableStates.GetCount(), 0);
  delete saver;
  // The state must let go of the record before it is freed, or it would keep a dead pointer.
  state->recordBuffer = nullptr;
  DisposeRecordBuffer(people(), person);
}

TEST_F(SubtablesTest, SubtableStatesAreSavedDepthFirstFromTheLastField) {
  // A table whose fields 3 and 6 (2 and 5 counted from 0) are subtables; the
  // second one's subtable has a subtable as its field 2 (1 from 0).
  Handle table = nullptr;
  ASSERT_EQ(CreateTable(&table, Rect{0, 0, 0, 0}), 0);
  Handle inner = nullptr, outer = nullptr, deep = nullptr;
  int16_t innerId = 0, outerId = 0, deepId = 0;
  ASSERT_EQ(CreateSubtableDescriptor(&inner, &innerId), 0);
  ASSERT_EQ(CreateSubtableDescriptor(&outer, &outerId), 0);
  ASSERT_EQ(CreateSubtableDescriptor(&deep, &deepId), 0);
  AppendFieldDescriptor(inner, "X", kFieldLongint, 0);
  AppendFieldDescriptor(deep, "Y", kFieldLongint, 0);
  AppendFieldDescriptor(outer, "Z", kFieldLongint, 0);
  // A subtable field finds its descriptor by the id stored in it, so the id has to be set once the
  // field exists.
  FieldSet16(outer, AppendFieldDescriptor(outer, "Deep", kFieldSubtable, 0), kFieldSubtableId, deepId);
  for (const char* name : {"F1", "F2"}) AppendFieldDescriptor(table, name, kFieldLongint, 0);
  FieldSet16(table, AppendFieldDescriptor(table, "Inner", kFieldSubtable, 0), kFieldSubtableId, innerId);
  for (const char* name : {"F4", "F5"}) AppendFieldDescriptor(table, name, kFieldLongint, 0);
  FieldSet16(table, AppendFieldDescriptor(table, "Outer", kFieldSubtable, 0), kFieldSubtableId, outerId);
  // Offsets depend on the complete field list, so they are computed after the last field has been
  // added.
  for (Handle d : {inner, deep, outer, table}) ComputeFieldOffsets(d);
  ASSERT_EQ(SaveTableDefinitions(0), 0);
  constexpr int16_t kThird = 3;
  Handle def = TableDescriptorOf(kThird);
  // From here on the descriptors are looked up through the table, which also shows that the ids
  // lead to the right subtables.
  Handle outerDef = SubtableDescriptor(def, 6);
  Handle innerDef = SubtableDescriptor(def, 3);
  Handle deepDef = SubtableDescriptor(outerDef, 2);

  auto make = [](Handle d) {
    RecordBuffer* r = nullptr;
    EXPECT_EQ(NewRecordBuffer(d, &r), 0);
    return r;
  };
  // Makes child both the whole chain of the field and its current subrecord, since the saver notes
  // current subrecords.
  auto attach = [](Handle d, RecordBuffer* parent, int16_t field, RecordBuffer* child) {
    TaggedValue v{};
    v.tag = kTagSubtable;
    std::memcpy(v.payload, &child, sizeof(child));
    ASSERT_EQ(SetFieldValue(d, parent, int16_t(-field), &v), 0);
    ASSERT_EQ(SetCurrentSubrecord(parent, field, child), 0);
  };
  RecordBuffer* record = make(def);
  RecordBuffer* innerRow = make(innerDef);
  RecordBuffer* outerRow = make(outerDef);
  RecordBuffer* deepRow = make(deepDef);
  attach(def, record, 3, innerRow);
  attach(def, record, 6, outerRow);
  attach(outerDef, outerRow, 2, deepRow);

  // The array counts from 0, so table 3 has slot 2.
  CurrentTableStates[kThird - 1] = NewTableState(kThird);
  ASSERT_NE(State(kThird), nullptr);
  State(kThird)->recordBuffer = record;
  State(kThird)->currentRecord = 0;
  TableStateSaver saver(kThird);
  std::vector<std::pair<RecordBuffer*, int16_t>> saved;
  for (int32_t i = 1; i <= saver.subtableStates.GetCount(); ++i)
    saved.emplace_back(saver.subtableStates.GetAt(i)->buffer, saver.subtableStates.GetAt(i)->field);
  // The saver goes from the last field to the first and enters a current subrecord before it moves
  // on: field 6 of the record, then field 2 of outerRow below it, then field 3 of the record.
  // Counted from 0 these are 5, 1 and 2.
  EXPECT_EQ(saved, (std::vector<std::pair<RecordBuffer*, int16_t>>{{record, 5}, {outerRow, 1}, {record, 2}}));
  EXPECT_EQ(CurrentSubrecord(record, 6), nullptr);
  EXPECT_EQ(CurrentSubrecord(outerRow, 2), nullptr);
  EXPECT_EQ(CurrentSubrecord(record, 3), nullptr);

  saver.Restore();
  EXPECT_EQ(CurrentSubrecord(record, 6), outerRow);
  EXPECT_EQ(CurrentSubrecord(outerRow, 2), deepRow);
  EXPECT_EQ(CurrentSubrecord(record, 3), innerRow);
  State(kThird)->recordBuffer = nullptr;
  DisposeRecordBuffer(def, record);
}

TEST_F(SubtablesTest, ASaverWithoutRoomForAStateEndsItsSaveAndLeavesTheSubrecords) {
  RecordBuffer* a = Kid("A", 1);
  RecordBuffer* person = Person({a});
  owned_.clear();
  TableState* state = State(kPeople);
  state->recordBuffer = person;
  state->currentRecord = 7;
  ASSERT_EQ(SetCurrentSubrecord(person, kSubtableKids, a), 0);
  // A pool that cannot give a block: its segment taken up, no growing.
  VMemPool full;
  full.SetGrowable(0);
  // Each size is requested until it fails, then a smaller one fills the gaps that are left, down
  // to 16 bytes.
  for (int32_t size : {65536, 4096, 256, 16})
    while (full.Allocate(size)) {
    }
  gMemPool = &full;
  {
    TableStateSaver saver(kPeople);
    // Only the saver's constructor is to meet the full pool; what follows gets the working one
    // back.
    gMemPool = &pool_;
    EXPECT_EQ(saver.saveError, qzerr::kMemFull);
    EXPECT_EQ(saver.subtableStates.GetCount(), 0) << "no empty item in the list";
    EXPECT_EQ(CurrentSubrecord(person, kSubtableKids), a) << "the field keeps its subrecord";
    // The record itself had been taken before memory ran out, so Restore must return it although
    // the list of subtable states is empty.
    saver.Restore();
    EXPECT_EQ(state->recordBuffer, person);
    EXPECT_EQ(CurrentSubrecord(person, kSubtableKids), a);
  }
  gMemPool = &pool_;
  state->recordBuffer = nullptr;
  DisposeRecordBuffer(people(), person);
}

}  // namespace
