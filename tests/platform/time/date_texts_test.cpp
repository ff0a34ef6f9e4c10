/*
 * Checks the short, long and abbreviated date texts, which come back as length-prefixed strings.
 * Names come from an optional record, with English for the ones it lacks, and the order of day and
 * month comes from the shared international resource.
 */
#include "platform/time/date_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mem/handles.h"
#include "platform/text/intl_resources.h"
#include "platform/time/date_records.h"

namespace {

// The first byte is the length, and the text follows it without a terminating zero.
std::string S(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

int64_t Seconds(int16_t year, int16_t month, int16_t day) {
  LongDateRecord d{};
  d.year = year;
  d.month = month;
  d.day = day;
  int64_t s = 0;
  LongDateToLongSeconds(&d, &s);
  return s;
}

}  // namespace

TEST(DateTexts, ThreeFormsInTheUnitedStatesOrder) {
  unsigned char text[256];
  LongDateText(Seconds(2004, 3, 7), kShortDateText, nullptr, text);
  EXPECT_EQ(S(text), "3/7/2004");
  LongDateText(Seconds(2004, 3, 7), kLongDateText, nullptr, text);
  EXPECT_EQ(S(text), "Sunday, March 7, 2004");
  LongDateText(Seconds(2004, 3, 7), kAbbreviatedDateText, nullptr, text);
  EXPECT_EQ(S(text), "Sun, Mar 7, 2004");
  LongDateText(Seconds(12345, 1, 2), kLongDateText, nullptr, text);
  // The checked tail is five characters, so the space proves that the leading 1 of 12345 is gone.
  EXPECT_EQ(S(text).substr(S(text).size() - 5), " 2345");  // the last four digits only

  DateRecord d{2004, 3, 7, 0, 0, 0, 0};
  uint32_t s = 0;
  DateRecordToSeconds(&d, &s);
  DateText(s, kShortDateText, text);
  EXPECT_EQ(S(text), "3/7/2004");
}

TEST(DateTexts, NamesComeFromTheRecordAndMissingOnesAreEnglish) {
  // Names are packed one after another, each behind its length byte, starting with Sunday. These
  // eight bytes hold no months, so March stays English.
  const std::string record = std::string("\x03" "Dim") + "\x03" "Lun";  // cut short after Monday
  Handle names = AllocHandle(int32_t(record.size()));
  record.copy(*names, record.size());
  unsigned char text[256];
  LongDateText(Seconds(2004, 3, 7), kLongDateText, names, text);
  EXPECT_EQ(S(text), "Dim, March 7, 2004");
  LongDateText(Seconds(2004, 3, 8), kLongDateText, names, text);
  EXPECT_EQ(S(text), "Lun, March 8, 2004");
  // A length that runs past the record's end is not read.
  (*names)[4] = char(200);
  // Offset 4 is the second name's length byte, after one length byte and three letters; 200 would
  // reach past the eight bytes.
  LongDateText(Seconds(2004, 3, 8), kLongDateText, names, text);
  EXPECT_EQ(S(text), "Monday, March 8, 2004");
  FreeHandle(names);
}

TEST(DateTexts, DayFirstOrdersPutTheDayFirst) {
  // The edits go straight into the shared resource, so both bytes are put back at the end to keep
  // them from reaching other tests.
  Handle itl0 = GetIntlResource(0);
  const char order = (*itl0)[kIntlDateOrder], separator = (*itl0)[kIntlDateSeparator];
  (*itl0)[kIntlDateOrder] = 1;
  (*itl0)[kIntlDateSeparator] = '.';
  unsigned char text[256];
  LongDateText(Seconds(2004, 3, 7), kShortDateText, nullptr, text);
  EXPECT_EQ(S(text), "7.3.2004");
  LongDateText(Seconds(2004, 3, 7), kLongDateText, nullptr, text);
  EXPECT_EQ(S(text), "Sunday 7 March 2004");
  (*itl0)[kIntlDateOrder] = order;
  (*itl0)[kIntlDateSeparator] = separator;
}
