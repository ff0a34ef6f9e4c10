// Comparison and search of strings. The text converter owns the ordering
// and the meaning of the flags (case-sensitive or not, the trailing
// wildcard); this code picks the comparison, converts 8-bit text to UTF-16
// first and clamps positions. Without a converter nothing compares equal.
#include <cstring>

#include "framework/core/strings/string_convert.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/values/value_kinds.h"

namespace {
// A candidate of Find is copied into a 255-character string first, so longer
// texts are never found.
constexpr int32_t kFindMaximum = 255;

// Reduces a set to one that 8-bit input can have. A UTF-16 string resolving kCharSetOwn to its own
// set therefore reads the caller's bytes as ANSI.
int32_t CompareSetOfFlag(int32_t charSet) { return charSet == kCharSetMac ? kCharSetMac : kCharSetAnsi; }
}  // namespace

int32_t VString::CompareTo(const VString* other, int32_t flags) const {
  if (!gTextConverter) return kCannotCompare;
  // CompareUnicode is used only when both sides are UTF-16. A null other or a mix of sets goes to
  // the general Compare.
  if (other && IsUnicode() && other->IsUnicode()) return gTextConverter->CompareUnicode(this, other, flags);
  return gTextConverter->Compare(this, other, flags);
}

int32_t VString::CompareToValue(const VValue* value, int32_t flags) const {
  if (!value || value->GetValueKind() == kValueKindString) {
    // The kind test is what makes this cast valid; null takes this path too, leaving its meaning
    // to CompareTo.
    return CompareTo(static_cast<const VString*>(value), flags);
  }
  // Other kinds of value are compared by their text, written into a string of up to 255
  // characters.
  VStr<255> text;
  value->GetString(&text, nullptr);
  return CompareTo(&text, flags);
}

// The C string and PString comparisons, 8-bit and UTF-16, end here once their text is in UTF-16.
int32_t VString::CompareWithUnits(const char16_t* text, int32_t count, int32_t flags) const {
  if (!gTextConverter) return kCannotCompare;
  UnicodeView self(this);
  if (!self.Ok()) return kCannotCompare;
  // A null string is handed over as a null pointer, which keeps it distinguishable from an empty
  // one.
  return gTextConverter->CompareUniText(IsNull() ? nullptr : self.Text(), self.Length(), text, count, flags);
}

int32_t VString::CompareCString(const char* text, int32_t charSet, int32_t flags) const {
  if (charSet == kCharSetOwn) charSet = GetCharSet();
  // A null text counts as length 0 and is compared as an empty text.
  int32_t length = text ? static_cast<int32_t>(std::strlen(text)) : 0;
  ConvertedText unicode(text, length, CompareSetOfFlag(charSet), kCharSetUnicode);
  if (!unicode.Ok()) return kCannotCompare;
  return CompareWithUnits(static_cast<const char16_t*>(unicode.Data()), unicode.Count(), flags);
}

bool VString::EqualsCString(const char* text) const { return CompareCString(text, kCharSetAnsi, 0) == 0; }

int32_t VString::CompareUniCString(const char16_t* text, int32_t flags) const {
  int32_t length = 0;
  if (text) {
    while (text[length] != 0) ++length;
  }
  // Null is replaced by an empty literal, so the converter sees an empty text and not the null
  // pointer that stands for a null string.
  return CompareWithUnits(text ? text : u"", length, flags);
}

int32_t VString::CompareUniPString(const char16_t* text, int32_t flags) const {
  if (!text) return CompareWithUnits(u"", 0, flags);
  // The first unit is the length and the characters start after it, so the text may contain zero
  // units.
  return CompareWithUnits(text + 1, text[0], flags);
}

int32_t VString::ComparePString(ConstStringPtr text, int32_t charSet, int32_t flags) const {
  if (charSet == kCharSetOwn) charSet = GetCharSet();
  ConvertedText unicode(text ? text + 1 : nullptr, text ? text[0] : 0, CompareSetOfFlag(charSet), kCharSetUnicode);
  if (!unicode.Ok()) return kCannotCompare;
  return CompareWithUnits(static_cast<const char16_t*>(unicode.Data()), unicode.Count(), flags);
}

// The sign describes ansiText relative to this string, and length decides before content: a
// 3-character string against a 1-character text gives -1 whatever the letters are.
int32_t VString::CompareChars(const char* ansiText) const {
  int32_t textLength = ansiText ? static_cast<int32_t>(std::strlen(ansiText)) : 0;
  ConvertedText text(ansiText, textLength, kCharSetAnsi, kCharSetUnicode);
  UnicodeView self(this);
  if (!text.Ok() || !self.Ok() || !gTextConverter) return kCannotCompare;
  const char16_t* chars = static_cast<const char16_t*>(text.Data());
  if (self.Length() > text.Count()) return -1;
  if (self.Length() < text.Count()) return 1;
  for (int32_t i = 0; i < self.Length(); ++i) {
    // The argument's character goes first to keep the same direction as the length tests above.
    int32_t result = gTextConverter->CompareChars(chars[i], self.Text()[i], 0);
    if (result != 0) return result;
  }
  return 0;
}

bool VString::Contains(const char* ansiText) const {
  int32_t textLength = ansiText ? static_cast<int32_t>(std::strlen(ansiText)) : 0;
  ConvertedText text(ansiText, textLength, kCharSetAnsi, kCharSetUnicode);
  UnicodeView self(this);
  if (!text.Ok() || !self.Ok() || !gTextConverter) return false;
  const char16_t* chars = static_cast<const char16_t*>(text.Data());
  int32_t count = text.Count();
  // The last start tried leaves exactly count units: for 2 units in a 3-unit string, p runs from 0
  // to 1. An empty text matches at once at p = 0, even in an empty string.
  for (int32_t p = 0; p + count <= self.Length(); ++p) {
    int32_t i = 0;
    while (i < count && gTextConverter->CompareChars(self.Text()[p + i], chars[i], 0) == 0) ++i;
    if (i == count) return true;
  }
  return false;
}

int32_t VString::CountChar(uint8_t ansiCharacter) const {
  ConvertedText character(&ansiCharacter, 1, kCharSetAnsi, kCharSetUnicode);
  UnicodeView self(this);
  // A character that doesn't convert to exactly one UTF-16 unit can't be matched by the loop and
  // counts as 0.
  if (!character.Ok() || character.Count() != 1 || !self.Ok()) return 0;
  char16_t wanted = *static_cast<const char16_t*>(character.Data());
  int32_t count = 0;
  for (int32_t i = 0; i < self.Length(); ++i) {
    // Units are compared directly, not through the converter, so upper and lower case are counted
    // apart.
    if (self.Text()[i] == wanted) ++count;
  }
  return count;
}

// Positions are 1-based and 0 means not found. A start below 1 is raised to 1; one past the end
// finds nothing, so an empty string never matches.
int32_t VString::FindUnits(const char16_t* text, int32_t count, int32_t start, int32_t flags) const {
  if (!gTextConverter || count > kFindMaximum) return 0;
  UnicodeView self(this);
  if (!self.Ok()) return 0;
  if (start < 1) start = 1;
  if (start > self.Length()) return 0;
  // Each candidate has the pattern's own length. In a 10-unit string a 3-unit pattern is last
  // tried at p = 8, so a trailing wildcard still needs a place of its own.
  for (int32_t p = start; p <= self.Length() - count + 1; ++p) {
    // The candidate is the value and the text the pattern, so a text ending
    // in the wildcard finds any candidate that starts with the rest.
    if (gTextConverter->CompareUniText(self.Text() + p - 1, count, text, count, flags) == 0) return p;
  }
  return 0;
}

// A null pattern finds nothing. Otherwise its UTF-16 view must live until FindUnits returns,
// because the search reads directly from it.
int32_t VString::Find(const VString* other, int32_t start, int32_t flags) const {
  if (!other || other->IsNull()) return 0;
  UnicodeView pattern(other);
  if (!pattern.Ok()) return 0;
  return FindUnits(pattern.Text(), pattern.Length(), start, flags);
}

int32_t VString::FindCString(const char* text, int32_t start, int32_t flags, int32_t setFlag) const {
  int32_t length = text ? static_cast<int32_t>(std::strlen(text)) : 0;
  // setFlag is a switch, not a set number to pass on: 0 reads the text as Mac and every other
  // value as ANSI.
  ConvertedText pattern(text, length, setFlag == 0 ? kCharSetMac : kCharSetAnsi, kCharSetUnicode);
  if (!pattern.Ok()) return 0;
  return FindUnits(static_cast<const char16_t*>(pattern.Data()), pattern.Count(), start, flags);
}

int32_t VString::FindChar(char16_t character, int32_t start, bool backwards) const {
  int32_t length = GetLength();
  // Unlike FindUnits, a start below 1 is refused and not raised.
  if (start < 1 || start > length) return 0;
  if (IsUnicode() && backwards) {
    const char16_t* text = static_cast<const char16_t*>(Units());
    // The search includes start itself and runs down to 1. In "abca" from 3, the letter a is found
    // at 1 backwards and at 4 forwards.
    for (int32_t p = start; p >= 1; --p) {
      if (text[p - 1] == character) return p;
    }
    return 0;
  }
  // 8-bit strings scan forward whatever the flag asks.
  for (int32_t p = start; p <= length; ++p) {
    if (GetUniChar(p) == character) return p;
  }
  return 0;
}
