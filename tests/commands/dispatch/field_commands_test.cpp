// Commands on fields of a current record: handles of BLOB fields, field
// types and modified marks, the internal field operations of compiled code
// and the subrecord moves.
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "engine/engine.h"
#include "platform/mem/handles.h"
#include "tests/commands/dispatch/dispatch_fixture.h"
#include "tests/language/interpreter/eval_fixture.h"

namespace {

using dispatch_test::Call;

// Field numbers in the kPeople table. The cases lean on their types: command 295 answers 0, 1, 2,
// 30 and 7 for these five, in this order.
constexpr int16_t kName = 1, kSalary = 2, kNotesField = 4, kPhoto = 5, kKids = 6;
constexpr int16_t kProbeNumber = 799;
// The command table takes a plain function pointer, which cannot carry state, so the body to run
// travels in this global and RunBody forwards to it.
void (*gBody)(CommandFrame*) = nullptr;
void RunBody(CommandFrame* frame) { gBody(frame); }

class FieldCommandsTest : public EvalTest {
 protected:
  // The library goes in after the base is up, and the test's own method context is entered last.
  // EnterContext hands back the context it replaced, which TearDown needs.
  void SetUp() override {
    EvalTest::SetUp();
    InstallCommandLibrary();
    SetCommandYield([] {});
    InitMethodContext(&context_);
    previous_ = EnterContext(&context_);
  }
  // Leaves the context before releasing it, so that the current context does not point at released
  // data, and clears the probe's entry so that no later test finds a body under that number.
  void TearDown() override {
    RestoreContext(previous_);
    ReleaseMethodContext(&context_);
    SetCommandImplementation(kProbeNumber, nullptr);
    SetCommandYield(nullptr);
    EvalTest::TearDown();
  }
  // Runs the body as if it were a command, so it gets a real frame with the call's parameters. A
  // lambda passed here must capture nothing, or it does not convert to the pointer.
  void With(Call& call, void (*body)(CommandFrame*)) {
    gBody = body;
    SetCommandImplementation(kProbeNumber, RunBody);
    call.Run(kProbeNumber);
  }
  // Reads the error and clears it, so that an expected error does not show up in a later check.
  static int16_t TakeError() {
    int16_t e = LastRuntimeError;
    LastRuntimeError = 0;
    return e;
  }
  MethodContext context_{};
  MethodContext* previous_ = nullptr;
};

TEST_F(FieldCommandsTest, BlobFieldsTakeHandlesAndOtherFieldsRefuseThem) {
  Call call;
  // Parameters count from 1 in the order added: the photo is 1 and the notes are 2.
  call.Field(kPeople, kPhoto).Field(kPeople, kNotesField);
  With(call, [](CommandFrame* f) {
    Handle h = AllocHandle(6);
    // The field keeps the handle itself, not a copy, as the comparison with h shows. After the
    // next store h is gone and must not be used.
    StoreBlobInParam(f, 1, h);
    TaggedValue v;
    EXPECT_EQ(GetParamBlobHandle(f, 1, &v), h);
    StoreBlobInParam(f, 1, AllocHandle(2));  // the first one is disposed
    EXPECT_EQ(HandleByteSize(GetParamBlobHandle(f, 1, &v)), 2);
    // The notes field has type 2, not the photo's 30, so this store is the one that raises the
    // error taken below.
    StoreBlobInParam(f, 2, AllocHandle(3));
  });
  EXPECT_EQ(TakeError(), kErrWrongData);
}

TEST_F(FieldCommandsTest, FieldTypesAndModifiedMarks) {
  const struct {
    int16_t field;
    int32_t type;
  } types[] = {{kName, 0}, {kSalary, 1}, {kNotesField, 2}, {kPhoto, 30}, {kKids, 7}};
  for (const auto& c : types) {
    Call type;
    type.Field(kPeople, c.field).Run(295, kTagLongint);
    EXPECT_EQ(ValueLongint(&type.result()), c.type) << c.field;
  }

  Call write;
  write.Field(kPeople, kSalary).Long(1200).Run(-2050);
  EXPECT_EQ(LastRuntimeError, 0);
  // The write marked the field it touched and no other: command 32 answers true for the salary and
  // false for the name.
  for (int16_t field : {kSalary, kName}) {
    Call modified;
    modified.Field(kPeople, field).Run(32);
    EXPECT_EQ(ValueBoolean(&modified.result()), field == kSalary) << field;
  }
  TaggedValue read;
  // Starts undefined, so that 1200 can come only from the command's answer.
  MakeUndefinedValue(&read);
  Call readCall;
  readCall.Field(kPeople, kSalary).Raw(&read).Run(-2049);
  EXPECT_EQ(ValueAsNumber(&read), 1200);
}

TEST_F(FieldCommandsTest, FieldBytesOfStoredData) {
  ASSERT_EQ(Assign("[People]Notes:=\"abc\""), 0);
  TaggedValue value;
  MakeLongintValue(&value, -1);
  Call get;
  // Offsets count from 0: offset 1 of "abc" is 'b'. The -1 put in before would show a read that
  // did nothing.
  get.Field(kPeople, kNotesField).Raw(&value).Long(1).Run(-2064);
  EXPECT_EQ(ValueLongint(&value), 'b');
  Call outside;
  // Offset 3 is the first one past "abc", so the variable keeps the 'b' of the read before.
  outside.Field(kPeople, kNotesField).Raw(&value).Long(3).Run(-2064);
  EXPECT_EQ(ValueLongint(&value), 'b');  // nothing past the end

  MakeLongintValue(&value, 'X');
  Call set;
  set.Field(kPeople, kNotesField).Raw(&value).Long(2).Run(-2065);
  EXPECT_EQ(Eval("[People]Notes"), "text abX");

  Call unresolved;
  // A field that cannot be resolved differs from an offset past the end: the variable, still
  // holding 'X', is set to 0.
  unresolved.Field(9, 1).Raw(&value).Long(0).Run(-2064);
  EXPECT_EQ(ValueLongint(&value), 0);
}

TEST_F(FieldCommandsTest, SubrecordMovesWithinTheDisplayedList) {
  Handle kids = SubtableDescriptor(People(), kKids);
  RecordBuffer* first = nullptr;
  RecordBuffer* second = nullptr;
  ASSERT_EQ(NewRecordBuffer(kids, &first), 0);
  ASSERT_EQ(NewRecordBuffer(kids, &second), 0);
  first->next = second;
  TaggedValue chain;
  MakeUndefinedValue(&chain);
  chain.tag = kTagSubtable;
  // The payload of a subtable value holds the address of the first record, so the pointer's own
  // bytes are copied, not the record's.
  std::memcpy(chain.payload, &first, sizeof first);
  RecordBuffer* people = Record(kPeople);
  ASSERT_EQ(SetFieldValue(People(), people, kKids, &chain), 0);

  Call previous;
  previous.Field(kPeople, kKids);
  previous.Run(111);  // no current subrecord: nothing
  EXPECT_EQ(CurrentSubrecord(people, kKids), nullptr);
  Call last;
  last.Field(kPeople, kKids).Run(201);
  EXPECT_EQ(CurrentSubrecord(people, kKids), second);
  previous.Run(111);
  EXPECT_EQ(CurrentSubrecord(people, kKids), first);
  previous.Run(111);
  EXPECT_EQ(CurrentSubrecord(people, kKids), nullptr);
  EXPECT_EQ(ExecutionContext, &context_);

  Call wrong;
  // The salary is no subtable, so the move answers with error 6.
  wrong.Field(kPeople, kSalary).Run(111);
  EXPECT_EQ(TakeError(), 6);
}

}  // namespace
