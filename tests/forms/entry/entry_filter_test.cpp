// Entry filters built from filter texts: runs, masks, sets and counts.
#include "forms/entry/entry_filter.h"

#include <string>

#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "platform/fs/file_locations.h"
#include "tests/forms/entry/entry_fixture.h"

namespace {

class EntryFilters : public EntryTest {
 protected:
  struct Built {
    Handle filter;
    std::string mask;
  };
  Built Build(const std::string& text) {
    char mask[kEntryMaskBytes];
    Handle filter = BuildEntryFilter(Options(text), mask);
    EXPECT_NE(filter, nullptr);
    owned_.push_back(filter);
    return {filter, mask};
  }
};

TEST_F(EntryFilters, APhoneNumberFilterGivesSixRunsAndTenPlaceholders) {
  Built b = Build("(###) ###-####");
  EXPECT_EQ(b.mask, "(___) ___-____");
  EXPECT_EQ(PlaceholderCount(b.filter), 10);
  struct Run {
    uint8_t literal;
    int16_t first, last;
  };
  const Run expected[] = {{1, 0, 0}, {0, 1, 3}, {1, 4, 5}, {0, 6, 8}, {1, 9, 9}, {0, 10, 13}};
  ASSERT_EQ(EntryFilterRunCount(b.filter), 6);
  for (int16_t i = 0; i < 6; ++i) {
    const EntryFilterRun* run = EntryFilterRunAt(b.filter, i);
    EXPECT_EQ(+run->literal, expected[i].literal) << i;
    EXPECT_EQ(+run->first, expected[i].first) << i;
    EXPECT_EQ(+run->last, expected[i].last) << i;
  }
}

TEST_F(EntryFilters, MasksCountsAndTheFormsWithoutPlaceholders) {
  struct Case {
    const char* text;
    const char* mask;
    int32_t placeholders;
    int16_t runs;
  };
  const Case cases[] = {
      {"~A##", "__", 2, 1},          // upper-cased letters
      {"!*##", "**", 2, 1},          // another placeholder character
      {"&9##/##/####", "__/__/____", 8, 5},
      {"", "", -1, 0},               // no filter text: no runs
      {"&9", "", -1, 1},             // a set clause alone: one run at -1
      {"abc", "abc", -1, 1},         // literals only
      {"!", "", -1, 1},              // a dangling "!" changes nothing
      {"|Phone ###", "", -1, 1},     // a named filter no database holds: no mask
  };
  for (const Case& c : cases) {
    Built b = Build(c.text);
    EXPECT_EQ(b.mask, c.mask) << c.text;
    EXPECT_EQ(PlaceholderCount(b.filter), c.placeholders) << c.text;
    EXPECT_EQ(EntryFilterRunCount(b.filter), c.runs) << c.text;
  }
  const EntryFilterRun* alone = EntryFilterRunAt(Build("~9").filter, 0);
  EXPECT_EQ(+alone->first, -1);
  EXPECT_EQ(+alone->last, -1);
  EXPECT_EQ(+alone->upperCase, 1);
  EXPECT_FALSE(EntryFilterHasMask(Build("~9").filter));
  // Without an options record there is no run either.
  Handle none = BuildEntryFilter(nullptr, nullptr);
  EXPECT_EQ(EntryFilterRunCount(none), 0);
  DisposeEntryFilter(&none);
  EXPECT_EQ(none, nullptr);
}

TEST_F(EntryFilters, SetClausesChooseTheAllowedCharacters) {
  struct Case {
    const char* text;
    const char* allowed;
    const char* refused;
  };
  const Case cases[] = {
      {"#", "a5-;\x01\xFF", ""},
      {"&9#", "0189", "a/ "},
      {"&A#", "AMZ", "az0"},
      {"&a#", "AZaz", "09_"},
      {"&@#", "09AZaz", "-_ "},
      {"&\"a-c;-;x\"#", "abc-x", "d;\"w"},
      {"&\"z-x\"#", "xyz", "w"},           // a range written backwards
      {"&9&?#", "5", "a"},                 // another character keeps the set
      {"~9 #", "5", "a"},                  // the set carries over a literal
  };
  for (const Case& c : cases) {
    Handle filter = Build(c.text).filter;
    const EntryFilterRun* run = nullptr;
    for (int16_t i = 0; i < EntryFilterRunCount(filter); ++i)
      if (!EntryFilterRunAt(filter, i)->literal) run = EntryFilterRunAt(filter, i);
    ASSERT_NE(run, nullptr) << c.text;
    for (const char* p = c.allowed; *p; ++p) EXPECT_TRUE(EntryRunAllows(*run, uint8_t(*p))) << c.text << " " << *p;
    for (const char* p = c.refused; *p; ++p) EXPECT_FALSE(EntryRunAllows(*run, uint8_t(*p))) << c.text << " " << *p;
  }
  // Bit c of the set: bit 0 is the low bit of the last byte.
  const EntryFilterRun* digits = EntryFilterRunAt(Build("&9#").filter, 0);
  EXPECT_EQ(+digits->allowed[31 - '0' / 8], 0xFF);  // '0' to '7'
  EXPECT_EQ(+digits->allowed[31 - '8' / 8], 0x03);  // '8' and '9'
}

TEST_F(EntryFilters, AFilterOptionsRecordWithALengthPastItsBlockIsCut) {
  Handle options = Options("###");
  // The length byte claims more than the block holds.
  reinterpret_cast<uint8_t*>(*options)[offsetof(ObjectOptions, longText)] = 200;
  char mask[kEntryMaskBytes];
  Handle filter = BuildEntryFilter(options, mask);
  EXPECT_EQ(std::string(mask), "___");
  EXPECT_EQ(PlaceholderCount(filter), 3);
  DisposeEntryFilter(&filter);
}

TEST_F(EntryFilters, AFilterTextStartingWithABarTakesTheStoredFormatOfThatName) {
  // The table of open files that an earlier test left goes with RFInit, the
  // one made here with the last RFInit.
  RFInit();
  handlesBefore_ = LiveHandleCount();
  FileSpec spec;
  (void)SpecFromNativePath("C:\\formats.QZB", &spec);  // -43: not made yet, but the FileSpec names it
  const int16_t file = RFCreateFile(&spec, FourCC("QZ06"), FourCC("BAS5"));
  ASSERT_GT(file, 0);
  // The stored formats: a count, then per format a 32-byte name and an
  // 82-byte format, both with a length byte.
  const std::string name = "Phone", format = "~9(###) ###";
  Handle stqz = AllocZeroedHandle(2 + 114);
  const int16_t one = 1;
  std::memcpy(*stqz, &one, 2);
  uint8_t* entry = reinterpret_cast<uint8_t*>(*stqz) + 2;
  entry[0] = uint8_t(name.size());
  std::memcpy(entry + 1, name.data(), name.size());
  entry[32] = uint8_t(format.size());
  std::memcpy(entry + 33, format.data(), format.size());
  ASSERT_EQ(RFAddResource(stqz, FourCC("STQZ"), 0), 0);

  Built named = Build("|Phone");
  EXPECT_EQ(named.mask, "(___) ___");
  EXPECT_EQ(PlaceholderCount(named.filter), 6);
  const EntryFilterRun* digits = EntryFilterRunAt(named.filter, 1);
  ASSERT_NE(digits, nullptr);
  EXPECT_TRUE(digits->upperCase);
  EXPECT_TRUE(EntryRunAllows(*digits, '5'));
  EXPECT_FALSE(EntryRunAllows(*digits, 'x'));
  // An unknown name stores no format: no placeholders, nothing restricted.
  Built unknown = Build("|Fax");
  EXPECT_EQ(unknown.mask, "");
  EXPECT_EQ(PlaceholderCount(unknown.filter), -1);
  ASSERT_EQ(EntryFilterRunCount(unknown.filter), 1);
  EXPECT_TRUE(EntryRunAllows(*EntryFilterRunAt(unknown.filter, 0), 'x'));
  RFCloseFile(file, false);
  RFInit();
}

// The mask is a text ending in a 0 byte: a 0 in the filter text ends the
// filter there, so that no run lies past the mask (as a literal 0 or a 0
// placeholder character would).
TEST_F(EntryFilters, AFilterTextEndsAtItsFirstZeroByte) {
  struct Case {
    std::string text, mask;
    int16_t runs;
  };
  const Case cases[] = {
      {std::string("(#\0##) #", 9), "(_", 2},
      {std::string("!\0###", 5), "", 1},  // the form of a text without placeholders
      {std::string("##!\0###", 7), "__", 1},
      {std::string("\0###", 4), "", 0},
  };
  for (const Case& c : cases) {
    const Built built = Build(c.text);
    EXPECT_EQ(built.mask, c.mask) << built.mask;
    EXPECT_EQ(EntryFilterRunCount(built.filter), c.runs) << built.mask;
    for (int16_t i = 0; i < EntryFilterRunCount(built.filter); ++i)
      EXPECT_LT(int32_t(EntryFilterRunAt(built.filter, i)->last), int32_t(built.mask.size())) << built.mask;
  }
}

}  // namespace
