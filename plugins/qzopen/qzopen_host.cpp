#include "plugins/qzopen/qzopen_host.h"

#include <cstdlib>
#include <cstring>

#include "framework/framework.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/text/intl_resources.h"
#include "platform/time/clock.h"

namespace qzopen {
namespace {

HostEntryProc gHost = nullptr;

constexpr uint8_t kInterprocessMark = 0xD7;
constexpr uint32_t kRealCode = 0x7265616C;  // 'real'
constexpr int32_t kTextRoom = 255;

// The name without its interprocess mark; true when it had one.
bool StripInterprocess(ConstStringPtr name, Str255 out) {
  int32_t skip = 0;
  if (name[0] >= 1 && name[1] == kInterprocessMark) skip = 1;
  else if (name[0] >= 2 && name[1] == '<' && name[2] == '>') skip = 2;
  out[0] = uint8_t(name[0] - skip);
  std::memcpy(out + 1, name + 1 + skip, out[0]);
  return skip > 0;
}

OSErr VariableCall(int16_t plain, int16_t tokenized, ConstStringPtr name, void* value, bool force) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  const bool interprocess = StripInterprocess(name, block.text);
  block.handle = value;
  return CallHost(interprocess || force ? tokenized : plain, &block);
}

}  // namespace

void KeepHost(HostEntryProc host) { gHost = host; }
bool HasHost() { return gHost != nullptr; }

OSErr CallHost(int16_t code, EntryParamBlock* block) {
  if (gHost == nullptr) return kHostCodeNotServed;
  block->error = 0;
  gHost(HostWireCode(code), block);
  return block->error;
}

void IdleSchedule(int32_t) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  // A host that schedules nothing lets the request wait on alone: the
  // session's own time limit still ends it.
  (void)CallHost(EX_PROCESS_SCHEDULE, &block);
}

bool HostReferencesCompact() {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  if (CallHost(EX_HOST_INFO, &block) != 0) return false;
  // The flags word (+272) as the host lays it out, byte by byte: bit 4
  // counted from the high bit of its first byte.
  uint8_t flags[sizeof block.long1];
  std::memcpy(flags, &block.long1, sizeof flags);
  return (flags[0] & (0x80 >> 4)) != 0;
}

bool HostRealsAreDoubles() {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.objectValue = intptr_t(int32_t(kRealCode));
  if (CallHost(EX_REAL_FORMAT, &block) != 0) return true;
  return block.shortValue == 8;
}

OSErr VariableGet(ConstStringPtr name, void* value, bool force) {
  return VariableCall(EX_VALUE_GET, EX_VALUE_GET_TOKENIZED, name, value, force);
}

OSErr VariableSet(ConstStringPtr name, void* value, bool force) {
  return VariableCall(EX_VALUE_SET, EX_VALUE_SET_TOKENIZED, name, value, force);
}

int16_t ReadVariableReference(const void* parameter, uint8_t reference[kVariableReferenceSize], bool* local) {
  std::memset(reference, 0, kVariableReferenceSize);
  *local = false;
  if (parameter == nullptr) return kErrNoReference;
  std::memcpy(reference, parameter, kVariableReferenceSize);
  const bool variable = reference[0] == 1;
  // Nil: a variable without a name, or field 0 of table 0 (also what the
  // host passes for an argument that is no pointer).
  const bool nil = variable ? reference[2] == 0 : LoadLE16(reference + 2) == 0 && LoadLE16(reference + 4) == 0;
  if (nil) return kErrNotAReference;
  *local = variable && reference[1] == 0;
  return 0;
}

uint32_t CoarseTicks() { return CurrentMilliseconds() / 16; }

int32_t PTextToLong(StringPtr text) {
  text[text[0] + 1 <= kTextRoom ? text[0] + 1 : kTextRoom] = 0;
  return int32_t(std::strtol(reinterpret_cast<const char*>(text + 1), nullptr, 10));
}

double PTextToReal(StringPtr text) {
  text[text[0] + 1 <= kTextRoom ? text[0] + 1 : kTextRoom] = 0;
  const double value = std::strtod(reinterpret_cast<const char*>(text + 1), nullptr);
  return value > 0 ? value : 0;
}

void PTextCopyMax(ConstStringPtr text, StringPtr out, int32_t maximum) {
  const int32_t n = text[0] < maximum ? text[0] : (maximum < 0 ? 0 : maximum);
  std::memmove(out + 1, text + 1, size_t(n));
  out[0] = uint8_t(n);
}

int32_t PTextFind(ConstStringPtr pattern, ConstStringPtr text) {
  if (pattern[0] == 0) return 1;
  for (int32_t at = 1; at + pattern[0] - 1 <= text[0]; ++at)
    if (std::memcmp(text + at, pattern + 1, pattern[0]) == 0) return at;
  return 0;
}

void PTextConcat(StringPtr out, std::initializer_list<ConstStringPtr> parts) {
  Str255 joined{};
  for (ConstStringPtr part : parts) {
    const int32_t n = part[0] < kTextRoom - joined[0] ? part[0] : kTextRoom - joined[0];
    std::memcpy(joined + 1 + joined[0], part + 1, size_t(n));
    joined[0] = uint8_t(joined[0] + n);
  }
  std::memcpy(out, joined, size_t(joined[0]) + 1);
}

OSErr PTextToHandle(ConstStringPtr text, Handle* out, int32_t* size) {
  *out = AllocHandle(text[0]);
  if (*out == nullptr) return -108;
  std::memcpy(**out, text + 1, text[0]);
  *size = text[0];
  return 0;
}

void HandleToPText(Handle handle, StringPtr out, int32_t maximum) {
  int32_t n = handle ? HandleByteSize(handle) : 0;
  if (n > maximum) n = maximum;
  if (n > kTextRoom) n = kTextRoom;
  if (n > 0) std::memcpy(out + 1, *handle, size_t(n));
  out[0] = uint8_t(n < 0 ? 0 : n);
}

uint8_t* LockBlockData(Handle h, bool* lockedHere) {
  *lockedHere = false;
  if (h == nullptr) return nullptr;
  if ((GetHandleFlags(h) & kHandleLocked) == 0) {
    LockHandle(h);
    *lockedHere = true;
  }
  return reinterpret_cast<uint8_t*>(*h);
}

void UnlockBlock(Handle h) {
  if (h != nullptr && (GetHandleFlags(h) & kHandleLocked) != 0) UnlockHandle(h);
}

Handle NewZeroedBlock(int32_t size) {
  Handle h = AllocZeroedHandle(size);
  if (h != nullptr && LastMemoryError() != 0) {
    FreeHandle(h);
    return nullptr;
  }
  return h;
}

bool ResizeBlock(Handle h, int32_t size) {
  if (h == nullptr || size < 0) return false;
  const uint8_t state = GetHandleFlags(h);
  if ((state & kHandleLocked) != 0) UnlockHandle(h);
  ResizeHandle(h, size);
  const bool reached = LastMemoryError() == 0 && HandleByteSize(h) == size;
  SetHandleFlags(h, state);
  return reached;
}

OSErr HandleClone(Handle handle, int32_t* size, Handle* copy) {
  *copy = nullptr;
  *size = handle ? HandleByteSize(handle) : 0;
  if (handle == nullptr) return -109;
  Handle h = AllocHandle(*size);
  if (h == nullptr) return -108;
  if (*size > 0) std::memcpy(*h, *handle, size_t(*size));
  *copy = h;
  return 0;
}

namespace {

// The layer's international settings (United States ones when it has none).
uint8_t IntlByte(int32_t offset, uint8_t fallback) {
  Handle itl0 = GetIntlResource(0);
  if (itl0 == nullptr || HandleByteSize(itl0) < kIntlNumbersBytes) return fallback;
  return reinterpret_cast<const uint8_t*>(*itl0)[offset];
}

// Up to three numbers of at most five digits.
struct Numbers {
  int32_t value[3] = {};
  int32_t count = 0;
};

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

int32_t SkipSpaces(ConstStringPtr text, int32_t at) {
  while (at <= text[0] && text[at] == ' ') ++at;
  return at;
}

// Numbers from `at`, each after one character of `separators`; answers the
// position after the last one, or -1 when a separator is not followed by a
// number.
int32_t ReadNumbers(ConstStringPtr text, int32_t at, const char* separators, Numbers* out) {
  while (out->count < 3) {
    if (at > text[0] || !IsDigit(text[at])) return -1;
    int32_t v = 0;
    int32_t digits = 0;
    for (; at <= text[0] && IsDigit(text[at]); ++at) {
      if (++digits > 5) return -1;
      v = v * 10 + (text[at] - '0');
    }
    out->value[out->count++] = v;
    if (at > text[0] || std::strchr(separators, char(text[at])) == nullptr || text[at] == 0) break;
    if (out->count == 3) break;
    ++at;
  }
  return at;
}

bool LeapYear(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int32_t DaysInMonth(int32_t month, int32_t year) {
  static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

// Whether the suffix of 4 bytes at `offset` of the settings begins the text
// at `at` (letters without regard to case); answers its length or 0.
int32_t SuffixAt(ConstStringPtr text, int32_t at, int32_t offset, const char* fallback) {
  char suffix[5] = {};
  Handle itl0 = GetIntlResource(0);
  if (itl0 != nullptr && HandleByteSize(itl0) >= kIntlNumbersBytes)
    std::memcpy(suffix, reinterpret_cast<const uint8_t*>(*itl0) + offset, 4);
  else
    std::memcpy(suffix, fallback, std::strlen(fallback));
  int32_t n = 0;
  while (n < 4 && suffix[n] != 0 && suffix[n] != ' ') ++n;
  if (n == 0 || at + n - 1 > text[0]) return 0;
  for (int32_t i = 0; i < n; ++i) {
    uint8_t a = text[at + i], b = uint8_t(suffix[i]);
    if (a >= 'a' && a <= 'z') a = uint8_t(a - 32);
    if (b >= 'a' && b <= 'z') b = uint8_t(b - 32);
    if (a != b) return 0;
  }
  return n;
}

}  // namespace

void PTextToDate(ConstStringPtr text, int16_t date[3]) {
  date[0] = date[1] = date[2] = 0;
  const char separators[] = {char(IntlByte(kIntlDateSeparator, '/')), '/', '-', '.', ' ', 0};
  Numbers n;
  int32_t at = ReadNumbers(text, SkipSpaces(text, 1), separators, &n);
  if (at < 0 || n.count != 3 || SkipSpaces(text, at) <= text[0]) return;
  // The order of the settings: 0 month-day-year, 1 day-month-year, 2
  // year-month-day, 3 month-year-day, 4 day-year-month, 5 year-day-month.
  static const char* const kOrders[6] = {"mdy", "dmy", "ymd", "myd", "dym", "ydm"};
  const uint8_t order = IntlByte(kIntlDateOrder, 0);
  const char* pieces = kOrders[order < 6 ? order : 0];
  int32_t day = 0, month = 0, year = 0;
  for (int i = 0; i < 3; ++i) (pieces[i] == 'd' ? day : pieces[i] == 'm' ? month : year) = n.value[i];
  // Two digits name a year from 1930 to 2029.
  if (year < 100) year += year < 30 ? 2000 : 1900;
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year) || year > 32767) return;
  date[0] = int16_t(day);
  date[1] = int16_t(month);
  date[2] = int16_t(year);
}

int32_t PTextToTime(ConstStringPtr text) {
  const char separators[] = {char(IntlByte(kIntlTimeSeparator, ':')), ':', 0};
  Numbers n;
  int32_t at = ReadNumbers(text, SkipSpaces(text, 1), separators, &n);
  if (at < 0 || n.count < 2) return 0;
  int32_t hours = n.value[0];
  const int32_t minutes = n.value[1];
  const int32_t seconds = n.count == 3 ? n.value[2] : 0;
  if (minutes > 59 || seconds > 59) return 0;
  at = SkipSpaces(text, at);
  if (at <= text[0]) {
    // A morning or evening suffix: a 12-hour clock.
    const int32_t morning = SuffixAt(text, at, 12, "AM");
    const int32_t evening = morning == 0 ? SuffixAt(text, at, 16, "PM") : 0;
    if ((morning == 0 && evening == 0) || hours < 1 || hours > 12) return 0;
    if (SkipSpaces(text, at + morning + evening) <= text[0]) return 0;
    hours = hours % 12 + (evening != 0 ? 12 : 0);
  }
  if (hours > 23) return 0;
  return hours * 3600 + minutes * 60 + seconds;
}

}  // namespace qzopen
