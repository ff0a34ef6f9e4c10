// The entry of typed texts into active objects bound to variables, plug-in
// areas and hierarchical lists.
#include "forms/lists/hlist_display.h"
#include "forms/runtime/current_form_event.h"
#include "language/values/value_ops.h"
#include "tests/forms/checks/entry_check_fixture.h"

namespace {

using VariableEntryCheck = EntryCheckTest;

std::string Held(const TaggedValue& v) {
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

TaggedValue Of(uint8_t tag) {
  TaggedValue v{};
  v.tag = tag;
  return v;
}

TEST_F(VariableEntryCheck, TheVariableTakesTheValueByItsTag) {
  TaggedValue fixed = Of(kTagFixedString);
  SetValueStringLength(&fixed, 5);
  TaggedValue text = Of(kTagText);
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
      {"vReal", Of(kTagReal), "1.5", "real " + std::to_string(1.5), 0, 0},
      {"vLong", Of(kTagLongint), "12.6", "long 126", 0, 0},  // every digit counts, the point is skipped
      {"vLong2", Of(kTagLongint), "5-", "long -5", 0, 0},
      {"vDate", Of(kTagDate), Str(dateText), "date 14.7.2025", 0, 0},
      {"vDate2", Of(kTagDate), "45/45/2025", "date 0.0.0", 14, 7},
      {"vTime", Of(kTagTime), "10:30", "time 37800", 0, 0},
      {"vTime2", Of(kTagTime), "10:75", "time 0", 132, 2},
      {"vText", text, "new text", "text new text", 0, 0},
      {"vNone", Of(kTagUndefined), "abc", "text abc", 0, 0},
      {"vBool", Of(kTagBoolean), "xyz", "text xyz", 0, 0},
      {"vFixed", fixed, "abcdefgh", "string5 abcde", 0, 0},
      {"vBig", Of(kTagEightByte), "77", "8:0/0", 0, 0},
      {"vPicture", Of(kTagPicture), "77", "tag 10", 0, 0},  // left alone
  };
  for (Case& c : cases) {
    if (c.start.tag != kTagUndefined) SetVariable(c.name, c.start);
    const Outcome out = Enter(VariableObjectOf(c.name), c.typed);
    EXPECT_EQ(out.accepted, c.list == 0) << c.name;
    EXPECT_EQ(out.alerts, c.list == 0 ? std::vector<std::string>{} : std::vector<std::string>{Message(c.list, c.item)})
        << c.name;
    EXPECT_EQ(Held(Variable(c.name)), c.held) << c.name;
  }
}

TEST_F(VariableEntryCheck, ARefusedValueLeavesTheVariableAlone) {
  ChoiceList(520, {"Ada"});
  TaggedValue v = Of(kTagReal);
  SetValueReal(&v, 3);
  SetVariable("vAmount", v);
  Handle object = VariableObjectOf("vAmount", 0, true);
  SetRangeReal(&OptionsOf(object)->rangeMax, kRangeReal, 10);
  TaggedValue name = Of(kTagText);
  SetValueText(&name, P("Bob").data());
  SetVariable("vName", name);
  Handle named = VariableObjectOf("vName", 0, true);
  OptionsOf(named)->secondList = 520;
  EXPECT_EQ(Enter(object, "11").alerts, std::vector<std::string>{Message(122, 2, "10")});
  EXPECT_EQ(Held(Variable("vAmount")), "real " + std::to_string(3.0));
  EXPECT_FALSE(Enter(named, "Cy").accepted);
  EXPECT_EQ(Held(Variable("vName")), "text Bob");
  // Checks off: stored past the bound, no message.
  const Outcome off = Enter(object, "11", 1);
  EXPECT_TRUE(off.accepted);
  EXPECT_TRUE(off.alerts.empty());
  EXPECT_EQ(Held(Variable("vAmount")), "real " + std::to_string(11.0));
}

TEST_F(VariableEntryCheck, InterprocessVariablesAndObjectsWithoutAnEntryArea) {
  TaggedValue v = Of(kTagLongint);
  SetValueLongint(&v, 1);
  SetInterprocessVariable(P("vShared").data(), &v);
  Handle object = VariableObjectOf("vShared");
  ObjectAs<VariableObject>(object)->interprocess = 1;
  EXPECT_TRUE(Enter(object, "42").accepted);
  TaggedValue read;
  GetInterprocessVariable(P("vShared").data(), &read);
  EXPECT_EQ(Held(read), "long 42");
  EXPECT_EQ(Held(Variable("vShared")), "tag 5");  // no process variable was made
  // Without an entry area nothing is read or stored.
  EXPECT_EQ(CheckEnteredValue(nullptr, nullptr, nullptr, nullptr, nullptr, object, 0, kNewRecord, 0, 0, nullptr,
                              nullptr, 0, nullptr),
            1);
  GetInterprocessVariable(P("vShared").data(), &read);
  EXPECT_EQ(Held(read), "long 42");
  ClearVariableTable(&InterprocessVariables);
}

}  // namespace
