// The entry of typed texts into field objects: the value stored by field
// type, the refusals by list and item, and what checks off changes.
#include "tests/forms/checks/entry_check_fixture.h"

namespace {

using FieldEntryCheck = EntryCheckTest;

// What a field holds, written for comparison.
std::string FieldShown(const TaggedValue& v) {
  // The alpha quotes and the t, text and 8: prefixes keep equal-looking values of different types
  // apart. Real, integer and longint stay bare, so those three are told apart only by the six
  // decimals std::to_string gives a real.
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
      // A null handle adds no trailing blank, so the "text 0" expected for an empty memo also says
      // that the field holds no block. An empty block would show as "text 0 " and fail.
      return "text " + std::to_string(ValueTextLength(&v)) + (h ? " " + std::string(*h, *h + ValueTextLength(&v)) : "");
    }
    case kTagEightByte: return "8:" + std::to_string(ValueEightByteHigh(&v)) + "/" + std::to_string(ValueEightByteLow(&v));
    default: return "tag " + std::to_string(v.tag);
  }
}

// The typed date comes from DateToText instead of a literal, so the cases don't fix an order of
// day and month themselves.
std::string TypedDate(int16_t day, int16_t month, int16_t year) {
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
  // Name is declared with 10 characters and Free with none, so the same fifteen letters are cut to
  // ABCDEFGHIJ in one and kept whole in the other.
  const std::string fifteen = "ABCDEFGHIJKLMNO";
  // Reals round to the nearest whole number in integer fields: 12.6 gives 13 and 12.4 gives 12.
  // Times are stored as seconds: 10:30:15 is 36000 + 1800 + 15 = 37815. The entry into Big is
  // accepted, yet the field stays zero.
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
      {kFree, fifteen, "'" + fifteen + "'", 0, 0},
      {kDay, TypedDate(29, 2, 2024), "29.2.2024", 0, 0},
      {kDay, "45/45/2024", "0.0.0", 14, 7},
      {kAt, "10:30:15", "t37815", 0, 0},
      {kAt, "10:75", "t0", 132, 2},
      {kMemo, std::string(300, 'm'), "text 300 " + std::string(300, 'm'), 0, 0},
      {kMemo, "", "text 0", 0, 0},
      {kBig, "123", "8:0/0", 0, 0},
      {kDone, "True", "tag 6", 0, 0},  // not a type the check handles: nothing stored
  };
  for (const Case& c : cases) {
    // An empty message text would make the comparison of alerts below prove nothing, so the
    // refusal's message must exist first.
    if (c.list != 0) {
      ASSERT_NE(Message(c.list, c.item), "") << c.list << " " << c.item;
    }
    // Refused cases expect the empty value of the field. Without a new record, 45/45/2024 would
    // find the 29.2.2024 stored by the case before it.
    FreshRecord();
    const Outcome out = Enter(FieldObjectOf(c.field), c.typed);
    const std::string what = c.typed.substr(0, 20) + " in field " + std::to_string(c.field);
    EXPECT_EQ(out.accepted, c.list == 0) << what;
    const std::vector<std::string> alerts =
        c.list == 0 ? std::vector<std::string>{} : std::vector<std::string>{Message(c.list, c.item)};
    EXPECT_EQ(out.alerts, alerts) << what;
    EXPECT_EQ(FieldShown(FieldValue(c.field)), c.stored) << what;
  }
}

}  // namespace

namespace {

TaggedValue IntegerValue(int16_t n) {
  TaggedValue v{};
  v.tag = kTagInteger;
  SetValueInteger(&v, n);
  return v;
}

TEST_F(FieldEntryCheck, ARefusedValueLeavesTheRecordAsItWas) {
  Handle count = FieldObjectOf(kCount, true);
  // 40000 does not fit 16 bits, while 150 converts and only then exceeds this maximum, so the two
  // typed texts are refused at different steps.
  SetRangeReal(&OptionsOf(count)->rangeMax, kRangeReal, 100);
  SetField(kCount, IntegerValue(7));
  // Storing the 7 marks the field changed, so the bits are cleared after it. A bit found set below
  // can then only come from the refused entry.
  ClearEventChangeBits(Record(kEntries));
  for (const char* typed : {"40000", "150"}) {
    const Outcome out = Enter(count, typed);
    EXPECT_FALSE(out.accepted) << typed;
    EXPECT_EQ(out.alerts.size(), 1u) << typed;
    EXPECT_EQ(FieldShown(FieldValue(kCount)), "7") << typed;
    // One bit for each field number: Count is field 3, so byte 0 and mask 8.
    EXPECT_EQ(Record(kEntries)->eventChanged[kCount / 8] & (1 << (kCount % 8)), 0) << typed;
  }
  EXPECT_EQ(std::string(*area_->hText, *area_->hText + area_->teLength), "150");  // the typed text stays
}

// A text replaces the field's text block; a refused one leaves it.
TEST_F(FieldEntryCheck, ATextReplacesTheFieldsTextBlock) {
  // ChoiceList takes a new handle count as the baseline for TearDown, so it goes before the field
  // objects. Objects made earlier would be counted in, then disposed of, and the final comparison
  // would fail.
  ChoiceList(410, {"bad"});
  Handle memo = FieldObjectOf(kMemo, true);
  OptionsOf(memo)->thirdList = 410;
  EXPECT_TRUE(Enter(memo, "first").accepted);
  // If the block of "first" were left behind, the handle count in TearDown would show it.
  EXPECT_TRUE(Enter(memo, "second text").accepted);
  EXPECT_EQ(FieldShown(FieldValue(kMemo)), "text 11 second text");
  EXPECT_FALSE(Enter(memo, "bad").accepted);
  EXPECT_EQ(FieldShown(FieldValue(kMemo)), "text 11 second text");
}

// With checks off nothing is refused or shown: the value is stored as it
// converts, past its bounds and choice lists.
TEST_F(FieldEntryCheck, ChecksOffStoreWithoutChecksOrMessages) {
  // One list serves both ways: as secondList it holds the only values allowed, which 50 is not
  // among, and as thirdList the values refused, which "1" is among.
  ChoiceList(400, {"1", "2"});
  Handle amount = FieldObjectOf(kAmount, true);
  SetRangeReal(&OptionsOf(amount)->rangeMax, kRangeReal, 10);
  OptionsOf(amount)->secondList = 400;
  Handle name = FieldObjectOf(kName, true);
  OptionsOf(name)->thirdList = 400;
  // 40000 wraps to 40000 - 65536 = -25536, and the impossible date keeps its day and month as
  // typed.
  struct Case {
    Handle object;
    int16_t field;
    const char* typed;
    std::string stored;
  } cases[] = {
      {amount, kAmount, "50", std::to_string(50.0)},
      {name, kName, "1", "'1'"},
      {FieldObjectOf(kCount), kCount, "40000", "-25536"},  // converted as a 16-bit number
      {FieldObjectOf(kDay), kDay, "45/45/2024", "45.45.2024"},
  };
  for (const Case& c : cases) {
    const Outcome out = Enter(c.object, c.typed, 1);
    EXPECT_TRUE(out.accepted) << c.typed;
    EXPECT_TRUE(out.alerts.empty()) << c.typed;
    EXPECT_EQ(FieldShown(FieldValue(c.field)), c.stored) << c.typed;
  }
}

TEST_F(FieldEntryCheck, BoundsRefuseWithTheBoundInTheMessage) {
  Handle amount = FieldObjectOf(kAmount, true);
  SetRangeReal(&OptionsOf(amount)->rangeMax, kRangeReal, 99.5);
  SetRangeReal(&OptionsOf(amount)->rangeMin, kRangeReal, -2);
  Handle day = FieldObjectOf(kDay, true);
  SetRangeDate(&OptionsOf(day)->rangeMax, 31, 12, 2025);
  SetRangeDate(&OptionsOf(day)->rangeMin, 1, 1, 2025);
  Handle at = FieldObjectOf(kAt, true);
  // Time bounds are seconds held as reals: 64800 for 18:00:00 and 30600 for 08:30:00.
  SetRangeReal(&OptionsOf(at)->rangeMax, kRangeTime, 18 * 3600);
  SetRangeReal(&OptionsOf(at)->rangeMin, kRangeTime, 8 * 3600 + 30 * 60);
  // The minimum is above the maximum: only the maximum's message is shown.
  Handle total = FieldObjectOf(kTotal, true);
  SetRangeReal(&OptionsOf(total)->rangeMax, kRangeReal, 10);
  SetRangeReal(&OptionsOf(total)->rangeMin, kRangeReal, 20);
  // Bounds are expected in date format 4, while the typed dates are written in format 7.
  auto dateText = [](int16_t d, int16_t m, int16_t y, int16_t format) {
    Str255 t;
    const DateRec date{d, m, y};
    DateToText(&date, t, format);
    return Str(t);
  };
  auto timeText = [](int32_t seconds) {
    Str255 t;
    TimeToText(seconds, t, 1);
    return Str(t);
  };
  // Both bounds are inclusive: 99.5 and -2 pass, 99.51 and -2.01 do not. Items 2 and 3 name the
  // maximum and minimum of numbers and times, items 4 and 5 those of dates.
  struct Case {
    Handle object;
    std::string typed;
    int16_t item;  // of list 122, 0 accepted
    std::string bound;
  } cases[] = {
      {amount, "99.5", 0, ""},
      {amount, "99.51", 2, "99.5"},
      {amount, "-2", 0, ""},
      {amount, "-2.01", 3, "-2"},
      {day, TypedDate(31, 12, 2025), 0, ""},
      {day, TypedDate(1, 1, 2026), 4, dateText(31, 12, 2025, 4)},
      {day, TypedDate(31, 12, 2024), 5, dateText(1, 1, 2025, 4)},
      {at, "18:00:00", 0, ""},
      {at, "18:00:01", 2, timeText(18 * 3600)},
      {at, "08:29:59", 3, timeText(8 * 3600 + 30 * 60)},
      {total, "15", 2, "10"},
  };
  for (const Case& c : cases) {
    const Outcome out = Enter(c.object, c.typed);
    EXPECT_EQ(out.accepted, c.item == 0) << c.typed;
    const std::vector<std::string> alerts =
        c.item == 0 ? std::vector<std::string>{} : std::vector<std::string>{Message(122, c.item, c.bound)};
    EXPECT_EQ(out.alerts, alerts) << c.typed;
    if (c.item != 0) {
      // A message without a "^" would come through the substitution unchanged and still equal the
      // alert, so the bound is looked for in the text itself.
      EXPECT_NE(alerts[0].find(c.bound), std::string::npos) << alerts[0];
    }
  }
}

}  // namespace
