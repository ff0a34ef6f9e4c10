/*
 * Runs form events on small forms, built in memory or stored as resources, and reads back which
 * methods ran and in what order. A method made by Step appends its digit to vLog, so the final
 * number spells out the run; methods holding BEEP or ABORT are noted by the fixture's dispatcher
 * in seen(). Both records pile up, so a test that runs several cases clears the one it reads
 * before each. Forms built here are handed in to the run and stay the test's to dispose of.
 */
#include "forms/runtime/form_methods.h"

#include "tests/forms/runtime/form_run_fixture.h"

namespace {

class FormMethods : public FormRunTest {
 protected:
  // The form list of People: form 1 "Input" (stored as 401) with its method.
  void ListInput(int16_t formMethod, int16_t resource = 401) {
    SetFormList(People(), {{"Input", resource, formMethod}});
  }
  // Runs one event with no window. The run gets the address of a local pointer, so the fixture's
  // own current record stays as it was.
  void LoadEvent(Handle form, int16_t event = kOnLoad) {
    RecordBuffer* record = Record(kPeople);
    RunLoadedFormEventMethods(People(), &record, 1, 1, kPeople, event, form, nullptr);
  }
};

TEST_F(FormMethods, ObjectMethodsThenTableThenFormMethodWithTheOption) {
  ListInput(Step(4));
  DescSet16(People(), kDescMethodId, Step(3));
  struct Case {
    uint8_t option;
    double log;
  };
  // With the option on, vLog goes 1, 12, 123, 1234: the field on page 0, the variable on page 1,
  // the table method, the form method. With it off the table's 3 drops out and 124 is left.
  for (const Case c : {Case{1, 1234}, Case{0, 124}}) {
    TableMethodInForms = c.option;
    SetNumber("vLog", 0);
    Handle form = Form(Bit(1), {{Field(1, Step(1), Bit(1))}, {Variable("vX", Step(2), Bit(1))}});
    LoadEvent(form);
    EXPECT_EQ(Number("vLog"), c.log) << int(c.option);
    EXPECT_EQ(LastRuntimeError, 0);
    ASSERT_EQ(0, DisposeObjectList(form));  // handed in: the caller's
  }
}

TEST_F(FormMethods, WhichObjectsRunAndWhatEventTheySee) {
  ListInput(0);
  struct Case {
    const char* what;
    uint32_t mask;
    int16_t event;
    int16_t method;  // 0: none
    int16_t seen;    // -1: the method does not run
  };
  // One method serves the cases. The dispatcher notes the phase of the execution context when BEEP
  // runs, which is the event as the method sees it.
  const int16_t beep = Method({"BEEP"});
  const Case cases[] = {
      {"bit of the event", Bit(5), 5, beep, 5},
      {"event 13 through bit 4 arrives as 4", Bit(4), 13, beep, 4},
      {"event 13 with its own bit", Bit(13) | Bit(4), 13, beep, 13},
      {"event 2 whatever the mask", 0, 2, beep, 2},
      {"bit clear", Bit(6), 5, beep, -1},
      {"no method", Bit(5), 5, 0, -1},
  };
  for (const Case& c : cases) {
    seen().clear();
    // The header takes the event itself and event 2, so the object's own mask and method decide
    // each case. In the second case the header has bit 13 but the object only bit 4, and its
    // method still runs, told 4.
    Handle form = Form(Bit(c.event & 31) | Bit(2), {{Field(1, c.method, c.mask)}});
    LoadEvent(form, c.event);
    if (c.seen < 0) {
      EXPECT_TRUE(seen().empty()) << c.what;
    } else {
      ASSERT_EQ(seen().size(), 1u) << c.what;
      EXPECT_EQ(seen()[0].event, c.seen) << c.what;
      EXPECT_EQ(seen()[0].record, Record(kPeople)) << c.what;
    }
    ASSERT_EQ(0, DisposeObjectList(form));
  }
}

TEST_F(FormMethods, AnAbortStopsTheObjectsButNotTheFormMethod) {
  ListInput(Step(4));
  // ABORT fails with 2000, so the vLog:=99 after it in the same method is not reached, and field
  // 2's method is passed over. Only the form method appends its digit: 0*10+4 is 4.
  Handle form = Form(Bit(1), {{Field(1, Method({"ABORT", "vLog:=99"}), Bit(1)), Field(2, Step(2), Bit(1))}});
  LoadEvent(form);
  EXPECT_EQ(Number("vLog"), 4);
  EXPECT_EQ(MethodAbortCode, 2000);
  EXPECT_EQ(LastRuntimeError, 0);  // the form method ran: the error was taken over
  // The next series starts clear.
  SetNumber("vLog", 0);
  // MethodAbortCode still holds 2000 from the run above. Field 2's step now runs and gives 24,
  // which shows that a new run does not inherit the abort.
  Handle other = Form(Bit(1), {{Field(2, Step(2), Bit(1))}});
  LoadEvent(other);
  EXPECT_EQ(Number("vLog"), 24);
  EXPECT_EQ(MethodAbortCode, 0);
  ASSERT_EQ(0, DisposeObjectList(form));
  ASSERT_EQ(0, DisposeObjectList(other));
}

TEST_F(FormMethods, AHeaderWithoutTheEventSkipsEverything) {
  ListInput(Step(4));
  TableMethodInForms = 1;
  DescSet16(People(), kDescMethodId, Step(3));
  // Object, table and form methods are all in place and the option is on, so the header's mask,
  // with bit 3 but not bit 1, is the only thing that keeps vLog at 0.
  Handle form = Form(Bit(3), {{Field(1, Step(1), Bit(1))}});
  LoadEvent(form);
  EXPECT_EQ(Number("vLog"), 0);
  ASSERT_EQ(0, DisposeObjectList(form));
}

TEST_F(FormMethods, StoredFormRunsEventOneAndTheTableMethodByWindow) {
  StoreForm(401, Bit(1), 1, Step(1), Bit(1));
  StoreForm(402, Bit(3), 1, Step(1), Bit(1));  // the header lacks event 1
  SetFormList(People(), {{"Input", 401, Step(4)}, {"Other", 402, Step(5)}});
  DescSet16(People(), kDescMethodId, Step(3));
  TableMethodInForms = 1;
  FormWindow list{};
  // List mode has the same effect as the kNoWindowNoTableMethod marker: the table's 3 is left out
  // and 134 becomes 14.
  list.listMode = 1;
  struct Case {
    const char* what;
    // Position in the form list, counted from 1. The list has two entries, so 3 finds none and
    // nothing runs.
    int16_t form;
    FormWindow* window;
    double log;
  };
  const Case cases[] = {
      {"no window", 1, nullptr, 134},
      {"no window and no table method", 1, kNoWindowNoTableMethod, 14},
      {"a list window", 1, &list, 14},
      {"the header lacks event 1", 2, nullptr, 0},
      {"no such form", 3, nullptr, 0},
  };
  for (const Case& c : cases) {
    SetNumber("vLog", 0);
    RecordBuffer* record = Record(kPeople);
    RunFormEventMethods(People(), &record, c.form, 0, kPeople, nullptr, c.window);
    EXPECT_EQ(Number("vLog"), c.log) << c.what;
  }
}

TEST_F(FormMethods, SubtableRowsRunTheDetailFormOncePerSubrecordOneLevelDeeper) {
  Handle kidsTable = SubtableDescriptor(People(), kKids);
  ASSERT_NE(kidsTable, nullptr);
  RecordBuffer* kids[3] = {};
  for (RecordBuffer*& kid : kids) ASSERT_EQ(NewRecordBuffer(kidsTable, &kid), 0);
  kids[0]->next = kids[1];
  kids[1]->next = kids[2];
  TaggedValue chain;
  MakeUndefinedValue(&chain);
  chain.tag = kTagSubtable;
  // The value's payload is just the pointer to the first subrecord; the other two are reached
  // through next.
  std::memcpy(chain.payload, &kids[0], sizeof kids[0]);
  ASSERT_EQ(SetFieldValue(People(), Record(kPeople), kKids, &chain), 0);

  SetNumber("vKids", 0);
  SetNumber("vRows", 0);
  StoreForm(501, Bit(1), 2, Method({"vKids:=vKids+1", "BEEP"}), Bit(1));
  // The subform asks for its row form by name, so the entry wanted stands second, behind one with
  // no resource and no method.
  SetFormList(kidsTable, {{"Other row", 0, 0}, {"Kid row", 501, Method({"vRows:=vRows+1"})}});
  ListInput(Step(4));
  Handle form = Form(Bit(1), {{Subform(kKids, "Kid row"), Field(1, Step(1), Bit(1))}});
  LoadEvent(form);
  // vKids is counted by the detail field's method and vRows by the row form's own, so 3 and 3 mean
  // that both ran once for each subrecord. vLog gets digits only from People's field and form
  // method, hence 14.
  EXPECT_EQ(Number("vKids"), 3);
  EXPECT_EQ(Number("vRows"), 3);
  EXPECT_EQ(Number("vLog"), 14);
  ASSERT_EQ(seen().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(seen()[i].depth, 1) << i;
    EXPECT_EQ(seen()[i].record, kids[i]) << i;
  }
  // The rows made each kid current in turn and lengthened the subtable path by one; both have to
  // be undone when the run ends.
  EXPECT_EQ(CurrentSubrecord(Record(kPeople), kKids), nullptr);
  EXPECT_EQ(CurrentLanguageState()->subtablePathLength, 0);
  ASSERT_EQ(0, DisposeObjectList(form));
}

TEST_F(FormMethods, BandRowsTakeTheObjectsThatMeetThem) {
  // The band is 10..20. A meets it at its top edge, B ends a pixel above it.
  Handle a = Field(1, Step(1), Bit(5), 20, 30);
  Handle b = Field(1, Step(2), Bit(5), 0, 9);
  Handle c = Variable("vC", Step(3), Bit(5));
  // Variable gives its object the rectangle 0..10, so this one is moved to lie wholly inside the
  // band.
  ObjectHead(c)->rect = Rect{12, 0, 15, 50};
  Handle d = Field(2, Step(4), Bit(5), 10, 20);
  Handle form = Form(Bit(5), {{}, {a, b, c, d}});
  struct Case {
    int16_t fieldNumber;
    double log;
  };
  // Field number 0 takes every object that meets the band: a, c and d give 134. Another number
  // narrows the run to that field, so 1 gives only a, as b misses the band, and 2 gives only d;
  // the variable is then left out.
  for (const Case k : {Case{0, 134}, Case{1, 1}, Case{2, 4}}) {
    SetNumber("vLog", 0);
    RecordBuffer* record = Record(kPeople);
    RunBandEventMethods(People(), &record, form, 1, kPeople, 5, 10, 20, k.fieldNumber);
    EXPECT_EQ(Number("vLog"), k.log) << k.fieldNumber;
  }
  ASSERT_EQ(0, DisposeObjectList(form));
}

TEST_F(FormMethods, DialogFormsRunTheirVariablesThenTheWindowsMethod) {
  int16_t count = 0;
  Handle formCode = LoadFormCCQZ(Step(9), &count, nullptr);
  ASSERT_NE(formCode, nullptr);
  Handle form = Form(Bit(1), {{Variable("v1", Step(1), Bit(1)), Field(1, Step(5), Bit(1))},
                              {Variable("v2", Step(2), Bit(3))}});
  FormWindow window{};
  // The result says whether the header took event 1. The field on page 0 has a fitting mask and a
  // method, yet its 5 does not appear, and v2 waits for event 3, so v1 and the window's method
  // make 19.
  EXPECT_EQ(RunDialogFormLoadMethods(form, formCode, count, 1, form, &window), 1);
  EXPECT_EQ(Number("vLog"), 19);  // variables with event 1 only, then the form's
  SetNumber("vLog", 0);
  ObjectAs<FormHeader>(form)->eventMask = Bit(3);
  EXPECT_EQ(RunDialogFormLoadMethods(form, formCode, count, 1, form, &window), 0);
  EXPECT_EQ(Number("vLog"), 0);
  MemDisposeHandleList(&formCode, &count);
  ASSERT_EQ(0, DisposeObjectList(form));
}

}  // namespace
