// Text into strings: the appends of every source kind, the replacing
// setters built on them, and the copy of a string into raw memory.
#include <cstring>

#include "framework/core/strings/string_convert.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/values/value_kinds.h"

namespace {
// The 8-bit set a set flag names: 0 Mac, anything else ANSI.
int32_t SetOfFlag(int32_t setFlag) { return setFlag == 0 ? kCharSetMac : kCharSetAnsi; }

// Counts the units before the terminating 0. The text must be terminated and not null;
// AppendUniCString tests for null first.
int32_t UniLength(const char16_t* text) {
  int32_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

// The most characters that WriteToPtr stores and ReadFromPtr accepts, also the largest count a
// length byte can hold.
constexpr int32_t kPtrTextMaximum = 255;
}  // namespace

// The appends for C strings, PStrings and single characters all end here. The count is in units of
// the source set, so 16-bit units for UTF-16. Text already in this string's set is appended
// directly; other text is converted first, and a failed conversion appends nothing.
void VString::AppendConverted(const void* text, int32_t count, int32_t charSet) {
  if (!text || count <= 0) return;
  if (charSet == GetCharSet()) {
    AppendUnits(text, count);
    return;
  }
  ConvertedText converted(text, count, charSet, GetCharSet());
  if (converted.Ok()) AppendUnits(converted.Data(), converted.Count());
}

bool VString::ByteForChar(char16_t character, uint8_t* byte) const {
  ConvertedText converted(&character, 1, kCharSetUnicode, GetCharSet());
  // The character must convert to exactly one unit; otherwise *byte is left untouched.
  if (!converted.Ok() || converted.Count() != 1) return false;
  *byte = *static_cast<const uint8_t*>(converted.Data());
  return true;
}

// --- appends -------------------------------------------------------------------

void VString::AppendUniCString(const char16_t* text) {
  if (text) AppendConverted(text, UniLength(text), kCharSetUnicode);
}

void VString::AppendUniPString(const char16_t* text) {
  // The first unit is the length and the text starts after it; a length of 0 appends nothing.
  if (text) AppendConverted(text + 1, text[0], kCharSetUnicode);
}

void VString::AppendPString(ConstStringPtr text, int32_t setFlag) {
  if (text) AppendConverted(text + 1, text[0], SetOfFlag(setFlag));
}

void VString::AppendCString(const char* text, int32_t setFlag) {
  if (text) AppendConverted(text, static_cast<int32_t>(std::strlen(text)), SetOfFlag(setFlag));
}

void VString::AppendChar(uint8_t character, int32_t setFlag) {
  AppendConverted(&character, 1, SetOfFlag(setFlag));
}

void VString::AppendUniChar(char16_t character) { AppendConverted(&character, 1, kCharSetUnicode); }

void VString::AppendString(const VString* other) {
  if (!other || other->GetLength() == 0) return;
  int32_t set = other->GetCharSet();
  // Appending a string to itself goes through a copy, so that the source is not the buffer being
  // extended: "ab" becomes "abab".
  if (other == this) {
    ConvertedText copy(Units(), GetLength(), set, set);
    if (copy.Ok()) AppendUnits(copy.Data(), copy.Count());
    return;
  }
  // Up to the other's terminator: a 0 character inside its text ends the
  // copy. The scan stops at its length too, in case a handle it was given
  // holds no terminator.
  int32_t length = other->GetLength();
  // Counts in the other's own units: a length of 5 holding "ab", a 0 and "cd" gives 2, so only
  // "ab" is appended.
  int32_t count = 0;
  if (other->IsUnicode()) {
    const char16_t* units = static_cast<const char16_t*>(other->Units());
    while (count < length && units[count] != 0) ++count;
  } else {
    const uint8_t* units = static_cast<const uint8_t*>(other->Units());
    while (count < length && units[count] != 0) ++count;
  }
  AppendConverted(other->Units(), count, set);
}

void VString::AppendCStringAs(const char* text, int32_t setFlag) {
  // -1 selects this string's own set. The value then passes through SetOfFlag, where 0 is read as
  // Mac and anything else as ANSI.
  AppendCString(text, setFlag == -1 ? GetCharSet() : setFlag);
}

void VString::AppendPStringAs(ConstStringPtr text, int32_t setFlag) {
  AppendPString(text, setFlag == -1 ? GetCharSet() : setFlag);
}

void VString::AppendCharAs(uint8_t character, int32_t setFlag) {
  AppendChar(character, setFlag == -1 ? GetCharSet() : setFlag);
}

void VString::AppendAnsiCString(const char* text) { AppendCString(text, kCharSetAnsi); }
void VString::AppendMacCString(const char* text) { AppendCString(text, kCharSetMac); }
void VString::AppendAnsiChar(uint8_t character) { AppendChar(character, kCharSetAnsi); }
void VString::AppendMacChar(uint8_t character) { AppendChar(character, kCharSetMac); }

// --- replacing the text ------------------------------------------------------

void VString::SetUniAt(const char16_t* source, int32_t offset, int32_t count) {
  // A null source or a negative count becomes a count of 0, which replaces the text by nothing.
  // Offset and count are in 16-bit units.
  if (!source || count < 0) count = 0;
  if (IsUnicode()) {
    Empty(false);
    AppendUnits(source + offset, count);
    return;
  }
  // Converted before Empty, so a failed conversion leaves the old text in place.
  ConvertedText converted(count ? source + offset : nullptr, count, kCharSetUnicode, GetCharSet());
  if (!converted.Ok()) return;
  Empty(false);
  AppendUnits(converted.Data(), converted.Count());
}

void VString::SetFromBytes(const void* source, int32_t offset, int32_t count, int32_t charSet) {
  if (!source || count < 0) count = 0;
  const uint8_t* bytes = count ? static_cast<const uint8_t*>(source) + offset : nullptr;
  int32_t own = GetCharSet();
  // Resolved first, because the tests below compare real sets.
  if (charSet == kCharSetOwn) charSet = own;
  if (IsUnicode()) {
    // UTF-16 data comes in through SetUniAt.
    if (charSet != kCharSetMac && charSet != kCharSetAnsi && charSet != kCharSetUtf8) return;
    ConvertedText converted(bytes, count, charSet, own);
    if (!converted.Ok()) return;
    ChangedHook(1);
    Empty(false);
    AppendUnits(converted.Data(), converted.Count());
    return;
  }
  // No conversion is needed when the bytes are already in this string's set.
  if (charSet == own) {
    Empty(false);
    AppendUnits(bytes, count);
    return;
  }
  // For an 8-bit string, any set that is neither its own nor UTF-8 is taken as the other 8-bit
  // set: a Mac string reads the bytes as ANSI, any other reads them as Mac.
  if (charSet != kCharSetUtf8) charSet = own == kCharSetMac ? kCharSetAnsi : kCharSetMac;
  ConvertedText converted(bytes, count, charSet, own);
  if (!converted.Ok()) return;
  Empty(false);
  AppendUnits(converted.Data(), converted.Count());
  // UTF-8 text arrives as a whole new value (its null flag cleared).
  if (charSet == kCharSetUtf8) SetNull(0);
}

void VString::SetChar(uint8_t character, int32_t setFlag) {
  Empty(false);
  AppendChar(character, setFlag);
  // Clears the null flag, so a string that was null counts as having a value again. The setters
  // that follow this pattern do so for a null pointer too, which gives an empty string that is not
  // null.
  SetNull(0);
}

void VString::SetUniChar(char16_t character) {
  Empty(false);
  AppendUniChar(character);
  SetNull(0);
}

void VString::SetUniPString(const char16_t* text) {
  Empty(false);
  AppendUniPString(text);
  SetNull(0);
}

void VString::SetUniCString(const char16_t* text) {
  Empty(false);
  AppendUniCString(text);
  SetNull(0);
}

void VString::SetCString(const char* text, int32_t setFlag) {
  Empty(false);
  AppendCString(text, setFlag);
  SetNull(0);
}

void VString::SetPString(ConstStringPtr text, int32_t setFlag) {
  Empty(false);
  AppendPString(text, setFlag);
  SetNull(0);
}

void VString::SetMacPString(ConstStringPtr text) { SetPString(text, kCharSetMac); }
void VString::SetAnsiPString(ConstStringPtr text) { SetPString(text, kCharSetAnsi); }
void VString::SetAnsiCString(const char* text) { SetCString(text, kCharSetAnsi); }

void VString::SetMacCString(const char* text) {
  Empty(false);
  AppendCString(text, kCharSetMac);
}

void VString::SetAnsiBytes(const void* source, int32_t offset, int32_t count) {
  SetFromBytes(source, offset, count, kCharSetAnsi);
}

void VString::SetString(const VString* other) {
  // Setting a string to itself must stop here, since Empty would erase the source before it is
  // copied.
  if (!other || other == this) return;
  // The null flag is taken over first; when the other is null, the text is not copied.
  SetNull(other->IsNull() ? 1 : 0);
  if (IsNull()) return;
  Empty(false);
  AppendString(other);
}

void VString::SetValue(const VValue* other) {
  if (!other) return;
  if (other->GetValueKind() == kValueKindString) {
    SetString(static_cast<const VString*>(other));
    return;
  }
  SetNull(other->IsNull() ? 1 : 0);
  // A value of another kind writes its text into this string itself; a null one only passes on its
  // null state.
  if (!IsNull()) other->GetString(this, nullptr);
}

// --- raw memory ----------------------------------------------------------------

void* VString::WriteToPtr(void* address, int32_t) const {
  if (!address) return address;
  uint8_t* out = static_cast<uint8_t*>(address);
  int32_t length = GetLength();
  if (IsUnicode()) {
    // The count is cut to 255 and stored as a 16-bit word in machine order. A text of 300 units
    // writes 2 + 510 bytes. memcpy is used because the address need not be aligned.
    uint16_t count = static_cast<uint16_t>(length < kPtrTextMaximum ? length : kPtrTextMaximum);
    std::memcpy(out, &count, sizeof count);
    std::memcpy(out + 2, Units(), size_t(count) * 2);
  } else {
    // In ANSI; a Mac text gives at most 254 converted characters, as a
    // conversion into a 255-byte PString buffer does.
    ConvertedText ansi(Units(), length, GetCharSet(), kCharSetAnsi);
    int32_t limit = GetCharSet() == kCharSetAnsi ? kPtrTextMaximum : kPtrTextMaximum - 1;
    int32_t count = ansi.Count() < limit ? ansi.Count() : limit;
    // The limit above keeps the count within this one byte.
    out[0] = static_cast<uint8_t>(count);
    if (count > 0) std::memcpy(out + 1, ansi.Data(), size_t(count));
  }
  // Advances by GetDataSize, not by the bytes just written; ReadFromPtr steps by it too, so
  // consecutive values are read where they were written.
  return out + GetDataSize();
}

const void* VString::ReadFromPtr(const void* address, int32_t) {
  if (!address) return address;
  const uint8_t* in = static_cast<const uint8_t*>(address);
  if (IsUnicode()) {
    uint16_t count;
    std::memcpy(&count, in, sizeof count);
    // Cuts the count before the copy, so that the length unit and the text fit the 256 units of
    // the array.
    if (count > kPtrTextMaximum) count = kPtrTextMaximum;
    char16_t text[kPtrTextMaximum + 1];
    // Putting the count in front makes the array a UTF-16 PString, the form SetUniPString takes.
    text[0] = count;
    std::memcpy(text + 1, in + 2, size_t(count) * 2);
    SetUniPString(text);
  } else {
    // WriteToPtr stores 8-bit text in ANSI, also for a Mac string, so it is read back as ANSI and
    // converted to this string's set.
    SetPString(in, kCharSetAnsi);
  }
  return in + GetDataSize();
}
