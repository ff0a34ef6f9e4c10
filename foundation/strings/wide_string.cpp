#include "foundation/strings/wide_string.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/mem/handles.h"
#include "platform/rsrc/string_lists.h"
#include "platform/text/charsets.h"
#include "platform/text/win_locale.h"

namespace {

struct EmptyBuffer {
  int32_t count;
  int32_t length;
  int32_t capacity;
  char16_t terminator;
};
// Negative count: copying it gives a copy, i.e. the empty string again.
EmptyBuffer gEmpty = {-1, 0, 0, 0};

char16_t* EmptyChars() { return &gEmpty.terminator; }

// Keeps allocation sizes well inside 32 bits whatever a caller asks for.
constexpr int32_t kMaxUnits = 0x3FFFFFF0 / 2;

int32_t UnitLength(const char16_t* text) {
  if (text == nullptr) return 0;
  int32_t n = 0;
  while (text[n] != 0 && n < kMaxUnits) ++n;
  return n;
}

int32_t ByteLength(const char* text) {
  if (text == nullptr) return 0;
  size_t n = std::strlen(text);
  return n > size_t(kMaxUnits) ? kMaxUnits : int32_t(n);
}

// Equal but for case, the way the text converter compares two units without
// its case-sensitive flag.
bool SameUnitNoCase(char16_t a, char16_t b) {
  if (a == b) return true;
  if (a < 0x80 && b < 0x80) return FoldAnsiCase(uint8_t(a)) == FoldAnsiCase(uint8_t(b));
  return win::CompareStringW(win::LOCALE_USER_DEFAULT, win::NORM_IGNORECASE, &a, 1, &b, 1) ==
         win::CSTR_EQUAL;
}

bool Aliases(const char16_t* text, const char16_t* chars, int32_t capacity) {
  return text != nullptr && text >= chars && text <= chars + capacity;
}

}  // namespace

int32_t WideStringCapacityFor(int32_t length) {
  if (length < 0 || length > kMaxUnits) return -1;
  if (length <= 63) return 64;
  if (length <= 127) return 128;
  if (length <= 255) return 256;
  if (length <= 511) return 512;
  int64_t capacity = int64_t(length) * 12 / 10 - 1;
  return capacity > kMaxUnits ? length : int32_t(capacity);
}

WideString::WideString() : chars_(EmptyChars()) {}

WideString::WideString(const char* ansi) : chars_(EmptyChars()) { SetFromCString(ansi); }

WideString::WideString(const char16_t* text) : chars_(EmptyChars()) { *this = text; }

WideString::WideString(const WideString& other) : chars_(EmptyChars()) { CopyFrom(other); }

WideString::~WideString() { Release(); }

WideString& WideString::operator=(const WideString& other) {
  Assign(other);
  return *this;
}

WideString& WideString::operator=(const char16_t* text) {
  SetChars(text, UnitLength(text));
  return *this;
}

WideString::Header* WideString::Head() const {
  return reinterpret_cast<Header*>(reinterpret_cast<char*>(chars_) - sizeof(Header));
}

bool WideString::IsStaticEmpty() const { return chars_ == EmptyChars(); }

int32_t WideString::Length() const { return Head()->length; }
int32_t WideString::Capacity() const { return Head()->capacity; }
int32_t WideString::RefCount() const { return Head()->count; }

char16_t WideString::operator[](int32_t index) const {
  return index >= 0 && index < Length() ? chars_[index] : char16_t(0);
}

void WideString::CopyFrom(const WideString& other) {
  if (&other == this) return;
  Release();
  if (other.RefCount() < 0) {
    SetChars(other.chars_, other.Length());
    return;
  }
  chars_ = other.chars_;
  ++Head()->count;
}

void WideString::Release() {
  if (!IsStaticEmpty()) {
    Header* head = Head();
    if (head->count <= 1)
      std::free(head);
    else
      --head->count;
  }
  chars_ = EmptyChars();
}

void WideString::Assign(const WideString& other) {
  if (other.chars_ == chars_) return;
  if ((RefCount() < 0 && !IsStaticEmpty()) || other.RefCount() < 0) {
    SetChars(other.chars_, other.Length());
    return;
  }
  Release();
  chars_ = other.chars_;
  ++Head()->count;
}

void WideString::Empty() {
  if (Length() == 0) return;
  if (RefCount() < 0) {
    SetLength(0);
    return;
  }
  Release();
}

void WideString::SetLength(int32_t length) {
  if (IsStaticEmpty()) return;
  Head()->length = length;
  chars_[length] = 0;
}

bool WideString::MakeRoom(int32_t needed, bool keep) {
  if (needed < 0 || needed > kMaxUnits) {
    Release();
    return false;
  }
  int32_t length = keep ? Length() : 0;
  if (!IsStaticEmpty() && RefCount() <= 1 && Capacity() >= needed) {
    if (!keep) SetLength(0);
    return true;
  }
  int32_t wanted = needed > length ? needed : length;
  int32_t capacity = WideStringCapacityFor(wanted > 0 ? wanted : 1);
  auto* head = static_cast<Header*>(std::malloc(sizeof(Header) + (size_t(capacity) + 1) * 2));
  if (head == nullptr) {
    Release();
    return false;
  }
  head->count = 1;
  head->length = length;
  head->capacity = capacity;
  auto* fresh = reinterpret_cast<char16_t*>(head + 1);
  if (length > 0) std::memcpy(fresh, chars_, size_t(length) * 2);
  fresh[length] = 0;
  Release();
  chars_ = fresh;
  return true;
}

bool WideString::SetChars(const char16_t* units, int32_t count) {
  return SetUnits(units, count, count);
}

bool WideString::SetUnits(const char16_t* units, int32_t count, int64_t room) {
  if (units == nullptr || count <= 0) {
    Empty();
    return true;
  }
  if (room > kMaxUnits) {
    Release();
    return false;
  }
  std::u16string copy;
  if (Aliases(units, chars_, Capacity())) {
    copy.assign(units, size_t(count));
    units = copy.data();
  }
  if (!MakeRoom(int32_t(room), false)) return false;
  std::memcpy(chars_, units, size_t(count) * 2);
  SetLength(count);
  return true;
}

bool WideString::SetToChar(char16_t unit) { return SetChars(&unit, 1); }

bool WideString::SetFromEightBit(const uint8_t* bytes, int32_t count, bool mac) {
  if (bytes == nullptr || count <= 0) {
    Empty();
    return true;
  }
  // Room as for a multi-byte conversion; ours writes one unit per byte.
  if (!MakeRoom(2 * count + 40, false)) return false;
  for (int32_t i = 0; i < count; ++i) chars_[i] = mac ? MacToUnicode(bytes[i]) : AnsiToUnicode(bytes[i]);
  SetLength(count);
  return true;
}

bool WideString::SetFromPString(ConstStringPtr text) {
  return text == nullptr ? (Empty(), true) : SetFromEightBit(text + 1, text[0], true);
}

bool WideString::SetFromCString(const char* ansi) {
  return SetFromEightBit(reinterpret_cast<const uint8_t*>(ansi), ByteLength(ansi), false);
}

bool WideString::SetFromCStringMac(const char* mac) {
  return SetFromEightBit(reinterpret_cast<const uint8_t*>(mac), ByteLength(mac), true);
}

bool WideString::SetFromBytes(const void* bytes, int32_t count, int32_t conversion) {
  const auto* source = static_cast<const uint8_t*>(bytes);
  if (conversion == 0 || conversion == 1) return SetFromEightBit(source, count, conversion == 0);
  if (conversion != 2) {
    Empty();
    return false;
  }
  if (source == nullptr || count <= 0) return SetUnits(nullptr, 0, 0);
  if (count > kMaxUnits) {
    Release();
    return false;
  }
  std::u16string units(size_t(count), u'\0');
  std::memcpy(units.data(), source, size_t(count) * 2);  // source may be unaligned
  return SetUnits(units.data(), count, 2 * int64_t(count) + 40);
}

bool WideString::SetFromListString(int16_t listId, int16_t index) {
  uint8_t entry[256] = {0};
  GetListString(entry, listId, index);
  return SetFromPString(entry);
}

bool WideString::AppendUnits(const char16_t* units, int32_t count) {
  if (units == nullptr || count <= 0) return true;
  int32_t length = Length();
  if (count > kMaxUnits - length) return false;
  std::u16string copy;
  if (Aliases(units, chars_, Capacity())) {
    copy.assign(units, size_t(count));
    units = copy.data();
  }
  if (!MakeRoom(length + count, true)) return false;
  std::memcpy(chars_ + length, units, size_t(count) * 2);
  SetLength(length + count);
  return true;
}

bool WideString::Append(char16_t unit) { return AppendUnits(&unit, 1); }

bool WideString::Append(const WideString& other) { return AppendUnits(other.chars_, other.Length()); }

bool WideString::Append(const char16_t* text) { return AppendUnits(text, UnitLength(text)); }

bool WideString::Append(const char* ansi) {
  WideString converted(ansi);
  return AppendUnits(converted.chars_, converted.Length());
}

WideString operator+(const WideString& a, const WideString& b) {
  WideString result(a);
  result.Append(b);
  return result;
}

char16_t* WideString::GetBuffer(int32_t minLength) {
  // Even the empty string gets a heap buffer: the caller writes through it.
  if (!MakeRoom(minLength > 0 ? minLength : 1, true)) return nullptr;
  Head()->count = -1;
  return chars_;
}

int32_t WideString::Delete(int32_t index, int32_t count) {
  if (index < 0) index = 0;
  int32_t length = Length();
  if (count <= 0 || index >= length) return length;
  if (count > length - index) count = length - index;
  if (!MakeRoom(length, true)) return 0;
  std::memmove(chars_ + index, chars_ + index + count, size_t(length - index - count) * 2);
  SetLength(length - count);
  return length - count;
}

int32_t WideString::Find(const char16_t* pattern, int32_t patternLength, int32_t start,
                         bool noCase) const {
  int32_t length = Length();
  if (start < 0) start = 0;
  for (int32_t i = start; i + patternLength <= length; ++i) {
    int32_t j = 0;
    while (j < patternLength &&
           (noCase ? SameUnitNoCase(chars_[i + j], pattern[j]) : chars_[i + j] == pattern[j]))
      ++j;
    if (j == patternLength) return i;
  }
  return -1;
}

int32_t WideString::Replace(const char16_t* pattern, int32_t patternLength,
                            const char16_t* replacement, int32_t replacementLength, bool noCase) {
  if (pattern == nullptr || patternLength <= 0) return 0;
  if (replacement == nullptr) replacementLength = 0;
  int32_t length = Length();
  std::u16string result;
  int32_t count = 0;
  int32_t from = 0;
  for (int32_t at = Find(pattern, patternLength, 0, noCase); at >= 0;
       at = Find(pattern, patternLength, from, noCase)) {
    result.append(chars_ + from, size_t(at - from));
    if (replacementLength > 0) result.append(replacement, size_t(replacementLength));
    from = at + patternLength;
    ++count;
  }
  if (count == 0) return 0;
  result.append(chars_ + from, size_t(length - from));
  if (result.size() > size_t(kMaxUnits)) return 0;
  if (!SetChars(result.data(), int32_t(result.size()))) return 0;
  return count;
}

int32_t WideString::ReplaceAll(const char16_t* pattern, const char16_t* replacement) {
  return Replace(pattern, UnitLength(pattern), replacement, UnitLength(replacement), false);
}

int32_t WideString::ReplaceAll(const char* pattern, const char* replacement) {
  WideString widePattern(pattern);
  WideString wideReplacement(replacement);
  return Replace(widePattern.chars_, widePattern.Length(),
                 replacement == nullptr ? nullptr : wideReplacement.chars_, wideReplacement.Length(),
                 false);
}

int32_t WideString::ReplaceAllNoCase(const WideString& pattern, const WideString& replacement) {
  WideString ownPattern(pattern);  // either may share this string's buffer
  WideString ownReplacement(replacement);
  return Replace(ownPattern.chars_, ownPattern.Length(), ownReplacement.chars_,
                 ownReplacement.Length(), true);
}

int32_t WideString::FindChar(char16_t unit) const { return FindFrom(unit, 0); }

int32_t WideString::FindFrom(char16_t unit, int32_t start) const {
  if (start < 0) start = 0;
  for (int32_t i = start; i < Length(); ++i)
    if (chars_[i] == unit) return i;
  return -1;
}

int32_t WideString::ReverseFind(char16_t unit) const {
  for (int32_t i = Length() - 1; i >= 0; --i)
    if (chars_[i] == unit) return i;
  return -1;
}

int32_t WideString::FindNoCase(const char16_t* pattern, int32_t start) const {
  if (start < 0) start = 0;
  if (start > Length()) return -1;
  int32_t patternLength = UnitLength(pattern);
  if (patternLength == 0) return 0;
  return Find(pattern, patternLength, start, true);
}

WideString WideString::Mid(int32_t start, int32_t count) const {
  if (start < 0) start = 0;
  if (count < 0) count = 0;
  int32_t length = Length();
  if (start >= length) return WideString();
  if (count > length - start) count = length - start;
  if (start == 0 && count == length) return *this;
  WideString piece;
  piece.SetChars(chars_ + start, count);
  return piece;
}

WideString WideString::Left(int32_t count) const { return Mid(0, count); }

WideString WideString::Tail(int32_t count) const {
  if (count < 0) count = 0;
  int32_t length = Length();
  return count >= length ? Mid(0, length) : Mid(length - count, count);
}

WideString WideString::From(int32_t start) const { return Mid(start, Length()); }

void WideString::ToMacPString(StringPtr destination, int32_t size) const {
  if (destination == nullptr || size < 1) return;
  if (size > 256) size = 256;
  int32_t n = Length() < size - 1 ? Length() : size - 1;
  for (int32_t i = 0; i < n; ++i) {
    int32_t byte = UnicodeToMac(chars_[i]);
    destination[1 + i] = byte < 0 ? '?' : uint8_t(byte);
  }
  destination[0] = uint8_t(n);
}

void WideString::ToAnsiCString(char* destination, int32_t size) const {
  if (destination == nullptr || size < 1) return;
  int32_t n = Length() < size - 1 ? Length() : size - 1;
  for (int32_t i = 0; i < n; ++i) {
    int32_t byte = UnicodeToAnsi(chars_[i]);
    destination[i] = byte < 0 ? '?' : char(byte);
  }
  destination[n] = 0;
}

Handle WideString::ToMacTextHandle() const {
  int32_t length = Length();
  if (length > (0x7FFFFFFF - 4) / 4) return nullptr;
  // Sized for the widest conversion, then cut to what was written.
  Handle text = AllocHandle(4 * length + 4);
  if (text == nullptr) return nullptr;
  auto* bytes = reinterpret_cast<uint8_t*>(*text);
  for (int32_t i = 0; i < length; ++i) {
    int32_t byte = UnicodeToMac(chars_[i]);
    bytes[i] = byte < 0 ? '?' : uint8_t(byte);
  }
  ResizeHandle(text, length);
  return text;
}

WideString WideString::StripMarkup() const {
  int32_t length = Length();
  std::u16string plain;
  for (int32_t i = 0; i < length;) {
    if (chars_[i] <= 4) {
      i += chars_[i] + 3;
      continue;
    }
    plain.push_back(chars_[i++]);
  }
  if (int32_t(plain.size()) == length) return *this;
  WideString result;
  result.SetChars(plain.data(), int32_t(plain.size()));
  return result;
}

int32_t WideString::SkipMarkup(int32_t index) const {
  if (index < 0) index = 0;
  int32_t length = Length();
  while (index < length && chars_[index] <= 4) index += chars_[index] + 3;
  return index < length ? index : length;
}

int32_t WideString::FindMarker(int32_t start, const char16_t* name, int32_t* length,
                               bool closing, int32_t* number, bool commentStyle) const {
  if (length != nullptr) *length = 0;
  if (number != nullptr) *number = 0;
  std::u16string opening = commentStyle ? u"<!--" : u"<";
  if (closing) opening += u'/';
  if (name != nullptr) opening.append(name, size_t(UnitLength(name)));
  const std::u16string ending = commentStyle ? u"-->" : u">";
  const int32_t total = Length();
  if (start < 0) start = 0;
  for (int32_t at = Find(opening.data(), int32_t(opening.size()), start, true); at >= 0;
       at = Find(opening.data(), int32_t(opening.size()), at + 1, true)) {
    int32_t i = at + int32_t(opening.size());
    int64_t value = 0;
    if (i < total && chars_[i] >= u'0' && chars_[i] <= u'9') continue;
    if (i < total && chars_[i] == u';') {
      for (++i; i < total && chars_[i] >= u'0' && chars_[i] <= u'9'; ++i)
        if (value <= 0x7FFFFFFF) value = value * 10 + (chars_[i] - u'0');
      if (i < total && chars_[i] == u';') continue;
    }
    if (i + int32_t(ending.size()) > total ||
        std::u16string_view(chars_ + i, ending.size()) != ending)
      continue;
    if (length != nullptr) *length = i + int32_t(ending.size()) - at;
    if (number != nullptr) *number = value > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(value);
    return at;
  }
  return -1;
}

int32_t WideString::ExtractSection(int32_t start, const char16_t* name, int32_t* number,
                                   WideString* text, bool commentStyle) const {
  if (text != nullptr && text != this) text->Empty();
  int32_t openLength = 0;
  int32_t open = FindMarker(start, name, &openLength, false, number, commentStyle);
  if (open < 0) return -1;
  int32_t closeLength = 0;
  int32_t close = FindMarker(open + openLength, name, &closeLength, true, nullptr, commentStyle);
  if (close < 0) return -2;
  if (text != nullptr) {
    WideString section = Mid(open + openLength, close - open - openLength);
    *text = section;
  }
  return close + closeLength;
}
