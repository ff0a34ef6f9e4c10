/*
 * Checks HTTP date text in both directions: parsing into fields, formatting a given Unix time, and
 * formatting relative to the current time. Parser cases go in as Pascal strings and come out as an
 * HttpDate; text formatted from fixed times is also fed back to the parser. The relative cases
 * depend on the sandbox's virtual clock, which must be set before FormatHttpDate is called.
 */
#include "web/http/http_date.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "tests/foundation/strings/pstring_test_util.h"

namespace {

TEST(HttpDate, ReadsTheRfc1123FormOnly) {
  struct Case {
    const char* text;
    bool valid;
    HttpDate date;
  };
  // The last field counts weekdays from Sunday as 1, so Wednesday is 4 and Saturday 7. Names match
  // in either case, and the zone may be absent, as in the 2025 row.
  const Case cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", true, {1994, 11, 6, 8, 49, 37, 1}},
      {"sat, 01 jan 2000 00:00:00 GMT", true, {2000, 1, 1, 0, 0, 0, 7}},
      {"Wed, 31 Dec 2025 23:59:59", true, {2025, 12, 31, 23, 59, 59, 4}},
      {"Sunday, 06-Nov-94 08:49:37 GMT", false, {}},
      {"Sun Nov  6 08:49:37 1994", false, {}},
      {"Xyz, 06 Nov 1994 08:49:37 GMT", false, {}},
      {"Sun, 06 Foo 1994 08:49:37 GMT", false, {}},
      {"Sun, 00 Nov 1994 08:49:37 GMT", false, {}},
      {"Sun, 06 Nov", false, {}},
      {"Su", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    Str255 text;
    SetP(text, c.text);
    HttpDate date{};
    EXPECT_EQ(ParseHttpDate(text, &date), c.valid) << c.text;
    if (!c.valid) continue;
    EXPECT_EQ(date.year, c.date.year) << c.text;
    EXPECT_EQ(date.month, c.date.month) << c.text;
    EXPECT_EQ(date.day, c.date.day) << c.text;
    EXPECT_EQ(date.hour, c.date.hour) << c.text;
    EXPECT_EQ(date.minute, c.date.minute) << c.text;
    EXPECT_EQ(date.second, c.date.second) << c.text;
    EXPECT_EQ(date.weekday, c.date.weekday) << c.text;
  }
}

TEST(HttpDate, WrittenFormReadsBack) {
  struct Case {
    int64_t unixSeconds;
    const char* text;
  };
  // The last time, 4102444799, is above 2147483647, so the seconds must not pass through a signed
  // 32-bit value.
  const Case cases[] = {{784111777, "Sun, 06 Nov 1994 08:49:37 GMT"},
                        {0, "Thu, 01 Jan 1970 00:00:00 GMT"},
                        {951782400, "Tue, 29 Feb 2000 00:00:00 GMT"},
                        {4102444799, "Thu, 31 Dec 2099 23:59:59 GMT"}};
  for (const Case& c : cases) {
    Str255 text;
    FormatHttpDateAt(c.unixSeconds, text);
    EXPECT_EQ(AsString(text), c.text);
    HttpDate date{};
    EXPECT_TRUE(ParseHttpDate(text, &date)) << c.text;
  }
}

TEST(HttpDate, NowWithItsOffsets) {
  Sandbox sandbox;  // virtual clock
  SetVirtualUnixTime(784111777);
  struct Case {
    int16_t kind;
    int32_t timeout;
    const char* text;
  };
  // Timeouts count sixtieths of a second: 60 * 60 * 10 = 36000 is 600 seconds, so 08:49:37 becomes
  // 08:59:37. The day ahead does not add its timeout, yet without one it yields an empty string,
  // as the session end does.
  const Case cases[] = {
      {kHttpDateNow, kNoSessionTimeout, "Sun, 06 Nov 1994 08:49:37 GMT"},
      {kHttpDateDayBack, kNoSessionTimeout, "Sat, 05 Nov 1994 08:49:37 GMT"},
      {kHttpDateDayOn, 3600, "Mon, 07 Nov 1994 08:49:37 GMT"},
      {kHttpDateSessionEnd, 60 * 60 * 10, "Sun, 06 Nov 1994 08:59:37 GMT"},
      {kHttpDateDayOn, kNoSessionTimeout, ""},
      {kHttpDateSessionEnd, kNoSessionTimeout, ""},
  };
  for (const Case& c : cases) {
    Str255 text;
    FormatHttpDate(text, c.kind, c.timeout);
    EXPECT_EQ(AsString(text), c.text) << c.kind;
  }
}

}  // namespace
