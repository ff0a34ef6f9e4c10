/*
 * Writes a count of seconds as clock text or words, and reads such text back into seconds. Writing
 * splits the count into hours, minutes and seconds and joins them with words fetched from the
 * string list. Reading tries the XML form first, then takes digit runs and a morning or afternoon
 * mark, and this second way leaves its verdict in TimeParseValid.
 */
#include "foundation/text/time_text.h"

#include <cstring>
#include <string>

#include "foundation/strings/text_search.h"
#include "foundation/text/date_text.h"
#include "foundation/text/message_strings.h"

int16_t TimeParseValid = 0;

namespace {

constexpr size_t kLongestTimeText = 80;

// The values are positions in the string list, so their order must follow the list's.
enum TimeWord : int16_t {
  kHour = 1, kMinute, kSecond, kHours, kMinutes, kSeconds,
  kSeparator, kMorning, kAfternoon, kAfternoonMark
};

std::string Word(int16_t index) {
  unsigned char buffer[256];
  GetIndexedString(buffer, kTimeWordsList, index);
  return std::string(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
}

std::string Number(int32_t value, bool padded) {
  std::string s = std::to_string(value);
  if (padded && s.size() < 2) s.insert(0, 1, '0');
  return s;
}

// A count and its word, singular for 1 (and below), plural above.
std::string Counted(int32_t value, int16_t singular, int16_t plural, bool padded) {
  return Number(value, padded) + Word(value > 1 ? plural : singular);
}

std::string TwelveHourClock(int32_t h, const std::string& minutes) {
  // Hours are reduced to one day first, a negative one brought up by 24: 25 shows as 1 in the
  // morning, 13 as 1 in the afternoon, and 0 and 12 both show as 12.
  int32_t hour = h % 24;
  if (hour < 0) hour += 24;
  const int32_t shown = hour == 0 || hour == 12 ? 12 : hour % 12;
  return Number(shown, false) + Word(kSeparator) + minutes + Word(hour < 12 ? kMorning : kAfternoon);
}

}  // namespace

void TimeToText(int32_t seconds, StringPtr destination, int16_t format) {
  if (format == 6) {
    const DateRec none{0, 0, 0};
    DateTimeToIsoText(&none, destination, seconds);
    return;
  }
  const int32_t h = seconds / 3600;
  const int32_t m = seconds % 3600 / 60;
  const int32_t s = seconds % 60;
  const bool padHS = format < 3;
  // Format 5 leaves the hour unpadded but pads the minutes, as in 9:05.
  const bool padM = format < 3 || format == 5;
  std::string text;
  switch (format) {
    case 2:
      text = Number(h, padHS) + Word(kSeparator) + Number(m, padM);
      break;
    case 3:
      if (h > 0) text += Counted(h, kHour, kHours, padHS);
      if (m > 0) text += Counted(m, kMinute, kMinutes, padM);
      text += Counted(s, kSecond, kSeconds, padHS);
      break;
    case 4:
      if (h > 0) text += Counted(h, kHour, kHours, padHS);
      text += Counted(m, kMinute, kMinutes, padM);
      break;
    case 5:
      text = TwelveHourClock(h, Number(m, padM));
      break;
    default:
      text = Number(h, padHS) + Word(kSeparator) + Number(m, padM) + Word(kSeparator) +
             Number(s, padHS);
  }
  // Longer words are cut, so the length byte and the text stay within 81 bytes.
  const size_t n = text.size() < kLongestTimeText ? text.size() : kLongestTimeText;
  destination[0] = uint8_t(n);
  std::memcpy(destination + 1, text.data(), n);
}

int32_t TextToTime(ConstStringPtr text, int32_t* destination) {
  DateRec date{};
  int32_t seconds = 0;
  if (IsoTextToDateTime(text, &date, &seconds)) {
    *destination = seconds;
    return seconds;
  }
  unsigned char mark[256];
  GetIndexedString(mark, kTimeWordsList, kAfternoonMark);
  static const unsigned char kLowerP[] = {1, 'p'}, kLowerA[] = {1, 'a'}, kUpperA[] = {1, 'A'};
  const bool afternoon = (mark[0] > 0 && PStrFind(mark, text) > 0) || PStrFind(kLowerP, text) > 0;
  // An afternoon text is never morning too, whatever other "a" it holds
  // ("12:00 PM, Saturday" is noon).
  const bool morning = !afternoon && (PStrFind(kLowerA, text) > 0 || PStrFind(kUpperA, text) > 0);

  TimeParseValid = 1;
  int32_t values[3] = {0, 0, 0};
  ReadDigitRuns(text, values);
  int32_t hours = values[0];
  const int32_t minutes = values[1], secs = values[2];
  // 12 in the morning is hour 0 and 12 in the afternoon stays 12, while 3 in the afternoon becomes
  // 15; an hour already past 12 is not raised again.
  if (hours == 12 && morning) hours = 0;
  if (hours < 12 && afternoon) hours += 12;
  // Only the verdict changes: the value is still computed and stored.
  if (minutes > 59 || secs > 59) TimeParseValid = 0;
  // Wraps as the 32-bit arithmetic of the stored value does.
  seconds = int32_t(uint32_t(secs) + uint32_t(minutes) * 60u + uint32_t(hours) * 3600u);
  *destination = seconds;
  return seconds;
}
