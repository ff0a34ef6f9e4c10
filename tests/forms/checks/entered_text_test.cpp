// What the checks read of an entry area: the characters at a filter's
// placeholder positions, the number tests, and the insertion point.
#include <cmath>
#include <limits>

#include "forms/entry/entry_filter.h"
#include "foundation/text/text_compare.h"
#include "tests/forms/checks/entry_check_fixture.h"

namespace {

using EnteredText = EntryCheckTest;

// The options of an object with the entry filter text.
void SetFilterText(Handle object, const std::string& filter) {
  Handle options = HandleFromBits(ObjectAs<FieldObject>(object)->options);
  const int32_t at = int32_t(offsetof(ObjectOptions, longText));
  ResizeHandle(options, at + 1 + int32_t(filter.size()));
  uint8_t* p = reinterpret_cast<uint8_t*>(*options) + at;
  p[0] = uint8_t(filter.size());
  std::memcpy(p + 1, filter.data(), filter.size());
}

TEST_F(EnteredText, OnlyThePlaceholderPositionsOfAFilterAreConverted) {
  struct Case {
    int16_t field;
    const char* filter;
    const char* typed;
    std::string stored;
  } cases[] = {
      {kAmount, "###.##", "123.45", std::to_string(12345.0)},  // the point is the mask's
      {kTotal, "(###) ###-##", "(555) 123-45", "55512345"},
      {kName, "##-##", "AB-CD", "ABCD"},
      {kName, "", "AB-CD", "AB-CD"},  // no filter: the whole text
  };
  for (const Case& c : cases) {
    FreshRecord();
    Handle object = FieldObjectOf(c.field, true);
    SetFilterText(object, c.filter);
    Handle filter = BuildEntryFilter(HandleFromBits(ObjectAs<FieldObject>(object)->options), nullptr);
    ASSERT_NE(filter, nullptr);
    const Outcome out = Enter(object, c.typed, 0, kNewRecord, filter);
    DisposeEntryFilter(&filter);
    EXPECT_TRUE(out.accepted) << c.filter;
    const TaggedValue v = FieldValue(c.field);
    const std::string stored = v.tag == kTagReal      ? std::to_string(ValueReal(&v))
                               : v.tag == kTagLongint ? std::to_string(ValueLongint(&v))
                                                      : Alpha(c.field);
    EXPECT_EQ(stored, c.stored) << c.filter;
  }
  // A run reaching past the text gives what is there.
  Handle object = FieldObjectOf(kName, true);
  SetFilterText(object, "###-###");
  Handle filter = BuildEntryFilter(HandleFromBits(ObjectAs<FieldObject>(object)->options), nullptr);
  Handle text = nullptr;
  int32_t length = 0;
  bool owned = false;
  ASSERT_EQ(GetEnteredText(Area("123-4"), filter, &text, &length, &owned), 0);
  EXPECT_TRUE(owned);
  EXPECT_EQ(std::string(*text, *text + length), "1234");
  FreeHandle(text);
  DisposeEntryFilter(&filter);
}

TEST_F(EnteredText, NumbersAreValidUnlessTheyAreNoNumber) {
  EXPECT_TRUE(IsValidReal(1.5));
  EXPECT_TRUE(IsValidReal(0));
  EXPECT_FALSE(IsValidReal(std::numeric_limits<double>::quiet_NaN()));
  uint8_t marker[6];
  NotANumberMarker(marker);
  EXPECT_EQ(Str(marker), "@nan@");
  const uint8_t kept = WildcardChar;
  WildcardChar = '*';
  NotANumberMarker(marker);
  EXPECT_EQ(Str(marker), "*nan*");
  WildcardChar = kept;
}

// With the entry option byte set the insertion point goes to the start of
// the text; the run time's hook is asked only while the check runs with
// checks on and its switch on.
TEST_F(EnteredText, TheEntryOptionPutsTheInsertionPointAtTheStart) {
  static int hookCalls = 0;
  hookCalls = 0;
  EntryCheckEventHook = [] { ++hookCalls; };
  ChoiceList(530, {"Bad"});
  Handle name = FieldObjectOf(kName, true);
  ObjectAs<FieldObject>(name)->entryByte1 = 1;
  OptionsOf(name)->thirdList = 530;
  Handle memo = FieldObjectOf(kMemo, true);
  ObjectAs<FieldObject>(memo)->entryByte1 = 1;
  OptionsOf(memo)->thirdList = 530;
  Handle plain = FieldObjectOf(kName);
  struct Case {
    Handle object;
    const char* typed;
    uint8_t eventSwitch, checksOff;
    bool accepted;
    int16_t selection;  // where the insertion point is afterwards
    int hooks;
  } cases[] = {
      {name, "Good", 1, 0, true, 0, 1},
      {name, "Bad", 1, 0, false, 0, 1},
      {memo, "Bad", 0, 0, false, 0, 0},
      {name, "Good", 1, 1, true, 0, 0},
      {plain, "Good", 1, 0, true, 4, 0},
  };
  for (const Case& c : cases) {
    hookCalls = 0;
    EntryCheckEventSwitch = c.eventSwitch;
    const Outcome out = Enter(c.object, c.typed, c.checksOff);
    EXPECT_EQ(out.accepted, c.accepted) << c.typed;
    EXPECT_EQ(area_->selStart, c.selection) << c.typed;
    EXPECT_EQ(area_->selEnd, c.selection) << c.typed;
    EXPECT_EQ(hookCalls, c.hooks) << c.typed;
  }
  EntryCheckEventSwitch = 0;
  EntryCheckEventHook = nullptr;
}

}  // namespace
