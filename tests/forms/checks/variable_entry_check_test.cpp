// The entry of typed texts into active objects bound to variables, plug-in
// areas and hierarchical lists.
#include "forms/lists/hlist_display.h"
#include "forms/runtime/current_form_event.h"
#include "language/values/value_ops.h"
#include "tests/forms/checks/entry_check_fixture.h"

namespace {

using VariableEntryCheck = EntryCheckTest;

std::string HeldValue(const TaggedValue& v) {
  switch (v.tag) {
    case kTagReal: return "real " + std::to_string(ValueReal(&v));
    case kTagLongint: return "long " + std::to_string(ValueLongint(&v));
    case kTagTime: return "time " + std::to_string(ValueTime(&v));
    case kTagDate: {
      const DateRec d = ValueDate(&v);
      return "date " + std::to_string(d.day) + "." + std::to_string(d.month) + "." + std::to_string(d.year);
    }
    case kTagText: {
      const Handle h = ValueTextHandle(&v);
      return "text " + (h ? std::string(*h, *h + ValueTextLength(&v)) : std::string());
    }
    case kTagFixedString:
      return "string" + std::to_string(ValueStringLength(&v)) + " " +
             std::string(reinterpret_cast<const char*>(ValueString(&v) + 1), ValueString(&v)[0]);
    case kTagEightByte: return "8:" + std::to_string(ValueEightByteHigh(&v)) + "/" + std::to_string(ValueEightByteLow(&v));
    default: return "tag " + std::to_string(v.tag);
  }
}

TaggedValue ValueOfTag(uint8_t tag) {
  TaggedValue v{};
  v.tag = tag;
  return v;
}

TEST_F(VariableEntryCheck, TheVariableTakesTheValueByItsTag) {
  TaggedValue fixed = ValueOfTag(kTagFixedString);
  SetValueStringLength(&fixed, 5);
  TaggedValue text = ValueOfTag(kTagText);
  SetValueText(&text, P("old").data());
  Str255 dateText;
  const DateRec date{14, 7, 2025};
  DateToText(&date, dateText, 7);
  struct Case {
    const char* name;
    TaggedValue start;  // tag 5: no such variable
    std::string typed;
    std::string held;
    int16_t list, item;  // the refusal, 0 when accepted
  } cases[] = {
      {"vReal", ValueOfTag(kTagReal), "1.5", "real " + std::to_string(1.5), 0, 0},
      {"vLong", ValueOfTag(kTagLongint), "12.6", "long 126", 0, 0},  // every digit counts, the point is skipped
      {"vLong2", ValueOfTag(kTagLongint), "5-", "long -5", 0, 0},
      // Beyond 32 bits the range check refuses (not the value wrapped to 32 bits).
      {"vLong3", ValueOfTag(kTagLongint), "99999999999", "long 0", 80, 4},
      {"vLong4", ValueOfTag(kTagLongint), "-2147483649", "long 0", 80, 4},
      {"vLong5", ValueOfTag(kTagLongint), "123456789012345678901234567890", "long 0", 80, 4},
      {"vLong6", ValueOfTag(kTagLongint), "2147483647", "long 2147483647", 0, 0},
      {"vLong7", ValueOfTag(kTagLongint), "-2147483648", "long -2147483648", 0, 0},
      {"vDate", ValueOfTag(kTagDate), Str(dateText), "date 14.7.2025", 0, 0},
      {"vDate2", ValueOfTag(kTagDate), "45/45/2025", "date 0.0.0", 14, 7},
      {"vTime", ValueOfTag(kTagTime), "10:30", "time 37800", 0, 0},
      {"vTime2", ValueOfTag(kTagTime), "10:75", "time 0", 132, 2},
      {"vText", text, "new text", "text new text", 0, 0},
      {"vNone", ValueOfTag(kTagUndefined), "abc", "text abc", 0, 0},
      {"vBool", ValueOfTag(kTagBoolean), "xyz", "text xyz", 0, 0},
      {"vFixed", fixed, "abcdefgh", "string5 abcde", 0, 0},
      {"vBig", ValueOfTag(kTagEightByte), "77", "8:0/0", 0, 0},
      {"vPicture", ValueOfTag(kTagPicture), "77", "tag 10", 0, 0},  // left alone
  };
  for (Case& c : cases) {
    if (c.start.tag != kTagUndefined) SetVariable(c.name, c.start);
    const Outcome out = Enter(VariableObjectOf(c.name), c.typed);
    EXPECT_EQ(out.accepted, c.list == 0) << c.name;
    EXPECT_EQ(out.alerts, c.list == 0 ? std::vector<std::string>{} : std::vector<std::string>{Message(c.list, c.item)})
        << c.name;
    EXPECT_EQ(HeldValue(Variable(c.name)), c.held) << c.name;
  }
}

TEST_F(VariableEntryCheck, ARefusedValueLeavesTheVariableAlone) {
  ChoiceList(520, {"Ada"});
  TaggedValue v = ValueOfTag(kTagReal);
  SetValueReal(&v, 3);
  SetVariable("vAmount", v);
  Handle object = VariableObjectOf("vAmount", 0, true);
  SetRangeReal(&OptionsOf(object)->rangeMax, kRangeReal, 10);
  TaggedValue name = ValueOfTag(kTagText);
  SetValueText(&name, P("Bob").data());
  SetVariable("vName", name);
  Handle named = VariableObjectOf("vName", 0, true);
  OptionsOf(named)->secondList = 520;
  EXPECT_EQ(Enter(object, "11").alerts, std::vector<std::string>{Message(122, 2, "10")});
  EXPECT_EQ(HeldValue(Variable("vAmount")), "real " + std::to_string(3.0));
  EXPECT_FALSE(Enter(named, "Cy").accepted);
  EXPECT_EQ(HeldValue(Variable("vName")), "text Bob");
  // Checks off: stored past the bound, no message.
  const Outcome off = Enter(object, "11", 1);
  EXPECT_TRUE(off.accepted);
  EXPECT_TRUE(off.alerts.empty());
  EXPECT_EQ(HeldValue(Variable("vAmount")), "real " + std::to_string(11.0));
}

TEST_F(VariableEntryCheck, InterprocessVariablesAndObjectsWithoutAnEntryArea) {
  TaggedValue v = ValueOfTag(kTagLongint);
  SetValueLongint(&v, 1);
  SetInterprocessVariable(P("vShared").data(), &v);
  Handle object = VariableObjectOf("vShared");
  ObjectAs<VariableObject>(object)->interprocess = 1;
  EXPECT_TRUE(Enter(object, "42").accepted);
  TaggedValue read;
  GetInterprocessVariable(P("vShared").data(), &read);
  EXPECT_EQ(HeldValue(read), "long 42");
  EXPECT_EQ(HeldValue(Variable("vShared")), "tag 5");  // no process variable was made
  // Without an entry area nothing is read or stored.
  EXPECT_EQ(CheckEnteredValue(nullptr, nullptr, nullptr, nullptr, nullptr, object, 0, kNewRecord, 0, 0, nullptr,
                              nullptr, 0, nullptr),
            1);
  GetInterprocessVariable(P("vShared").data(), &read);
  EXPECT_EQ(HeldValue(read), "long 42");
  ClearVariableTable(&InterprocessVariables);
}

}  // namespace

namespace {

// The events a plug-in area received, with the current form event's
// parameter as it saw it; the area answers 103 to event 22 when asked to.
struct AreaLog {
  static AreaLog*& Current() {
    static AreaLog* current = nullptr;
    return current;
  }
  std::vector<std::string> events;
  bool refuse = false;
};

class PluginAreaEntry : public VariableEntryCheck {
 protected:
  void SetUp() override {
    VariableEntryCheck::SetUp();
    AreaLog::Current() = &log_;
    FormShellHooks hooks{};
    hooks.sendAreaEvent = [](Handle, int16_t event, const void*) -> intptr_t {
      AreaLog* log = AreaLog::Current();
      log->events.push_back(std::to_string(event) + "/" + std::to_string(CurrentFormEvent().parameter));
      if (event == 22 && log->refuse) CurrentFormEvent().parameter = kAreaRefusesEntry;
      return 0;
    };
    InstallFormShellHooks(&hooks);
  }
  void TearDown() override {
    InstallFormShellHooks(nullptr);
    AreaLog::Current() = nullptr;
    VariableEntryCheck::TearDown();
  }
  uint8_t Leave(Handle area, uint8_t movingOn) {
    log_.events.clear();
    return CheckEnteredValue(nullptr, nullptr, nullptr, nullptr, nullptr, area, 0, kNewRecord, 0, 0, nullptr,
                             nullptr, movingOn, nullptr);
  }
  AreaLog log_;
};

TEST_F(PluginAreaEntry, TheAreaIsToldItsEntryEndsAndBeginsAgain) {
  Handle area = VariableObjectOf("vArea", 11);
  struct Case {
    uint8_t entered, movingOn;
    bool refuse;
    uint8_t accepted;
    std::vector<std::string> events;
    int16_t enteredAfter;
  } cases[] = {
      {0, 0, false, 1, {}, 0},                    // not entered: nothing to tell
      {1, 1, false, 1, {"22/0", "41/0"}, 0},      // moving on
      {1, 0, false, 1, {"22/1", "21/1"}, 1},      // staying: entered again
      {1, 0, true, 0, {"22/1"}, 0},               // the area refuses: no 21 or 41
      {1, 1, true, 0, {"22/0"}, 0},
  };
  for (const Case& c : cases) {
    ObjectAs<VariableObject>(area)->areaEntered = c.entered;
    log_.refuse = c.refuse;
    EXPECT_EQ(Leave(area, c.movingOn), c.accepted) << int(c.movingOn) << c.refuse;
    EXPECT_EQ(log_.events, c.events) << int(c.movingOn) << c.refuse;
    EXPECT_EQ(ObjectAs<VariableObject>(area)->areaEntered, c.enteredAfter) << int(c.movingOn) << c.refuse;
  }
}

TEST_F(VariableEntryCheck, AHierarchicalListTakesItsEditorsText) {
  HList list;
  HListInit(&list, 0, 80);
  for (const char* text : {"One", "Two"})
    HListAppendItem(&list, P(text).data(), 0, 0, 0, 0, 0, 0, 0, &list.firstItem, &list.lastItem);
  TaggedValue reference = ValueOfTag(kTagLongint);
  SetValueLongint(&reference, int32_t(list.token));
  SetVariable("hList", reference);
  Handle object = VariableObjectOf("hList", 23);
  Handle other = VariableObjectOf("hList", 23);
  EXPECT_EQ(HListOfObject(object), &list);
  EXPECT_EQ(list.ownerObject, object);
  EXPECT_EQ(HListOfObject(other), nullptr);  // another object owns it
  // The row being edited takes the editor's text; the variable stays the list.
  HListUpdateRows(&list);
  list.currentRow = 2;
  HListBeginEdit(&list);
  ASSERT_NE(list.editRecord, nullptr);
  TextEditSetText("Three", 5, list.editRecord);
  EXPECT_TRUE(Enter(object, "ignored").accepted);
  EXPECT_EQ(Str(HItem(HListRowItem(&list, 2))->text), "Three");
  const TaggedValue held = Variable("hList");
  EXPECT_EQ(ValueLongint(&held), int32_t(list.token));
  HListCancelEdit(&list);
  HListDispose(&list);
  // A stale reference names no list.
  EXPECT_EQ(HListOfObject(object), nullptr);
}

}  // namespace
