/*
 * Puts one subrecord into the Kids field of the current People record, then checks how field
 * references find their way to a record. Text is read into a field token, and the token is
 * resolved to a descriptor, a record buffer and a field number. Where the record comes from
 * depends on shared state: the current subrecord, the entered method context or the pushed
 * subtable path. Each test therefore sets that state before it resolves or refreshes.
 */
#include "language/interpreter/field_access.h"

#include "engine/engine.h"
#include "eval_fixture.h"
#include "language/parser/field_refs.h"

class FieldAccessTest : public EvalTest {
 protected:
  static constexpr int16_t kKids = 6;  // People's subtable field
  static constexpr int16_t kAge = 2;   // in Kids

  void SetUp() override {
    EvalTest::SetUp();
    kidsTable_ = SubtableDescriptor(People(), kKids);
    ASSERT_TRUE(kidsTable_);
    ASSERT_EQ(NewRecordBuffer(kidsTable_, &kid_), 0);
    TaggedValue chain;
    MakeUndefinedValue(&chain);
    // The payload is raw bytes, so the pointer to the subrecord is copied in, and the tag marks it
    // as a subtable value.
    chain.tag = kTagSubtable;
    std::memcpy(chain.payload, &kid_, sizeof kid_);
    ASSERT_EQ(SetFieldValue(People(), Record(kPeople), kKids, &chain), 0);
  }

  // The token of a field reference written as text.
  static Token FieldToken(const std::string& text, Handle context = nullptr) {
    Line line(text, context);
    Token t;
    int32_t at = 0;
    ReadToken(line.tokens, &t, &at);
    EXPECT_EQ(t.kind, kTokenField) << text;
    return t;
  }

  Handle kidsTable_ = nullptr;
  RecordBuffer* kid_ = nullptr;  // the record's only subrecord
};

TEST_F(FieldAccessTest, SubtableFieldsFollowTheCurrentSubrecord) {
  // The subrecord is already stored in the field, yet error 27 comes back: being in the chain does
  // not make it current.
  EXPECT_EQ(Assign("[People]Kids'Age:=7"), 27);  // no current subrecord yet
  ASSERT_EQ(SetCurrentSubrecord(Record(kPeople), kKids, kid_), 0);
  ASSERT_EQ(Assign("[People]Kids'Age:=7"), 0);
  TaggedValue age;
  ASSERT_EQ(GetFieldValue(kidsTable_, kid_, kAge, &age), 0);
  EXPECT_EQ(ValueLongint(&age), 7);
  EXPECT_EQ(Eval("[People]Kids'Age+1"), "real 8");

  Token t = FieldToken("[People]Kids'Age");
  Handle descriptor = nullptr;
  RecordBuffer* record = nullptr;
  int16_t field = 0;
  EXPECT_EQ(ResolveFieldRef(&t, &descriptor, &record, &field, nullptr, nullptr), kAge);
  EXPECT_EQ(descriptor, kidsTable_);
  EXPECT_EQ(record, kid_);
}

TEST_F(FieldAccessTest, ContextFieldsUseTheContextsRecord) {
  RecordBuffer* other = nullptr;
  ASSERT_EQ(NewRecordBuffer(People(), &other), 0);
  // People is needed here only to recognise the bare name. The token keeps table 0, so a record
  // must be supplied again when it is resolved.
  Token t = FieldToken("Salary", People());
  EXPECT_EQ(TokenTable(t), 0);
  Handle descriptor = nullptr;
  RecordBuffer* record = nullptr;
  int16_t field = 0;
  EXPECT_EQ(ResolveFieldRef(&t, &descriptor, &record, &field, People(), other), 2);
  EXPECT_EQ(record, other);
  // Without a context the result is 0, and the record left by the call before is overwritten with
  // null.
  EXPECT_EQ(ResolveFieldRef(&t, &descriptor, &record, &field, nullptr, nullptr), 0);
  EXPECT_EQ(record, nullptr);
  // The short form takes the running method's context.
  MethodContext frame;
  InitMethodContext(&frame);
  frame.tableDescriptor = People();
  frame.record = other;
  MethodContext* previous = EnterContext(&frame);
  EXPECT_EQ(ResolveFieldRef(&t, &descriptor, &record, &field), 2);
  EXPECT_EQ(record, other);
  RestoreContext(previous);
  ReleaseMethodContext(&frame);
  DisposeRecordBuffer(People(), other);
}

TEST_F(FieldAccessTest, RefreshingFollowsTheSubtablePaths) {
  ASSERT_EQ(SetCurrentSubrecord(Record(kPeople), kKids, kid_), 0);
  MethodContext frame;
  InitMethodContext(&frame);
  frame.tableDescriptor = kidsTable_;
  frame.tableNumber = kPeople;
  frame.pathLength = 1;
  frame.path[0] = kKids;
  MethodContext* previous = EnterContext(&frame);
  RefreshContextRecord();
  EXPECT_EQ(frame.record, kid_);
  // With no path steps the refresh gives the People record, although the frame's descriptor is
  // still that of Kids.
  frame.pathLength = 0;
  RefreshContextRecord();
  EXPECT_EQ(frame.record, Record(kPeople));
  RestoreContext(previous);
  ReleaseMethodContext(&frame);

  RecordBuffer* record = nullptr;
  RefreshRecordBuffer(People(), &record, -kPeople);
  EXPECT_EQ(record, Record(kPeople));
  PushSubtablePath(kKids);
  RefreshRecordBuffer(kidsTable_, &record, kPeople);
  EXPECT_EQ(record, kid_);
  PopSubtablePath();
  PopSubtablePath();  // one pop too many leaves the path empty
  EXPECT_EQ(CurrentLanguageState()->subtablePathLength, 0);
  RefreshRecordBuffer(nullptr, &record, kPeople);  // nothing for no table
  EXPECT_EQ(record, kid_);
}

TEST_F(FieldAccessTest, FixedStringDestinationsKeepTheirForm) {
  ASSERT_EQ(Assign("[People]Name:=\"Smith\""), 0);
  Token t = FieldToken("[People]Name");
  TaggedValue v;
  MakeFixedStringValue(&v, reinterpret_cast<ConstStringPtr>("\0"), 3);
  // The flag makes the read respect the destination's length of 3, so "Smith" arrives as "Smi".
  // Once it is 0 again, the same destination becomes an alpha holding the whole name.
  KeepFixedStringField = 1;
  ASSERT_EQ(GetFieldRefValue(&t, &v), 0);
  KeepFixedStringField = 0;
  EXPECT_EQ(v.tag, kTagFixedString);
  EXPECT_EQ(Show(v), "text Smi");
  ASSERT_EQ(GetFieldRefValue(&t, &v), 0);
  EXPECT_EQ(v.tag, kTagAlpha);
  EXPECT_EQ(Show(v), "text Smith");
}
