// The entry of typed texts into field objects: the value stored by field
// type, the refusals by list and item, and what checks off changes.
#include "tests/forms/checks/entry_check_fixture.h"

namespace {

using FieldEntryCheck = EntryCheckTest;

// What a field holds, written for comparison.
std::string Shown(const TaggedValue& v) {
  switch (v.tag) {
    case kTagAlpha: return "'" + std::string(reinterpret_cast<const char*>(ValueString(&v) + 1), ValueString(&v)[0]) + "'";
    case kTagReal: return std::to_string(ValueReal(&v));
    case kTagInteger: return std::to_string(ValueInteger(&v));
    case kTagLongint: return std::to_string(ValueLongint(&v));
    case kTagTime: return "t" + std::to_string(ValueTime(&v));
    case kTagDate: {
      const DateRec d = ValueDate(&v);
      return std::to_string(d.day) + "." + std::to_string(d.month) + "." + std::to_string(d.year);
    }
    case kTagText: {
      const Handle h = ValueTextHandle(&v);
      return "text " + std::to_string(ValueTextLength(&v)) + (h ? " " + std::string(*h, *h + ValueTextLength(&v)) : "");
    }
    case kTagEightByte: return "8:" + std::to_string(ValueEightByteHigh(&v)) + "/" + std::to_string(ValueEightByteLow(&v));
    default: return "tag " + std::to_string(v.tag);
  }
}

std::string DateText(int16_t day, int16_t month, int16_t year) {
  Str255 text;
  const DateRec d{day, month, year};
  DateToText(&d, text, 7);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

TEST_F(FieldEntryCheck, TypedTextsGiveTheStoredValueOrTheRefusal) {
  struct Case {
    int16_t field;
    std::string typed;
    std::string stored;     // what the field holds afterwards
    int16_t list, item;     // the refusal, 0 when accepted
  };
  const std::string fifteen = "ABCDEFGHIJKLMNO";
  const Case cases[] = {
      {kCount, "40000", "0", 80, 3},
      {kCount, "-32768", "-32768", 0, 0},
      {kCount, "32767", "32767", 0, 0},
      {kCount, "12.6", "13", 0, 0},
      {kTotal, "3000000000", "0", 80, 4},
      {kTotal, "-2147483648", "-2147483648", 0, 0},
      {kTotal, "12.4", "12", 0, 0},
      {kAmount, "1.25", std::to_string(1.25), 0, 0},
      {kName, fifteen, "'ABCDEFGHIJ'", 0, 0},
      {kDay, DateText(29, 2, 2024), "29.2.2024", 0, 0},
      {kDay, "45/45/2024", "0.0.0", 14, 7},
      {kAt, "10:30:15", "t37815", 0, 0},
      {kAt, "10:75", "t0", 132, 2},
      {kMemo, std::string(300, 'm'), "text 300 " + std::string(300, 'm'), 0, 0},
      {kMemo, "", "text 0", 0, 0},
      {kBig, "123", "8:0/0", 0, 0},
      {kDone, "True", "tag 6", 0, 0},  // not a type the check handles: nothing stored
  };
  for (const Case& c : cases) {
    if (c.list != 0) {
      ASSERT_NE(Message(c.list, c.item), "") << c.list << " " << c.item;
    }
    FreshRecord();
    const Outcome out = Enter(FieldObjectOf(c.field), c.typed);
    const std::string what = c.typed.substr(0, 20) + " in field " + std::to_string(c.field);
    EXPECT_EQ(out.accepted, c.list == 0) << what;
    const std::vector<std::string> alerts =
        c.list == 0 ? std::vector<std::string>{} : std::vector<std::string>{Message(c.list, c.item)};
    EXPECT_EQ(out.alerts, alerts) << what;
    EXPECT_EQ(Shown(FieldValue(c.field)), c.stored) << what;
  }
}

}  // namespace
