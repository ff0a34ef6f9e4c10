/*
 * Runs InitFormObjects over small forms built in memory and checks what it does to record fields,
 * process variables, texts and plug-in areas. A default is put into an object's options, the form
 * is initialised, and the result is read back from the record buffer or the process variable. The
 * tests of texts and areas go on to ReleaseFormObjects, which has to undo the init. The clock, the
 * decimal separator, the memory budget and FormReloading are shared state, so a test's changes to
 * them have to be set back.
 */
#include "forms/runtime/object_defaults.h"

#include "platform/time/clock.h"
#include "foundation/text/text_settings.h"
#include "tests/forms/runtime/form_run_fixture.h"

namespace {

class ObjectDefaults : public FormRunTest {
 protected:
  static constexpr int16_t kName = 1, kSalary = 2, kBorn = 3, kNotesField = 4;

  void SetUp() override {
    FormRunTest::SetUp();
    UseVirtualClock(true);
    SetVirtualUnixTime(1773489600);  // 14 March 2026, noon UTC
    separator_ = SystemDecimalSeparator[1];
  }
  // The separator and the reload flag are put back here and not in the tests, so a test that stops
  // at a failed ASSERT leaves neither changed for the next one.
  void TearDown() override {
    SystemDecimalSeparator[1] = separator_;
    FormReloading = 0;
    UseVirtualClock(false);
    FormRunTest::TearDown();
  }

  static Handle Options(const char* text) {
    Handle o = NewObjectOptions();
    ObjectOptions* opts = reinterpret_cast<ObjectOptions*>(*o);
    SetP(opts->shortText, text);
    return o;
  }
  static Handle DefaultField(int16_t field, const char* text) {
    Handle h = Field(field, 0, 0);
    ObjectAs<FieldObject>(h)->options = BitsFromHandle(Options(text));
    return h;
  }
  static Handle DefaultVariable(const char* name, const char* text) {
    Handle h = Variable(name, 0, 0);
    ObjectAs<VariableObject>(h)->options = BitsFromHandle(Options(text));
    return h;
  }
  // The characters are stored without a length byte or terminator; textLength alone says where
  // they end, and TextOf relies on it. The count has 16 bits, so the text must stay below 32768
  // bytes.
  static Handle Text(const char* text) {
    Handle h = NewTextObject(kObjText);
    Handle chars = AllocHandle(int32_t(std::strlen(text)));
    std::memcpy(*chars, text, std::strlen(text));
    ObjectAs<TextObject>(h)->text = BitsFromHandle(chars);
    ObjectAs<TextObject>(h)->textLength = int16_t(std::strlen(text));
    return h;
  }
  static std::string TextOf(Handle object) {
    const TextObject* t = ObjectAs<TextObject>(object);
    return std::string(*HandleFromBits(t->text), size_t(t->textLength));
  }
  static TaggedValue Read(const char* name) {
    uint8_t p[64];
    SetP(p, name);
    TaggedValue v;
    GetProcessVariable(p, &v);
    return v;
  }
  // The value is cleared while its tag still tells its kind, and only then marked undefined and
  // stored. Tests need this because a variable that is already defined keeps its kind when a
  // default is applied.
  static void Clear(const char* name) {
    uint8_t p[64];
    SetP(p, name);
    TaggedValue v;
    GetProcessVariable(p, &v);
    ClearValue(&v);
    MakeUndefinedValue(&v);
    SetProcessVariable(p, &v);
  }

  unsigned char separator_ = '.';
};

TEST_F(ObjectDefaults, FieldsOfANewRecordTakeTheirDefaultsAnExistingRecordKeepsItsValues) {
  SystemDecimalSeparator[1] = ',';
  Handle form = Form(0, {{DefaultField(kBorn, "#D"), DefaultField(kName, "Smith"), DefaultField(kSalary, "12,5"),
                          DefaultField(kNotesField, "a note")}});
  RecordBuffer* record = Record(kPeople);
  // An existing record: nothing changes.
  InitFormObjects(People(), record, form, 0, 0, 0, kInitEverything);
  TaggedValue v;
  ASSERT_EQ(GetFieldValue(People(), record, kBorn, &v), 0);
  EXPECT_TRUE(IsNullDate(&reinterpret_cast<const DateRec&>(v.payload)));
  // A new one: today's date, the text, the real read with the comma, a text.
  MakeRecordNew(People(), record);
  // Two things are needed for the defaults to apply: the fifth argument must be 1, and the
  // record's fields must still be marked as new, which MakeRecordNew did just above.
  InitFormObjects(People(), record, form, 0, 1, 0, kInitEverything);
  ASSERT_EQ(GetFieldValue(People(), record, kBorn, &v), 0);
  const DateRec today = ValueDate(&v);
  EXPECT_EQ(today.day, 14);
  EXPECT_EQ(today.month, 3);
  EXPECT_EQ(today.year, 2026);
  ASSERT_EQ(GetFieldValue(People(), record, kName, &v), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(*record->handles[kName - 1]), ValueStringLength(&v)), "Smith");
  ASSERT_EQ(GetFieldValue(People(), record, kSalary, &v), 0);
  EXPECT_DOUBLE_EQ(ValueReal(&v), 12.5);
  ASSERT_EQ(GetFieldValue(People(), record, kNotesField, &v), 0);
  EXPECT_EQ(ValueTextLength(&v), 6);
  ASSERT_EQ(0, DisposeObjectList(form));
}

TEST_F(ObjectDefaults, AFieldTouchedSinceTheRecordWasMadeKeepsItsValue) {
  Handle form = Form(0, {{DefaultField(kName, "Smith")}});
  RecordBuffer* record = Record(kPeople);
  ForgetRecordChanges(People(), record);  // no field marked: not new
  InitFormObjects(People(), record, form, 0, 1, 0, kInitEverything);
  TaggedValue v;
  ASSERT_EQ(GetFieldValue(People(), record, kName, &v), 0);
  EXPECT_EQ(ValueStringLength(&v), 0);
  // Field numbers outside the table and a missing record change nothing.
  Handle odd = Form(0, {{DefaultField(99, "x"), DefaultField(0, "x")}});
  // Marking the record new again removes what held the default back above, so here the field
  // numbers 99 and 0 alone must stop the write.
  MakeRecordNew(People(), record);
  InitFormObjects(People(), record, odd, 0, 1, 0, kInitEverything);
  InitFormObjects(People(), nullptr, form, 0, 1, 0, kInitEverything);
  ASSERT_EQ(0, DisposeObjectList(form));
  ASSERT_EQ(0, DisposeObjectList(odd));
}

TEST_F(ObjectDefaults, UndefinedVariablesTakeTheKindTheirDefaultReadsAs) {
  SystemDecimalSeparator[1] = ',';
  struct Case {
    const char* text;
    uint8_t tag;
  };
  // The whole text has to read as a number to make a real: with the comma as separator 12,5
  // becomes 12.5, while 12 apples stays text.
  const Case cases[] = {{"12,5", kTagReal}, {"12 apples", kTagText}, {"#H", kTagTime}, {"#D", kTagDate}};
  for (const Case& c : cases) {
    Clear("vDefault");
    Handle form = Form(0, {{DefaultVariable("vDefault", c.text)}});
    InitFormObjects(People(), Record(kPeople), form, 0, 1, 0, kInitEverything);
    TaggedValue v = Read("vDefault");
    EXPECT_EQ(v.tag, c.tag) << c.text;
    if (c.tag == kTagReal) {
      EXPECT_DOUBLE_EQ(ValueReal(&v), 12.5);
    }
    if (c.tag == kTagTime) {
      // Only the range is checked: 0 to 86399 are the seconds of one day.
      EXPECT_GE(ValueTime(&v), 0);
      EXPECT_LT(ValueTime(&v), 86400);
    }
    ASSERT_EQ(0, DisposeObjectList(form));
  }
  Clear("vDefault");
}

TEST_F(ObjectDefaults, DefinedVariablesKeepTheirKind) {
  // A fixed string of 5 takes five letters; a longint reads digits.
  TaggedValue fixed;
  std::memset(&fixed, 0, sizeof fixed);
  fixed.tag = kTagFixedString;
  // The length set here is the room the string offers, so of the eight letters abcdefgh only abcde
  // is kept.
  SetValueStringLength(&fixed, 5);
  uint8_t name[64];
  SetP(name, "vFixed");
  SetProcessVariable(name, &fixed);
  SetNumber("vCount", 7);
  Handle form = Form(0, {{DefaultVariable("vFixed", "abcdefgh"), DefaultVariable("vCount", "42")}});
  // Mode 1 changes no variable; no new record neither.
  InitFormObjects(People(), Record(kPeople), form, 0, 1, 0, kInitTextsOnly);
  InitFormObjects(People(), Record(kPeople), form, 0, 0, 0, kInitEverything);
  // The 7 has to survive both calls, as each lacks one condition: the first runs in the wrong
  // mode, the second has no new record.
  EXPECT_EQ(Number("vCount"), 7);
  InitFormObjects(People(), Record(kPeople), form, 0, 1, 0, kInitEverything);
  TaggedValue v = Read("vFixed");
  ASSERT_EQ(v.tag, kTagFixedString);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ValueString(&v) + 1), ValueString(&v)[0]), "abcde");
  EXPECT_EQ(Number("vCount"), 42);
  ASSERT_EQ(0, DisposeObjectList(form));
}

TEST_F(ObjectDefaults, ADefaultThatCannotBeMadeLeavesTheVariableAsItWas) {
  TaggedValue text;
  std::memset(&text, 0, sizeof text);
  uint8_t name[64];
  SetP(name, "vNote");
  // The old value is a one-letter text with its own handle, so a default that released it before
  // having its replacement would be noticed.
  ASSERT_TRUE(DefaultTextToValue(reinterpret_cast<ConstStringPtr>("\x01" "o"), kTagText, 0, &text));
  SetProcessVariable(name, &text);
  Handle form = Form(0, {{DefaultVariable("vNote", "a default longer than the text it replaces")}});
  SetMemoryBudget(0);  // no room for the default's text
  InitFormObjects(People(), Record(kPeople), form, 0, 1, 0, kInitEverything);
  SetMemoryBudget(-1);
  const TaggedValue v = Read("vNote");
  ASSERT_EQ(v.tag, kTagText);
  ASSERT_NE(ValueTextHandle(&v), nullptr);
  EXPECT_EQ(std::string(*ValueTextHandle(&v), ValueTextLength(&v)), "o");
  Clear("vNote");
  ASSERT_EQ(0, DisposeObjectList(form));
}

TEST_F(ObjectDefaults, TextsExpandOnceAndReleaseGivesTheSourceBack) {
  // Measured before the first text is made, so the last check covers the source, the expanded text
  // and the objects themselves.
  const int64_t before = HandleMemoryInUse();
  Handle text = Text("Sum <1+1> here");
  Handle plain = Text("no reference");
  Handle box = NewTextObject(kObjGroupBox);
  Handle form = Form(0, {{text, plain}, {box}});
  InitFormObjects(People(), Record(kPeople), form, 0, 0, 0, kInitNoTextExpansion);
  EXPECT_EQ(TextOf(text), "Sum <1+1> here");
  InitFormObjects(People(), Record(kPeople), form, 0, 0, 0, kInitEverything);
  EXPECT_EQ(TextOf(text), "Sum 2 here");
  Handle source = SavedSourceText(text);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(SavedSourceText(plain), nullptr);
  // A second init leaves the expanded text alone.
  InitFormObjects(People(), Record(kPeople), form, 0, 0, 0, kInitEverything);
  // An init that expanded again would save "Sum 2 here" as the source, and release could no longer
  // give back the reference 1+1.
  EXPECT_EQ(SavedSourceText(text), source);
  EXPECT_EQ(TextOf(text), "Sum 2 here");
  ReleaseFormObjects(nullptr, form);
  EXPECT_EQ(SavedSourceText(text), nullptr);
  EXPECT_EQ(TextOf(text), "Sum <1+1> here");
  // Disposed while expanded: both texts go.
  InitFormObjects(People(), Record(kPeople), form, 0, 0, 0, kInitEverything);
  ASSERT_EQ(0, DisposeObjectList(form));
  EXPECT_EQ(HandleMemoryInUse(), before);
}

// The areas of a form hear of their start and end through the plug-in host.
struct AreaCalls {
  // The hook is a plain function pointer and gets no pointer to a recorder, so the calls and the
  // reply have to be static, and the test resets them before use.
  static inline std::vector<std::pair<Handle, int16_t>> calls;
  static inline intptr_t reply = 0;
  static intptr_t Send(Handle area, int16_t event, const void*) {
    calls.emplace_back(area, event);
    return event == kAreaInitEvent ? reply : 0;
  }
};

class TrackedArea : public FormAreaObject {
 public:
  static inline int deleted = 0;
  ~TrackedArea() override { ++deleted; }
};

TEST_F(ObjectDefaults, AreasStartOnceAndAnAttachedPageIsReleasedOnce) {
  FormShellHooks hooks{};
  hooks.sendAreaEvent = AreaCalls::Send;
  InstallFormShellHooks(&hooks);
  AreaCalls::calls.clear();
  // Set before the init, because Send hands it back as the answer to the start event; both type
  // bytes are then expected to be 1.
  AreaCalls::reply = kAreaCapabilityReply | (1 << 8);
  TrackedArea::deleted = 0;
  Handle area = Variable("vArea", 0, 0);
  ObjectAs<VariableObject>(area)->displayType = 10;
  // The area variable keeps the object as a plain number and becomes its owner: ReleaseFormObjects
  // deletes it and sets the number to 0.
  ObjectAs<VariableObject>(area)->areaObject = reinterpret_cast<uintptr_t>(new TrackedArea);
  Handle text = Text("<2*3>");
  Handle form = Form(0, {{Field(1, 0, 0)}, {}, {}, {area, text}});
  InitFormObjects(People(), Record(kPeople), form, 0, 0, 1, kInitEverything);
  // Its context, its set-up values, then the form's own start event.
  ASSERT_EQ(AreaCalls::calls.size(), 3u);
  EXPECT_EQ(AreaCalls::calls[0].second, 602);
  EXPECT_EQ(AreaCalls::calls[1].second, 16);
  EXPECT_EQ(AreaCalls::calls[2].second, kAreaInitEvent);
  EXPECT_EQ(ObjectAs<VariableObject>(area)->typeByte1, 1);
  EXPECT_EQ(ObjectAs<VariableObject>(area)->typeByte2, 1);
  // While reloading, the area is left alone.
  FormReloading = 1;
  ReleaseFormObjects(nullptr, form);
  EXPECT_EQ(AreaCalls::calls.size(), 3u);
  EXPECT_EQ(TrackedArea::deleted, 0);
  FormReloading = 0;
  InitFormObjects(People(), Record(kPeople), form, 0, 0, 1, kInitEverything);
  // Page 3 shown behind page 0: released once, through page 0's chain.
  AreaCalls::calls.clear();
  // Attaching makes page 3's objects reachable from page 0 as well as from their own page, so a
  // walk over both would meet the area twice.
  FormPageObjects(form, 3);
  ReleaseFormObjects(nullptr, form);
  ASSERT_EQ(AreaCalls::calls.size(), 1u);
  EXPECT_EQ(AreaCalls::calls[0].second, kAreaReleaseKind);
  EXPECT_EQ(TrackedArea::deleted, 1);
  const uint64_t left = ObjectAs<VariableObject>(area)->areaObject;
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(TextOf(text), "<2*3>");
  // Page 3 is detached before the list goes, so its objects do not hang on two chains during
  // disposal.
  FormPageObjects(form, 0);
  ASSERT_EQ(0, DisposeObjectList(form));
}

}  // namespace
