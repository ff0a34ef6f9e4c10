// Choice-list membership of texts, numbers, dates and times, and the
// required and excluded lists of an object.
#include "tests/forms/checks/entry_check_fixture.h"

namespace {

using ChoiceListChecks = EntryCheckTest;

DateRec DateOf(int16_t d, int16_t m, int16_t y) { return DateRec{d, m, y}; }

std::string DateItem(int16_t d, int16_t m, int16_t y) {
  Str255 t;
  const DateRec date{d, m, y};
  DateToText(&date, t, 7);
  return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
}

TEST_F(ChoiceListChecks, ItemsMatchByValueOrByRange) {
  ChoiceList(500, {"10..20", "5", "Fruit>Pear", "Red"});
  ChoiceList(501, {DateItem(1, 3, 2024) + ".." + DateItem(31, 3, 2024), DateItem(25, 12, 2024)});
  ChoiceList(502, {"08:00:00..12:00:00", "14:30:00"});
  struct NumberCase {
    double value;
    bool in;
  } numbers[] = {{10, true}, {15, true}, {20, true}, {9.99, false}, {20.01, false},
                 {5, true}, {5.0000001, true}, {5.01, false}};
  for (const NumberCase& c : numbers) EXPECT_EQ(RealInChoiceList(c.value, 500), c.in) << c.value;
  struct TextCase {
    const char* text;
    bool in;
  } texts[] = {{"Red", true}, {"red", true}, {"Pear", true}, {"Fruit", true}, {"Blue", false}, {"Re", false}};
  for (const TextCase& c : texts) EXPECT_EQ(TextInChoiceList(P(c.text).data(), 500), c.in) << c.text;
  struct DateCase {
    DateRec value;
    bool in;
  } dates[] = {{DateOf(1, 3, 2024), true}, {DateOf(15, 3, 2024), true}, {DateOf(31, 3, 2024), true},
               {DateOf(1, 4, 2024), false}, {DateOf(25, 12, 2024), true}, {DateOf(24, 12, 2024), false}};
  for (const DateCase& c : dates) EXPECT_EQ(DateInChoiceList(c.value, 501), c.in) << c.value.day << "." << c.value.month;
  struct TimeCase {
    int32_t seconds;
    bool in;
  } times[] = {{8 * 3600, true}, {12 * 3600, true}, {12 * 3600 + 1, false}, {14 * 3600 + 1800, true}, {0, false}};
  for (const TimeCase& c : times) EXPECT_EQ(TimeInChoiceList(c.seconds, 502), c.in) << c.seconds;
  // Long items: each compared whole, up to its 80 characters.
  const std::string forty(40, 'f'), eighty(80, 'e');
  ChoiceList(503, {forty, eighty});
  EXPECT_TRUE(TextInChoiceList(P(forty).data(), 503));
  EXPECT_TRUE(TextInChoiceList(P(eighty).data(), 503));
  EXPECT_FALSE(TextInChoiceList(P(eighty.substr(0, 79)).data(), 503));
  // No list, and a list that does not exist.
  OSErr err = 0;
  EXPECT_FALSE(TextInChoiceList(P("Red").data(), -1, &err));
  EXPECT_EQ(err, 0);
  EXPECT_FALSE(RealInChoiceList(5, 777, &err));
  EXPECT_NE(err, 0);
}

// Texts outside a required list and inside an excluded list are refused
// with list 122 item 1; a required list that cannot be loaded lets any text
// pass, while a number then fails it.
TEST_F(ChoiceListChecks, RequiredAndExcludedListsRefuseTheValue) {
  ChoiceList(510, {"Ada", "Bob", "Cy"});
  ChoiceList(511, {"Bob", "13", "ABCDEFGHIJKLMNO"});
  Handle name = FieldObjectOf(kName, true);
  OptionsOf(name)->secondList = 510;
  OptionsOf(name)->thirdList = 511;
  Handle shortName = FieldObjectOf(kName, true);
  OptionsOf(shortName)->thirdList = 511;
  Handle lost = FieldObjectOf(kCode, true);
  OptionsOf(lost)->secondList = 777;
  Handle count = FieldObjectOf(kCount, true);
  OptionsOf(count)->thirdList = 511;
  Handle total = FieldObjectOf(kTotal, true);
  OptionsOf(total)->secondList = 777;
  const std::string refused = Message(122, 1);
  struct Case {
    Handle object;
    const char* typed;
    bool accepted;
  } cases[] = {
      {name, "Ada", true}, {name, "cy", true}, {name, "Dee", false}, {name, "Bob", false},
      // The list sees all 15 characters typed, the field keeps 10.
      {shortName, "ABCDEFGHIJ", true}, {shortName, "ABCDEFGHIJKLMNO", false},
      {lost, "anything", true}, {count, "12", true}, {count, "13", false}, {total, "1", false},
  };
  for (const Case& c : cases) {
    const Outcome out = Enter(c.object, c.typed);
    EXPECT_EQ(out.accepted, c.accepted) << c.typed;
    EXPECT_EQ(out.alerts, c.accepted ? std::vector<std::string>{} : std::vector<std::string>{refused}) << c.typed;
  }
}

}  // namespace
